#include "data/data_manager_login.h"

#include <gtest/gtest.h>

#include "common/logger.h"
#include "config/global_config.h"
#include "data/channel_bridge.h"
#include "data/fixtures/game_link.h"
#include "data/local_data.h"

namespace {

using namespace game_link;
using namespace std::chrono_literals;
using data_manager::gCurrentUser;
using data_manager::gCurrentZone;
using data_manager::gRuntimeConfig;
using data_manager::MT;
using data_manager::UserPtr;

const char* kSid = "SID-secret-4711";

Json loginData(long long id, const char* name = "曹操", long long exp = 0) {
  return reply(MT.PFLogin, 0,
               {{"b", {{"id", id}, {"name", name}, {"exp", exp}, {"money", 100}}},
                {"o", {{"nb", -1}}},
                {"pfuid", "zenth_77"}});
}

class LoginTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    savedZoneHost_ = global_config::ZONELIST_HOST;
    gRuntimeConfig.PFUid = "u42";
    gRuntimeConfig.PFNickName = "阿斗";
    data_manager::setModuleChannel(nullptr, [this](const UserPtr& u) { bound_.push_back(u); });
  }
  void TearDown() override {
    global_config::ZONELIST_HOST = savedZoneHost_;
    GameLinkTest::TearDown();
  }

  // A zone-list server answering the raw request with `zones`.
  void serveZones(TestServer& server, const Json& zones) {
    global_config::ZONELIST_HOST = server.address();
    server.onFrame(
        [zones](TestServer::Connection& conn, const std::string&) { conn.sendJson(zones); });
  }

  // A gateway naming `game`; with `silentFirst` the first request goes unanswered.
  void serveGateway(TestServer& gateway, const std::string& gameAddress, bool silentFirst = false) {
    auto count = std::make_shared<int>(0);
    gateway.onFrame(
        [gameAddress, silentFirst, count](TestServer::Connection& conn, const std::string&) {
          if (++*count == 1 && silentFirst) return;
          conn.sendJson(Json(gameAddress));
        });
  }

  int getZones(Json& zones) {
    std::optional<int> status;
    data_manager::getZoneList([&](int s, const Json& z) {
      status = s;
      zones = z;
    });
    EXPECT_TRUE(pollUntil([&] { return status.has_value(); }));
    return status.value_or(999);
  }

  int run(const std::function<void(data_manager::StatusFn)>& op) {
    Status st;
    op(st.fn());
    EXPECT_TRUE(st.wait());
    return st.got.value_or(999);
  }

  // The channel login answered with `data`: its status and player.
  std::pair<int, UserPtr> pfLoginAnswered(const Json& data) {
    answer(MT.PFLogin, data);
    std::optional<int> status;
    UserPtr user;
    data_manager::pfLogin(kSid, [&](int s, UserPtr u) {
      status = s;
      user = u;
    });
    EXPECT_TRUE(pollUntil([&] { return status.has_value(); }));
    return {status.value_or(999), user};
  }
  UserPtr pfLogin(const Json& data) {
    auto [status, user] = pfLoginAnswered(data);
    EXPECT_EQ(status, 0);
    return user;
  }

  // The chosen zone's address is the game server itself (the local-id way in),
  // which also makes it the remembered game server.
  void connectDirect(TestServer& game) {
    serve(game);
    gCurrentZone = {{"id", 3}, {"name", "三区"}, {"iport", game.address()}, {"state", 0}};
    ASSERT_EQ(run(data_manager::DConnectToServer), 0);
  }

  std::string savedZoneHost_;
  std::vector<UserPtr> bound_;
};

