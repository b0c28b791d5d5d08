/*
 * Exercises one soldier of an army through its life: heals and damage with their floating numbers,
 * moves, state icons, life bar, disguise, departures and the detail labels of its cell. Each test
 * builds OneArmy, takes a soldier from the grid, calls it directly and then advances simulated
 * time with the field's run methods. Flights, moves and death play out in that time, so results
 * checked before a run are the immediate ones and those checked after it are the finished ones.
 * Numbers such as life or defence are written straight into the soldier to keep cases independent
 * of the roster.
 */
#include "battle/bing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/scheduler.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::roster;
using battle_fixtures::SeenText;
using battle_fixtures::testApp;
using game_config::BS;

namespace {

using battle_fixtures::kStripes;

// A field with the player's army alone, striped by kind, cosmetic draws scripted when given.
struct OneArmy {
  BattleField f;
  ArmyPtr me;
  // An empty list leaves the field's own cosmetic stream in place; a filled one replaces it, so a
  // test can dictate the sideways drift of a text.
  explicit OneArmy(std::vector<int> cosmetic = {}) {
    // The scripts must be installed before makeArmies, so that the grid is laid out from the
    // striped draws.
    f.scriptRules(gridDraws(kStripes), 5);
    if (!cosmetic.empty()) {
      f.ctx->setCosmetic(std::make_unique<battle_random::CScriptedStream>(cosmetic, 9));
    }
    f.makeArmies(roster({1, 2, 3, 4}), nullptr);
    me = f.me;
  }
  // Row first, then column. The tests use the result without a null check, so the cell has to be
  // occupied.
  BingPtr at(int r, int c) const { return me->bingAt(r, c); }
};

std::string font(const char* key) {
  return res_config::FONT[key];
}

}  // namespace

// The three entry points differ in their limits. lifeUp adds without a cap (96 + 10 = 106),
// restoreLife stops at the maximum (95 + 10 gives 100 and shows 5), and changeLife takes either
// sign: 7.2 is rounded up to 8, while -20 against defence 5 costs 15 and leaves 85.
TEST(BingLife, HealsAndLifeChangesWithTheirNumbersAndFonts) {
  enum Op { LifeUp, Restore, Change };
  struct Case {
    const char* what;
    double life, max, defence;
    Op op;
    double value;
    double expectLife;
    std::vector<std::string> texts;  // "text@font key"
  } cases[] = {
      {"a heal has no cap", 96, 100, 0, LifeUp, 10, 106, {"10@HuiXie"}},
      {"a heal rounds up", 50, 100, 0, Change, 7.2, 58, {"8@HuiXie"}},
      {"restoring above the maximum does nothing", 106, 100, 0, Restore, 10, 106, {}},
      {"restoring at full life shows 0", 100, 100, 0, Restore, 10, 100, {"0@HuiXie"}},
      {"restoring heals up to the maximum", 95, 100, 0, Restore, 10, 100, {"5@HuiXie"}},
      {"skill damage goes through defence in the critical font",
       100,
       100,
       5,
       Change,
       -20,
       85,
       {"15@BaoJi"}},
      {"a change of 0 shows nothing", 100, 100, 0, Change, 0, 100, {}},
  };
  for (const auto& c : cases) {
    OneArmy w;
    auto b = w.at(2, 3);
    // All three numbers are overwritten, so the expected life depends on the table alone.
    b->cdLife = c.life;
    b->rdLife = c.max;
    b->cdDefense = c.defence;
    bool called = false;
    auto done = [&] { called = true; };
    if (c.op == LifeUp) b->lifeUp(c.value, done);
    if (c.op == Restore) b->restoreLife(c.value, done);
    if (c.op == Change) b->changeLife(c.value, done);
    EXPECT_DOUBLE_EQ(b->cdLife, c.expectLife) << c.what;
    // With a text on screen the callback must still be waiting at this point; even the "0" of a
    // restore at full life delays it.
    EXPECT_EQ(called, c.texts.empty())
        << c.what << ": with nothing shown the callback runs at once";
    // One second outlasts the 0.45 s flight, so a delayed callback has also run by the final
    // check.
    auto seen = w.f.runCollectingTexts(1);
    std::vector<std::string> got;
    for (const auto& t : seen) got.push_back(t.text + "@" + t.font);
    std::vector<std::string> want;
    for (const auto& t : c.texts) {
      // Splits an entry at its "@": "15@BaoJi" becomes the text "15" and the configured font
      // looked up under "BaoJi".
      auto at = t.find('@');
      want.push_back(t.substr(0, at) + "@" + font(t.substr(at + 1).c_str()));
    }
    EXPECT_EQ(got, want) << c.what;
    EXPECT_TRUE(called) << c.what;
  }
}

