// The formation editor: its candidate lists and filter, the fixed points of the walks, the
// formations it sends for each kind of change, the use-level refusal and question, the drag of
// a column, a refused change, and the events the tutorial drives it by.

#include <gtest/gtest.h>

#include "army_fixture.h"
#include "engine/button.h"
#include "widgets/cards.h"

namespace {

using namespace army_fixture;

std::vector<long long> idsOf(const std::vector<BingPtr>& v) {
  std::vector<long long> out;
  for (const auto& c : v) out.push_back(static_cast<long long>(c->num("id")));
  return out;
}
std::vector<long long> idsOf(const std::vector<JiangPtr>& v) {
  std::vector<long long> out;
  for (const auto& c : v) out.push_back(static_cast<long long>(c->num("id")));
  return out;
}

// Soldiers 1 to 4 in slots 1 to 4 (kinds 1, 2, 3, 5); spares 11 (kind 1, level 2), 12 (kind 4), 13
// (kind 6, Orange grade 5: use level 60), 14 (kind 2), 15 (kind 4, Green). Generals: 21 (type 18,
// leads kind 1) in slot 1, 22 (type 7, kind 2) in slot 2; spares 23 (type 18), 24 (type 1, kind
// 1, at work), 25 (type 4, kind 3). The lord is level 20.
class Zhenxing : public ArmyTest {
 protected:
  void SetUp() override {
    ArmyTest::SetUp();
    enterWith({bingRecord(1, 1, 1, 1), bingRecord(2, 2, 2, 1), bingRecord(3, 3, 3, 1),
               bingRecord(4, 4, 5, 1), bingRecord(11, 0, 1, 1, 1, 2), bingRecord(12, 0, 4, 1),
               bingRecord(13, 0, 6, 5, 5), bingRecord(14, 0, 2, 1), bingRecord(15, 0, 4, 2)},
              {jiangRecord(21, 1, 18, 0, 5, 3), jiangRecord(22, 2, 7, 0, 5, 2),
               jiangRecord(23, 0, 18, 1, 3, 3), jiangRecord(24, 0, 1, 0, 1, 1),
               jiangRecord(25, 0, 4, 0, 1, 1)},
              {{"b", {{"exp", expForLevel(20)}}}});
    data_manager::setWorkInfo(*jiang(24), Json{{"hired_count", 0}});
    replies[81] = Json::object();
  }
  void open() {
    send(MT::OPEN_MODULE, UIID.zhenxing);
    app.runFor(0.3);
  }
  engine::WidgetPtr w(const std::string& name) { return find(mZhenxing::testing::root(), name); }
  engine::WidgetPtr row(int n) {
    auto list = find<engine::ListView>(mZhenxing::testing::root(), "lsv_choose");
    return list && static_cast<std::size_t>(n) <= list->getItemCount()
               ? list->getItem(static_cast<std::size_t>(n - 1))
               : nullptr;
  }
  // The last formation sent: the soldier ids and the general ids (null for none).
  Json lastFormation() {
    Json f = lastFrame(81);
    return f.is_array() && f.size() >= 4 ? Json::array({f[2], f[3]}) : Json();
  }
  std::size_t formationsSent() { return sent(81); }
  void waitFor(std::size_t sent) {
    ASSERT_TRUE(runUntil([&] { return formationsSent() >= sent; }));
    pump(0.3);
  }
  JiangPtr slotGeneral(int slot) {
    auto* j = w("tile_jiang" + std::to_string(slot))->fieldAs<JiangPtr>("object");
    return j ? *j : nullptr;
  }
  BingPtr slotSoldier(int slot) {
    auto* b = w("tile_bing" + std::to_string(slot))->fieldAs<BingPtr>("object");
    return b ? *b : nullptr;
  }
  // A drag of column `from`'s handle to `x`.
  void drag(int from, float x) {
    auto handle = w("btn_change" + std::to_string(from));
    ASSERT_TRUE(handle);
    auto at = centre(*handle);
    engine::injectTouch(engine::TouchPhase::Began, 0, at.x, at.y);
    app.advance(0.25);
    for (int i = 1; i <= 5; ++i) {
      engine::injectTouch(engine::TouchPhase::Moved, 0,
                          at.x + (x - at.x) * static_cast<float>(i) / 5, at.y);
      app.advance(0.05);
    }
    engine::injectTouch(engine::TouchPhase::Ended, 0, x, at.y);
    app.advance(0.05);
  }
};

TEST_F(Zhenxing, TheListsOfferSparesOfTheSlotsKindAndOfKindsNoOtherSlotUses) {
  auto user = getCurrentUserData();
  auto f = mZhenxing::formationOf(*user);
  // Generals leading the slot soldier's kind, workers included, strongest first.
  EXPECT_EQ(idsOf(mZhenxing::generalCandidates(*user, f, 1)), (std::vector<long long>{23, 24}));
  EXPECT_EQ(idsOf(mZhenxing::generalCandidates(*user, f, 3)), (std::vector<long long>{25}));
  EXPECT_TRUE(mZhenxing::generalCandidates(*user, f, 4).empty());
  // Soldiers: the slot's kind first, then kinds no other slot holds (4 and 6), strongest first.
  EXPECT_EQ(idsOf(mZhenxing::soldierCandidates(*user, f, 1)),
            (std::vector<long long>{11, 13, 15, 12}));
  EXPECT_EQ(mZhenxing::filterStates(f, 1),
            (std::array<bool, 6>{true, false, false, true, false, true}));
  std::array<bool, 6> all{};
  all.fill(true);
  // A filter change lists one group; a kind another slot uses never comes back.
  EXPECT_EQ(idsOf(mZhenxing::filteredSoldiers(*user, f, 1, all)),
            (std::vector<long long>{13, 15, 11, 12}));
  EXPECT_EQ(
      idsOf(mZhenxing::filteredSoldiers(*user, f, 1, {false, true, true, true, false, false})),
      (std::vector<long long>{15, 12}));
  // A soldier of another kind takes its slot's general out; a swap keeps each pair.
  auto moved = mZhenxing::withSoldier(f, 1, bing(12));
  EXPECT_FALSE(moved.jiangs[0]);
  EXPECT_EQ(mZhenxing::withSoldier(f, 1, bing(11)).jiangs[0], jiang(21));
  auto swapped = mZhenxing::swapped(f, 1, 4);
  EXPECT_EQ(swapped.bings[3], bing(1));
  EXPECT_EQ(swapped.jiangs[3], jiang(21));
  EXPECT_FALSE(swapped.jiangs[0]);
}

TEST_F(Zhenxing, TheFilterStartsWithTheKindsOfOtherSlotsOffAndRelists) {
  open();
  tapOn(w("tile_bing1"));
  app.runFor(0.3);
  EXPECT_EQ(mZhenxing::testing::openList(), 2);
  auto box = [&](int kind) {
    return find<engine::CheckBox>(w("pal_filter"), std::to_string(kind));
  };
  const bool usable[] = {true, false, false, true, false, true};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(box(k)->isSelected(), usable[k - 1]);
    EXPECT_EQ(box(k)->isTouchEnabled(), usable[k - 1]);
  }
  tapOn(box(6));  // off: the Orange kind-6 soldier leaves the list
  auto* first = row(1)->fieldAs<BingPtr>("object");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, bing(15));
  EXPECT_FALSE(row(4)->hasField("object"));  // three soldiers and an empty line
}

