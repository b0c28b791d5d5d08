// The city defence headless against the scripted server: the mirror of tables of formations
// under seeded draws, the token check with its quick-buy panel, the rules' round limit, the
// award tiles, the fight through the help settlement and the walk's BLCX_FIGHT, a run through
// its result, and a refused start.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>

#include "campaign_fixture.h"
#include "data/local_data.h"
#include "zhengzhan/blcx.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kUid;
namespace MT = event::MessageType;

class BlcxTest : public CampaignTest {
 protected:
  void TearDown() override {
    if (auto m = blcx::module(); m->isOpen()) m->release();
    game_config::EESwitches.BLCXMarchMode = false;
    CampaignTest::TearDown();
  }
  void openDefence() {
    send(MT::OPEN_ZHENGZHAN, std::string("blcx"));
    run(0.4);
  }
  static std::string tokenLine() { return blcx::testing::tokenLine()->getString(); }
  bool fightOn() const {
    auto b = blcx::testing::fightButton();
    return b->isTouchEnabled() && b->isBright();
  }
};

// The mirror of each formation under many draws: every soldier copied in order with its own
// place as id and no experience, as many generals as the player's with the same kinds, grades,
// stars and levels in slots 1 to n, none with the march variant; never a card id of the player.
TEST_F(BlcxTest, TheMirrorCopiesEachFormation) {
  using user_fixtures::bingRecord;
  using user_fixtures::jiangRecord;
  using user_fixtures::text;
  struct Case {
    const char* name;
    std::vector<Json> generals;
    bool march;
  };
  const std::vector<Case> cases = {
      {"no general", {}, false},
      {"one general", {jiangRecord(11, 1, 1, 2, 9, 4)}, false},
      {"two generals in slots 1 and 3",
       {jiangRecord(11, 1, 1, 0, 5), jiangRecord(12, 3, 7, 4, 30, 5)},
       false},
      {"four generals",
       {jiangRecord(11, 1, 1), jiangRecord(12, 2, 2, 1), jiangRecord(13, 3, 3, 2),
        jiangRecord(14, 4, 4, 3)},
       false},
      {"two generals, the march", {jiangRecord(11, 1, 1), jiangRecord(12, 2, 2)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json bs = Json::array(), js = Json::array();
    for (int slot = 1; slot <= 4; ++slot) {
      Json b = bingRecord(slot, slot, slot, slot % 5 + 1, slot, 3 * slot);
      b["exp"] = 40;
      bs.push_back(text(b));
    }
    for (auto g : c.generals) {
      g["exp"] = 70;
      js.push_back(text(g));
    }
    auto user = user_fixtures::loggedIn({{"bs", bs}, {"js", js}});
    game_config::EESwitches.BLCXMarchMode = c.march;
    std::set<std::vector<int>> slotOrders;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      common_tools::randomSeed(seed);
      auto mirror = blcx_data::generateAnEnemy(user);
      ASSERT_TRUE(mirror);
      EXPECT_FALSE(mirror->hasUserData());
      EXPECT_EQ(mirror->getMorale(), 15);
      EXPECT_FALSE(mirror->yuanJiang);
      EXPECT_FALSE(mirror->bingFa);
      auto mine = user->getUsingBings(), theirs = mirror->getUsingBings();
      ASSERT_EQ(theirs.size(), 4u);
      for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(theirs[i]->whole("id"), static_cast<int>(i) + 1);
        EXPECT_EQ(theirs[i]->oType, mine[i]->oType);
        for (const char* f : {"color", "number", "level"})
          EXPECT_EQ(theirs[i]->whole(f), mine[i]->whole(f)) << f;
        EXPECT_EQ(theirs[i]->whole("exp"), 0);
      }
      // Generals: the same kinds, grades, stars and levels, in slots 1 to n.
      using Traits = std::tuple<int, int, int, int>;
      std::multiset<Traits> want, got;
      if (!c.march)
        for (const auto& [slot, j] : user->getUsingJiangs())
          want.insert({j->config->oBType, j->whole("color"), j->whole("star"), j->whole("level")});
      std::vector<int> order;
      std::set<int> ids;
      for (const auto& [slot, j] : mirror->getUsingJiangs()) {
        got.insert({j->config->oBType, j->whole("color"), j->whole("star"), j->whole("level")});
        order.push_back(slot);
        ids.insert(j->whole("id"));
        EXPECT_EQ(j->whole("exp"), 0);
      }
      EXPECT_EQ(got, want);
      std::vector<int> slots(order);
      std::sort(slots.begin(), slots.end());
      std::vector<int> expected(want.size());
      std::iota(expected.begin(), expected.end(), 1);
      EXPECT_EQ(slots, expected);
      std::set<int> places(expected.begin(), expected.end());
      EXPECT_EQ(ids, places);
      // The generals drawn in slot order of the mirror's own list.
      std::vector<int> bySlot;
      for (const auto& [slot, j] : mirror->jiangs.value()) bySlot.push_back(j->whole("chuzhan"));
      slotOrders.insert(bySlot);
    }
    if (c.generals.size() > 1 && !c.march) {
      EXPECT_GT(slotOrders.size(), 1u);
    }
  }
}

