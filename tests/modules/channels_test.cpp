// The module and activity channels and the activity channel's services,
// against the scripted server over loopback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/scheduler.h"
#include "modules/acts_data.h"
#include "modules/growgifts_data.h"
#include "modules/mods_data.h"
#include "modules/pvpranking_data.h"
#include "modules/timinggifts_data.h"
#include "support/test_server.h"

namespace {

using common_tools::Json;
using test_support::pollFor;
using test_support::pollUntil;
using test_support::TestServer;
using namespace std::chrono_literals;

class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_client::testing::reset();
    data_manager::testing::reset();
    mods_data::channel().resetForTesting();
    acts_data::channel().resetForTesting();
    engine::Scheduler::instance().unscheduleAll();
    data_manager::load();
    mods_data::load();
    acts_data::load();
    ws_client::setGameHost(server_.address());
    bool open = false;
    ws_client::connectServer(nullptr, [&](int status) { open = status == 0; });
    ASSERT_TRUE(pollUntil([&] { return open; }));
  }
  void TearDown() override {
    ws_client::testing::reset();
    data_manager::testing::reset();
    mods_data::channel().resetForTesting();
    acts_data::channel().resetForTesting();
  }

  // The player of a login, bound to both channels as the login road does.
  data_manager::UserPtr login(long long id, Json basic = Json::object()) {
    basic["id"] = id;
    auto user = CUser::newInstance1(basic);
    data_manager::gCurrentUser = user;
    data_manager::bindChannels(user);
    return user;
  }

  // Pushes records and waits until they went through (a reply sent after them
  // on the same connection marks it).
  void push(const std::vector<Json>& records) {
    server_.onFrame([records](TestServer::Connection& conn, const std::string& frame) {
      if (frame != "[25,0]") return;
      for (const auto& r : records) conn.sendJson(r);
      conn.sendJson({{"mt", 25}, {"s", 0}});
    });
    bool answered = false;
    ws_client::sendRequest({25, 0}, [&](int, const Json&) { answered = true; });
    ASSERT_TRUE(pollUntil([&] { return answered; }));
    server_.onFrame(nullptr);
  }

  // Waits for the server to have received `n` frames and gives the last.
  Json lastFrame(std::size_t n) {
    EXPECT_TRUE(pollUntil([&] { return server_.frames().size() >= n; }));
    return server_.jsonFrames().back();
  }

  TestServer server_;
};

// A stand-in for the activeness service of the module channel.
struct FakeActiveness {
  int inits = 0;
  std::vector<Json> pushes;
  void provide() {
    mods_data::provideService(
        "activeness_data",
        {[this] { ++inits; },
         [this](const Json& data) {
           pushes.push_back(data);
           mods_data::dispatchEvent("m_activeness_" + std::to_string(data["_spt"].get<int>()));
         }});
  }
};

TEST_F(ChannelsTest, TypeTablesFollowTheBases) {
  EXPECT_EQ(mods_data::MMT.ModActiveness, 1001);
  EXPECT_EQ(mods_data::MMT.ModNewbie, 1004);
  EXPECT_EQ(acts_data::AMT.ActPVPRanking, 2001);
  EXPECT_EQ(acts_data::AMT.ActTimingGifts, 2003);
  EXPECT_THROW(acts_data::AMT["ActFarming"], common_tools::FrozenTableError);
  EXPECT_THROW(mods_data::provideService("chat_data", {}), std::invalid_argument);
  // Each bus carries only its own channel's event names, bound or not.
  auto listener = [](const common::EventArgs&) {};
  EXPECT_THROW(mods_data::addListener("a_pvpranking_1", common::ListenerId(this, "x"), listener),
               std::invalid_argument);
  EXPECT_THROW(acts_data::dispatchEvent("m_activeness_1"), std::invalid_argument);
  EXPECT_THROW(acts_data::removeListener("pvpranking_1", common::ListenerId(this, "x")),
               std::invalid_argument);
  EXPECT_NO_THROW(acts_data::dispatchEvent("a_pvpranking_1"));
}

