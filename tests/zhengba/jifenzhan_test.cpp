// The points battle headless against the scripted server: what opening fetches and draws, the
// gates of the fight buttons by writs with the writ panel, the start requests of both fights,
// the paid refresh, the board and its cache, the numbers' blink and the walk's events.

#include <gtest/gtest.h>

#include "contest_fixture.h"
#include "data/local_data.h"
#include "engine/armature.h"

namespace {

using contest_fixture::ContestTest;
using contest_fixture::Json;
using contest_fixture::kUid;
using contest_fixture::targetsReply;
using contest_fixture::triple;
namespace MT = event::MessageType;

class PointsTest : public ContestTest {
 protected:
  static Json threeTargets(int first = 0, int second = 0, int third = 0) {
    return targetsReply({{triple(101, "袁绍"), first},
                         {triple(102, "公孙瓒", 13, {2, 3}), second},
                         {triple(103, "刘表", 15, {}), third}});
  }
  // The item a panel shows (the object of its tile), 0 without one.
  static int itemShown(const engine::NodePtr& n) {
    if (!n) return 0;
    if (auto w = std::dynamic_pointer_cast<engine::Widget>(n))
      if (const auto* p = w->fieldAs<prop_config::PropPtr>("object"); p && *p) return (*p)->pid;
    for (const auto& c : n->getChildren())
      if (int pid = itemShown(c)) return pid;
    return 0;
  }
  void openDetailOf(std::size_t row) {
    auto rows = jifenzhan::testing::rows();
    ASSERT_LT(row, rows.size());
    tap(rows[row]);
    run(0.5);
  }
};

// Opening always asks for the current targets; the stamps come from the reply, fought rows
// take no taps, a short list gives rows for what came and a record that can't be read none.
TEST_F(PointsTest, OpeningDrawsTheTargetsTheServerGives) {
  struct Case {
    const char* name;
    Json reply;
    std::vector<std::string> names;
    std::vector<bool> tappable;
  };
  Json unreadable = threeTargets(0, 1);
  unreadable["us"][2] = "nobody";
  unreadable["ts"][2] = Json::array({0, 0});
  const std::vector<Case> cases = {
      {"three, one won and one lost",
       threeTargets(0, -1, 1),
       {"袁绍", "公孙瓒", "刘表"},
       {true, false, false}},
      {"two",
       targetsReply({{triple(101, "袁绍"), 0}, {triple(102, "公孙瓒"), 0}}),
       {"袁绍", "公孙瓒"},
       {true, true}},
      {"an unreadable record", unreadable, {"袁绍", "公孙瓒"}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    enterContest();
    server->clearFrames();
    openPoints(c.reply);
    EXPECT_EQ(framesOf(41), std::vector<Json>{Json::array({41, kUid, false})});
    auto rows = jifenzhan::testing::rows();
    ASSERT_EQ(rows.size(), c.names.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->getName(), "pvpTarget" + std::to_string(i));
      EXPECT_TRUE(shows(rows[i], c.names[i]));
      EXPECT_EQ(rows[i]->isTouchEnabled(), c.tappable[i]);
      EXPECT_EQ(static_cast<bool>(engine::findNodeByName(rows[i].get(), "img_result")),
                !c.tappable[i]);
    }
    // The first row stands where the walk points.
    EXPECT_FLOAT_EQ(rows[0]->getWorldPosition().y, jifenzhan::kFirstRowY);
    EXPECT_EQ(jifenzhan::testing::streakText(), "2");
    EXPECT_EQ(jifenzhan::testing::pointsText(), "40");
    // A tap on a fought row opens nothing.
    if (rows.size() > 1 && !rows[1]->isTouchEnabled()) {
      tap(rows[1]);
      EXPECT_TRUE(contest_parts::parked(jifenzhan::testing::panel("pal_config")));
    }
    back();
    ASSERT_FALSE(jifenzhan::module()->isOpen());
    // The list went with the screen: opening again asks again.
    server->clearFrames();
    openPoints(c.reply);
    EXPECT_EQ(framesOf(41).size(), 1u);
    back();
  }
}

// The fight buttons follow the writs; with none the writ panel offers the first of 1001 and
// 1002 held, else to buy 1002, and a use that brings writs enables the buttons.
TEST_F(PointsTest, TheFightButtonsFollowTheWrits) {
  struct Case {
    const char* name;
    int writs;
    Json bag;
    bool fight, full;
    int offered;  // the item of the writ panel, 0 for none
  };
  const std::vector<Case> cases = {
      {"three", 3, Json::object(), true, true, 0},
      {"two", 2, Json::object(), true, false, 0},
      {"one", 1, Json::object(), true, false, 0},
      {"none, nothing held", 0, Json::object(), false, false, 1002},
      {"none, 1002 held", 0, {{"1002", 1}}, false, false, 1002},
      {"none, both held", 0, {{"1001", 1}, {"1002", 1}}, false, false, 1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    Json bag = c.bag;
    bag["6002"] = 3;
    enterContest(14, c.writs, 100, {{"ps", bag}});
    openPoints(threeTargets());
    openDetailOf(0);
    ASSERT_FALSE(contest_parts::parked(jifenzhan::testing::panel("pal_config")));
    EXPECT_TRUE(contest_parts::parked(jifenzhan::testing::panel("pal_main")));
    EXPECT_EQ(jifenzhan::testing::selected()->id, 101);
    auto fight = jifenzhan::testing::button("btn_zhandou");
    auto full = jifenzhan::testing::button("btn_qlzhandou");
    EXPECT_EQ(fight->isTouchEnabled(), c.fight);
    EXPECT_EQ(fight->isBright(), c.fight);
    EXPECT_EQ(full->isTouchEnabled(), c.full);
    EXPECT_EQ(full->isBright(), c.full);
    auto panel = jifenzhan::testing::writPanel();
    EXPECT_EQ(static_cast<bool>(panel), c.offered != 0);
    if (panel) {
      EXPECT_EQ(panel->getName(), contest_parts::kWritPanelName);
      EXPECT_EQ(itemShown(panel), c.offered);
    }
    // The detail's generals: slot 1 only for this target, opening its card view only.
    ASSERT_EQ(jifenzhan::testing::detailGenerals().size(), 1u);
    if (c.offered == 1001) {
      script(35, {{"writ", 3}});
      tap(std::dynamic_pointer_cast<engine::Widget>(
          engine::findNodeByName(panel.get(), "btn_action")));
      run(0.5);
      EXPECT_TRUE(fight->isTouchEnabled());
      EXPECT_TRUE(full->isTouchEnabled());
    }
    back();
    run(0.3);
    EXPECT_TRUE(contest_parts::parked(jifenzhan::testing::panel("pal_config")));
    EXPECT_FALSE(jifenzhan::testing::writPanel());
    EXPECT_FALSE(contest_parts::parked(jifenzhan::testing::panel("pal_main")));
    back();
  }
}

// Each fight sends its writs and plays its closing movement at its power; the full-power fight
// asks while its switch is on; too few writs say so and send nothing.
TEST_F(PointsTest, EachFightStartsWithItsWritsAndPower) {
  struct Case {
    const char* name;
    const char* button;  // none: JFC_START
    int writs;
    int question;  // the switch XIAOFEI_PVP_POWER
    std::optional<int> sent;
    double ratio;
    const char* closing;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"a fight", "btn_zhandou", 5, 0, 1, 1, battle_launch::kNormalEnd, ""},
      {"full power, asked", "btn_qlzhandou", 5, 0, 3, 1.5, battle_launch::kStrongEnd, ""},
      {"full power, not asked", "btn_qlzhandou", 5, -1, 3, 1.5, battle_launch::kStrongEnd, ""},
      {"the walk's start", nullptr, 5, 0, 1, 1, battle_launch::kNormalEnd, ""},
      {"the walk's start without a writ", nullptr, 0, 0, std::nullopt, 1, nullptr,
       game_tools::statusText(8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    battle_launch::testing::reset();
    local_data::setEnabledByName(local_data::ST.XIAOFEI_PVP_POWER, c.question);
    enterContest(14, c.writs);
    openPoints(threeTargets());
    send(MT::JFC_TARGET);
    run(0.5);
    ASSERT_TRUE(jifenzhan::testing::selected());
    script(44, Json::object());
    server->clearFrames();
    auto hallScene = engine::Director::instance().getRunningScenePtr();
    if (c.button) {
      tap(jifenzhan::testing::button(c.button));
    } else {
      send(MT::JFC_START);
    }
    if (c.question == 0 && c.button && std::string(c.button) == "btn_qlzhandou") {
      run(0.3);
      EXPECT_TRUE(shows(hall::uiLayer(), "消耗3枚军令，攻击提升至1.5倍"));
      tap(std::dynamic_pointer_cast<engine::Widget>(
          engine::findNodeByName(hall::uiLayer().get(), "btn_ok")));
    }
    app.advance(0.05);
    if (!c.sent) {
      EXPECT_EQ(toastText(), c.refusal);
      run(1.5);
      EXPECT_TRUE(framesOf(44).empty());
      EXPECT_FALSE(battle_launch::isLaunching());
      back();
      back();
      continue;
    }
    auto anim = campaign_fixture::startAnimation(hallScene);
    ASSERT_TRUE(anim);
    run(1.2);
    EXPECT_EQ(framesOf(44), std::vector<Json>{Json::array({44, kUid, 101, *c.sent})});
    EXPECT_EQ(battle::controller()._GPAR, c.ratio);
    // The detail went with the launch; the main panel waits for the return.
    EXPECT_TRUE(contest_parts::parked(jifenzhan::testing::panel("pal_config")));
    EXPECT_FALSE(contest_parts::parked(jifenzhan::testing::panel("pal_main")));
    run(0.3);
    EXPECT_EQ(anim->getCurrentMovementID(), c.closing);
    run(1.3);
    battle::release();
    send(MT::BATTLE_RETURN);
    run(0.3);
    back();
  }
  local_data::setEnabledByName(local_data::ST.XIAOFEI_PVP_POWER, 0);
}

// The paid refresh: short of ingots the recharge box only; otherwise (asked or not) the paid
// request, the ingots paid and the frame told, and the rows swapped in from the left.
TEST_F(PointsTest, APaidRefreshSwapsTheRows) {
  struct Case {
    const char* name;
    int ingots;
    int question;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"short of ingots", 9, 0, false},
      {"asked", 50, 0, true},
      {"not asked", 50, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    events.clear();
    local_data::setEnabledByName(local_data::ST.XIAOFEI_PVP_REF, c.question);
    auto user = enterContest(14, 5, c.ingots);
    openPoints(threeTargets(0, -1, 0));
    auto before = jifenzhan::testing::rows();
    server->clearFrames();
    script(41, targetsReply({{triple(201, "孙坚"), 0},
                             {triple(202, "马腾"), 0},
                             {triple(203, "张鲁"), 0},
                             {triple(204, "刘璋"), 0}},
                            10));
    tap(jifenzhan::testing::button("btn_shuaxin"));
    run(0.3);
    if (!c.sent) {
      EXPECT_TRUE(shows(hall::frameLayer(), "您的元宝不足，请充值!"));
      EXPECT_TRUE(framesOf(41).empty());
      back();
      back();
      continue;
    }
    if (c.question == 0) {
      EXPECT_TRUE(shows(hall::uiLayer(), "刷新对手需要消耗 10 元宝, 是否继续?"));
      tap(std::dynamic_pointer_cast<engine::Widget>(
          engine::findNodeByName(hall::uiLayer().get(), "btn_ok")));
      run(0.3);
    }
    EXPECT_EQ(framesOf(41), std::vector<Json>{Json::array({41, kUid, true})});
    EXPECT_EQ(user->userNumOr("ingot", 0), c.ingots - 10);
    EXPECT_TRUE(last(std::string(MT::LOAD_USERINFO)));
    // The old rows leave to the right; four new ones come from the left, named as before.
    EXPECT_GT(before[0]->getPositionX(), 700);
    run(1.5);
    auto after = jifenzhan::testing::rows();
    ASSERT_EQ(after.size(), 4u);
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i]->getName(), "pvpTarget" + std::to_string(i));
      EXPECT_FLOAT_EQ(after[i]->getPositionX(),
                      jifenzhan::testing::panel("list")->getContentSize().width / 2);
      EXPECT_TRUE(after[i]->isTouchEnabled());
      EXPECT_EQ(contest_fixture::ContestTest::playerOf(after[i])->id,
                201 + static_cast<long long>(i));
    }
    for (const auto& old : before) EXPECT_FALSE(old->getParent());
    back();
  }
  local_data::setEnabledByName(local_data::ST.XIAOFEI_PVP_REF, 0);
}

