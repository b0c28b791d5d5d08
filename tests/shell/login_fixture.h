#pragma once

// The login screen's world for the shell's tests: a zone-list server, a gateway
// and a game server on loopback (scripted TestServers on the game's own I/O
// context), the channel session of a logged-in SDK, and helpers that open the
// screen, find texts on the running scene and hold or release the game server's
// replies so that every state of the road in can be looked at.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "data/ws_client.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/touch_group.h"
#include "shell/notice.h"
#include "shell/reconnection.h"
#include "shell/shell_fixture.h"
#include "shell/uLoading.h"
#include "shell/uLogin.h"
#include "support/test_server.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace login_fixture {

using common_tools::Json;
using test_support::TestServer;

inline constexpr const char* kSid = "c4ca4238a0b923820dcc509a6f75849b";
inline constexpr long long kPlayerId = 7001;

// A reply record of message type `mt` with status `s` and further fields.
inline Json reply(int mt, int s = 0, Json fields = Json::object()) {
  Json r = std::move(fields);
  r["mt"] = mt;
  r["s"] = s;
  return r;
}

inline Json zone(long long id, const std::string& name, const std::string& iport, int state = 0) {
  return {{"id", id}, {"name", name}, {"iport", iport}, {"state", state}};
}

// Every visible text under `node` (depth first), for "what does the player read".
inline void collectTexts(const engine::Node& node, std::vector<std::string>& out) {
  if (!node.isVisible()) return;
  if (auto* text = dynamic_cast<const engine::Text*>(&node)) out.push_back(text->getString());
  for (const auto& child : node.getChildren()) collectTexts(*child, out);
}
inline std::vector<std::string> sceneTexts() {
  std::vector<std::string> out;
  if (auto* scene = engine::Director::instance().getRunningScene()) collectTexts(*scene, out);
  return out;
}
inline bool sceneShows(const std::string& text) {
  for (const auto& t : sceneTexts())
    if (t == text) return true;
  return false;
}

// The link, the player-data layer, the server clock and the kit's toast as at start.
inline void resetClient() {
  ws_client::testing::reset();
  data_manager::testing::reset();
  game_tools::testing::reset();
  items::reset();
}

class LoginWorld : public shell_fixture::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    resetClient();
    savedZoneHost_ = global_config::ZONELIST_HOST;
    global_config::ZONELIST_HOST = zones.address();
    zones.onFrame([this](TestServer::Connection& conn, const std::string&) {
      if (!zoneList.is_null()) conn.sendJson(zoneList);
    });
    gateway.onFrame([this](TestServer::Connection& conn, const std::string&) {
      if (gatewayHeld) {
        gatewayWaiting.push_back(&conn);
        return;
      }
      conn.sendJson(Json(game.address()));
    });
    game.onFrame([this](TestServer::Connection& conn, const std::string& frame) {
      Json v = Json::parse(frame, nullptr, false);
      if (!v.is_array() || v.empty() || !v[0].is_number_integer()) return;
      int mt = v[0].get<int>();
      auto it = replies.find(mt);
      if (it == replies.end()) return;
      if (held.count(mt)) {
        waiting.push_back({&conn, it->second});
        return;
      }
      conn.sendJson(it->second);
    });
    auto& rc = data_manager::gRuntimeConfig;
    rc.PFSid = kSid;
    rc.PFUid = "u42";
    rc.PFNickName = "阿斗";
    zoneList = Json::array({zone(1, "桃园", gateway.address()), zone(2, "赤壁", gateway.address()),
                            zone(3, "官渡", gateway.address())});
    answerRoadIn(kPlayerId);
    // The notice has been seen on this version: the screen starts uncovered.
    local_data::setLastNoticeID(version::getCurrentVersion());
    uLogin::setInitGame([this] {
      ++hallStarts;
      percentAtHall = uLogin::current() ? uLogin::current()->percent() : -1;
    });
  }
  void TearDown() override {
    uLogin::setInitGame(nullptr);
    uLoading::testing::reset();
    reconnection::testing::reset();
    notice::release();
    global_config::ZONELIST_HOST = savedZoneHost_;
    resetClient();
    ShellTest::TearDown();
  }

  // The game server's answers to the road in, for a player of id `playerId`.
  void answerRoadIn(long long playerId) {
    using data_manager::MT;
    replies[MT.PFLogin] =
        reply(MT.PFLogin, 0,
              {{"b", {{"id", playerId}, {"name", "刘禅"}, {"exp", 0}, {"money", 100}}},
               {"o", {{"nb", -1}}},
               {"pfuid", "u42"}});
    replies[MT.GetServerTime] = reply(MT.GetServerTime, 0, {{"d", "2026-03-11T08:00:00.250Z"}});
    replies[MT.RecoverForage] =
        reply(MT.RecoverForage, 0, {{"f", 30}, {"t", "2026-03-11T08:06:00.000Z"}});
    replies[MT.RecoverWrit] =
        reply(MT.RecoverWrit, 0, {{"w", 10}, {"t", "2026-03-11T08:30:00.000Z"}});
  }

  // Holds the replies of message type `mt` until release(mt).
  void hold(int mt) { held.insert(mt); }
  void release(int mt) {
    held.erase(mt);
    for (auto& [conn, r] : waiting)
      if (r.value("mt", -1) == mt && conn->isOpen()) conn->sendJson(r);
    std::erase_if(waiting, [mt](const auto& w) { return w.second.value("mt", -1) == mt; });
  }

  // Holds the gateway's answers until releaseGateway().
  void holdGateway() { gatewayHeld = true; }
  void releaseGateway() {
    gatewayHeld = false;
    for (auto* conn : gatewayWaiting)
      if (conn->isOpen()) conn->sendJson(Json(game.address()));
    gatewayWaiting.clear();
  }

  // A new scene with a touch group, the login screen on it, made the running scene.
  std::shared_ptr<uLogin::CLogin> open() {
    auto scene = engine::Scene::create();
    auto group = engine::TouchGroup::create();
    scene->addChild(group);
    uLogin::getLayout(group);
    engine::Director::instance().replaceScene(scene);
    return uLogin::current();
  }
  // Opens the screen and waits for the zone list.
  std::shared_ptr<uLogin::CLogin> openReady() {
    auto s = open();
    EXPECT_TRUE(runUntil([&] { return s->enterButton()->isEnabled(); }));
    return s;
  }

  // The game-server requests received, by message type.
  std::vector<Json> gameFrames(int mt) const {
    std::vector<Json> out;
    for (const auto& f : game.jsonFrames())
      if (f.is_array() && !f.empty() && f[0] == mt) out.push_back(f);
    return out;
  }

  TestServer zones, gateway, game;
  Json zoneList;
  std::map<int, Json> replies;
  std::set<int> held;
  bool gatewayHeld = false;
  std::vector<TestServer::Connection*> gatewayWaiting;
  std::vector<std::pair<TestServer::Connection*, Json>> waiting;
  int hallStarts = 0;
  int percentAtHall = -1;

 private:
  std::string savedZoneHost_;
};

}  // namespace login_fixture