TEST_F(Zhenxing, TheSlotsAndTheFirstRowStandWhereTheWalksPointAndTileFiguresAddTheGeneral) {
  open();
  for (auto [slot, x] : {std::pair{3, 447.0f}, {4, 620.0f}}) {
    auto at = centre(*w("tile_jiang" + std::to_string(slot)));
    EXPECT_NEAR(at.x, x, 1);
    EXPECT_NEAR(at.y, 770, 1);
  }
  auto attk = cards::label(*w("tile_bing1"), cards::kAttk);
  EXPECT_EQ(attk->getString(),
            game_config::formatNumber(bing(1)->getAttack() + jiang(21)->getPlusAttack()));
  EXPECT_EQ(cards::label(*w("tile_bing3"), cards::kBlood)->getString(),
            game_config::formatNumber(bing(3)->getLife()));
  tapOn(w("tile_jiang3"));
  app.runFor(0.3);
  auto first = centre(*row(1));
  EXPECT_NEAR(first.x, 180, 1);
  EXPECT_NEAR(first.y, 880, 1);
  // Slots 1 and 2 open the list on the right half.
  back();
  app.runFor(0.2);
  tapOn(w("tile_jiang1"));
  app.runFor(0.3);
  EXPECT_GT(centre(*row(1)).x, 360);
}

