#pragma once

// The bag, the store, the tavern and the recharge screen in a headless hall: the hall of
// tests/shell/hall_fixture.h with the army's screens registered, the module channel bound to
// the player who enters (the VIP shop's counts and the points list go through it), and a few
// helpers to reach what those screens show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "army/army_modules.h"
#include "army/mPay.h"
#include "army/uBag.h"
#include "army/uHotel.h"
#include "army/uStore.h"
#include "data/local_data.h"
#include "engine/input.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "modules/vipshop_data.h"
#include "shell/hall_fixture.h"

namespace shops_fixture {

using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

inline void resetShops() {
  uBag::testing::reset();
  uStore::testing::reset();
  uHotel::testing::reset();
  mPay::testing::reset();
  mods_data::channel().resetForTesting();
  vipshop_data::testing::reset();
}

class ShopsTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    resetShops();
    army_modules::load();
    mod_services::load();
    data_manager::load();  // the server's pushes reach the player model
  }
  void TearDown() override {
    resetShops();
    HallTest::TearDown();
  }

  // A player past the tutorial enters the hall, bound to the module channel as a login
  // binds it.
  std::shared_ptr<data_manager::CUser> enterAs(Json data = Json::object()) {
    enter(std::move(data));
    // The server second stands unless a test moves it: the frame's tick would move it with
    // every second the test's frames take, and tick the tavern's labels on its own.
    game_tools::stopTimer();
    auto user = getCurrentUserData();
    mods_data::init(user);
    return user;
  }
  void open(int screen, int arg = 0) {
    if (arg) {
      send(MT::UI_CHANGE, screen, arg);
    } else {
      send(MT::UI_CHANGE, screen);
    }
    app.advance(0);
  }
  // Opens the recharge screen and waits for its opening animation (touch is held meanwhile).
  void openPay(int tab) {
    send(MT::OPEN_MODULE, UIID.pay, tab);
    app.advance(0.3);
  }
  // A tap on a widget that opens a pop-up, then the pop-up's opening animation.
  void tapAndSettle(const engine::WidgetPtr& w) {
    tapMid(w);
    app.advance(0.3);
  }
  // A finger dragged up over a list, so that its lower rows scroll into view (and are built).
  void dragUp(const engine::WidgetPtr& list, float distance) {
    app.advance(0.1);  // a lazy grid listens from 0.05 s after its fill
    engine::Size s = list->getContentSize();
    auto from = list->convertToWorldSpace({s.width / 2, s.height * 0.2f});
    engine::injectTouch(engine::TouchPhase::Began, 0, from.x, from.y);
    app.advance(0.02);
    for (int i = 1; i <= 10; ++i) {
      engine::injectTouch(engine::TouchPhase::Moved, 0, from.x, from.y + distance * i / 10);
      app.advance(0.02);
    }
    engine::injectTouch(engine::TouchPhase::Ended, 0, from.x, from.y + distance);
    app.advance(1);
  }
  // The text of a named label under `root`, "" when there is none.
  static std::string textOf(const engine::NodePtr& root, const std::string& name) {
    auto node = root ? engine::findNodeByName(root.get(), name) : nullptr;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(node)) return t->getString();
    if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(node)) return b->getString();
    return "";
  }
  // Spending confirmations off, so that a purchase goes at once.
  static void noConfirmations() {
    local_data::setEnabledByName(local_data::ST.XIAOFEI_BUY1, local_data::kOff);
    local_data::setEnabledByName(local_data::ST.XIAOFEI_BUY2, local_data::kOff);
  }
  // A push of the game server to the client.
  void push(Json record) {
    record["mt"] = 39;
    server->latest().sendJson(record);
  }

  // An item of the player's bag record: {"ps": {pid: count}}.
  static Json props(std::initializer_list<std::pair<int, int>> items) {
    Json ps = Json::object();
    for (const auto& [pid, count] : items) ps[std::to_string(pid)] = count;
    return ps;
  }
};

}  // namespace shops_fixture
