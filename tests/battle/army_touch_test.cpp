/*
 * Drives both armies of a battle through their touch handlers and checks what gets selected,
 * started, shown or refused. The fixture gives both sides the same scripted grid and a general in
 * slot 1; most tests then send touch points taken from cell centres or a general's position and
 * read the army's selection fields. Effects that take time, such as the brace, the shrinking back
 * and the fades, show only after the clock is advanced with run or advanceToNextEvent. Calls the
 * armies make outwards are counted through f.link. The other tests cover hit boxes and the info
 * panel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "support/battle_fixtures.h"
#include "widgets/items.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using game_config::BF;
using game_config::BS;
using game_config::BT;

namespace {

// Rows of the player's grid: archers in row 1 cells 1-3 (a group of three), singletons
// elsewhere; the computer's grid the same. A general in each army's slot 1.
struct Touch {
  BattleField f;
  std::shared_ptr<int> owner = std::make_shared<int>();
  // Adds up the events of both armies, so a test that compares it should touch only one of them.
  int selectedEvents = 0;

  Touch() {
    // Rows 1 and 3 use kinds 1 and 2, rows 2 and 4 kinds 3 and 4, so no soldier matches the one
    // above or below it. Along the rows the kinds alternate except in cells 1-3 of row 1, which
    // makes that the only group.
    auto rows = gridDraws({"1112121", "3434343", "1212121", "3434343"});
    auto both = rows;
    // Each grid takes 28 draws. The two halves are equal, so it does not matter which army draws
    // first.
    both.insert(both.end(), rows.begin(), rows.end());
    f.scriptRules(both, 11);
    auto mine = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
    mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))}};
    auto theirs = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
    theirs->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing), 3)}};
    f.makeArmies(mine, theirs);
    for (const auto& a : {f.me, f.npc}) {
      // The callback holds the address of this Touch, so the object must stay where it is while
      // the armies can raise events.
      a->addListener(army::AE.BingSelected, owner, "count",
                     [this](const auto&) { ++selectedEvents; });
    }
  }
  // The centre of a cell's box on the screen.
  static std::pair<double, double> cell(const ArmyPtr& a, int row, int col) {
    return a->_getBingPositionByIndex(row, col);
  }
  std::shared_ptr<CJiang> slot1(const ArmyPtr& a) { return (*a->jiangs)[1]; }
};

// Keeps the order of the list, so expected strings fix the order as well: a selection starts with
// the touched cell, as in "1,2 1,1 1,3".
std::string cellsOf(const CArmy::BingList& list) {
  std::string out;
  for (const auto& b : list)
    out += (out.empty() ? "" : " ") + std::to_string(b->nRow) + "," + std::to_string(b->nCol);
  return out;
}

// What a point hits: "none", "cell r,c", or the general as `general` names it; a general hit
// is marked as one.
std::string hitName(const CArmy& a, double x, double y,
                    const std::function<std::string(const std::shared_ptr<CJiang>&)>& general) {
  auto hit = a._hitTest(x, y);
  // EXPECT and not ASSERT, because the fatal macros need a function that returns void. After a
  // mismatch the name is still returned.
  EXPECT_EQ(hit.isJiang, static_cast<bool>(hit.jiang)) << x << "," << y;
  if (hit.jiang) return general(hit.jiang);
  if (hit.bing)
    return "cell " + std::to_string(hit.bing->nRow) + "," + std::to_string(hit.bing->nCol);
  return "none";
}

}  // namespace

// Slot 1 is centred at 226 on this side, so its box runs from 183.5 to 268.5. The left edge hits
// nothing, but the right one is the line shared with slot 2 and counts as slot 1. At 269 the point
// lies in slot 2, which is empty.
TEST(ArmyTouch, TheComputersStripBoxesAndEdges) {
  Touch t;
  auto& a = t.f.npc;
  struct Case {
    double x, y;
    std::string what;
  } cases[] = {
      {183.5, 1200, "none"}, {184, 1200, "slot 1"},   {268.5, 1200, "slot 1"},
      {269, 1200, "none"},   {300, 1167.5, "none"},   {200, 1252, "slot 1"},
      {76, 726, "cell 1,1"}, {634, 1084, "cell 4,7"}, {75, 900, "none"},
      {300, 1085, "none"},
  };
  for (const auto& c : cases) {
    auto slot = [](const std::shared_ptr<CJiang>& j) {
      return "slot " + std::to_string(j->nIndex);
    };
    EXPECT_EQ(hitName(*a, c.x, c.y, slot), c.what) << c.x << "," << c.y;
  }
}

// The player's strip has a helper box left of the slots and a tactic box right of them; a
// point on an inner line of the grid or the slots belongs to the lower-numbered cell or slot,
// a point on a box's edge (the slots' own edges included) to nothing.
TEST(ArmyTouch, ThePlayersStripHelperTacticAndGridLines) {
  Touch t;
  auto& a = t.f.me;
  // These generals are put straight into the members instead of going through getReady. For that
  // reason the naming function below compares pointers and does not rely on nIndex.
  auto make = [&] { return CJiang::newInstance2(a, jiangCard(jiangLeading(BT.BuBing))); };
  (*a->jiangs)[4] = make();
  a->yuanJiang = make();
  a->bingFa = make();
  auto name = [&](const std::shared_ptr<CJiang>& j) -> std::string {
    if (j == a->yuanJiang) return "helper";
    if (j == a->bingFa) return "tactic";
    for (int i = 1; i <= 4; ++i) {
      if (j == (*a->jiangs)[static_cast<std::size_t>(i)]) return "slot " + std::to_string(i);
    }
    return "other";
  };
  // x 182.5 is the edge of both the helper's box and slot 1 and belongs to neither; 522.5 between
  // slot 4 and the tactic is the same. In the grid, x 155 = 75 + 80 and y 290 = 200 + 90 are inner
  // lines, so they still give cell 1,1, and one point further on both axes gives 2,2.
  struct Case {
    double x, y;
    std::string what;
  } cases[] = {
      {97.5, 90, "none"},     {98, 90, "helper"},     {182.5, 90, "none"},
      {183, 90, "slot 1"},    {267.5, 90, "slot 1"},  {300, 90, "none"},  // empty slot 2
      {522, 90, "slot 4"},    {522.5, 90, "none"},    {523, 90, "tactic"},
      {607, 90, "tactic"},    {607.5, 90, "none"},    {200, 47.5, "none"},
      {200, 132, "slot 1"},   {200, 132.5, "none"},  // the band's edge, below the grid box
      {155, 250, "cell 1,1"}, {100, 290, "cell 1,1"}, {156, 291, "cell 2,2"},
      {634, 559, "cell 4,7"}, {635, 300, "none"},     {300, 200, "none"},
      {300, 560, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hitName(*a, c.x, c.y, name), c.what) << c.x << "," << c.y;
  }
}

TEST(ArmyTouch, ATapOnAGeneralUsesItsSkillAndItShrinksBackATenthOfASecondLater) {
  Touch t;
  auto j = t.slot1(t.f.me);
  j->makeReady();
  const float scale = j->spIcon->getScaleX();
  ASSERT_TRUE(t.f.me->onTouchDown(t.f.me->nJX, t.f.me->nJY));
  EXPECT_EQ(t.f.me->_selectedJiang, j);
  EXPECT_FLOAT_EQ(j->spIcon->getScaleX(), scale * 1.2f);
  // False although the tap worked: the skill's start shows in the state and in the link call, not
  // in the return value. Releasing on the player's soldiers returns true instead.
  EXPECT_FALSE(t.f.me->onTouchEnd(t.f.me->nJX, t.f.me->nJY));
  EXPECT_EQ(t.f.link->count("disableTouch"), 1u);
  EXPECT_EQ(j->state, game_config::JS.Colding) << "the skill started";
  // The two runs bracket the tenth of a second: still enlarged at 0.09, back to the old scale at
  // 0.11.
  t.f.run(0.09);
  EXPECT_FLOAT_EQ(j->spIcon->getScaleX(), scale * 1.2f);
  t.f.run(0.02);
  EXPECT_FLOAT_EQ(j->spIcon->getScaleX(), scale);
  EXPECT_FALSE(t.f.me->_selectedJiang);
}

TEST(ArmyTouch, AReleaseBeforeTheBraceEndsAttacksWhenItEnds) {
  Touch t;
  auto [x, y] = Touch::cell(t.f.me, 1, 2);
  ASSERT_TRUE(t.f.me->onTouchDown(x, y));
  EXPECT_EQ(cellsOf(t.f.me->_selectedBings), "1,2 1,1 1,3");
  EXPECT_TRUE(t.f.me->onTouchEnd(x, y)) << "true at once";
  EXPECT_EQ(t.f.me->bingAt(1, 2)->state, BS.Alive) << "no attack before the brace ends";
  bool attacked = false;
  // Looks after each event, since the soldier may have left Alive or its cell may already be
  // empty. The limit of 100 turns a missing attack into a failure instead of an endless loop.
  for (int i = 0; i < 100 && !attacked; ++i) {
    t.f.app.advanceToNextEvent(5);
    attacked = t.f.me->bingAt(1, 2) == nullptr || t.f.me->bingAt(1, 2)->state != BS.Alive;
  }
  EXPECT_TRUE(attacked);
}

TEST(ArmyTouch, MovingAcrossTheGroupKeepsItAndOntoAnotherKindSelectsAnew) {
  Touch t;
  auto [x1, y1] = Touch::cell(t.f.me, 1, 1);
  auto [x3, y3] = Touch::cell(t.f.me, 1, 3);
  auto [x4, y4] = Touch::cell(t.f.me, 1, 4);
  ASSERT_TRUE(t.f.me->onTouchDown(x1, y1));
  EXPECT_EQ(t.selectedEvents, 1);
  t.f.me->onTouchMove(x3, y3);
  // Cell 1,1 still leads although the finger is on 1,3, and no second event is raised because the
  // group is the same.
  EXPECT_EQ(cellsOf(t.f.me->_selectedBings), "1,1 1,2 1,3");
  EXPECT_EQ(t.selectedEvents, 1);
  // Cell 1,4 is kind 2 between two archers with kind 4 above it, so it is selected alone.
  t.f.me->onTouchMove(x4, y4);
  EXPECT_EQ(cellsOf(t.f.me->_selectedBings), "1,4");
  EXPECT_EQ(t.selectedEvents, 2);
  // Leaving the boxes clears the selection; it is the cancel that must end the touch itself.
  t.f.me->onTouchMove(10, 10);
  EXPECT_TRUE(t.f.me->_selectedBings.empty()) << "off every box";
  t.f.me->onTouchCancel(10, 10);
  EXPECT_FALSE(t.f.me->_isTouching);
}

TEST(ArmyTouch, TheComputersArmyIsOnlyInspected) {
  Touch t;
  auto [x, y] = Touch::cell(t.f.npc, 1, 1);
  ASSERT_TRUE(t.f.npc->onTouchDown(x, y));
  EXPECT_EQ(cellsOf(t.f.npc->_selectedBings), "1,1 1,2 1,3");
  EXPECT_FALSE(t.f.npc->onTouchEnd(x, y));
  EXPECT_FALSE(t.f.npc->_selectedBings.empty()) << "kept until the defend pose ends";
  // Long enough for the pose to end. No attack follows: soldier 1,1 is Alive in its cell and touch
  // was not disabled.
  t.f.run(3);
  EXPECT_TRUE(t.f.npc->_selectedBings.empty());
  EXPECT_EQ(t.f.npc->bingAt(1, 1)->state, BS.Alive);
  EXPECT_EQ(t.f.link->count("disableTouch"), 0u);
}

TEST(ArmyTouch, TheTutorialAcceptsOnlyItsHintAndShowsEachTipOnce) {
  Touch t;
  t.f.me->turnNBModeOn({"A", "B"});
  // The cast yields null for a missing tip, which then reads as "none".
  auto tipText = [&]() -> std::string {
    auto tip = std::dynamic_pointer_cast<items::CNPCDialog>(t.f.me->_nbTip);
    return tip ? tip->textLabel()->getString() : "none";
  };
  // The general is not ready: the hint is the largest archer group, the kind it leads.
  t.f.me->_showNBMask();
  EXPECT_EQ(cellsOf(t.f.me->_nbBings), "1,1 1,2 1,3");
  EXPECT_EQ(tipText(), "A");
  ASSERT_TRUE(t.f.me->_nbMask && t.f.me->_nbHand);
  auto [ox, oy] = Touch::cell(t.f.me, 2, 1);
  EXPECT_FALSE(t.f.me->onTouchDown(ox, oy)) << "not the hint";
  EXPECT_FALSE(t.f.me->onTouchDown(t.f.me->nJX, t.f.me->nJY));
  auto [x, y] = Touch::cell(t.f.me, 1, 2);
  ASSERT_TRUE(t.f.me->onTouchDown(x, y));
  // Cell 2,1 is outside the hint, so the selection is emptied and the release has nothing to
  // attack with. The mask stays, and the same hint can be touched again.
  t.f.me->onTouchMove(ox, oy);
  EXPECT_TRUE(t.f.me->_selectedBings.empty()) << "moving off the hint selects nothing";
  EXPECT_FALSE(t.f.me->onTouchEnd(ox, oy));
  EXPECT_TRUE(t.f.me->_nbMask) << "a refused end leaves the mask";
  ASSERT_TRUE(t.f.me->onTouchDown(x, y));
  EXPECT_TRUE(t.f.me->onTouchEnd(x, y));
  EXPECT_FALSE(t.f.me->_nbMask);
  EXPECT_FALSE(t.f.me->_nbTip);
  // Tips count from 1: index 2 shows "B", and 3, set by hand below, is past the end of the two
  // tips and shows none.
  EXPECT_EQ(t.f.me->_nbTipIndex, 2);
  t.f.me->_showNBMask();
  EXPECT_EQ(tipText(), "B");
  t.f.me->_nbTipIndex = 3;
  t.f.me->_showNBMask();
  EXPECT_EQ(tipText(), "none");
}

TEST(ArmyTouch, ASecondFingerOpensTheCardInTheGradesColourAndEndsTheInspection) {
  Touch t;
  auto [x, y] = Touch::cell(t.f.npc, 2, 2);
  EXPECT_FALSE(t.f.npc->showBJDescription()) << "no touch runs";
  ASSERT_TRUE(t.f.npc->onTouchDown(x, y));
  ASSERT_TRUE(t.f.npc->showBJDescription());
  EXPECT_FALSE(t.f.npc->showBJDescription()) << "one card at a time";
  // Opening the card takes over from the touch: the listeners are told to stop and the selection
  // is dropped.
  EXPECT_EQ(t.f.link->count("stopArmyTouchListeners"), 1u);
  EXPECT_TRUE(t.f.npc->_selectedBings.empty());
  auto layer = std::dynamic_pointer_cast<engine::LayerColor>(t.f.npc->_lpContainer);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->getColor(), (engine::Color3B{161, 161, 161})) << "a white card";
  t.f.run(0.5);
  EXPECT_EQ(layer->getOpacity(), 196);
  const std::string title = t.f.npc->_lpTitle->getString();
  // The match includes the runs of spaces, so a change to the title's padding fails here.
  EXPECT_NE(title.find("品质：1     等级：1     "), std::string::npos) << title;

  // The first call starts the fade, and a call during it returns true as well. After 0.31 seconds
  // there is nothing left to hide and the layer has no parent; the local pointer keeps the node
  // alive for that last check.
  EXPECT_TRUE(t.f.npc->hideBJDescription());
  EXPECT_TRUE(t.f.npc->hideBJDescription()) << "still fading";
  t.f.run(0.31);
  EXPECT_FALSE(t.f.npc->hideBJDescription());
  EXPECT_FALSE(layer->getParent());

  // A general's card is coloured by its grade (3: blue).
  auto j = t.slot1(t.f.npc);
  ASSERT_TRUE(t.f.npc->onTouchDown(j->getPositionX(), j->getPositionY()));
  ASSERT_TRUE(t.f.npc->showBJDescription());
  // Fetched again because the local pointer still refers to the card closed above.
  layer = std::dynamic_pointer_cast<engine::LayerColor>(t.f.npc->_lpContainer);
  EXPECT_EQ(layer->getColor(), (engine::Color3B{16, 140, 181}));
}

TEST(ArmyTouch, TheComputersLegendIsWrittenOnce) {
  Touch t;
  auto panel = engine::Node::create();
  // Counts labels by their exact text; children of other types give a null cast and add 0.
  auto legends = [&] {
    int n = 0;
    for (const auto& c : panel->getChildren()) {
      auto l = std::dynamic_pointer_cast<engine::Label>(c);
      n += l && l->getString() == "攻击力";
    }
    return n;
  };
  t.f.npc->showBingJiangInfo(panel);
  // The count after the first fill is the reference: the second call has to update the panel
  // without growing it.
  const auto children = panel->getChildrenCount();
  t.f.npc->showBingJiangInfo(panel);
  EXPECT_EQ(legends(), 1);
  EXPECT_EQ(panel->getChildrenCount(), children) << "refreshing adds nothing";
  auto mine = engine::Node::create();
  t.f.me->showBingJiangInfo(mine);
  // Without this, the loop below would also pass on an empty panel.
  EXPECT_GT(mine->getChildrenCount(), 0u);
  for (const auto& c : mine->getChildren()) {
    auto l = std::dynamic_pointer_cast<engine::Label>(c);
    EXPECT_FALSE(l && l->getString() == "攻击力") << "no legend on the player's side";
  }
}
