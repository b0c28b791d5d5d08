// The task screen: the list's composition (titles, the main-line row, the dailies by state and
// enable level), a claim's request and its three endings, a refused claim, a late reply, the
// rebuild on DATA_REFRESH_COMPLETE and the tutorial's click.

#include "activities/uTask.h"

#include <gtest/gtest.h>

#include "daily_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using daily_fixture::DailyTest;
using daily_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;
using task_config::TS;

// The catalogue's last main-line row, as a wire id.
constexpr int kTaskLastMainWire = 89;

TEST(TaskRows, TheDailiesByStateThenByEnableLevel) {
  auto owner = std::make_shared<data_manager::CUser>();
  owner->init1(Json{{"id", 1}, {"progress", 0}});
  // Row 1: ten campaign runs (level 1); row 5: points battles (level 14); row 13: the city
  // defence (level 8).
  auto task = [&](int id, long long count) {
    auto t = task_config::CTask::newInstance3(owner, task_config::TT.DailyTask, id);
    t->currentEC = count;
    return t;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, long long>> tasks;  // row, count
    int level;
    std::vector<int> listed;
  };
  const std::vector<Case> cases = {
      {"finished, unfinished, claimed", {{2, 3}, {3, -1}, {1, 10}}, 20, {1, 2, 3}},
      {"a done count counts as finished", {{2, 0}, {4, -2}}, 20, {4, 2}},
      {"level 14 hidden at 13", {{5, 0}, {1, 0}}, 13, {1}},
      {"level 14 listed at 14", {{5, 0}, {1, 0}}, 14, {5, 1}},
      {"level 8 at 8", {{13, 1}, {1, 0}}, 8, {13, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<task_config::TaskPtr> daily;
    for (auto [id, n] : c.tasks) daily.push_back(task(id, n));
    std::vector<int> listed;
    for (const auto& t : uTask::dailyRows(daily, c.level)) listed.push_back(t->id);
    EXPECT_EQ(listed, c.listed);
  }
}

class TaskScreen : public DailyTest {
 protected:
  // A player whose campaign stands at `progress`; the main-line task is `mainWire` (none past
  // the catalogue) and the dailies those given (wire ids with counts).
  std::shared_ptr<data_manager::CUser> openTasks(long long progress, int mainWire,
                                                 std::vector<std::pair<int, long long>> daily,
                                                 Json data = Json::object()) {
    data["b"]["progress"] = progress;
    auto user = enterAs(daily_fixture::DailyTest::atLevel(20, data));
    Json dts = Json::array(), cs = Json::array();
    for (auto [wire, n] : daily) {
      dts.push_back(wire);
      cs.push_back(n);
    }
    script(54, 2, {{"mbt", mainWire}});
    script(54, 1, {{"dts", dts}, {"cs", cs}, {"nw", 1}});
    open(UIID.task);
    EXPECT_TRUE(waitForRequests({54, 54}));
    events.clear();
    return user;
  }
  engine::WidgetPtr row(std::size_t i) { return uTask::testing::list()->getItem(i); }
  task_config::TaskPtr taskOf(std::size_t i) {
    auto r = row(i);
    auto* t = r ? r->fieldAs<task_config::TaskPtr>("object") : nullptr;
    return t ? *t : nullptr;
  }
  // A tap on a row, then the claim's answer and its animation (the stamp's two movements).
  void claim(std::size_t i, Json reply = Json::object()) {
    script(55, std::move(reply));
    tapMid(row(i));
    ASSERT_TRUE(waitForRequests({55}));
    app.runFor(1);
  }
};

TEST_F(TaskScreen, TheListHoldsTheMainLineThenTheDailiesUnderTheirTitles) {
  openTasks(1, 0, {{0, 3}, {4, 0}, {7, -1}, {8, 2}});
  // Row 5 (wire 4) needs level 14; the player is at 20, so it shows.
  EXPECT_EQ(rowNames(uTask::testing::list()),
            (std::vector<std::string>{uTask::kMainTitleRow, uTask::kMainRow, uTask::kDailyTitleRow,
                                      uTask::kDailyRow, uTask::kDailyRow, uTask::kDailyRow,
                                      uTask::kDailyRow}));
  EXPECT_EQ(taskOf(1)->id, 1);
  EXPECT_EQ(taskOf(1)->getState(), TS.Finish);  // stage 1 won
  // Finished first (wire 8: two of two), then the unfinished in the server's order, then the
  // claimed.
  EXPECT_EQ(taskOf(3)->id, 9);
  EXPECT_EQ(taskOf(4)->id, 1);
  EXPECT_EQ(taskOf(5)->id, 5);
  EXPECT_EQ(taskOf(6)->id, 8);
  EXPECT_TRUE(engine::findNodeByName(row(4).get(), "btn_go"));
  EXPECT_TRUE(engine::findNodeByName(row(6).get(), "img_done"));
  // Only finished rows take a tap of their own.
  EXPECT_TRUE(row(1)->isTouchEnabled());
  EXPECT_TRUE(row(3)->isTouchEnabled());
  EXPECT_FALSE(row(4)->isTouchEnabled());
  EXPECT_FALSE(row(6)->isTouchEnabled());
}

TEST_F(TaskScreen, WithoutAMainLineTaskOnlyTheDailyPartStands) {
  openTasks(90, kTaskLastMainWire + 1, {{0, 0}});
  EXPECT_EQ(rowNames(uTask::testing::list()),
            (std::vector<std::string>{uTask::kDailyTitleRow, uTask::kDailyRow}));
}

TEST_F(TaskScreen, AClaimSendsTheWireIdAndEndsByItsKind) {
  struct Case {
    const char* name;
    long long progress;
    int mainWire;
    std::size_t row;
    Json request;  // after the player's id
    std::vector<std::string> rows;
    std::string tip;
  };
  const std::string T = uTask::kMainTitleRow, M = uTask::kMainRow, D = uTask::kDailyTitleRow,
                    R = uTask::kDailyRow;
  const std::vector<Case> cases = {
      {"main line, the next one ahead", 1, 0, 1, {2, 0}, {T, M, D, R}, ""},
      {"main line, the next one won already", 5, 0, 1, {2, 0}, {T, M, D, R}, ""},
      {"the last main-line task",
       90,
       kTaskLastMainWire,
       1,
       {2, kTaskLastMainWire},
       {D, R},
       uTask::kAllMainDone},
      {"a daily task", 0, 0, 3, {1, 2}, {T, M, D, R}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFrames();
    auto user = openTasks(c.progress, c.mainWire, {{2, 5}});
    const int before = c.row == 1 ? taskOf(1)->id : 0;
    claim(c.row);
    auto sent = framesOf(55);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], user->id);
    EXPECT_EQ(Json({sent[0][2], sent[0][3]}), c.request);
    EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
    // The slide and the swap: 0.3 s, then 0.4 s.
    app.runFor(0.8);
    EXPECT_EQ(rowNames(uTask::testing::list()), c.rows);
    EXPECT_EQ(toast(), c.tip);
    auto stamped = row(c.row);
    if (c.row == 3) {
      EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(stamped)->getBackGroundImageName(),
                widget_tools::res("BorderDefault"));
      EXPECT_TRUE(engine::findNodeByName(stamped.get(), "arm_rwjs"));
      auto* jindu = stamped->fieldAs<std::shared_ptr<engine::Text>>("jindu");
      EXPECT_FALSE((*jindu)->getParent());
    } else if (c.mainWire != kTaskLastMainWire) {
      // The next task under the title, claimable at once when its stage is won.
      ASSERT_TRUE(taskOf(1));
      EXPECT_EQ(taskOf(1)->id, before + 1);
      EXPECT_FALSE(engine::findNodeByName(row(1).get(), "arm_rwjs"));
      EXPECT_EQ(row(1)->isTouchEnabled(), c.progress >= 2);
    }
    events.clear();
    send(MT::UI_CHANGE, UIID.home);
    app.runFor(3);  // the tip's time
  }
}

