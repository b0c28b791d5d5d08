#pragma once

// The recruiting draw, the mysterious shop and forage farming in a headless hall: the hall of
// tests/shell/hall_fixture.h with this folder's screens registered, every module of the three
// at its start, and helpers that script the login checks' answers, tick the server clock and
// reach what the screens show.

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "activities/activities_modules.h"
#include "activities/farming_ui.h"
#include "activities/sgml_ui.h"
#include "activities/smsd_ui.h"
#include "data/local_data.h"
#include "engine/input.h"
#include "engine/layout_reader.h"
#include "modules/farming_data.h"
#include "modules/sgml_data.h"
#include "shell/hall_fixture.h"

namespace draw_shop_farm_fixture {

using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

// The hall's fixed clock in the server's time text, `seconds` from now.
inline std::string isoIn(std::int64_t seconds) {
  std::int64_t at = hall_fixture::kNow + seconds;
  char text[32];
  std::time_t t = static_cast<std::time_t>(at);
  std::tm utc{};
  gmtime_r(&t, &utc);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
  return text;
}

inline void resetDrawShopFarm() {
  sgml_ui::testing::reset();
  smsd_ui::testing::reset();
  farming_ui::testing::reset();
  sgml_data::testing::reset();
  farming_data::testing::reset();
}

class DrawShopFarmTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    resetDrawShopFarm();
    activities_modules::load();
  }
  void TearDown() override {
    resetDrawShopFarm();
    HallTest::TearDown();
  }

  // The login checks' answers: the draw's state, the shop's stock, the plots.
  void scriptLoginChecks(Json draw, Json stock, Json plots) {
    script(82, sgml_data::Sub.QueryState, std::move(draw));
    script(36, std::move(stock));
    script(38, farming_data::Sub.QueryState, std::move(plots));
  }
  // A player past the tutorial enters the hall (its login checks ask the scripted server)
  // and the answers come. The server second stands from then on: the tests tick it.
  std::shared_ptr<data_manager::CUser> enterAs(Json data = Json::object()) {
    enter(std::move(data));
    game_tools::stopTimer();
    pump(0.3);
    return getCurrentUserData();
  }
  void open(int screen) {
    send(MT::UI_CHANGE, screen);
    app.advance(0);
  }
  // `n` ticks of the server clock, each as SYS_TIMER carries it.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      send(MT::SYS_TIMER, game_tools::getServerTimeS().value_or(hall_fixture::kNow));
      app.advance(0);
    }
  }
  // The number of LOGIN_CHECK_NEW for a screen.
  std::size_t redDots(int screen) const {
    std::size_t n = 0;
    for (int id : ids(std::string(MT::LOGIN_CHECK_NEW))) n += id == screen;
    return n;
  }
  static engine::WidgetPtr named(const engine::NodePtr& root, const std::string& name) {
    return std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(root.get(), name));
  }
  // A logout with the screen open: whether a listener of the logout that came after the
  // screen's still hears it.
  bool logoutReachesALaterListener() {
    bool heard = false;
    const common::ListenerId later(this, "later");
    gUIEventMgr().addListener(MT::LOGOUT, later, [&](const common::EventArgs&) { heard = true; });
    send(MT::LOGOUT);
    gUIEventMgr().removeListener(MT::LOGOUT, later);
    return heard;
  }
  static void noConfirmations() {
    local_data::setEnabledByName(local_data::ST.XIAOFEI_SGML, local_data::kOff);
    local_data::setEnabledByName(local_data::ST.XIAOFEI_SMSD_REF, local_data::kOff);
  }
  // `n` general card texts for login data.
  static Json generals(int n) {
    Json js = Json::array();
    for (int i = 1; i <= n; ++i)
      js.push_back(user_fixtures::text(user_fixtures::jiangRecord(100 + i, i <= 4 ? i : 0)));
    return js;
  }
  // A player record for login data with currencies.
  static Json account(double money, double ingot, Json more = Json::object()) {
    Json data = more;
    data["b"]["money"] = money;
    data["b"]["ingot"] = ingot;
    return data;
  }
};

}  // namespace draw_shop_farm_fixture