TEST(HostAndPort, OnlyAHostAndAPortPass) {
  struct Case {
    const char* address;
    bool ok;
  };
  const Case cases[] = {
      {"127.0.0.1:8087", true},
      {"game.sanguo.example:443", true},
      {"[::1]:8087", true},
      {"localhost:1", true},
      {"localhost:65535", true},
      {"localhost:0", false},
      {"localhost:65536", false},
      {"localhost", false},
      {":8087", false},
      {"ws://127.0.0.1:8087", false},
      {"127.0.0.1:8087/path", false},
      {"user@127.0.0.1:8087", false},
      {"127.0.0.1:80a", false},
      {"bad host:80", false},
      {"-bad.example:80", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(data_manager::isHostAndPort(c.address), c.ok);
  }
}

TEST_F(LoginTest, ZoneListWithAndWithoutTestZones) {
  struct Case {
    const char* name;
    std::vector<int> ids;
    bool testMode;
    std::vector<int> expected;
    bool testAccount;
  };
  const Case cases[] = {
      {"test zone, normal mode", {1, 2, -1}, false, {1, 2, -1}, true},
      {"test zone, test mode", {1, 2, -1}, true, {-1}, true},
      {"zone 0 is a test zone", {0, 1}, true, {0}, true},
      {"no test zone, test mode", {1, 2}, true, {1, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    Json zones = Json::array();
    for (int id : c.ids)
      zones.push_back({{"id", id}, {"name", "区"}, {"iport", "127.0.0.1:9"}, {"state", 0}});
    serveZones(server, zones);
    local_data::markTestMode(c.testMode);
    local_data::markTestAccount(!c.testAccount);
    Json got;
    ASSERT_EQ(getZones(got), 0);
    std::vector<int> ids;
    for (const auto& z : got) ids.push_back(z["id"].get<int>());
    EXPECT_EQ(ids, c.expected);
    EXPECT_EQ(local_data::isTestAccount(), c.testAccount);
    // The request is raw text: the channel id and the channel user id.
    EXPECT_EQ(server.frames(), std::vector<std::string>{"4_u42"});
    // The client closes the short connection once the answer is read.
    EXPECT_TRUE(pollUntil([&] { return server.openCount() == 0; }));
  }
}

TEST_F(LoginTest, ZoneListFailures) {
  {
    SCOPED_TRACE("answer is not a list");
    TestServer server;
    serveZones(server, Json{{"oops", 1}});
    Json got;
    EXPECT_EQ(getZones(got), ws_client::EServerError);
  }
  {
    SCOPED_TRACE("unreachable");
    TestServer server;
    server.setAcceptMode(TestServer::AcceptMode::DropTcp);
    global_config::ZONELIST_HOST = server.address();
    Json got;
    EXPECT_EQ(getZones(got), ws_client::EWSFailed);
  }
  {
    SCOPED_TRACE("silent after open");
    TestServer server;
    global_config::ZONELIST_HOST = server.address();
    std::optional<int> status;
    data_manager::getZoneList([&](int s, const Json&) { status = s; });
    ASSERT_TRUE(pollUntil([&] { return server.frames().size() == 1; }));
    advance(4.8);
    EXPECT_FALSE(status.has_value());
    advance(0.3);
    EXPECT_EQ(status, ws_client::ETimeOut);
    EXPECT_FALSE(ws_client::isServerConnected());
  }
}

TEST_F(LoginTest, GatewaySecondAttemptAfterASilentFirst) {
  TestServer gateway, game;
  serveGateway(gateway, game.address(), /*silentFirst=*/true);
  gCurrentZone = {{"id", 1}, {"name", "一区"}, {"iport", gateway.address()}, {"state", 0}};
  Status st;
  data_manager::connectToServer(st.fn());
  ASSERT_TRUE(pollUntil([&] { return gateway.frames().size() == 1; }));
  EXPECT_EQ(gateway.jsonFrames()[0], Json::array({1}));
  advance(5.1);
  ASSERT_TRUE(st.wait());
  EXPECT_EQ(st.got, 0);
  EXPECT_EQ(gateway.frames().size(), 2u);
  EXPECT_TRUE(ws_client::isServerConnected());
  EXPECT_EQ(game.openCount(), 1u);
  EXPECT_EQ(data_manager::testing::gameServerAddress(), game.address());
  EXPECT_TRUE(logged("serverAddress fetched: " + game.address()));
}

TEST_F(LoginTest, GatewayAddressesThatAreNotAHostAndAPortAreRefused) {
  TestServer gateway, game;
  {
    SCOPED_TRACE("zone address");
    gCurrentZone = {{"id", 1}, {"iport", "ws://" + gateway.address() + "/x"}};
    EXPECT_EQ(run(data_manager::connectToServer), ws_client::EServerError);
    EXPECT_EQ(gateway.connectionCount(), 0u);
  }
  {
    SCOPED_TRACE("gateway answer");
    serveGateway(gateway, game.address() + "/evil");
    gCurrentZone = {{"id", 1}, {"iport", gateway.address()}};
    EXPECT_EQ(run(data_manager::connectToServer), ws_client::EServerError);
    EXPECT_EQ(gateway.frames().size(), 2u);  // both attempts asked
    EXPECT_EQ(game.connectionCount(), 0u);
    EXPECT_FALSE(data_manager::testing::gameServerAddress().has_value());
  }
  {
    SCOPED_TRACE("no zone");
    gCurrentZone = Json();
    EXPECT_EQ(run(data_manager::connectToServer), ws_client::EServerError);
  }
}

TEST_F(LoginTest, PfLoginSettlesThePlayerAndSubmitsItsData) {
  TestServer game;
  connectDirect(game);
  auto bridge = std::make_shared<channel_bridge::RecordingBridge>();
  channel_bridge::setBridge(bridge);
  auto user = pfLogin(loginData(901, "曹操", 0));
  ASSERT_TRUE(user);
  EXPECT_EQ(game.jsonFrames().back(), Json::array({78, 4, kSid, "u42", "阿斗"}));
  EXPECT_EQ(user->id, 901);
  EXPECT_EQ(user->userData["money"], 100);
  EXPECT_EQ(gRuntimeConfig.PFUid, "zenth_77");
  ASSERT_EQ(bridge->submitted.size(), 1u);
  EXPECT_EQ(bridge->submitted[0],
            (channel_bridge::RecordingBridge::Submit{
                "901", "曹操", std::to_string(user->getLevel()), "3", "三区"}));
  ASSERT_EQ(bound_.size(), 1u);
  EXPECT_EQ(bound_[0], user);
  EXPECT_TRUE(data_manager::testing::hasSessionId());
  // The session id is a secret: it appears in no log line and no report.
  logger::error("after login");
  EXPECT_FALSE(logged(kSid));
  EXPECT_TRUE(logged("PFUid=u42"));

  // Zone and channel ids no integer holds are handed on as the JSON writes them.
  bridge->submitted.clear();
  gCurrentZone["id"] = 1e30;
  gRuntimeConfig.PFUid = 3.5;
  ASSERT_TRUE(pfLogin(loginData(901, "曹操", 0)));
  ASSERT_EQ(bridge->submitted.size(), 1u);
  EXPECT_EQ(bridge->submitted[0][3], "1e+30");
  EXPECT_TRUE(logged("PFUid=3.5"));
}

TEST_F(LoginTest, PfLoginRefusedKeepsNoSession) {
  TestServer game;
  connectDirect(game);
  auto [status, user] = pfLoginAnswered(reply(MT.PFLogin, 37));
  EXPECT_EQ(status, 37);
  EXPECT_FALSE(user);
  EXPECT_FALSE(data_manager::testing::hasSessionId());
  EXPECT_TRUE(bound_.empty());
}

TEST_F(LoginTest, ReloginKeepsThePlayerObjectOrForgetsTheSession) {
  // Right after start nothing names a game server.
  EXPECT_EQ(run(data_manager::reconnectAndLogin), ws_client::EServerError);

  TestServer game;
  connectDirect(game);
  auto user = pfLogin(loginData(901));
  gCurrentUser = user;
  bound_.clear();

  // Same player: the object stays and the channels act on it again.
  game.clearFrames();
  ASSERT_EQ(run(data_manager::reconnectAndLogin), 0);
  EXPECT_EQ(gCurrentUser, user);
  EXPECT_EQ(getCurrentUserData(), user);
  // The player the login built is bound first, then the current one again.
  ASSERT_EQ(bound_.size(), 2u);
  EXPECT_EQ(bound_.back(), user);
  EXPECT_EQ(game.jsonFrames(), std::vector<Json>{Json::array({78, 4, kSid, "zenth_77", "阿斗"})});

  // Another user id comes back: 39, and the session id is forgotten.
  answer(MT.PFLogin, loginData(902));
  EXPECT_EQ(run(data_manager::reconnectAndLogin), 39);
  EXPECT_FALSE(data_manager::testing::hasSessionId());
  EXPECT_EQ(gCurrentUser, user);
  game.clearFrames();
  EXPECT_EQ(run(data_manager::reconnectAndLogin), 39);
  pollFor(20ms);
  EXPECT_TRUE(game.frames().empty());
  EXPECT_TRUE(ws_client::isServerConnected());
}

TEST_F(LoginTest, APeerThatClosesBeforeAnsweringTheReloginFailsIt) {
  TestServer game;
  connectDirect(game);
  auto user = pfLogin(loginData(901));
  gCurrentUser = user;
  // The server takes the login and closes the connection without a word.
  silence(MT.PFLogin);
  silence(MT.Login);
  serve(game, [](TestServer::Connection& conn, const std::string& frame) {
    if (Json::parse(frame)[0] == MT.PFLogin) conn.close();
  });
  EXPECT_EQ(run(data_manager::reconnectAndLogin), ws_client::EServerError);
  EXPECT_EQ(gCurrentUser, user);
  EXPECT_TRUE(logged("re-login: the link closed before the login was answered"));

  // The local-id road too.
  gRuntimeConfig.IsMB = true;
  serve(game, [](TestServer::Connection& conn, const std::string& frame) {
    if (Json::parse(frame)[0] == MT.Login) conn.close();
  });
  EXPECT_EQ(run(data_manager::reconnectAndLogin), ws_client::EServerError);
}

TEST_F(LoginTest, ReloginWithoutAPlayerIsNotLoggedIn) {
  TestServer game;
  connectDirect(game);
  EXPECT_EQ(run(data_manager::_reconnectAndLogin), 39);
}

TEST_F(LoginTest, LocalIdReloginLogsTheSamePlayerInByItsId) {
  TestServer game;
  connectDirect(game);
  gRuntimeConfig.IsMB = true;
  EXPECT_EQ(run(data_manager::reconnectAndLogin), 12);
  auto user = login();
  answer(MT.Login, reply(MT.Login, 0, {{"b", {{"id", 7}, {"money", 55}}}}));
  game.clearFrames();
  EXPECT_EQ(run(data_manager::reconnectAndLogin), 0);
  EXPECT_EQ(game.jsonFrames().back(), Json::array({10, 7}));
  EXPECT_EQ(user->userData["money"], 55);
  EXPECT_EQ(bound_.back(), user);
}

TEST_F(LoginTest, EnterBarrierIsReplayedAfterARefusal) {
  TestServer game;
  connectDirect(game);
  auto user = pfLogin(loginData(7));
  gCurrentUser = user;
  user->userData["forage"] = 30;
  int enters = 0;
  serve(game, [&](TestServer::Connection& conn, const std::string& frame) {
    Json f = Json::parse(frame);
    if (f[0] == MT.EnterBarrier) conn.sendJson(reply(MT.EnterBarrier, ++enters == 1 ? 5 : 0));
  });
  game.clearFrames();
  Status st;
  user->enterBarrier(2, false, st.fn());
  ASSERT_TRUE(st.wait());
  EXPECT_EQ(st.got, 0);
  auto frames = game.jsonFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], Json::array({23, 7, 2, false}));
  EXPECT_EQ(frames[1][0], 78);
  EXPECT_EQ(frames[2], Json::array({23, 7, 2, false}));
  EXPECT_LT(user->userData["forage"].get<double>(), 30);  // settled once, after the replay

  // The re-login fails: the caller gets 1 and the model is untouched.
  enters = 0;
  answer(MT.PFLogin, reply(MT.PFLogin, 37));
  Json before = user->userData;
  Status again;
  user->enterBarrier(2, false, again.fn());
  ASSERT_TRUE(again.wait());
  EXPECT_EQ(again.got, 1);
  EXPECT_EQ(user->userData, before);
}

TEST_F(LoginTest, EliteCountsOutWhenAReplayReconnectsAreAskedAgain) {
  TestServer game;
  connectDirect(game);
  auto user = pfLogin(loginData(7));
  gCurrentUser = user;
  int enters = 0;
  serve(game, [&](TestServer::Connection& conn, const std::string& frame) {
    Json f = Json::parse(frame);
    if (f[0] == MT.EnterBarrier) conn.sendJson(reply(MT.EnterBarrier, ++enters == 1 ? 5 : 0));
  });
  // The elite-count request gets no reply before the refused stage entry reconnects, which
  // closes its socket; the call waiting behind it is answered by the link meanwhile.
  Result<std::vector<long long>> lost, queued;
  user->getDailyJYs({11}, lost.fn());
  user->getDailyJYs({12}, queued.fn());
  Status entered;
  user->enterBarrier(2, false, entered.fn());
  ASSERT_TRUE(entered.wait());
  EXPECT_EQ(entered.got, 0);
  ASSERT_TRUE(queued.got.has_value());
  EXPECT_NE(queued.statusGot, 0);

  answer(MT.GetDailyJYs, reply(MT.GetDailyJYs, 0, {{"cnts", {4}}}));
  Result<std::vector<long long>> again;
  user->getDailyJYs({11}, again.fn());
  ASSERT_TRUE(again.wait());
  EXPECT_EQ(std::get<0>(*again.got), std::vector<long long>{4});
  EXPECT_FALSE(lost.got.has_value());
}

TEST_F(LoginTest, ServerTime) {
  TestServer game;
  serve(game);
  connect(game);
  std::optional<int> status;
  std::optional<common_tools::DateRecord> date;
  auto cb = [&](int s, std::optional<common_tools::DateRecord> d) {
    status = s;
    date = d;
  };
  data_manager::getServerTime(cb);
  EXPECT_EQ(status, 12);
  pollFor(20ms);
  EXPECT_TRUE(game.frames().empty());

  login();
  auto clock = common_tools::setDeviceClock(std::make_shared<common_tools::FixedClock>(0, 0));
  answer(MT.GetServerTime, reply(MT.GetServerTime, 0, {{"d", "2015-06-20T16:00:05.123Z"}}));
  status.reset();
  data_manager::getServerTime(cb);
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  common_tools::setDeviceClock(clock);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2015);
  EXPECT_EQ(date->hour, 16);
  EXPECT_EQ(date->sec, 5);
  EXPECT_EQ(game.jsonFrames().back(), Json::array({25, 7}));

  answer(MT.GetServerTime, reply(MT.GetServerTime, 0, {{"d", "soon"}}));
  status.reset();
  data_manager::getServerTime(cb);
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(status, ws_client::EServerError);
}