TEST_F(Zhenxing, EachChangeSendsTheWholeFormationWithHolesUpToTheLastGeneral) {
  open();
  struct Step {
    const char* name;
    int slot;
    long long pick;  // 0: the unload entry
    Json formation;
  };
  const Json four = {1, 2, 3, 4};
  events.clear();
  const std::vector<Step> steps = {
      {"a general into slot 3", 3, 25, {four, {21, 22, 25}}},
      {"slot 2 unloaded: a hole", 2, 0, {four, {21, nullptr, 25}}},
      {"slot 3 unloaded: the tail is trimmed", 3, 0, {four, {21}}},
      {"the last general unloaded", 1, 0, {four, Json::array()}},
  };
  std::size_t sent = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    tapOn(w("tile_jiang" + std::to_string(s.slot)));
    app.runFor(0.3);
    int place = 1;
    if (s.pick) {
      for (int n = 1; row(n); ++n)
        if (auto* j = row(n)->fieldAs<JiangPtr>("object"); j && *j == jiang(s.pick)) place = n;
    } else {
      ASSERT_TRUE(row(1)->hasField("unload"));
    }
    tapOn(row(place));
    waitFor(++sent);
    EXPECT_EQ(lastFormation(), s.formation);
    EXPECT_EQ(mZhenxing::testing::openList(), 0);  // an accepted change closes the list
    EXPECT_EQ(count("LOAD_USERINFO"), sent);
  }
  EXPECT_FALSE(slotGeneral(1));
  EXPECT_FALSE(slotGeneral(3));
  // An empty slot's list has no unload entry.
  tapOn(w("tile_jiang1"));
  app.runFor(0.3);
  EXPECT_FALSE(row(1)->hasField("unload"));
}

TEST_F(Zhenxing, ASoldierOfAnotherKindTakesTheGeneralOutAndUseLevelsAreKept) {
  open();
  tapOn(w("tile_bing1"));
  app.runFor(0.3);
  // Soldier 13 needs lord level 60: refused on the spot.
  int place13 = 0, place12 = 0;
  for (int n = 1; row(n); ++n)
    if (auto* b = row(n)->fieldAs<BingPtr>("object")) {
      if (*b == bing(13)) place13 = n;
      if (*b == bing(12)) place12 = n;
    }
  tapOn(row(place13));
  app.runFor(0.3);
  EXPECT_EQ(formationsSent(), 0u);
  EXPECT_TRUE(shows(hall::tipsLayer(), mZhenxing::kUseLevelTip));
  tapOn(row(place12));
  waitFor(1);
  EXPECT_EQ(lastFormation(), (Json{{12, 2, 3, 4}, {nullptr, 22}}));
  EXPECT_EQ(slotSoldier(1), bing(12));
  EXPECT_FALSE(slotGeneral(1));
}

TEST_F(Zhenxing, ReplacingASoldierAboveTheLordsLevelAsksFirst) {
  bing(2)->userData->operator[]("color") = 5;
  bing(2)->userData->operator[]("number") = 5;  // use level 60 now
  open();
  tapOn(w("tile_bing2"));
  app.runFor(0.3);
  tapOn(row(1));  // soldier 14, of the same kind
  app.runFor(0.3);
  ASSERT_TRUE(boxShows(mZhenxing::kReplaceQuestion));
  answer(false);
  EXPECT_EQ(formationsSent(), 0u);
  tapOn(row(1));
  app.runFor(0.3);
  answer(true);
  waitFor(1);
  EXPECT_EQ(lastFormation(), (Json{{1, 14, 3, 4}, {21, 22}}));
}

TEST_F(Zhenxing, ADropZoneIsTheCardsWidthColumnOneLeftwardColumnFourWider) {
  const std::array<float, 4> x = {101, 274, 447, 620};
  struct Case {
    int from;
    float at;
    std::optional<int> target;
  };
  const Case cases[] = {
      {1, 620, 4},
      {1, 746, 4},
      {1, 747, std::nullopt},
      {1, 188, 2},
      {1, 101, std::nullopt},  // its own column
      {2, -5, 1},
      {2, 167, 1},
      {2, 168, std::nullopt},
      {3, 361, std::nullopt},
      {4, 274, 2},
      {4, 533, 3},
      {4, 534, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " at " + std::to_string(c.at));
    EXPECT_EQ(mZhenxing::dropTarget(c.from, c.at, x, 172), c.target);
  }
}

TEST_F(Zhenxing, DraggingAColumnOntoAnotherSwapsThemWholeAndAMissedDropChangesNothing) {
  open();
  drag(2, 700);  // beyond every zone but the last? column 4 reaches 746
  waitFor(1);
  EXPECT_EQ(lastFormation(), (Json{{1, 4, 3, 2}, {21, nullptr, nullptr, 22}}));
  EXPECT_EQ(slotGeneral(4), jiang(22));
  EXPECT_EQ(slotSoldier(2), bing(4));
  // The handles keep their names by column.
  EXPECT_NEAR(centre(*w("btn_change2")).x, centre(*w("tile_bing2")).x, 1);
  drag(1, 101);  // dropped on itself
  drag(3, 20);   // column 1's zone ends at -5 on the left: 20 lies in it
  waitFor(2);
  EXPECT_EQ(lastFormation(), (Json{{3, 4, 1, 2}, {nullptr, nullptr, 21, 22}}));
}