TEST_F(TaskScreen, ARefusedClaimLeavesTheRowUntouchableUntilTheListIsBuiltAgain) {
  auto user = openTasks(1, 0, {});
  claim(1, {{"s", data_manager::RT.EAlreadyDone}});
  EXPECT_EQ(toast(), game_tools::statusText(data_manager::RT.EAlreadyDone));
  EXPECT_FALSE(row(1)->isTouchEnabled());
  EXPECT_FALSE(engine::findNodeByName(row(1).get(), "arm_rwjs"));
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 0u);
  tapMid(row(1));
  pump(0.2);
  EXPECT_EQ(framesOf(55).size(), 1u);
  // A rebuild (the new day's) makes it claimable again, from the cached lists.
  send(MT::DATA_REFRESH_COMPLETE);
  pump(0.2);
  EXPECT_TRUE(row(1)->isTouchEnabled());
  EXPECT_EQ(framesOf(54).size(), 2u);
}

TEST_F(TaskScreen, TheRebuildShowsTheCachedListsAsTheyStandNow) {
  auto user = openTasks(1, 0, {{0, 3}});
  EXPECT_FALSE(row(3)->isTouchEnabled());
  // The server's push would re-query; here the count reaches its target in the cache.
  taskOf(3)->currentEC = 10;
  send(MT::DATA_REFRESH_COMPLETE);
  pump(0.2);
  EXPECT_TRUE(row(3)->isTouchEnabled());
  EXPECT_FALSE(engine::findNodeByName(row(3).get(), "btn_go"));
}