// A text holds the lowest free slot for as long as it flies. The first is started 0.1 s ahead of
// the other two, so it alone ends first and leaves a hole at slot 1 that the fourth must fill
// instead of taking slot 4.
TEST(BingText, TextsShownTogetherStackInSlotsAndAFreedSlotIsTakenAgain) {
  OneArmy w;
  auto b = w.at(2, 3);
  // The height of slot 1: a third of the picture's height above the soldier's position.
  double y0 = b->getPositionY() + b->spIcon->getContentSize().height / 3;
  b->lifeUp(1);
  w.f.run(0.1);
  b->lifeUp(2);
  b->lifeUp(3);
  EXPECT_EQ(b->_usedTextSlots(), (std::set<int>{1, 2, 3}));
  // The first text is now 0.1 + 0.36 = 0.46 s old, just past the 0.45 s flight, while the others
  // have flown only 0.36 s.
  auto first = w.f.runCollectingTexts(0.36);  // the first text has flown, the others fly on
  EXPECT_EQ(b->_usedTextSlots(), (std::set<int>{2, 3}));
  b->lifeUp(4);
  EXPECT_EQ(b->_usedTextSlots(), (std::set<int>{1, 2, 3}));
  auto seen = w.f.runCollectingTexts(0.01);
  auto four =
      std::find_if(seen.begin(), seen.end(), [](const SeenText& t) { return t.text == "4"; });
  // Stops the test here if the text was not found, because the iterator is dereferenced next.
  ASSERT_NE(four, seen.end());
  EXPECT_FLOAT_EQ(four->y, static_cast<float>(y0)) << "slot 1 again";
  w.f.run(1);
  EXPECT_TRUE(b->_usedTextSlots().empty());
}