// The token check at the build: with a token the fight is on; with none it is off, and the
// quick buy stands while today's purchases allow one; a purchase checks again.
TEST_F(BlcxTest, TheTokenCheckAndItsPanel) {
  struct Case {
    const char* name;
    int tokens, boughtToday;
    bool fight, panel;
  };
  const std::vector<Case> cases = {
      {"two tokens", 2, 0, true, false},
      {"none, one to buy", 0, 0, false, true},
      {"none, bought today", 0, 1, false, false},
  };
  local_data::setEnabledByName(local_data::ST.XIAOFEI_BUY1, -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    enterAs(0, 10, {{"ps", {{"6001", c.tokens}}}, {"lm", {{"d_buyscl", c.boughtToday}}}});
    openDefence();
    EXPECT_EQ(tokenLine(), "守城令数量：" + std::to_string(c.tokens));
    EXPECT_EQ(fightOn(), c.fight);
    auto panel = blcx::testing::quickPanel();
    ASSERT_EQ(static_cast<bool>(panel), c.panel);
    if (panel) {
      EXPECT_TRUE(shows(panel, blcx::kTokenShort));
      script(32, {{"pu", "ingot"}, {"v", 25}});
      server->clearFrames();
      tap(std::dynamic_pointer_cast<engine::Widget>(
          engine::findNodeByName(panel.get(), "btn_action")));
      run(0.5);
      EXPECT_EQ(framesOf(32), std::vector<Json>{Json::array({32, kUid, 6001, 1})});
      EXPECT_EQ(tokenLine(), "守城令数量：1");
      EXPECT_TRUE(fightOn());
      EXPECT_FALSE(blcx::testing::quickPanel());
    }
    back();
    EXPECT_FALSE(blcx::module()->isOpen());
  }
  local_data::setEnabledByName(local_data::ST.XIAOFEI_BUY1, 0);
}

// The rules promise the best reward for the round limit of the player's level; the award tiles
// darken their frames while held and show the item's detail on a tap.
TEST_F(BlcxTest, TheRulesAndTheAwards) {
  for (auto [level, rounds] : {std::pair{19, 15}, std::pair{20, 18}}) {
    SCOPED_TRACE(level);
    enterAs(0, level, {{"ps", {{"6001", 1}}}});
    openDefence();
    tap(std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(blcx::testing::root().get(), "btn_shuoming")));
    run(0.3);
    EXPECT_TRUE(shows(hall::frameLayer(), blcx::rulesText(rounds)) ||
                shows(hall::uiLayer(), blcx::rulesText(rounds)));
    back();
    run(0.3);
    back();
  }
  EXPECT_NE(blcx::rulesText(15).find("坚持满 15 回合可获得最高奖励。"), std::string::npos);

  enterAs(0, 10, {{"ps", {{"6001", 1}}}});
  openDefence();
  auto awards = blcx::testing::awardList()->getItems();
  ASSERT_EQ(awards.size(), 2u);
  std::vector<int> shown;
  for (const auto& frame : awards) {
    engine::WidgetPtr tile;
    for (const auto& child : frame->getChildren())
      if (auto w = std::dynamic_pointer_cast<engine::Widget>(child);
          w && w->fieldAs<prop_config::PropPtr>("object"))
        tile = w;
    ASSERT_TRUE(tile);
    shown.push_back((*tile->fieldAs<prop_config::PropPtr>("object"))->pid);
    EXPECT_FLOAT_EQ(tile->getScale(), 0.9f);
  }
  EXPECT_EQ(shown, (std::vector<int>{5274, 3004}));
  const auto at = awards[0]->getWorldPosition();
  engine::injectTouch(engine::TouchPhase::Began, 0, at.x, at.y);
  app.advance(0.02);
  EXPECT_NE(awards[0]->getColor(), engine::Color3B::white());
  const auto windows =
      count(std::string(MT::SHOW_MODEWIN)) + count(std::string(MT::SHOW_MODEWIN_FULL));
  engine::injectTouch(engine::TouchPhase::Ended, 0, at.x, at.y);
  app.advance(0.3);
  EXPECT_EQ(awards[0]->getColor(), engine::Color3B::white());
  EXPECT_EQ(count(std::string(MT::SHOW_MODEWIN)) + count(std::string(MT::SHOW_MODEWIN_FULL)),
            windows + 1);
}

