#pragma once

// A headless hall for the tests of the hall, the push router and the screens of the
// hall: the shell fixture's writable folder, settings store and recording SDK bridge, a
// fixed device clock and server clock, every module of the hall back at its start, a
// logged-in player made from login data, and a record of the UI events in the order of
// their dispatch (the recorder listens before any module of the hall, so an event
// dispatched from inside another's listener is recorded after it).
//
// The link is connected to a scripted game server that answers nothing unless a test gives
// it replies (serve() makes a new one): a request then waits, and the reconnection check of
// the hall finds the socket open.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/fixtures/user_fixtures.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/text.h"
#include "shell/announce_config.h"
#include "shell/hall.h"
#include "shell/mLevelUp.h"
#include "shell/mSetting.h"
#include "shell/msgTS.h"
#include "shell/notice.h"
#include "shell/reconnection.h"
#include "shell/screen_registry.h"
#include "shell/shell_fixture.h"
#include "shell/tutorial_entry.h"
#include "shell/uFrame.h"
#include "shell/uHome.h"
#include "shell/uLoading.h"
#include "support/test_server.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"

namespace hall_fixture {

namespace MT = event::MessageType;
using common_tools::Json;
using res_config::UIID;
using test_support::TestServer;

// 2015-06-22 19:06:40 UTC, 2015-06-23 03:06:40 at UTC+8.
inline constexpr std::int64_t kNow = 1435000000;
// A moment of that day in the server's time text (the day starts at 16:00 UTC).
inline constexpr const char* kToday = "2015-06-22T17:00:00.000Z";

// Every module of the hall at its start, and nothing listening on the UI bus.
inline void resetHall() {
  hall::testing::reset();
  mSetting::testing::reset();
  uLoading::testing::reset();
  reconnection::testing::reset();
  notice::release();
  msgTS::reset();
  uFrame::testing::reset();
  uHome::testing::reset();
  mLevelUp::testing::reset();
  announce_config::testing::reset();
  screen_registry::testing::reset();
  tutorial_entry::testing::reset();
  iUImgr::testing::reset();
  game_tools::testing::reset();
  items::reset();
  event::removeAllListener();
  data_manager::testing::reset();
  ws_client::testing::reset();
}

class HallTest : public shell_fixture::ShellTest {
 protected:
  struct Event {
    std::string name;
    common::EventArgs args;
  };

  void SetUp() override {
    ShellTest::SetUp();
    clock_ = std::make_shared<common_tools::FixedClock>(kNow, 8 * 3600);
    oldClock_ = common_tools::setDeviceClock(clock_);
    resetHall();
    items::load();
    for (auto name : event::messageTypes()) {
      std::string n(name);
      gUIEventMgr().addListener(name, common::ListenerId(this, "rec"),
                                [this, n](const common::EventArgs& a) {
                                  events.push_back({n, a});
                                });
    }
    game_tools::setServerTime();
    logger::addMedium([this](const std::string& line) { log.push_back(line); });
    scene_tools::MusicEnabled = true;
    scene_tools::SoundEnabled = true;
    serve();
  }

  void TearDown() override {
    resetHall();
    data_manager::gCurrentUser = nullptr;
    gUIEventMgr().removeListenersOf(this);
    logger::testing::clearMedia();
    common_tools::setDeviceClock(oldClock_);
    engine::Director::instance().reset();
    ShellTest::TearDown();
  }

  // A logged-in player made from login data; past the tutorial unless `data` says.
  std::shared_ptr<data_manager::CUser> player(Json data = Json::object()) {
    if (!data.contains("o")) data["o"] = {{"nb", -1}};
    if (!data.contains("b")) data["b"] = Json::object();
    if (!data["b"].contains("name")) data["b"]["name"] = "曹操";
    if (!data["b"].contains("exp")) data["b"]["exp"] = 0;
    auto user = user_fixtures::loggedIn(std::move(data));
    data_manager::gCurrentUser = user;
    return user;
  }

  // A player past the tutorial enters the hall; one frame runs.
  void enter(Json data = Json::object()) {
    player(std::move(data));
    hall::initGame();
    app.advance(0);
  }