TEST(BingText, StackedTextsStand35PointsApart) {
  OneArmy w;
  auto b = w.at(2, 3);
  double y0 = b->getPositionY() + b->spIcon->getContentSize().height / 3;
  b->lifeUp(1);
  b->lifeUp(2);
  b->lifeUp(3);
  // Running for no time reads the starting heights, before the flight can change them: y0, y0 + 35
  // and y0 + 70.
  auto seen = w.f.runCollectingTexts(0);
  ASSERT_EQ(seen.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(seen[static_cast<std::size_t>(k)].y, y0 + 35 * k);
}

// In a middle column a draw up to 10 drifts left, 11 to 20 goes straight and 21 or more drifts
// right. At the edge columns 1 and 7 the outward drift becomes straight, as with column 1 and draw
// 5, or column 7 and draw 25.
TEST(BingText, DriftByColumnAndDrawNeverLeavesTheGrid) {
  struct Case {
    int col, draw;
    int way;  // -1 left, 0 straight, 1 right
  } cases[] = {
      {1, 5, 0},  {1, 15, 0}, {1, 25, 1}, {4, 10, -1}, {4, 11, 0},
      {4, 20, 0}, {4, 21, 1}, {7, 5, -1}, {7, 25, 0},
  };
  for (const auto& c : cases) {
    OneArmy w({c.draw});
    auto b = w.at(2, c.col);
    double x0 = b->getPositionX();
    b->lifeUp(1);
    // The label must still exist when its position is read, yet have drifted far enough to tell
    // the direction.
    w.f.run(0.44);  // near the end of the 0.45 s flight
    float x = 0;
    for (const auto& child : w.f.lowerLayers->JiangContainer->getChildren()) {
      // The container can hold other nodes besides texts, so the cast picks out the label.
      if (auto l = std::dynamic_pointer_cast<engine::Label>(child)) x = l->getPositionX();
    }
    // One point of tolerance on either side of the start counts as straight.
    int way = x < x0 - 1 ? -1 : x > x0 + 1 ? 1 : 0;
    EXPECT_EQ(way, c.way) << "column " << c.col << " draw " << c.draw;
    // Drift has to come from the cosmetic stream. A draw taken from the rules stream would raise
    // this count and shift every later rule result.
    EXPECT_EQ(w.f.ctx->rules().drawCount(), 28u) << "the drift is no rule draw";
  }
}

// A move carries several parts, here the picture, the life bar and two icons, but may count its
// latch a single time. Counting once per part would set the latch off early or repeatedly.
TEST(BingMove, TheLatchCountsOnceWhenPictureBarAndIconsHaveArrived) {
  OneArmy w;
  auto b = w.at(2, 3);
  b->switchLifeShow(true);
  b->attachJApp(testApp({}, "ZJiaGong"));
  b->attachJApp(testApp({}, "JJianGong"));
  // No count is set on the latch, and a single count is enough to run its callback.
  auto bomb = CBomb::newInstance();
  int fired = 0;
  bomb->setBigBang([&] { ++fired; });
  bool arrived = false;
  // Checked from inside the arrival hook, since the order of hook and latch can't be seen once the
  // run has returned.
  b->onMoveToFinish = [&] {
    arrived = true;
    EXPECT_EQ(fired, 0) << "the picture arrives before the latch is counted";
  };
  b->moveBy(0, 90, 0.2, bomb, true);
  EXPECT_FALSE(w.me->_bingShadows[2][3]->isVisible()) << "the shadow hides while moving";
  // Stops 0.01 s short of the 0.2 s move; the next run completes it.
  w.f.run(0.19);
  EXPECT_FALSE(arrived);
  w.f.run(0.01);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(b->spIcon->getPositionY(), 335 + 90);
  // Icons stand at their own offsets around the picture, so only a lower bound is checked: 335 +
  // 90 - 30 - 1 = 394.
  for (const auto& icon : b->_stateIcons()) {
    ASSERT_TRUE(icon);
    EXPECT_GT(icon->getPositionY(), 335 + 90 - 30 - 1);
  }
  EXPECT_TRUE(w.me->_bingShadows[2][3]->isVisible()) << "shown again on arrival";
  // A further second shows that no part arriving late counts the latch again.
  w.f.run(1);
  EXPECT_EQ(fired, 1);
}

TEST(BingMove, AStoppedMoveCountsNothingAndAPictureLessSoldierCountsAtOnce) {
  OneArmy w;
  auto b = w.at(2, 3);
  auto bomb = CBomb::newInstance();
  int fired = 0;
  bomb->setBigBang([&] { ++fired; });
  b->moveBy(10, 0, 0.1, bomb);
  w.f.run(0.05);
  // Stopped halfway through the 0.1 s move. Neither this call nor the time after it counts the
  // latch, which is why the same latch can serve the second half of the test.
  b->stopMove();
  w.f.run(1);
  EXPECT_EQ(fired, 0);

  // This soldier has no picture to animate, so moveTo finishes inside the call: the hook runs and
  // the latch counts with no time advanced. Its position stays at 0 even though 300 was asked for.
  auto hidden = CBing::newInstance3(w.me, w.me->_usingBings[0], false);
  bool arrived = false;
  hidden->onMoveToFinish = [&] { arrived = true; };
  hidden->moveTo(300, 300, 0.1, bomb);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(hidden->getPositionX(), 0);
}

// The second exchange starts before any time has run, while the first move is still pending.
// Soldier a goes from row 1 to 4 and then to 3, and its picture and icon must follow the last
// target, not the first.
TEST(BingMove, ASoldierExchangedTwiceInOneFrameEndsWithItsPartsOnItsLastCell) {
  OneArmy w;
  auto a = w.at(1, 2), b = w.at(4, 2), c = w.at(3, 2);
  a->switchLifeShow(true);
  a->attachJApp(testApp({}, "ZJiaGong"));
  a->exchangePositionWith(b);
  a->exchangePositionWith(c);
  // The columns are rebuilt from the soldiers' new places before the grid is asked who stands
  // where.
  w.me->_regenerateBingCols();
  EXPECT_EQ(w.at(3, 2), a);
  EXPECT_EQ(a->nRow, 3);
  w.f.run(1);
  auto [x, y] = w.me->_getBingPositionByIndex(3, 2);
  EXPECT_FLOAT_EQ(a->spIcon->getPositionX(), static_cast<float>(x));
  EXPECT_FLOAT_EQ(a->spIcon->getPositionY(), static_cast<float>(y));
  ASSERT_EQ(a->_stateIcons().size(), 1u);
  // A lone boost icon sits 25 + 30 = 55 points above the cell's position.
  EXPECT_FLOAT_EQ(a->_stateIcons()[0]->getPositionY(), static_cast<float>(y + 25 + 30));
}

TEST(BingIcons, SevenBoostsShowSixInTheRowOfSixAndTheRestCloseUpAfterARemoval) {
  OneArmy w;
  auto b = w.at(2, 3);
  // The applications are kept so that the third can be removed by identity later.
  std::vector<skill_app::AppPtr> apps;
  for (int i = 0; i < 7; ++i) {
    apps.push_back(testApp({}, "ZJiaGong"));
    b->attachJApp(apps.back());
  }
  w.f.run(0.2);
  auto [sw, sh] = b->_getScaleFactor();
  // The smaller of the two factors scales the icon in both directions, which keeps its
  // proportions.
  const double e = std::min(sw, sh);
  // Offsets of the six slots, two columns of three, to which 30 is added on both axes. Slot 0
  // therefore lands at +60, +60 and slot 5 at 0, +2.
  const std::pair<double, double> row6[] = {{30, 30},  {30, 0},  {30, -28},
                                            {-30, 30}, {-30, 0}, {-30, -28}};
  auto expectAt = [&](const engine::NodePtr& icon, int slot) {
    ASSERT_TRUE(icon);
    EXPECT_FLOAT_EQ(icon->getPositionX(),
                    static_cast<float>(b->getPositionX() + row6[slot].first + 30));
    EXPECT_FLOAT_EQ(icon->getPositionY(),
                    static_cast<float>(b->getPositionY() + row6[slot].second + 30));
    EXPECT_FLOAT_EQ(icon->getScaleX(), static_cast<float>(0.7 * e));
  };
  for (int k = 0; k < 6; ++k) expectAt(b->_stateIcons()[static_cast<std::size_t>(k)], k);
  // The list keeps an entry for every application, and one without an icon is null, so indexes
  // still match the applications.
  EXPECT_FALSE(b->_stateIcons()[6]) << "the seventh shows none";
  // Six applications remain. The five visible icons move up into slots 0 to 4, while the former
  // seventh, now at index 5, still gets no icon.
  b->removeJApp(apps[2]);
  w.f.run(0.2);
  ASSERT_EQ(b->_stateIcons().size(), 6u);
  for (int k = 0; k < 5; ++k) expectAt(b->_stateIcons()[static_cast<std::size_t>(k)], k);
  EXPECT_FALSE(b->_stateIcons()[5]);
}

// The icon's own speed offsets the scheduler's: 2.5 * 0.4 = 1, so it plays at normal pace.
TEST(BingIcons, IconsKeepTheirPaceWhateverTheBattleSpeed) {
  OneArmy w;
  engine::Scheduler::instance().setTimeScale(2.5);
  auto b = w.at(2, 3);
  b->attachJApp(testApp({}, "ZJiaGong"));
  auto icon = std::dynamic_pointer_cast<engine::Armature>(b->_stateIcons()[0]);
  ASSERT_TRUE(icon);
  EXPECT_FLOAT_EQ(icon->getSpeedScale(), 0.4f);
}

TEST(BingIcons, AWeakeningSwitchesToTheBoostStanceUntilTheNextNormalStance) {
  OneArmy w;
  auto b = w.at(2, 3);
  b->attachJApp(testApp({}, "JJianGong"));
  EXPECT_EQ(b->armature()->getCurrentMovementID(), "ZengYi");
  auto icon = b->_stateIcons()[0];
  EXPECT_FLOAT_EQ(icon->getScaleX(), 0.7f);
  EXPECT_FLOAT_EQ(icon->getPositionX(), static_cast<float>(b->getPositionX() + 30));
  // unprepare picks the standing movement from the applications held: a weakening alone gives the
  // plain stance, a boost among them gives the boost stance.
  b->unprepare();
  EXPECT_EQ(b->armature()->getCurrentMovementID(), "ZhanLi");
  b->attachJApp(testApp({}, "ZJiaGong"));
  b->unprepare();
  EXPECT_EQ(b->armature()->getCurrentMovementID(), "ZengYi") << "a boost keeps the boost stance";
}

TEST(BingLifeBar, ShownAboveThePictureAndFilledByTheLifeLeft) {
  OneArmy w;
  auto b = w.at(2, 3);
  EXPECT_FALSE(b->_isLifeShow());
  b->rdLife = 100;
  b->cdLife = 30;
  b->switchLifeShow(true);
  EXPECT_TRUE(b->_isLifeShow());
  w.f.run(0.5);
  // The bar's root is the first child of the container, 48 points above the soldier.
  auto root = w.f.lowerLayers->JiangContainer->getChildren();
  ASSERT_FALSE(root.empty());
  EXPECT_FLOAT_EQ(root.front()->getPositionY(), static_cast<float>(b->getPositionY() + 48));
  b->switchLifeShow(false);
  EXPECT_FALSE(b->_isLifeShow());
  // The bar is switched off first, so the refusal in a state other than Alive shows as a bar that
  // stays hidden.
  b->state = BS.Attacking;
  b->switchLifeShow(true);
  EXPECT_FALSE(b->_isLifeShow()) << "only an alive soldier shows its bar";
}

// A disguise gives the soldier its own copy of the card, while the record inside stays shared with
// the original. The new kind may therefore be written on the copy but not into the record, where
// every holder would see it.
TEST(BingDisguise, KeepsItsNumbersTakesTheNewKindAndNeverWritesTheSharedRecord) {
  OneArmy w;
  auto b = w.at(1, 3);  // an archer (kind 1, Long)
  auto sharedCard = b->data;
  b->cdLife = 77;
  b->attachJApp(testApp({}, "ZJiaGong"));
  b->switchLifeShow(true);
  b->disguiseTo(game_config::BT.QiBing);
  EXPECT_EQ(b->oType, game_config::BT.QiBing);
  EXPECT_EQ(b->oAttackType, game_config::BA.Rush);
  EXPECT_DOUBLE_EQ(b->cdLife, 77);
  EXPECT_NE(b->data, sharedCard);
  EXPECT_EQ(b->data->userData, sharedCard->userData) << "the copy shares the record";
  EXPECT_EQ((*sharedCard->userData)["btype"], 1) << "never written, not even for a moment";
  EXPECT_EQ(sharedCard->oType, 1);
  // The picture hangs in the layer of its current kind, so it changes parent with the disguise and
  // again on restoring.
  EXPECT_EQ(b->spIcon->getParent(), w.f.lowerLayers->kind(game_config::BT.QiBing).get());
  EXPECT_EQ(b->apps()->size(), 1u);
  EXPECT_TRUE(b->_isLifeShow());
  double x = b->getPositionX();
  b->restoreDisguise();
  EXPECT_EQ(b->oType, 1);
  EXPECT_EQ(b->oAttackType, game_config::BA.Long);
  EXPECT_EQ(b->spIcon->getParent(), w.f.lowerLayers->kind(1).get());
  EXPECT_DOUBLE_EQ(b->getPositionX(), x);
  // The state is changed only after restoring, so the refused disguise leaves the kind at 1.
  b->state = BS.Dying;
  b->disguiseTo(5);
  EXPECT_EQ(b->oType, 1) << "only an alive soldier changes";
}

// The loss is booked when the flight starts, not when it ends: morale drops by 1 and the state
// turns to Dying inside the call. The picture leaves 0.1 s later.
TEST(BingLeaving, RunningAwayIsLostAtOnceAndOnceWhateverEndsAfter) {
  OneArmy w;
  auto b = w.at(2, 3);
  auto app = testApp();
  b->attachJApp(app);
  // The soldier is made the application's only target, so purifying it empties the list and marks
  // the application removed.
  app->destBings = CBing::BingList{b};
  int morale = w.me->cdMorale;
  bool fled = false;
  b->runAway([&] { fled = true; });
  EXPECT_EQ(w.me->cdMorale, morale - 1);
  EXPECT_EQ(b->state, BS.Dying);
  EXPECT_FALSE(b->apps()) << "purified";
  EXPECT_TRUE(app->removed) << "its application lost its last target";
  w.f.run(0.09);
  EXPECT_TRUE(b->spIcon);
  w.f.run(0.01);
  EXPECT_FALSE(b->spIcon);
  EXPECT_TRUE(fled);
  EXPECT_EQ(b->state, BS.Dead);
  // A second flight, or a death asked for afterwards, costs nothing more.
  b->runAway();
  // Life below zero would normally mean a death; on a soldier already Dead it must not cost morale
  // again.
  b->cdLife = -5;
  b->changeLife(-10);
  w.f.run(1);
  EXPECT_EQ(w.me->cdMorale, morale - 1);
  EXPECT_EQ(b->state, BS.Dead);
}

TEST(BingLeaving, AFleeingOrderOnADyingSoldierDoesNotCountItTwice) {
  OneArmy w;
  auto b = w.at(2, 3);
  b->cdDefense = 0;
  int morale = w.me->cdMorale;
  // Defence is 0, so the full amount goes through and exceeds the life by 10.
  b->lifeDown(b->cdLife + 10, false);
  w.f.run(0.46);  // the number has flown: the death plays
  EXPECT_EQ(b->state, BS.Dying);
  EXPECT_EQ(w.me->cdMorale, morale - 1);
  bool called = false;
  // The soldier is already Dying, so the order starts no flight, takes no morale and runs its
  // callback at once; a caller waiting on it is not left hanging.
  b->runAway([&] { called = true; });
  EXPECT_TRUE(called);
  w.f.run(1);
  EXPECT_EQ(b->state, BS.Dead);
  EXPECT_EQ(w.me->cdMorale, morale - 1);
  EXPECT_EQ(w.f.link->count("showMeBeingAttack"), 1u);
}

// No time is run here: state, picture, applications and life bar must all be settled when
// ascending returns.
TEST(BingLeaving, AscendingPurifiesAndRemovesThePictureWithoutAMovement) {
  OneArmy w;
  auto b = w.at(2, 3);
  b->switchLifeShow(true);
  b->attachJApp(testApp({}, "ZJiaGong"));
  b->ascending();
  EXPECT_EQ(b->state, BS.Ascended);
  EXPECT_FALSE(b->spIcon);
  EXPECT_FALSE(b->apps());
  EXPECT_FALSE(b->_isLifeShow());
}

// Only the state decides whether a soldier can be a target, even at life 0. Being injured also
// needs life above 0 and below the maximum.
TEST(BingState, QuestionsOfTheGridAndOneShotCallbacks) {
  OneArmy w;
  auto b = w.at(2, 3);
  struct Case {
    int state;
    double life, max;
    bool target, injured;
  } cases[] = {
      {BS.Alive, 50, 100, true, true},       {BS.Alive, 100, 100, true, false},
      {BS.Alive, 0, 100, true, false},       {BS.Going2Die, 50, 100, false, false},
      {BS.Attacking, 50, 100, false, false}, {BS.Dying, 50, 100, false, false},
  };
  for (const auto& c : cases) {
    b->state = c.state;
    b->cdLife = c.life;
    b->rdLife = c.max;
    EXPECT_EQ(b->canBeAttackTarget(), c.target) << c.state << " " << c.life;
    EXPECT_EQ(b->isInjured(), c.injured) << c.state << " " << c.life;
  }
  // The loop ends on Dying, so the soldier is made Alive again before it prepares.
  b->state = BS.Alive;
  int runs = 0;
  b->onPrepareFinish = [&] { ++runs; };
  b->prepare();
  EXPECT_EQ(b->armature()->getCurrentMovementID(), "YuBei");
  w.f.run(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(b->onPrepareFinish) << "cleared once run";
}

// The panel's children are attack, life and maximum, in that order. With a maximum of 100 the life
// turns from green to yellow between 66 and 65, and from yellow to red between 36 and 35.
TEST(BingDetail, LabelsOfACellAreMadeOnceAndShowAttackLifeByItsRatioAndMaximum) {
  OneArmy w;
  auto panel = engine::Node::create();
  w.f.scene->addChild(panel);
  auto b = w.at(2, 3);
  b->cdAttack = 31;
  b->rdLife = 100;
  struct Case {
    double life;
    const char* colour;
  } cases[] = {{66, "green"}, {65, "yellow"}, {36, "yellow"}, {35, "red"}};
  for (const auto& c : cases) {
    b->cdLife = c.life;
    b->showInfo(panel);
    // Every later case must reuse the labels of the first; the assertion also guards the indexing
    // below.
    ASSERT_EQ(panel->getChildrenCount(), 3u) << "made once per cell";
    auto label = [&](int i) {
      return std::static_pointer_cast<engine::Label>(
          panel->getChildren()[static_cast<std::size_t>(i)]);
    };
    EXPECT_EQ(label(0)->getString(), "31");
    EXPECT_FLOAT_EQ(label(0)->getPositionY(), static_cast<float>(b->getPositionY() + 23));
    EXPECT_EQ(label(1)->getString(), game_config::formatNumber(c.life));
    auto want = res_config::COLOR[c.colour];
    EXPECT_EQ(label(1)->getColor(), (engine::Color3B{want.r, want.g, want.b})) << c.life;
    EXPECT_EQ(label(2)->getString(), "100");
    EXPECT_FLOAT_EQ(label(2)->getPositionY(), static_cast<float>(b->getPositionY() - 23));
  }
  b->hideInfo();
  EXPECT_FALSE(panel->getChildren()[0]->isVisible());
  // The next soldier of the cell writes into the same labels; a hidden panel takes nothing.
  b->ascending();
  auto next = CBing::newInstance2(w.me, w.me->_usingBings[1]);
  // Row and column are set by hand to put the new soldier in the cell whose labels already exist.
  next->nRow = 2;
  next->nCol = 3;
  next->showInfo(panel);
  EXPECT_EQ(panel->getChildrenCount(), 3u);
  EXPECT_TRUE(panel->getChildren()[0]->isVisible());
  panel->setVisible(false);
  next->cdAttack = 7;
  // Called without a panel, it falls back on the one it was given before; as that is hidden, the
  // label keeps its old text instead of "7".
  next->showInfo();
  EXPECT_NE(std::static_pointer_cast<engine::Label>(panel->getChildren()[0])->getString(), "7");
}