TEST_F(LoginTest, ErrorReportsGoThroughTheBoundReporter) {
  TestServer game;
  connect(game);
  data_manager::bindErrorReport();
  data_manager::reportError("boom", "trace-1");
  auto frames = waitFrames(game, 1);
  EXPECT_EQ(frames[0], Json::array({83, 0, "boom", "trace-1"}));

  // The global error hook of the shell reports through the same logger reporter
  // (tests/shell covers that side); a logged error goes the same way.
  login();
  logger::error("hook message");
  frames = waitFrames(game, 2);
  EXPECT_EQ(frames[1][0], 83);
  EXPECT_EQ(frames[1][1], 7);
  EXPECT_NE(frames[1][2].get<std::string>().find("hook message"), std::string::npos);

  // Not connected: the report is dropped quietly.
  ws_client::closeServer();
  data_manager::reportError("lost", "");
}

#ifdef SANGUO_DEV
// The development build only: a release build has none of these requests.
TEST_F(LoginTest, DevelopmentRequests) {
  TestServer game;
  connect(game);
  ASSERT_EQ(data_manager::testModePassPhrase(), "__QPMRK__");
  game.replyTo(MT.DTurnTestModeOn, reply(MT.DTurnTestModeOn, 0));
  game.replyTo(MT.DGiveMeAFreshID2, reply(MT.DGiveMeAFreshID2, 0, {{"id", "1234"}}));
  game.replyTo(MT.DGiveMeAFreshID, reply(MT.DGiveMeAFreshID, 0, {{"id", "77"}}));

  Result<const Json&> turned;
  data_manager::DTurnTestModeOn(true, turned.fn());
  ASSERT_TRUE(turned.wait());
  EXPECT_EQ(game.jsonFrames().back(), Json::array({9, "__QPMRK__", true}));

  Result<std::optional<long long>> fresh2;
  data_manager::giveMeAFreshID2(fresh2.fn());
  ASSERT_TRUE(fresh2.wait());
  EXPECT_EQ(game.jsonFrames().back(), Json::array({8}));
  EXPECT_EQ(std::get<0>(*fresh2.got), 1234);

  Result<const Json&> fresh;
  data_manager::giveMeAFreshID(fresh.fn());
  ASSERT_TRUE(fresh.wait());
  EXPECT_EQ(std::get<0>(*fresh.got), "77");  // as received

  Result<UserPtr> test;
  data_manager::DFetchUserData(55, test.fn());
  ASSERT_TRUE(test.got);
  auto player = std::get<0>(*test.got);
  EXPECT_EQ(player->id, 55);
  EXPECT_EQ(player->userData["name"], "FREE");
  EXPECT_EQ(player->getUsingBings().size(), 4u);
  EXPECT_EQ(player->getUsingJiangs().size(), 4u);
  ASSERT_TRUE(player->yuanJiang);
  EXPECT_EQ(player->yuanJiang->num("jtype"), 233);
  EXPECT_EQ(player->yuanJiang->num("level"), 12);
}
#endif  // SANGUO_DEV