  void send(std::string_view name) { gUIEventMgr().dispatchEvent(name); }
  template <class... A>
  void send(std::string_view name, A&&... args) {
    gUIEventMgr().dispatchEvent(name, std::forward<A>(args)...);
  }
  void fire(int de) { data_manager::dispatchEvent(de); }
  void back() {
    engine::injectBackKey();
    app.advance(0);
  }

  // The recorded events of these names, in order.
  std::vector<std::string> only(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      for (const auto& n : names)
        if (e.name == n) out.push_back(e.name);
    return out;
  }
  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& e : events) n += e.name == name;
    return n;
  }
  const Event* last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // The first argument of every recorded event of that name, as a number.
  std::vector<int> ids(const std::string& name) const {
    std::vector<int> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(e.args.getOr<int>(0, -1));
    return out;
  }

  // Every visible text under `root`, depth first.
  static void collectTexts(const engine::Node& root, std::vector<std::string>& out) {
    for (const auto& c : root.getChildren()) {
      if (!c->isVisible()) continue;
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) out.push_back(t->getString());
      if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(c)) out.push_back(b->getString());
      collectTexts(*c, out);
    }
  }
  static std::vector<std::string> textsUnder(const engine::NodePtr& root) {
    std::vector<std::string> out;
    if (root) collectTexts(*root, out);
    return out;
  }
  static bool shows(const engine::NodePtr& root, const std::string& text) {
    for (const auto& t : textsUnder(root))
      if (t == text) return true;
    return false;
  }

  // A tap on the middle of a widget, once a toast's or a pop-up's opening (which holds every
  // touch for 0.2 s) is over.
  void tapMid(const engine::WidgetPtr& w) {
    app.advance(0.25);
    ASSERT_TRUE(w);
    engine::Size s = w->getContentSize();
    auto at = w->convertToWorldSpace({s.width / 2, s.height / 2});
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
  }
  // The text of the toast now shown, "" when none.
  static std::string toast() {
    auto t = items::testing::toast();
    if (!t || !items::testing::toastShowing()) return "";
    for (const auto& s : textsUnder(t))
      if (!s.empty()) return s;
    return "";
  }
  // Whether the hall shows a window holding this text (message boxes on the frame layer, the
  // spending confirmation on the UI layer).
  static bool boxShows(const std::string& text) {
    return shows(hall::frameLayer(), text) || shows(hall::uiLayer(), text);
  }
  // The OK button of the window standing on top of the hall.
  static engine::WidgetPtr okButton() {
    for (const auto& layer : {hall::frameLayer(), hall::uiLayer()})
      if (auto ok = engine::findNodeByName(layer.get(), "btn_ok"))
        return std::dynamic_pointer_cast<engine::Widget>(ok);
    return nullptr;
  }

  bool logged(const std::string& part) const {
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // ---- a scripted game server ----

  // Connects the link to a scripted server. A request takes the next reply script()ed
  // for its type and sub-type (the third element of a channel request), else the next one
  // scripted for its type alone, else the standing reply of its type in `replies`
  // (mt -> reply fields); "mt" and "s" 0 are added unless given, and "_smt" on the
  // module and activity channels (types from 1000) when the reply was scripted for a
  // sub-type. A request of a type (and sub-type) that hold() holds is answered only at
  // release().
  void serve() {
    server = std::make_unique<TestServer>();
    scripted.clear();
    held.clear();
    holding.clear();
    server->onFrame([this](TestServer::Connection& conn, const std::string& frame) {
      Json v = Json::parse(frame, nullptr, false);
      if (!v.is_array() || v.empty() || !v[0].is_number_integer()) return;
      int mt = v[0].get<int>();
      std::optional<int> smt;
      if (v.size() > 2 && v[2].is_number_integer()) smt = v[2].get<int>();
      std::optional<Json> reply;
      bool bySub = false;
      if (smt) {
        auto& q = scripted[{mt, *smt}];
        if (!q.empty()) {
          reply = q.front();
          q.pop_front();
          bySub = true;
        }
      }
      if (!reply) {
        auto& q = scripted[{mt, std::nullopt}];
        if (!q.empty()) {
          reply = q.front();
          q.pop_front();
        }
      }
      if (!reply) {
        auto it = replies.find(mt);
        if (it == replies.end()) return;
        reply = it->second;
      }
      Json r = *reply;
      r["mt"] = mt;
      if (!r.contains("s")) r["s"] = 0;
      if (bySub && mt >= 1000 && !r.contains("_smt")) r["_smt"] = *smt;
      if (holding.count({mt, smt}) || holding.count({mt, std::nullopt})) {
        held.push_back({{mt, smt}, r});
        return;
      }
      conn.sendSplit(r.dump());  // a long reply comes in parts, as the game server sends it
    });
    ws_client::setGameHost(server->address());
    std::optional<int> result;
    ws_client::connectServer(nullptr, [&](int status) { result = status; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    ASSERT_EQ(*result, 0);
  }
  // The next request of `mt` (with `smt` third, when given) is answered with `reply`;
  // replies queue in the order given.
  void script(int mt, Json reply) { scripted[{mt, std::nullopt}].push_back(std::move(reply)); }
  void script(int mt, int smt, Json reply) { scripted[{mt, smt}].push_back(std::move(reply)); }
  // Answers of `mt` (of its sub-type `smt` alone, when given) wait from now on until
  // release() sends them.
  void hold(int mt, std::optional<int> smt = std::nullopt) { holding.insert({mt, smt}); }
  // Sends the held answers of `mt` (and `smt`) in the order they were asked, on the
  // latest connection, and answers at once again.
  void release(int mt, std::optional<int> smt = std::nullopt) {
    holding.erase({mt, smt});
    for (auto it = held.begin(); it != held.end();) {
      if (it->first.first == mt && (!smt || it->first.second == smt)) {
        server->latest().sendSplit(it->second.dump());
        it = held.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Answers held and not yet released.
  std::size_t heldCount() const { return held.size(); }

  // The request types the server received, in order.
  std::vector<int> requestTypes() const {
    std::vector<int> out;
    if (!server) return out;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && !f.empty() && f[0].is_number_integer()) out.push_back(f[0].get<int>());
    return out;
  }
  // The frames the server received of a type (and its sub-type third, when given), in order.
  std::vector<Json> framesOf(int mt, std::optional<int> smt = std::nullopt) const {
    std::vector<Json> out;
    if (!server) return out;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && !f.empty() && f[0] == mt && (!smt || (f.size() > 2 && f[2] == *smt)))
        out.push_back(f);
    return out;
  }
  // Polls the network in frames of 0.05 s for `seconds` of virtual time.
  void pump(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      app.advance(0.05);
      test_support::pollFor(std::chrono::milliseconds(2));
    }
  }
  // Frames until the server has received requests of every type of `types` (as often
  // as listed), then a little longer so that their answers are in.
  // `still`: the virtual clock stands meanwhile (nothing timed runs, only the network).
  bool waitForRequests(const std::vector<int>& types, bool still = false) {
    auto arrived = [&] {
      auto got = requestTypes();
      for (int t : types)
        if (std::count(types.begin(), types.end(), t) > std::count(got.begin(), got.end(), t))
          return false;
      return true;
    };
    if (still) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!arrived() && std::chrono::steady_clock::now() < until) {
        app.advance(0);
        test_support::pollFor(std::chrono::milliseconds(1));
      }
      app.advance(0);
      return arrived();
    }
    bool done = runUntil([&] {
      auto got = requestTypes();
      for (int t : types)
        if (std::count(types.begin(), types.end(), t) > std::count(got.begin(), got.end(), t))
          return false;
      return true;
    });
    for (int i = 0; i < 10; ++i) {
      app.advance(0);
      test_support::pollFor(std::chrono::milliseconds(3));
    }
    return done;
  }

  std::vector<Event> events;
  std::vector<std::string> log;
  std::map<int, Json> replies;
  using ReplyKey = std::pair<int, std::optional<int>>;
  std::map<ReplyKey, std::deque<Json>> scripted;
  std::set<ReplyKey> holding;
  std::vector<std::pair<ReplyKey, Json>> held;
  std::unique_ptr<TestServer> server;
  std::shared_ptr<common_tools::FixedClock> clock_;
  std::shared_ptr<common_tools::DeviceClock> oldClock_;
};

}  // namespace hall_fixture
