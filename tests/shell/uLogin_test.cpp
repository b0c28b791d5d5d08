#include "shell/uLogin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

#include "config/global_config.h"
#include "config/res_config.h"
#include "engine/input.h"
#include "shell/login_fixture.h"

namespace {

using login_fixture::Json;
using login_fixture::kPlayerId;
using login_fixture::kSid;
using login_fixture::sceneShows;
using login_fixture::TestServer;
using login_fixture::zone;

class LoginScreen : public login_fixture::LoginWorld {
 protected:
  std::string res(const char* key) { return res_config::RES[key]; }
  bool tipIs(const std::shared_ptr<uLogin::CLogin>& s, const std::string& text) {
    return s->tip() == text && sceneShows(text);
  }
  // The panel's and the list's switches, as the player sees them.
  struct Shown {
    bool enter, retry, panel, bar, list;
    bool operator==(const Shown&) const = default;
  };
  Shown shown(const std::shared_ptr<uLogin::CLogin>& s) {
    return {s->enterButton()->isEnabled(), s->retryButton()->isEnabled(),
            s->zonePanel()->isEnabled(), s->progressPanel()->isEnabled(),
            s->list()->isEnabled() && s->listBack()->isEnabled()};
  }
  std::vector<long long> ids(const std::vector<uLogin::Zone>& zones) {
    std::vector<long long> out;
    for (const auto& z : zones) out.push_back(z.id);
    return out;
  }
};

// The road in, state by state: every text of the screen, the requests and what they leave.
TEST_F(LoginScreen, TheRoadInShowsItsTextsSendsItsRequestsAndStartsTheHall) {
  hold(data_manager::MT.PFLogin);
  auto s = open();
  EXPECT_TRUE(tipIs(s, uLogin::kFetching));
  EXPECT_EQ(shown(s), (Shown{false, false, false, false, false}));
  EXPECT_TRUE(sceneShows("Version: " + version::getCurrentVersion()));

  ASSERT_TRUE(runUntil([&] { return s->enterButton()->isEnabled(); }));
  EXPECT_EQ(s->tip(), std::nullopt);
  EXPECT_EQ(shown(s), (Shown{true, false, true, false, false}));
  EXPECT_TRUE(sceneShows("3区 官渡"));
  EXPECT_TRUE(sceneShows("重新选区"));
  EXPECT_EQ(s->zonePanelBadge(), res("ComImgNewSrv"));
  EXPECT_EQ(s->percentText(), "");

  holdGateway();
  tap(s->enterButton());
  EXPECT_TRUE(tipIs(s, uLogin::kConnecting));
  EXPECT_EQ(shown(s), (Shown{false, false, false, true, false}));
  ASSERT_TRUE(runUntil([&] { return !gatewayWaiting.empty(); }));
  EXPECT_TRUE(tipIs(s, uLogin::kConnecting));
  releaseGateway();
  ASSERT_TRUE(runUntil([&] { return s->percent() == 20; }));
  EXPECT_TRUE(tipIs(s, uLogin::kConnected));
  EXPECT_TRUE(sceneShows("20%"));
  Json entered = zone(3, "官渡", gateway.address());
  entered["new"] = true;
  EXPECT_EQ(data_manager::gCurrentZone, entered);
  EXPECT_EQ(local_data::getLastSID(), 3);

  hold(data_manager::MT.GetServerTime);
  release(data_manager::MT.PFLogin);
  ASSERT_TRUE(runUntil([&] { return s->percent() == 40; }));
  EXPECT_TRUE(tipIs(s, uLogin::kLoadingResources));
  ASSERT_TRUE(data_manager::gCurrentUser);
  EXPECT_EQ(data_manager::gCurrentUser->id, kPlayerId);
  EXPECT_EQ(data_manager::gRuntimeConfig.User, data_manager::gCurrentUser);

  release(data_manager::MT.GetServerTime);
  ASSERT_TRUE(runUntil([&] { return hallStarts == 1; }));
  EXPECT_EQ(s->tipHistory(),
            (std::vector<std::string>{uLogin::kFetching, uLogin::kConnecting, uLogin::kConnected,
                                      uLogin::kLoadingResources}));
  EXPECT_EQ(percentAtHall, 100);
  EXPECT_EQ(s->percentText(), "100%");
  EXPECT_EQ(s->tip(), std::nullopt);
  EXPECT_TRUE(game_tools::getServerTimeS().has_value());
  EXPECT_EQ(data_manager::gCurrentUser->userData["forage"], 30);
  EXPECT_EQ(data_manager::gCurrentUser->userData["writ"], 10);

  EXPECT_EQ(gameFrames(data_manager::MT.PFLogin),
            std::vector<Json>{Json::array({78, global_config::CURRENT_PFID, kSid, "u42", "阿斗"})});
  auto frames = game.jsonFrames();
  std::vector<Json> after;
  for (const auto& f : frames)
    if (f[0] != data_manager::MT.PFLogin) after.push_back(f);
  EXPECT_EQ(after, (std::vector<Json>{{25, kPlayerId}, {30, kPlayerId}, {31, kPlayerId}}));
  app.runFor(1);
  EXPECT_EQ(hallStarts, 1);
}

// Every whole percent is shown, one after the other, and the hall starts only after 100 % has
// stood on the bar for a frame.
TEST_F(LoginScreen, TheBarCountsThroughEveryPercentBeforeTheHall) {
  auto s = openReady();
  tap(s->enterButton());
  std::vector<int> seen;
  std::optional<std::size_t> framesWith100;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (hallStarts == 0 && std::chrono::steady_clock::now() < until) {
    // Frame by frame to the next due step, so that no step hides behind another.
    if (!app.advanceToNextEvent(0.01)) app.advance(0.001);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (hallStarts) break;
    int p = s->percent();
    if (seen.empty() ? p > 0 : p != seen.back()) seen.push_back(p);
    if (p == 100) framesWith100 = framesWith100.value_or(0) + 1;
  }
  ASSERT_EQ(hallStarts, 1);
  std::vector<int> every(100);
  std::iota(every.begin(), every.end(), 1);
  EXPECT_EQ(seen, every);
  ASSERT_TRUE(framesWith100.has_value());
  EXPECT_GE(*framesWith100, 1u);
}

// The zone list: fetched and stored; on a failed fetch the stored list, whose records are
// outside input; without a usable one, the failure tip and the retry button.
TEST_F(LoginScreen, TheZoneListIsFetchedOrTakenFromTheStoreOrRetried) {
  const std::string good = R"([{"id":1,"iport":"127.0.0.1:9","name":"桃园","state":0},)"
                           R"({"id":2,"iport":"127.0.0.1:9","name":"赤壁","new":true,"state":0}])";
  struct Case {
    const char* name;
    bool fetchFails;
    std::string stored;
    std::vector<long long> zones;  // empty: the failure
    long long newest;
  };
  const Case cases[] = {
      {"fetched", false, "", {1, 2, 3}, 3},
      {"fetched over a stored list", false, good, {1, 2, 3}, 3},
      {"stored, after a failed fetch", true, good, {1, 2}, 2},
      {"nothing stored", true, "", {}, 0},
      {"an empty stored list", true, "[]", {}, 0},
      {"a stored text that is no JSON", true, "[{\"id\":1,", {}, 0},
      {"a stored object", true, R"({"id":1,"iport":"a:1","state":0})", {}, 0},
      {"stored records without id, iport or state",
       true,
       R"([{"iport":"a:1","state":0},{"id":1,"state":0},{"id":2,"iport":"a:1"},)"
       R"({"id":"三","iport":"a:1","state":0},{"id":4,"iport":5,"state":0}])",
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local_data::setServers(c.stored);
    zones.setAcceptMode(c.fetchFails ? TestServer::AcceptMode::Refuse
                                     : TestServer::AcceptMode::Normal);
    auto s = open();
    ASSERT_TRUE(runUntil([&] { return !s->tip() || s->retryButton()->isEnabled(); }) ||
                runUntil([&] { return s->enterButton()->isEnabled(); }));
    ASSERT_TRUE(runUntil([&] { return s->tip() != uLogin::kFetching; }));
    if (c.zones.empty()) {
      EXPECT_TRUE(tipIs(s, uLogin::kFetchFailed));
      EXPECT_EQ(shown(s), (Shown{false, true, false, false, false}));
      EXPECT_EQ(local_data::getServers(), c.stored);
      continue;
    }
    EXPECT_EQ(ids(s->zones()), c.zones);
    for (const auto& z : s->zones()) EXPECT_EQ(z.isNew, z.id == c.newest) << z.id;
    EXPECT_EQ(s->zonePanelBadge(), res("ComImgNewSrv"));
    if (!c.fetchFails) {
      Json stored = common_tools::JSON.decode(local_data::getServers());
      Json expected = zoneList;
      expected[2]["new"] = true;
      EXPECT_EQ(stored, expected);
    }
  }
}

TEST_F(LoginScreen, RetryFetchesTheListAgain) {
  zones.setAcceptMode(TestServer::AcceptMode::Refuse);
  auto s = open();
  ASSERT_TRUE(runUntil([&] { return s->retryButton()->isEnabled(); }));
  EXPECT_TRUE(tipIs(s, uLogin::kFetchFailed));
  zones.setAcceptMode(TestServer::AcceptMode::Normal);
  tap(s->retryButton());
  ASSERT_TRUE(runUntil([&] { return s->enterButton()->isEnabled(); }));
  EXPECT_FALSE(s->retryButton()->isEnabled());
  EXPECT_EQ(ids(s->zones()), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(s->tip(), std::nullopt);
  EXPECT_EQ(s->tipHistory(),
            (std::vector<std::string>{uLogin::kFetching, uLogin::kFetchFailed, uLogin::kFetching}));
}

TEST(LoginZones, ARecordIsAZoneOnlyWithAWholeIdAnAddressAndAState) {
  struct Case {
    const char* name;
    Json list;
    std::optional<std::vector<long long>> ids;
  };
  const Case cases[] = {
      {"no list", Json::object(), std::nullopt},
      {"null", Json(), std::nullopt},
      {"empty", Json::array(), std::vector<long long>{}},
      {"complete records in order",
       Json::parse(R"([{"id":5,"iport":"h:1","state":1},{"id":0,"iport":"h:2","state":0}])"),
       std::vector<long long>{5, 0}},
      {"whole numbers written with a fraction or as text",
       Json::parse(R"([{"id":5.0,"iport":"h:1","state":0},{"id":"6","iport":"h:1","state":"1"}])"),
       std::vector<long long>{5, 6}},
      {"records of other kinds and incomplete ones left out",
       Json::parse(
           R"([7,"x",null,{"id":1.5,"iport":"h:1","state":0},{"id":2,"iport":null,"state":0},)"
           R"({"id":3,"iport":"h:1","state":"开"},{"id":1e30,"iport":"h:1","state":0},)"
           R"({"id":4,"iport":"h:1","state":0}])"),
       std::vector<long long>{4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto zones = uLogin::readZones(c.list);
    ASSERT_EQ(zones.has_value(), c.ids.has_value());
    if (!zones) continue;
    std::vector<long long> got;
    for (const auto& z : *zones) got.push_back(z.id);
    EXPECT_EQ(got, *c.ids);
  }
  // The form kept: a name that is no text is none; "new" only as true.
  auto z = uLogin::readZones(Json::parse(
      R"([{"id":1,"iport":"h:1","state":0,"name":3,"new":1},{"id":2,"iport":"h:1","state":1,"name":"赤壁","new":true}])"));
  ASSERT_EQ(z->size(), 2u);
  EXPECT_EQ((*z)[0].name, "");
  EXPECT_FALSE((*z)[0].isNew);
  EXPECT_TRUE((*z)[1].isNew);
  EXPECT_TRUE((*z)[1].inMaintenance());
  EXPECT_EQ((*z)[1].toJson(),
            Json::parse(R"({"id":2,"iport":"h:1","state":1,"name":"赤壁","new":true})"));
  EXPECT_EQ(uLogin::zoneLabel((*z)[1]), "2区 赤壁(维护)");
  EXPECT_EQ(uLogin::rowLabel((*z)[1]), "2区(维护)");
  EXPECT_EQ(uLogin::rowLabel((*z)[0]), "1区");
}

TEST_F(LoginScreen, TheZoneEnteredLastIsPreselected) {
  struct Case {
    long long lastSid;
    long long chosen;
  };
  const Case cases[] = {{0, 3}, {1, 1}, {2, 2}, {9, 3}, {-1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastSid);
    local_data::setLastSID(c.lastSid);
    auto s = openReady();
    ASSERT_TRUE(s->chosen());
    EXPECT_EQ(s->chosen()->id, c.chosen);
    EXPECT_EQ(s->zonePanelText(), uLogin::zoneLabel(*s->chosen()));
    EXPECT_EQ(s->zonePanelBadge(), res(c.chosen == 3 ? "ComImgNewSrv" : "ComImgBaoman"));
  }
}

// The list shows the newest zone first; rows of zones in maintenance are greyed, carry no badge
// and take no touch; rows are built once per screen.
TEST_F(LoginScreen, TheListShowsTheNewestFirstGreysMaintenanceAndIsBuiltOnce) {
  zoneList[1]["state"] = 1;
  auto s = openReady();
  EXPECT_TRUE(s->rows().empty());
  tap(s->zonePanel());
  ASSERT_TRUE(s->list()->isEnabled());
  EXPECT_TRUE(s->listBack()->isEnabled());
  EXPECT_EQ(s->listBack()->getTextureName(), res("BackPanel4"));
  ASSERT_EQ(s->rows().size(), 3u);
  std::vector<std::string> texts;
  for (const auto& row : s->rows()) texts.push_back(uLogin::CLogin::rowText(row));
  EXPECT_EQ(texts, (std::vector<std::string>{"3区 官渡", "2区(维护) 赤壁", "1区 桃园"}));
  auto badges = [](const engine::WidgetPtr& row) {
    std::vector<std::string> out;
    for (const auto& c : row->getChildren())
      if (auto img = std::dynamic_pointer_cast<engine::ImageView>(c)) {
        out.push_back(img->getTextureName());
        EXPECT_FLOAT_EQ(img->getScale(), uLogin::kRowBadgeScale);
      }
    return out;
  };
  EXPECT_EQ(badges(s->rows()[0]), std::vector<std::string>{res("ComImgNewSrv")});
  EXPECT_TRUE(badges(s->rows()[1]).empty());
  EXPECT_EQ(badges(s->rows()[2]), std::vector<std::string>{res("ComImgBaoman")});
  EXPECT_FALSE(s->rows()[1]->isTouchEnabled());
  EXPECT_NE(s->rows()[1]->getColor(), s->rows()[0]->getColor());

  // A tap on the greyed row changes nothing.
  tap(s->rows()[1]);
  EXPECT_TRUE(s->list()->isEnabled());
  EXPECT_EQ(s->chosen()->id, 3);

  // Pressing a row shows the pressed border; lifting it chooses its zone and closes the list.
  auto row = std::dynamic_pointer_cast<engine::ImageView>(s->rows()[2]);
  auto at = row->getWorldPosition();
  engine::injectTouch(engine::TouchPhase::Began, 0, at.x, at.y);
  app.advance(0.02);
  EXPECT_EQ(row->getTextureName(), res("BorderSrvSel"));
  engine::injectTouch(engine::TouchPhase::Ended, 0, at.x, at.y);
  app.advance(0.02);
  EXPECT_EQ(row->getTextureName(), res("BorderSrv"));
  EXPECT_FALSE(s->list()->isEnabled());
  EXPECT_FALSE(s->listBack()->isEnabled());
  EXPECT_EQ(s->chosen()->id, 1);
  EXPECT_TRUE(sceneShows("1区 桃园"));
  EXPECT_EQ(s->zonePanelBadge(), res("ComImgBaoman"));

  // Open again, and again after a new fetch: the same rows.
  const auto first = s->rows();
  tap(s->zonePanel());
  tap(s->zonePanel());
  tap(s->zonePanel());
  EXPECT_EQ(s->rows(), first);
  EXPECT_EQ(s->rowBuilds(), 1);
  EXPECT_EQ(s->list()->getItemCount(), 3u);
}

// A zone in maintenance can be the preselected one; Enter is refused without a connection and
// the list is fetched again 3 s later.
TEST_F(LoginScreen, EnterOnAZoneInMaintenanceIsRefusedAndTheListFetchedAgain) {
  zoneList[1]["state"] = 1;
  local_data::setLastSID(2);
  auto s = openReady();
  EXPECT_TRUE(sceneShows("2区 赤壁(维护)"));
  const auto fetches = zones.connectionCount();
  tap(s->enterButton());
  EXPECT_TRUE(tipIs(s, uLogin::kMaintenance));
  EXPECT_EQ(shown(s), (Shown{false, false, false, true, false}));
  app.runFor(uLogin::kRefetchAfterMaintenance - 0.1);
  EXPECT_EQ(zones.connectionCount(), fetches);
  EXPECT_EQ(gateway.connectionCount(), 0u);
  EXPECT_EQ(local_data::getLastSID(), 2);  // nothing entered
  zoneList[1]["state"] = 0;
  ASSERT_TRUE(runUntil([&] { return s->enterButton()->isEnabled(); }));
  EXPECT_EQ(zones.connectionCount(), fetches + 1);
  // Enter and the zone panel are back; the bar stays where it stood.
  EXPECT_EQ(shown(s), (Shown{true, false, true, true, false}));
  EXPECT_TRUE(sceneShows("2区 赤壁"));
  EXPECT_EQ(s->percent(), 0);
}

TEST_F(LoginScreen, AFailedConnectionBringsEnterBackTwoSecondsLater) {
  gateway.setAcceptMode(TestServer::AcceptMode::Refuse);
  auto s = openReady();
  tap(s->enterButton());
  ASSERT_TRUE(runUntil([&] { return s->tip() == uLogin::kConnectFailed; }));
  EXPECT_EQ(s->tipHistory(), (std::vector<std::string>{uLogin::kFetching, uLogin::kConnecting,
                                                       uLogin::kConnectFailed}));
  EXPECT_TRUE(sceneShows(uLogin::kConnectFailed));
  EXPECT_EQ(shown(s), (Shown{false, false, false, false, false}));
  app.runFor(uLogin::kBackAfterFailure - 0.1);
  EXPECT_EQ(shown(s), (Shown{false, false, false, false, false}));
  app.runFor(0.15);
  EXPECT_EQ(s->tip(), std::nullopt);
  EXPECT_EQ(shown(s), (Shown{true, false, true, false, false}));

  // Another try, on a reachable zone, goes in.
  gateway.setAcceptMode(TestServer::AcceptMode::Normal);
  tap(s->enterButton());
  ASSERT_TRUE(runUntil([&] { return hallStarts == 1; }));
}

// A failed step after the connection shows its status and brings Enter back 2 s later, with
// the bar from 0 again; the next Enter goes in.
TEST_F(LoginScreen, NoFailedStepOfTheRoadInIsADeadEnd) {
  struct Case {
    const char* name;
    int mt;
    int status;
  };
  const Case cases[] = {
      {"channel login", data_manager::MT.PFLogin, 37},
      {"server time", data_manager::MT.GetServerTime, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerRoadIn(kPlayerId);
    replies[c.mt] = login_fixture::reply(c.mt, c.status);
    hallStarts = 0;
    auto s = openReady();
    tap(s->enterButton());
    ASSERT_TRUE(runUntil([&] { return !s->progressPanel()->isEnabled(); }));
    EXPECT_TRUE(sceneShows(game_tools::statusText(c.status)));
    EXPECT_EQ(s->tip(), std::nullopt);
    EXPECT_EQ(s->percent(), 0);
    EXPECT_FALSE(s->enterButton()->isEnabled());
    app.runFor(uLogin::kBackAfterFailure + 0.05);
    EXPECT_EQ(shown(s), (Shown{true, false, true, false, false}));
    EXPECT_EQ(hallStarts, 0);

    answerRoadIn(kPlayerId);
    tap(s->enterButton());
    ASSERT_TRUE(runUntil([&] { return hallStarts == 1; }));
  }
}

TEST_F(LoginScreen, TheVersionLabelMarksATestAccountInTestMode) {
  struct Case {
    bool account, mode;
    const char* tail;
  };
  const Case cases[] = {
      {false, false, ""}, {true, false, ""}, {false, true, ""}, {true, true, "T"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("account ") + (c.account ? "1" : "0") + " mode " +
                 (c.mode ? "1" : "0"));
    local_data::markTestAccount(c.account);
    local_data::markTestMode(c.mode);
    EXPECT_EQ(uLogin::versionText(), "Version: " + version::getCurrentVersion() + c.tail);
  }
  auto s = open();
  EXPECT_EQ(s->versionLabel(), "Version: " + version::getCurrentVersion() + "T");
}

// The notice opens on the first screen of a version, over the screen, and on no later one.
TEST_F(LoginScreen, TheNoticeOpensOncePerVersion) {
  local_data::setLastNoticeID("");
  auto s = open();
  ASSERT_TRUE(notice::testing::sheet());
  // Over the screen: on its touch group, after the screen at the same z order.
  auto* group = s->root()->getParent();
  ASSERT_EQ(notice::testing::sheet()->getParent(), group);
  group->sortAllChildren();
  const auto& order = group->getChildren();
  auto place = [&](const engine::Node* n) {
    return std::find_if(order.begin(), order.end(), [n](auto& c) { return c.get() == n; }) -
           order.begin();
  };
  EXPECT_GT(place(notice::testing::sheet().get()), place(s->root().get()));
  EXPECT_EQ(notice::testing::title()->getString(),
            version::getCurrentVersion() + "版本更新内容\n\n");
  EXPECT_EQ(local_data::getLastNoticeID(), version::getCurrentVersion());
  tap(notice::testing::okButton());
  EXPECT_FALSE(notice::testing::sheet());

  open();
  EXPECT_FALSE(notice::testing::sheet());
  EXPECT_EQ(local_data::getLastNoticeID(), version::getCurrentVersion());

  installVersion("1.28");
  version::reload();
  open();
  ASSERT_TRUE(notice::testing::sheet());
  EXPECT_EQ(notice::testing::title()->getString(), "1.28版本更新内容\n\n");
  EXPECT_EQ(local_data::getLastNoticeID(), "1.28");
}

#ifdef SANGUO_DEV
// The development local-id road: straight to the zone, a fresh id kept on the device, the
// plain login; its own texts and percentages.
TEST_F(LoginScreen, TheLocalIdRoadLogsInByUserId) {
  data_manager::gRuntimeConfig.IsMB = true;
  zoneList = Json::array({zone(4, "洛阳", game.address())});
  replies[data_manager::MT.DGiveMeAFreshID2] =
      login_fixture::reply(data_manager::MT.DGiveMeAFreshID2, 0, {{"id", 5555}});
  replies[data_manager::MT.Login] = login_fixture::reply(
      data_manager::MT.Login, 0,
      {{"b", {{"id", 5555}, {"name", "本地"}, {"exp", 0}}}, {"o", {{"nb", -1}}}});
  hold(data_manager::MT.Login);
  auto s = openReady();
  tap(s->enterButton());
  ASSERT_TRUE(runUntil([&] { return s->percent() == 30; }));
  EXPECT_EQ(local_data::getLastUID(), 5555);
  EXPECT_EQ(gateway.connectionCount(), 0u);
  release(data_manager::MT.Login);
  ASSERT_TRUE(runUntil([&] { return s->tip() == uLogin::kLocalLoginDone; }));
  ASSERT_TRUE(runUntil([&] { return hallStarts == 1; }));
  EXPECT_EQ(data_manager::gCurrentUser->id, 5555);
  EXPECT_TRUE(gameFrames(data_manager::MT.PFLogin).empty());
  EXPECT_EQ(gameFrames(data_manager::MT.Login), std::vector<Json>{Json::array({10, 5555})});

  // A failed fresh id is no dead end either.
  local_data::setLastUID(0);
  replies[data_manager::MT.DGiveMeAFreshID2] =
      login_fixture::reply(data_manager::MT.DGiveMeAFreshID2, 30);
  hallStarts = 0;
  s = openReady();
  tap(s->enterButton());
  ASSERT_TRUE(runUntil([&] { return sceneShows(game_tools::statusText(30)); }));
  app.runFor(uLogin::kBackAfterFailure + 0.05);
  EXPECT_TRUE(s->enterButton()->isEnabled());
  EXPECT_EQ(hallStarts, 0);
}
#endif

TEST_F(LoginScreen, APictureOfTheZoneList) {
  zoneList = Json::array(
      {zone(1, "桃园结义", gateway.address()), zone(2, "赤壁之战", gateway.address(), 1),
       zone(3, "官渡之战", gateway.address()), zone(4, "三顾茅庐", gateway.address())});
  local_data::setLastSID(3);
  auto s = openReady();
  tap(s->zonePanel());
  ASSERT_EQ(s->rows().size(), 4u);
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/login-zone-list.png"));
  }
  tap(s->zonePanel());
  hold(data_manager::MT.PFLogin);
  tap(s->enterButton());
  ASSERT_TRUE(runUntil([&] { return s->percent() == 20; }));
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/login-progress.png"));
  }
}

}  // namespace