// The board: the top three by place, a gap, the players around with the reply's ranks, the
// player's own row marked and untouchable; the others open the pop-up, whose entry shows the
// formation.
TEST_F(PointsTest, TheBoardListsTheLeadersAndThePlayersAround) {
  enterContest();
  openPoints(threeTargets());
  script(42, {{"udst",
               {triple(301, "曹丕", 30, {2}, {{"deposit", 100000}}), triple(302, "曹植"),
                triple(303, "曹彰")}},
              {"tv", {900, 800, 700}},
              {"udsa", {triple(304, "许褚"), triple(kUid, "曹操"), triple(305, "典韦")}},
              {"av", {60, 40, 30}},
              {"as", 10},
              {"my", 11}});
  server->clearFrames();
  tap(jifenzhan::testing::button("btn_jifenbang"));
  run(0.3);
  EXPECT_EQ(framesOf(42), std::vector<Json>{Json::array({42, kUid, 3, 2})});
  EXPECT_FALSE(jifenzhan::testing::button("btn_jifenbang")->isTouchEnabled());
  auto items = boardRows(jifenzhan::testing::boardList());
  ASSERT_EQ(items.size(), 7u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"曹丕", "Image/Border/rank_1.png"}, {"曹植", "Image/Border/rank_2.png"},
      {"曹彰", "Image/Border/rank_3.png"}, {"", ""},
      {"许褚", "Image/Border/rank_5.png"}, {"曹操", "Image/Border/rank_5.png"},
      {"典韦", "Image/Border/rank_5.png"}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    auto row = std::dynamic_pointer_cast<engine::Layout>(items[i]);
    if (expected[i].first.empty()) {
      EXPECT_FALSE(row);
      continue;
    }
    ASSERT_TRUE(row);
    EXPECT_TRUE(shows(row, expected[i].first));
    EXPECT_EQ(row->getBackGroundImageName(), expected[i].second);
  }
  // Ranks above 3 carry their number; the VIP 10 leader its badge; only the own row its mark.
  EXPECT_TRUE(shows(items[4], "11"));
  EXPECT_TRUE(shows(items[5], "12"));
  EXPECT_TRUE(engine::findNodeByName(items[0].get(), "img_vip"));
  EXPECT_TRUE(engine::findNodeByName(items[5].get(), "img_me"));
  EXPECT_FALSE(engine::findNodeByName(items[4].get(), "img_me"));
  EXPECT_FALSE(items[5]->isTouchEnabled());

  tap(items[4]);
  auto popup = jifenzhan::testing::userPopup();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(shows(popup, "查看阵型"));
  EXPECT_NEAR(popup->getPositionY(), items[4]->getWorldPosition().y - contest_parts::kPopupBelow,
              1);
  script(85, {{"bings", Json::array()}, {"jiangs", Json::array()}});
  tap(std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(popup.get(), "entry1")));
  run(0.5);
  EXPECT_EQ(framesOf(85), std::vector<Json>{Json::array({85, 304})});
  EXPECT_FALSE(jifenzhan::testing::userPopup());
  back();  // the formation view
  run(0.3);
  back();  // the board
  EXPECT_TRUE(contest_parts::parked(jifenzhan::testing::panel("pal_show")));
  EXPECT_TRUE(jifenzhan::testing::button("btn_jifenbang")->isTouchEnabled());
}