TEST_F(ChannelsTest, ModulePushReachesItsServiceAndItsEventTheBus) {
  FakeActiveness activeness;
  activeness.provide();
  login(7);
  std::vector<std::string> heard;
  mods_data::addListener("m_activeness_1", common::ListenerId(this, "a"),
                         [&](const common::EventArgs&) { heard.push_back("m_activeness_1"); });
  push({{{"mt", 39}, {"pt", 1001}, {"_spt", 1}},
        {{"mt", 39}, {"pt", 1002}, {"_spt", 1}},
        {{"mt", 39}, {"pt", 1005}, {"_spt", 1}},
        {{"mt", 39}, {"pt", 1001.0}, {"_spt", 1}}});
  ASSERT_EQ(activeness.pushes.size(), 2u);
  EXPECT_EQ(activeness.pushes[0]["pt"], 1001);
  EXPECT_EQ(heard, (std::vector<std::string>(2, "m_activeness_1")));
}

TEST_F(ChannelsTest, NothingHappensBeforeTheFirstBinding) {
  FakeActiveness activeness;
  activeness.provide();
  int heard = 0;
  mods_data::addListener("m_activeness_1", common::ListenerId(this, "early"),
                         [&](const common::EventArgs&) { ++heard; });
  acts_data::addListener("a_pvpranking_1", common::ListenerId(this, "early"),
                         [&](const common::EventArgs&) { ++heard; });
  push({{{"mt", 39}, {"pt", 1001}, {"_spt", 1}}, {{"mt", 39}, {"pt", 2001}, {"_spt", 1}}});
  EXPECT_TRUE(activeness.pushes.empty());
  EXPECT_EQ(activeness.inits, 0);
  EXPECT_THROW(acts_data::sendRequest(nullptr, nullptr, 2001, 5), std::logic_error);
  // The early listeners were not kept for later.
  login(7);
  push({{{"mt", 39}, {"pt", 1001}, {"_spt", 1}}, {{"mt", 39}, {"pt", 2001}, {"_spt", 1}}});
  EXPECT_EQ(activeness.pushes.size(), 1u);
  EXPECT_EQ(heard, 0);
}

TEST_F(ChannelsTest, ReloginRebindsThePlayerAndKeepsTheServices) {
  FakeActiveness activeness;
  activeness.provide();
  login(7);
  int heard = 0;
  acts_data::addListener("a_pvpranking_1", common::ListenerId(this, "x"),
                         [&](const common::EventArgs&) { ++heard; });
  login(8);
  EXPECT_EQ(activeness.inits, 1);
  EXPECT_EQ(acts_data::gUser()->id, 8);
  EXPECT_EQ(mods_data::gUser()->id, 8);
  pvpranking_data::getMyRank(nullptr);
  EXPECT_EQ(lastFrame(1), Json::parse("[2001,8,5]"));
  // The bus is the same one: its listeners survive a login.
  push({{{"mt", 39}, {"pt", 2001}, {"_spt", 1}}});
  EXPECT_EQ(heard, 1);
}

TEST_F(ChannelsTest, ARequestsStatusPicksSuccessOrFailure) {
  login(7);
  std::vector<std::string> calls;
  auto funcDo = [&](const std::string& tag) {
    return [&calls, tag](const Json& reply) {
      calls.push_back(tag + " done " + std::to_string(reply.value("v", 0)));
    };
  };
  auto onFinish = [&](const std::string& tag) {
    return
        [&calls, tag](int status) { calls.push_back(tag + " failed " + std::to_string(status)); };
  };
  // Two of one type and sub-type before the reply: only the second hears it.
  mods_data::sendRequest(funcDo("first"), onFinish("first"), 1001, 2, Json::array({3}));
  mods_data::sendRequest(funcDo("second"), onFinish("second"), 1001, 2, Json::array({3}));
  mods_data::sendRequest(funcDo("third"), onFinish("third"), 1001, 3);
  EXPECT_EQ(lastFrame(3), Json::parse("[1001,7,3]"));
  EXPECT_EQ(server_.jsonFrames()[0], Json::parse("[1001,7,2,3]"));
  server_.latest().sendJson({{"mt", 1001}, {"_smt", 2}, {"s", 0}, {"v", 5}});
  server_.latest().sendJson({{"mt", 1001}, {"_smt", 3}, {"s", 25}});
  ASSERT_TRUE(pollUntil([&] { return calls.size() == 2; }));
  pollFor(10ms);
  EXPECT_EQ(calls, (std::vector<std::string>{"second done 5", "third failed 25"}));
  // Failures of the link reach onFinish like any status.
  calls.clear();
  ws_client::closeServer();
  mods_data::sendRequest(funcDo("closed"), onFinish("closed"), 1001, 1);
  ws_client::connectServer(nullptr, [](int) {});
  mods_data::sendRequest(funcDo("connecting"), onFinish("connecting"), 1001, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"closed failed -3", "connecting failed -1"}));
  ASSERT_TRUE(pollUntil([] { return ws_client::isServerConnected(); }));
}