// The fight pays the help first and then starts [67, uid, 1] with the round limit on; the
// walk's BLCX_FIGHT starts at once, without the settlement and without a token.
TEST_F(BlcxTest, TheFightAndTheWalksStart) {
  struct Case {
    const char* name;
    bool walk;
    int tokens;
  };
  for (const Case& c : {Case{"the fight button with a tactic chosen", false, 1},
                        Case{"BLCX_FIGHT without a token", true, 0}}) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    battle_launch::testing::reset();
    battle::turnOffTBMode();
    enterAs(0, 20, {{"ps", {{"6001", c.tokens}, {"2001", 1}}}});
    openDefence();
    auto help = std::make_shared<mFightHelp::CFightHelp>();
    help->bingFa = getCurrentUserData()->props->at(2001);
    send(MT::FIGHT_HELP, help);
    script(35, Json::object());
    script(67, 1, Json::object());
    server->clearFrames();
    if (c.walk) {
      send(MT::BLCX_FIGHT);
    } else {
      tap(blcx::testing::fightButton());
    }
    EXPECT_TRUE(battle::controller()._isTBMode);
    EXPECT_EQ(battle::controller()._tbMaxRound, 18);
    run(1.3);
    EXPECT_EQ(framesOf(35).size(), c.walk ? 0u : 1u);
    EXPECT_EQ(framesOf(67, 1), std::vector<Json>{Json::array({67, kUid, 1})});
    run(2);
    EXPECT_NE(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
    battle::release();
    send(MT::BATTLE_RETURN);
    run(0.3);
    back();
  }
}

// A run: the start, the battle in the round-limited mode, its result with the kills and
// rounds, the awards, and back on the screen one token fewer.
TEST_F(BlcxTest, ARunThroughItsResult) {
  auto user = enterAs(0, 20, {{"ps", {{"6001", 2}}}});
  openDefence();
  script(67, 1, Json::object());
  tap(blcx::testing::fightButton());
  run(2.5);
  ASSERT_NE(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_EQ(uFightResult::getFightType(), uFightResult::FT.blcx);
  EXPECT_TRUE(data_manager::gPvpUser);
  EXPECT_FALSE(data_manager::gPvpUser->hasUserData());
  battle::controller()._tbCurrRound = 18;
  battle::controller()._killCount = 23;
  script(67, 2, {{"propIDs", {5274, 3004}}, {"propCounts", {3, 1}}});
  server->clearFrames();
  battle::iAmWin();
  run(0.5);
  EXPECT_EQ(framesOf(67, 2), std::vector<Json>{Json::array({67, kUid, 2, 23, 18})});
  EXPECT_FALSE(battle::controller()._isTBMode);
  auto panel = uFightResult::testing::panel();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(shows(panel, "坚守回合数：18"));
  EXPECT_TRUE(shows(panel, "累计击杀敌军：23"));
  EXPECT_EQ(user->props->at(5274)->count, 3);
  run(1);
  tap(uFightResult::testing::okButton());
  run(0.5);
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_TRUE(blcx::module()->isOpen());
  EXPECT_EQ(tokenLine(), "守城令数量：1");
  EXPECT_TRUE(fightOn());
  EXPECT_FALSE(data_manager::gPvpUser);
}

// A refused start: its text, no battle, the token kept; the round-limited mode stays on until
// another launch switches it.
TEST_F(BlcxTest, ARefusedStartKeepsTheScreenAndTheToken) {
  auto user = enterAs(0, 20, {{"ps", {{"6001", 1}}}});
  openDefence();
  for (int i = 0; i < 2; ++i) script(67, 1, {{"s", 20}});
  server->clearFrames();
  tap(blcx::testing::fightButton());
  run(2);
  EXPECT_EQ(framesOf(67, 1).size(), 2u);
  EXPECT_TRUE(framesOf(30).empty());
  EXPECT_TRUE(framesOf(31).empty());
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_EQ(tokenLine(), "守城令数量：1");
  EXPECT_EQ(user->props->at(6001)->count, 1);
  EXPECT_TRUE(battle::controller()._isTBMode);
  EXPECT_TRUE(blcx::module()->isOpen());
}

}  // namespace
