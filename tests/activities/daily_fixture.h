#pragma once

// The task, activeness, mail and chat screens in a headless hall: the hall of
// tests/shell/hall_fixture.h with the folder's screens registered, the module channel bound
// to the player before the hall's login checks run (as a login binds it), the server's
// pushes reaching the player model, and helpers to tap, type and read what the screens show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/activities_modules.h"
#include "activities/uChat.h"
#include "activities/uHuoyue.h"
#include "activities/uMail.h"
#include "activities/uTask.h"
#include "config/exp_config.h"
#include "engine/input.h"
#include "engine/text_field.h"
#include "modules/activeness_data.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "shell/hall_fixture.h"

namespace daily_fixture {

using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

inline void resetDaily() {
  uTask::testing::reset();
  uHuoyue::testing::reset();
  uMail::testing::reset();
  uChat::testing::reset();
  mods_data::channel().resetForTesting();
  activeness_data::testing::reset();
}

class DailyTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    resetDaily();
    activities_modules::load();
    mod_services::load();
    data_manager::load();  // the server's pushes reach the player model
  }
  void TearDown() override {
    resetDaily();
    HallTest::TearDown();
  }

  // A player past the tutorial enters the hall, the module channel bound first. The login
  // checks' requests go out unanswered (nothing is scripted yet), so a test's replies are its
  // own screen's.
  std::shared_ptr<data_manager::CUser> enterAs(Json data = Json::object()) {
    // A second entry in one test is another login: the one before logs out first.
    if (data_manager::gCurrentUser) send(MT::LOGOUT);
    auto user = player(std::move(data));
    mods_data::init(user);
    hall::initGame();
    app.advance(0);
    // The server second stands unless a test moves it.
    game_tools::stopTimer();
    // The login checks' own questions (mails, workers, the main-line task, activeness) are in
    // before the test's begin.
    EXPECT_TRUE(waitForRequests({56, 68, 54, 1001}));
    server->clearFrames();
    return user;
  }
  // Login data of a player at `level`.
  static Json atLevel(int level, Json data = Json::object()) {
    data["b"]["exp"] = exp_config::getLevelThreshold(level);
    return data;
  }
  void open(int screen) {
    send(MT::UI_CHANGE, screen);
    app.advance(0);
  }
  // A tap on the middle of a widget, once a pop-up's opening (which holds touch) is over.
  void tapMid(const engine::WidgetPtr& w) {
    app.advance(0.25);
    ASSERT_TRUE(w);
    engine::Size s = w->getContentSize();
    auto at = w->convertToWorldSpace({s.width / 2, s.height / 2});
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
  }
  // The frames the server received of a type, in order.
  std::vector<Json> framesOf(int mt) const {
    std::vector<Json> out;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && !f.empty() && f[0] == mt) out.push_back(f);
    return out;
  }
  // A push of the game server to the client.
  void push(Json record) {
    record["mt"] = 39;
    server->latest().sendJson(record);
  }
  static std::string textOf(const engine::NodePtr& root, const std::string& name) {
    auto node = root ? engine::findNodeByName(root.get(), name) : nullptr;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(node)) return t->getString();
    if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(node)) return b->getString();
    return "";
  }
  // The text of the toast now shown, "" when none.
  static std::string toast() {
    auto t = items::testing::toast();
    if (!t || !items::testing::toastShowing()) return "";
    for (const auto& s : textsUnder(t))
      if (!s.empty()) return s;
    return "";
  }
  // The names of a list's rows, in order.
  static std::vector<std::string> rowNames(const std::shared_ptr<engine::ListView>& list) {
    std::vector<std::string> out;
    if (list)
      for (const auto& row : list->getItems()) out.push_back(row->getName());
    return out;
  }
};

}  // namespace daily_fixture