TEST_F(ChannelsTest, RankingDefeatPushRaisesItsEvent) {
  login(7);
  std::vector<int> heard;
  acts_data::addListener(pvpranking_data::ADE["Defeat"], common::ListenerId(this, "d"),
                         [&](const common::EventArgs&) { heard.push_back(1); });
  push({{{"mt", 39}, {"pt", 2001}, {"_spt", 2}},
        {{"mt", 39}, {"pt", 2001}},
        {{"mt", 39}, {"pt", 2002}, {"_spt", 1}},
        {{"mt", 39}, {"pt", 2001}, {"_spt", 1}}});
  EXPECT_EQ(heard, std::vector<int>{1});
  EXPECT_EQ(pvpranking_data::ADE["Defeat"], "a_pvpranking_1");
}

TEST_F(ChannelsTest, RankingRequestsCarryTheirArguments) {
  login(7);
  using Done = std::function<void(int)>;
  struct Case {
    std::function<void(Done)> send;
    const char* frame;
  };
  const Case cases[] = {
      {[](Done d) { pvpranking_data::getTopLists(10, [d](int s, auto) { d(s); }); },
       "[2001,7,1,10]"},
      {[](Done d) { pvpranking_data::getAboveUsers(10, [d](int s, auto) { d(s); }); },
       "[2001,7,2,10]"},
      {[](Done d) { pvpranking_data::pvpStart(99, d); }, "[2001,7,3,99]"},
      {[](Done d) { pvpranking_data::pvpFinish(true, 85, [d](int s, auto, auto) { d(s); }); },
       "[2001,7,4,true,85]"},
      {[](Done d) { pvpranking_data::getMyRank([d](int s, auto) { d(s); }); }, "[2001,7,5]"},
      {[](Done d) { pvpranking_data::isAvailable([d](int s, bool, auto) { d(s); }); },
       "[2001,7,6]"},
  };
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    std::optional<int> got;
    c.send([&](int status) { got = status; });
    Json frame = lastFrame(++n);
    EXPECT_EQ(frame, Json::parse(c.frame));
    server_.latest().sendJson({{"mt", 2001}, {"_smt", frame[2]}, {"s", 0}});
    ASSERT_TRUE(pollUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 0);
  }
  std::optional<int> failed;
  pvpranking_data::pvpFinish(false, 0, [&](int status, auto before, auto after) {
    failed = status;
    EXPECT_FALSE(before);
    EXPECT_FALSE(after);
  });
  lastFrame(++n);
  server_.latest().sendJson({{"mt", 2001}, {"_smt", 4}, {"s", 19}, {"rf", 9}, {"rt", 5}});
  ASSERT_TRUE(pollUntil([&] { return failed.has_value(); }));
  EXPECT_EQ(*failed, 19);
}

TEST_F(ChannelsTest, RankingFinishCostsOneWritOnlyWhenReported) {
  auto user = login(7, {{"writ", 1}});
  struct Case {
    int status;
    double writ;
  };
  // A refused report keeps the writ; each accepted one costs one, never below 0.
  const Case cases[] = {{19, 1}, {0, 0}, {0, 0}};
  std::size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::optional<int> got;
    double writHeard = -1;
    pvpranking_data::pvpFinish(true, 40, [&](int status, auto, auto) {
      got = status;
      writHeard = user->userNumOr("writ", -1);
    });
    lastFrame(++n);
    server_.latest().sendJson({{"mt", 2001}, {"_smt", 4}, {"s", c.status}, {"rf", 9}, {"rt", 5}});
    ASSERT_TRUE(pollUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, c.status);
    EXPECT_EQ(writHeard, c.writ);  // settled before the caller hears
  }
}