// The board answers from its cache for 60 s by the server clock, across a closing of the
// screen, and only for the player who fetched it.
TEST_F(PointsTest, TheBoardsCacheIsOnePlayersForAMinute) {
  struct Case {
    const char* name;
    std::int64_t later;
    bool otherPlayer;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"at once", 0, false, false},
      {"a minute later", 60, false, false},
      {"61 s later", 61, false, true},
      {"another player", 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    jifenzhan::testing::reset();
    enterContest();
    game_tools::setServerTime(common_tools::epochToDbTime(hall_fixture::kNow));
    openPoints(threeTargets());
    script(42, contest_fixture::oneLeaderBoard(triple(301, "曹丕"), 900));
    tap(jifenzhan::testing::button("btn_jifenbang"));
    run(0.3);
    back();
    back();
    if (c.otherPlayer) {
      getCurrentUserData()->id = kUid + 1;
      getCurrentUserData()->userData["id"] = kUid + 1;
    }
    game_tools::setServerTime(common_tools::epochToDbTime(hall_fixture::kNow + c.later));
    openPoints(threeTargets());
    server->clearFrames();
    script(42, contest_fixture::oneLeaderBoard(triple(302, "曹植"), 800));
    tap(jifenzhan::testing::button("btn_jifenbang"));
    run(0.3);
    EXPECT_EQ(framesOf(42).size(), c.asks ? 1u : 0u);
    auto items = boardRows(jifenzhan::testing::boardList());
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(items[0]);
    EXPECT_TRUE(shows(items[0], c.asks ? "曹植" : "曹丕"));
    back();
    back();
  }
}