TEST_F(TaskScreen, AClaimAnsweredAfterTheScreenWentSettlesThePlayerOnly) {
  auto user = openTasks(1, 0, {});
  const double exp = user->userNumOr("exp", 0);
  hold(55);
  script(55, Json::object());
  tapMid(row(1));
  ASSERT_TRUE(waitForRequests({55}));
  send(MT::UI_CHANGE, UIID.home);
  app.advance(0);
  release(55);
  pump(0.3);
  app.runFor(1.5);
  EXPECT_GT(user->userNumOr("exp", 0), exp);
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
  EXPECT_FALSE(uTask::testing::list());
}

TEST_F(TaskScreen, TheTutorialsClickClaimsTheMainLineRowOnlyDuringTheTutorial) {
  struct Case {
    const char* name;
    int nb;
    int mainWire;
    std::size_t claims;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"in the tutorial", 7, 0, 1, ""},
      {"past the tutorial", -1, 0, 0, ""},
      {"in the tutorial, a single row", 7, kTaskLastMainWire + 1, 0, uTask::kTutorialFault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFrames();
    openTasks(90, c.mainWire, {}, {{"o", {{"nb", c.nb}}}});
    script(55, Json::object());
    send(MT::NEWBIE_TASK_CLICK);
    pump(0.3);
    EXPECT_EQ(framesOf(55).size(), c.claims);
    EXPECT_EQ(toast(), c.tip);
    app.runFor(2);
    send(MT::UI_CHANGE, UIID.home);
    app.advance(0);
  }
}

TEST_F(TaskScreen, AGoButtonSendsItsTaskAndTheReleaseStopsListening) {
  openTasks(1, 0, {{7, 0}});  // five ingot purchases
  tapMid(std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(row(3).get(), "btn_go")));
  // The store (a placeholder here) opens at its ingot tab, with the way back here.
  const auto* change = last(std::string(MT::UI_CHANGE));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->args.getOr<int>(0, 0), UIID.store);
  EXPECT_EQ(change->args.getOr<int>(1, 0), 1);
  EXPECT_FALSE(uTask::testing::list());
  EXPECT_EQ(iUImgr::size(), 1u);
  events.clear();
  back();
  EXPECT_EQ(ids(std::string(MT::UI_CHANGE)), (std::vector<int>{UIID.task}));
  // Off the screen, nothing it listened to reaches it.
  send(MT::UI_CHANGE, UIID.home);
  events.clear();
  send(MT::NEWBIE_TASK_CLICK);
  send(MT::DATA_REFRESH_COMPLETE);
  pump(0.1);
  // Two queries at the first opening; the way back was answered from the caches.
  EXPECT_EQ(framesOf(54).size(), 2u) << ::testing::PrintToString(framesOf(54));
  EXPECT_EQ(framesOf(55).size(), 0u);
}

}  // namespace