TEST_F(ChannelsTest, GiftClaimsApplyTheirGiftsToTheBoundPlayer) {
  auto user = login(7, {{"ingot", 10}, {"money", 100}});
  // Growth gifts: the states, then a claim that gives, then one that refuses.
  Json states;
  growgifts_data::queryState1({1, 2, 3, 4, 5}, [&](int, const Json& s) { states = s; });
  EXPECT_EQ(lastFrame(1), Json::parse("[2002,7,1,[1,2,3,4,5]]"));
  server_.latest().sendJson({{"mt", 2002}, {"_smt", 1}, {"s", 0}, {"states", {{2, 0}, {1, 0}}}});
  ASSERT_TRUE(pollUntil([&] { return !states.is_null(); }));
  EXPECT_EQ(states, Json::parse("[[2,0],[1,0]]"));

  std::vector<std::pair<data_manager::VisualAwardInfoPtr, Json>> claims;
  auto onGifts = [&](int status, const data_manager::VisualAwardInfoPtr& g, const Json& state) {
    EXPECT_EQ(status, 0);
    claims.emplace_back(g, state);
  };
  growgifts_data::getMyGifts(3, onGifts);
  EXPECT_EQ(lastFrame(2), Json::parse("[2002,7,4,3]"));
  server_.latest().sendJson({{"mt", 2002}, {"_smt", 4}, {"s", 0}, {"gifts", {{"ingot", 50}}}});
  ASSERT_TRUE(pollUntil([&] { return claims.size() == 1; }));
  ASSERT_TRUE(claims[0].first);
  EXPECT_EQ(claims[0].first->record["ingot"], 50);
  EXPECT_EQ(user->userNumOr("ingot", -1), 60);
  growgifts_data::getMyGifts(4, onGifts);
  lastFrame(3);
  server_.latest().sendJson({{"mt", 2002}, {"_smt", 4}, {"s", 0}, {"state", {3}}});
  ASSERT_TRUE(pollUntil([&] { return claims.size() == 2; }));
  EXPECT_FALSE(claims[1].first);
  EXPECT_EQ(claims[1].second, Json::parse("[3]"));
  EXPECT_EQ(user->userNumOr("ingot", -1), 60);

  // Timed gifts: the claim names no window.
  std::optional<int> status;
  timinggifts_data::getMyGifts([&](int s, const data_manager::VisualAwardInfoPtr& g) {
    status = s;
    EXPECT_TRUE(g);
  });
  EXPECT_EQ(lastFrame(4), Json::parse("[2003,7,2]"));
  server_.latest().sendJson({{"mt", 2003}, {"_smt", 2}, {"s", 0}, {"gifts", {{"money", 5}}}});
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(user->userNumOr("money", -1), 105);
  std::optional<int> failed;
  timinggifts_data::queryState([&](int s, const Json&) { failed = s; });
  EXPECT_EQ(lastFrame(5), Json::parse("[2003,7,1]"));
  server_.latest().sendJson({{"mt", 2003}, {"_smt", 1}, {"s", 24}});
  ASSERT_TRUE(pollUntil([&] { return failed.has_value(); }));
  EXPECT_EQ(*failed, 24);
}

}  // namespace

TEST(GrowGiftsDates, TheDepositEventRunsFromItsFirstToItsLastLocalSecondBothIncluded) {
  // The dates are local: at UTC+8 the event opens at 2015-06-04 16:00 UTC.
  auto clock = std::make_shared<common_tools::FixedClock>(0, 8 * 3600);
  auto old = common_tools::setDeviceClock(clock);
  const std::int64_t start = 1433462400 - 8 * 3600, end = 1434153600 - 8 * 3600;
  struct Case {
    std::int64_t second;
    bool running;
  };
  for (const Case& c :
       std::vector<Case>{{start - 1, false}, {start, true}, {end, true}, {end + 1, false}}) {
    SCOPED_TRACE(c.second);
    EXPECT_EQ(growgifts_data::isDepositEventRunning(c.second), c.running);
  }
  EXPECT_STREQ(growgifts_data::getEndTime(), "开服7日之后");
  common_tools::setDeviceClock(old);
}