// The points label blinks three times before a changed value, and not at all for the same one.
TEST_F(PointsTest, ThePointsBlinkOnlyWhenTheyChange) {
  auto user = enterContest();
  openPoints(threeTargets());
  auto label = std::dynamic_pointer_cast<engine::Node>(
      engine::findNodeByName(jifenzhan::testing::root().get(), "txt_jifen"));
  ASSERT_TRUE(label);
  send(MT::DATA_REFRESH_COMPLETE);
  app.advance(0.05);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
  user->userData["point"] = 60;
  send(MT::DATA_REFRESH_COMPLETE);
  std::vector<bool> seen;
  for (int i = 0; i < 6; ++i) {
    app.advance(0.09);
    seen.push_back(label->isVisible());
    app.advance(0.09);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true}));
  EXPECT_EQ(jifenzhan::testing::pointsText(), "40");
  app.advance(0.15);
  EXPECT_EQ(jifenzhan::testing::pointsText(), "60");
}

// The walk's events find nothing to act on without their row or target.
TEST_F(PointsTest, TheWalksEventsToleratesNothingToActOn) {
  enterContest();
  send(MT::JFC_TARGET);
  send(MT::JFC_START);
  send(MT::PVP_OVER, true);
  app.advance(0.1);
  openPoints(targetsReply({}));
  EXPECT_TRUE(jifenzhan::testing::rows().empty());
  server->clearFrames();
  send(MT::JFC_TARGET);
  send(MT::JFC_START);
  send(MT::PVP_OVER, false);
  run(0.5);
  EXPECT_TRUE(contest_parts::parked(jifenzhan::testing::panel("pal_config")));
  EXPECT_TRUE(framesOf(44).empty());
  EXPECT_FALSE(battle_launch::isLaunching());
}

}  // namespace