TEST_F(Zhenxing, ARefusedChangeIsRedrawnFromThePlayerModelAtOnce) {
  script(81, {{"s", 34}});
  open();
  drag(1, 620);
  waitFor(1);
  EXPECT_EQ(slotSoldier(1), bing(1));
  EXPECT_EQ(slotGeneral(1), jiang(21));
  EXPECT_NEAR(centre(*w("tile_bing1")).x, 101, 1);
  EXPECT_EQ(count("LOAD_USERINFO"), 0u);
  // A list stays open after a refusal.
  script(81, {{"s", 15}});
  tapOn(w("tile_jiang3"));
  app.runFor(0.3);
  tapOn(row(1));
  waitFor(2);
  EXPECT_EQ(mZhenxing::testing::openList(), 1);
  EXPECT_FALSE(slotGeneral(3));
}

TEST_F(Zhenxing, ALongPressOpensTheCardDetailInFullModeAndNothingOnAnEmptySlot) {
  open();
  holdOn(w("tile_jiang1"));
  ASSERT_TRUE(mBingJiang::isOpen());
  EXPECT_EQ(mBingJiang::shownCard(), CardPtr(jiang(21)));
  EXPECT_TRUE(find(mBingJiang::testing::root(), "btn_shengji")->isVisible());
  EXPECT_EQ(mZhenxing::testing::openList(), 0);  // no tap after the long press
  back();
  app.runFor(0.2);
  events.clear();
  holdOn(w("tile_jiang3"));
  EXPECT_EQ(count("OPEN_MODULE"), 0u);
}

TEST_F(Zhenxing, TheTutorialsEventsDriveTheEditorAtEveryOpening) {
  // No list open: a row event does nothing.
  open();
  send(MT::NEWBIE_CHUZHAN, 1);
  app.runFor(0.1);
  EXPECT_EQ(formationsSent(), 0u);
  send(MT::NEWBIE_CLICK_ZX_WJ, 2);  // the third slot, empty
  app.runFor(0.3);
  EXPECT_EQ(mZhenxing::testing::currentSlot(), 3);
  EXPECT_EQ(mZhenxing::testing::openList(), 1);
  send(MT::NEWBIE_CHUZHAN, 1);
  waitFor(1);
  EXPECT_EQ(lastFormation(), (Json{{1, 2, 3, 4}, {21, 22, 25}}));
  send(MT::NEWBIE_CLICK_ZX_SB);
  app.runFor(0.3);
  EXPECT_EQ(mZhenxing::testing::currentSlot(), 4);
  EXPECT_EQ(mZhenxing::testing::openList(), 2);
  events.clear();
  send(MT::NEWBIE_CLOSE_ZX_LIST);
  app.runFor(0.3);
  EXPECT_EQ(mZhenxing::testing::openList(), 0);
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
  // Closed, the editor hears nothing; opened again, it does.
  tapOn(w("btn_close"));
  app.runFor(0.3);
  EXPECT_EQ(count("ZHENXING_CLOSE"), 1u);
  EXPECT_FALSE(mZhenxing::isOpen());
  send(MT::NEWBIE_CLICK_ZX_WJ, 0);
  EXPECT_FALSE(mZhenxing::isOpen());
  open();
  send(MT::NEWBIE_CLICK_ZX_WJ, 0);
  app.runFor(0.3);
  EXPECT_EQ(mZhenxing::testing::openList(), 1);
}

TEST_F(Zhenxing, ClosingActsOnTheTouchUpOnlyAndTheBackKeyClosesTheListFirst) {
  open();
  mZhenxing::release(nullptr, event::EventType::began);
  EXPECT_TRUE(mZhenxing::isOpen());
  tapOn(w("tile_jiang1"));
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  EXPECT_TRUE(mZhenxing::isOpen());
  EXPECT_EQ(mZhenxing::testing::openList(), 0);
  back();
  app.runFor(0.3);
  EXPECT_FALSE(mZhenxing::isOpen());
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_EQ(count("ZHENXING_CLOSE"), 1u);
}

TEST_F(Zhenxing, ARefreshRedrawsTheSlotsAndRebuildsAnOpenList) {
  open();
  tapOn(w("tile_jiang1"));
  app.runFor(0.3);
  auto before = iUImgr::size();
  jiang(23)->userData->operator[]("level") = 40;
  send(MT::REFRESH_LIST);
  app.runFor(0.3);
  EXPECT_EQ(iUImgr::size(), before);
  EXPECT_TRUE(row(1)->hasField("unload"));  // slot 1 holds general 21
  auto* second = row(2)->fieldAs<JiangPtr>("object");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, jiang(23));
}

}  // namespace