// The requests only development tools send: each is refused once (the code
// reaches the callback alone), then answered; the frame and the value handed
// on are checked.
TEST_F(LoginTest, FramesAndAnswersOfTheDevelopmentAndFetchRequests) {
  TestServer game;
  connectDirect(game);
  login();
  Json got;
  auto keep = [&got](std::function<void(int)> f) {
    return [&got, f](int s, const Json& v) {
      got = v;
      f(s);
    };
  };
  struct Case {
    const char* name;
    Json fields;  // of the status-0 reply
    Json frame;
    std::function<void(std::function<void(int)>)> call;
    Json handedOn;
  };
  const Case cases[] = {
      {"getServerDiffTime",
       {{"d", "2026-03-11T08:00:00.250Z"}},
       {28, 7},
       [&](auto f) { data_manager::getServerDiffTime(keep(f)); },
       "2026-03-11T08:00:00.250Z"},  // unchanged, not parsed
#ifdef SANGUO_DEV
      {"isServerAvailable",
       {{"ok", 1}},
       {0, 9, "s2"},
       [&](auto f) { data_manager::isServerAvailable(9, "s2", keep(f)); },
       {{"mt", 0}, {"ok", 1}, {"s", 0}}},
      {"DClearUserCache",
       Json::object(),
       {3, 9},
       [&](auto f) { data_manager::DClearUserCache(9, keep(f)); },
       {{"mt", 3}, {"s", 0}}},
      {"DReinitializeData",
       Json::object(),
       {4, 9},
       [&](auto f) { data_manager::DReinitializeData(9, keep(f)); },
       {{"mt", 4}, {"s", 0}}},
      {"DIsUserDataCached",
       {{"r", true}},
       {6, 9},
       [&](auto f) { data_manager::DIsUserDataCached(9, keep(f)); },
       true},
      {"giveMeAFreshID1",
       {{"id", "321"}},
       {7},
       [&](auto f) {
         data_manager::giveMeAFreshID1([&got, f](int s, std::optional<long long> id) {
           got = id ? Json(*id) : Json();
           f(s);
         });
       },
       321},  // as a number
#endif
      {"fetchUserData",
       {{"b", {{"id", 9}, {"name", "孙权"}, {"exp", 0}}}, {"o", {{"nb", -1}}}},
       {11, 9},
       [&](auto f) {
         bound_.clear();
         data_manager::fetchUserData(9, [&, f](int s, UserPtr u) {
           got = u ? Json{u->id, u->userData.value("name", Json()),
                          bound_.size() == 1 && bound_[0] == u}
                   : Json();
           f(s);
         });
       },
       {9, "孙权", true}},  // a new player, bound to the channels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int mt = c.frame[0].get<int>();
    answer(mt, reply(mt, 5, c.fields));
    Status no;
    got = "untouched";
    c.call(no.fn());
    ASSERT_TRUE(no.wait());
    EXPECT_EQ(no.got, 5);
    EXPECT_TRUE(got.is_null() || got == Json::object() || got.value("s", 0) == 5) << got;

    answer(mt, reply(mt, 0, c.fields));
    Status yes;
    c.call(yes.fn());
    ASSERT_TRUE(yes.wait());
    EXPECT_EQ(yes.got, 0);
    EXPECT_EQ(game.jsonFrames().back(), c.frame);
    EXPECT_EQ(got, c.handedOn);
  }
  EXPECT_EQ(gCurrentUser->id, 7);  // fetching a player leaves the current one
}

}  // namespace
