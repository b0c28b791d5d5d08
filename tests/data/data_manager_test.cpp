#include "data/data_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/logger.h"
#include "data/data_manager_awards.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/scheduler.h"
#include "support/test_server.h"

namespace {

using common_tools::Json;
using data_manager::DE;
using test_support::pollFor;
using test_support::pollUntil;
using test_support::TestServer;
using namespace std::chrono_literals;

TEST(DataManagerTables, HoldTheWireVocabulary) {
  using data_manager::MT;
  using data_manager::RT;
  EXPECT_EQ(MT.size(), 86u);
  int expected = 0;
  for (const auto& [name, value] : MT) EXPECT_EQ(value, expected++) << name;
  EXPECT_EQ(MT.ServerPush, 39);
  EXPECT_EQ(MT.PFLogin, 78);
  EXPECT_EQ(MT.GetUserInfo, 85);
  EXPECT_EQ(data_manager::GMT.ChooseGameServer, 1);
  EXPECT_EQ(RT.size(), 45u);
  EXPECT_EQ(RT.EDataError, 1);
  EXPECT_EQ(RT.ENotLogin, 39);
  EXPECT_EQ(RT.ENotImplement, 42);
  EXPECT_EQ(RT.EWSFailed, -1);
  EXPECT_EQ(RT.ETimeOut, -2);
  EXPECT_EQ(RT.EServerError, -3);
  EXPECT_EQ(DE.size(), 12u);
  EXPECT_EQ(DE.ChatMessage, 12);
  EXPECT_EQ(data_manager::_PT.Ping, 6);
  EXPECT_EQ(data_manager::PvpResult.Lose, -1);
  EXPECT_EQ(data_manager::QXZBState.SeasonCounting, 3);
}

// The wire's names by value: a renamed or shifted entry breaks the protocol.
TEST(DataManagerTables, NameEveryCodeAsTheServerDoes) {
  const char* const mt[] = {"DIsServerAvailable",
                            "DExecuteSQL",
                            "DTransExecuteSQL",
                            "DClearUserCache",
                            "DReinitializeData",
                            "DGiveMeAFreshID",
                            "DIsUserDataCached",
                            "DGiveMeAFreshID1",
                            "DGiveMeAFreshID2",
                            "DTurnTestModeOn",
                            "Login",
                            "GetBasicInfo",
                            "GetBingsAndJiangs",
                            "GetOperationInfo",
                            "GetProps",
                            "GetFriends",
                            "SellBings",
                            "SellJiangs",
                            "UpdateChuZhanBing",
                            "UpdateChuZhanJiang",
                            "JiangStarUp",
                            "JiangLevelUp",
                            "BingLevelUp",
                            "EnterBarrier",
                            "FinishBarrier",
                            "GetServerTime",
                            "Sign",
                            "GetGifts",
                            "GetServerDiffTime",
                            "BuyGift",
                            "RecoverForage",
                            "RecoverWrit",
                            "BuyNormalProp",
                            "BuyPointProp",
                            "BuyMysteriousProp",
                            "UseProp",
                            "GetMysteriousProps",
                            "PaidRefreshMShop",
                            "ActFarming",
                            "ServerPush",
                            "GetPvpState",
                            "GetPvpTargets",
                            "GetTotalpointList",
                            "GetReputeList",
                            "PvpStart",
                            "PvpFinish",
                            "queryQXZBAwards",
                            "GetMyQXZBAward",
                            "GetFriendApps",
                            "GetRecommendedFriends",
                            "ApplyFriend",
                            "RespondFriendApp",
                            "DeleteFriend",
                            "GetPvpWinPoint",
                            "QueryTasks",
                            "GetTaskAwards",
                            "QueryMails",
                            "HandleMail",
                            "HandleAllMails",
                            "SetNBStatus",
                            "FinishNB",
                            "GetRandomNickName",
                            "SetNickName",
                            "AddJiang",
                            "SetBingsChuZhan",
                            "FinishNBFinal",
                            "CheckNameDuplication",
                            "ActBLCX",
                            "GetUserWorkers",
                            "MakeJiangWork",
                            "MakeJiangRetire",
                            "GetYuanJiangList",
                            "UseYuanJiang",
                            "GetMultipleYJLists",
                            "GetDailyJingYing",
                            "GetDailyJYs",
                            "InitNewDay",
                            "GetDailyPvp",
                            "PFLogin",
                            "SubmitDepositInfo",
                            "GetGiftPackage",
                            "UpdateBJsChuZhan",
                            "ActSGML",
                            "ReportError",
                            "ModChat",
                            "GetUserInfo"};
  ASSERT_EQ(std::size(mt), 86u);
  for (int i = 0; i < 86; ++i) EXPECT_EQ(data_manager::MT[mt[i]], i) << mt[i];

  const char* const rt[] = {
      "EDataError",        "EUIDNotMatch",     "EColorNotMatch",  "ENoEnoughMoney",
      "ENoEnoughForage",   "ENoEnoughPoint",   "ENoEnoughIngot",  "ENoEnoughWrit",
      "ENoEnoughLevel",    "ENoEnoughExp",     "ENoEnoughRepute", "EInvalidUserID",
      "EInvalidPvpUserID", "EInvalidBingID",   "EInvalidJiangID", "EInvalidBarrierID",
      "EInvalidPropID",    "EInvalidGiftType", "ENotTheTime",     "ENoEnoughGiftTime",
      "EInvalidCount",     "ENoEnoughCount",   "ENoSales",        "EActError",
      "EAlreadyDone",      "EMaxCount",        "ETargetMaxCount", "EInvalidTaskID",
      "ETaskNotFinish",    "ENoAvailableID",   "ENBFinished",     "EInvalidName",
      "EReachDailyLimits", "EInvalidArgument", "EInvalidMailID",  "ENoEnoughProp",
      "EPFError",          "EAlreadyUse",      "ENotLogin",       "EUnknownInterface",
      "ENoEnoughPartner",  "ENotImplement"};
  ASSERT_EQ(std::size(rt), 42u);
  for (int i = 0; i < 42; ++i) EXPECT_EQ(data_manager::RT[rt[i]], i + 1) << rt[i];

  const char* const de[] = {"ReLogin",
                            "DailyTaskStateChange",
                            "MBarrierTaskStateChange",
                            "NewMail",
                            "ServerBroadcast",
                            "UserLevelChanged",
                            "NewDayBegin",
                            "DepositOK",
                            "DepositError",
                            "VIPLevelChanged",
                            "Announcement",
                            "ChatMessage"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(DE[de[i]], i + 1) << de[i];
  const char* const pt[] = {"ReLogin",
                            "DailyTaskStateChange",
                            "MBarrierTaskStateChange",
                            "NewMail",
                            "Broadcast",
                            "Ping",
                            "NewDay",
                            "DepositOK",
                            "DepositError",
                            "Announcement",
                            "ChatMessage"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(data_manager::_PT[pt[i]], i + 1) << pt[i];
  EXPECT_EQ(data_manager::GMT.DepositNotify, 2);
}

TEST(DataManagerTables, AreFrozenButTheirValuesMayChange) {
  EXPECT_THROW(data_manager::MT["NoSuchMessage"], common_tools::FrozenTableError);
  EXPECT_THROW(data_manager::RT.set("ENewCode", 43), common_tools::FrozenTableError);
  // A changed value reaches the lookups by name; the named constants are the protocol's own.
  data_manager::RT.set("EActError", 124);
  EXPECT_EQ(data_manager::RT["EActError"], 124);
  EXPECT_EQ(data_manager::RT.EActError, 24);
  data_manager::RT.set("EActError", 24);
}

// Pushes from a real server connection through the routing.
class PushRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_client::testing::reset();
    data_manager::testing::reset();
    engine::Scheduler::instance().unscheduleAll();
    logger::addMedium([this](const std::string& line) { log_.push_back(line); });
    data_manager::load();
    // The server answers a time request after whatever it pushed before, on the
    // same connection: the reply marks that the push went through.
    server_.onFrame([this](TestServer::Connection& conn, const std::string&) {
      for (const auto& record : pending_) conn.sendJson(record);
      pending_.clear();
      conn.sendJson({{"mt", 25}, {"s", 0}});
    });
    ws_client::setGameHost(server_.address());
    bool open = false;
    ws_client::connectServer(nullptr, [&](int status) { open = status == 0; });
    ASSERT_TRUE(pollUntil([&] { return open; }));
    for (int de = 1; de <= 12; ++de) {
      data_manager::addListener(de, common::ListenerId(this, "probe"),
                                [this, de](const common::EventArgs& args) {
                                  events_.push_back(de);
                                  args_.push_back(args);
                                });
    }
  }
  void TearDown() override {
    ws_client::testing::reset();
    data_manager::testing::reset();
    logger::testing::clearMedia();
  }

  // Sends a push and waits until it went through the routing.
  void push(const Json& record) {
    pending_.push_back(record);
    bool answered = false;
    ws_client::sendRequest({25, 7}, [&](int, const Json&) { answered = true; });
    ASSERT_TRUE(pollUntil([&] { return answered; }));
  }

  int countLog(const std::string& part) const {
    int n = 0;
    for (const auto& line : log_) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  TestServer server_;
  std::vector<std::string> log_;
  std::vector<int> events_;
  std::vector<common::EventArgs> args_;
  std::vector<Json> pending_;
};

TEST_F(PushRoutingTest, CorePushTypesRaiseTheirDataEvent) {
  struct Case {
    int pt;
    std::vector<int> events;
  };
  const Case cases[] = {
      {1, {1}}, {2, {2}}, {3, {3}},   {4, {4}},   {5, {5}},  {6, {}},
      {7, {7}}, {9, {9}}, {10, {11}}, {11, {12}}, {999, {}}, {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pt);
    events_.clear();
    push({{"mt", 39}, {"pt", c.pt}, {"me", "hi"}});
    EXPECT_EQ(events_, c.events);
  }
}

TEST_F(PushRoutingTest, PayloadsAreTheTextOrTheRecord) {
  push({{"mt", 39}, {"pt", 5}, {"me", "全服公告"}});
  ASSERT_EQ(events_, std::vector<int>{5});
  EXPECT_EQ(args_[0].get<std::string>(0), "全服公告");
  const Json chat = {{"mt", 39}, {"pt", 11}, {"n", "张飞"}, {"c", "来战"}};
  push(chat);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(args_[1].get<Json>(0), chat);
}

TEST_F(PushRoutingTest, PushesDropTheCurrentPlayersCaches) {
  auto user = CUser::newInstance1(Json{{"id", 7}});
  user->_mails.emplace();
  user->_dailyTasks.emplace();
  data_manager::gCurrentUser = user;
  push({{"mt", 39}, {"pt", 4}});
  EXPECT_FALSE(user->_mails.has_value());
  EXPECT_TRUE(user->_dailyTasks.has_value());
  push({{"mt", 39}, {"pt", 2}});
  EXPECT_FALSE(user->_dailyTasks.has_value());
  EXPECT_EQ(events_, (std::vector<int>{4, 2}));
}

TEST_F(PushRoutingTest, DepositReachesThePlayerBeforeItsListeners) {
  auto user = CUser::newInstance1(Json{{"id", 7}, {"ingot", 10}, {"deposit", 0}});
  data_manager::gCurrentUser = user;
  double ingotsHeard = -1;
  data_manager::addListener(
      DE.DepositOK, common::ListenerId(this, "deposit"),
      [&](const common::EventArgs&) { ingotsHeard = user->userNumOr("ingot", -1); });
  push({{"mt", 39}, {"pt", 8}, {"ingot", 60}, {"deposit", 60}});
  EXPECT_EQ(ingotsHeard, 70);
  EXPECT_EQ(user->userNumOr("deposit", -1), 60);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back(), DE.DepositOK);
  auto shown = args_.back().get<data_manager::VisualAwardInfoPtr>(0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->record["ingot"], 60);
}

TEST_F(PushRoutingTest, PushBeforeAnyLoginStillRaisesItsEvent) {
  push({{"mt", 39}, {"pt", 4}});
  push({{"mt", 39}, {"pt", 8}, {"ingot", 5}});
  EXPECT_EQ(events_, (std::vector<int>{4, 8}));
}

TEST_F(PushRoutingTest, ChannelPushesGoToTheirChannelByBase) {
  std::vector<std::string> routed;
  data_manager::setModuleChannel(
      [&](const Json& r) { routed.push_back("module " + std::to_string(r["pt"].get<int>())); });
  data_manager::setActivityChannel(
      [&](const Json& r) { routed.push_back("activity " + std::to_string(r["pt"].get<int>())); });
  for (int pt : {999, 1000, 1001, 1999, 2000, 2001, 2003}) push({{"mt", 39}, {"pt", pt}});
  push({{"mt", 39}, {"pt", 1001.0}});  // a whole number written with a fraction
  routed.back() += " (1001.0)";
  EXPECT_EQ(routed,
            (std::vector<std::string>{"module 1000", "module 1001", "module 1999", "activity 2000",
                                      "activity 2001", "activity 2003", "module 1001 (1001.0)"}));
  EXPECT_TRUE(events_.empty());
}

TEST_F(PushRoutingTest, PingLeavesNoTraceButOtherPushesAreLogged) {
  log_.clear();
  push({{"mt", 39}, {"pt", 6}});
  EXPECT_TRUE(log_.empty());
  push({{"mt", 39}, {"pt", 999}});
  EXPECT_EQ(countLog("ServerPush: 999"), 1);
  EXPECT_EQ(countLog("\"pt\":999"), 1);  // the record itself
}

TEST_F(PushRoutingTest, MalformedPushTypeIsLoggedAndIgnored) {
  push({{"mt", 39}, {"pt", "x"}});
  push({{"mt", 39}});
  push({{"mt", 39}, {"pt", 4.5}});
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(countLog("ServerPush: "), 3);
}

TEST_F(PushRoutingTest, ListenerIsAddedOnceAndCanBeRemoved) {
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  for (int i = 0; i < 2; ++i)
    data_manager::addListener(DE.NewMail, owner, "mail",
                              [&](const common::EventArgs&) { ++calls; });
  push({{"mt", 39}, {"pt", 4}});
  EXPECT_EQ(calls, 1);
  data_manager::removeListener(DE.NewMail, owner, "mail");
  push({{"mt", 39}, {"pt", 4}});
  EXPECT_EQ(calls, 1);
}

TEST_F(PushRoutingTest, MBarrierEventWithoutAPush) {
  data_manager::_pushMBarrierTaskStateChangeEvent();
  EXPECT_EQ(events_, std::vector<int>{3});
}

}  // namespace
