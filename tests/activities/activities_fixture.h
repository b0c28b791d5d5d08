#pragma once

// The hall of a logged-in player with the activities' screens registered and their state back
// at its start, against the scripted game server. The hub's login check is not installed: a
// test that wants it calls huodong_config::loginCheckAll() or installs it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "activities/activities_modules.h"
#include "activities/duihuan_ui.h"
#include "activities/huodong_config.h"
#include "activities/huodong_entry.h"
#include "activities/uHuodong.h"
#include "activities/uSign.h"
#include "engine/image_view.h"
#include "engine/input.h"
#include "engine/layout_reader.h"
#include "modules/acts_data.h"
#include "shell/hall_fixture.h"
#include "widgets/border.h"

namespace activities_fixture {

using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

inline constexpr int kGrow = 2002;
inline constexpr int kMeals = 2003;

// A local moment (UTC+8, the fixture's zone) as a server second.
inline std::int64_t at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return common_tools::deviceClock().fromLocal({y, mo, d, h, mi, s});
}

class ActivitiesTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    acts_data::channel().resetForTesting();
    acts_data::load();
    huodong_config::testing::reset();
    huodong_entry::testing::reset();
    activities_modules::load();
    screen_registry::setHubLoginCheck({});
  }
  void TearDown() override {
    duihuan_ui::release();
    huodong_config::testing::reset();
    huodong_entry::testing::reset();
    HallTest::TearDown();
    acts_data::channel().resetForTesting();
  }

  // The server clock at a local moment; the device clock follows.
  void setNow(std::int64_t second) {
    clock_->setNow(second);
    game_tools::setServerTime(common_tools::epochToDbTime(second));
  }

  // A player past the tutorial, signed in today, enters the hall.
  void enterHall(Json b = Json::object()) {
    if (!b.contains("exp")) b["exp"] = 0;
    enter({{"b", b}, {"o", {{"nb", -1}, {"last_sign", hall_fixture::kToday}}}});
    acts_data::init(getCurrentUserData());
    events.clear();
  }

  void openHub() {
    send(MT::UI_CHANGE, UIID.huodong);
    app.advance(0);
  }
  // The network turns (the virtual clock standing) until `done` holds, at most 10 s of wall
  // time.
  bool until(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app.advance(0);
      test_support::pollFor(std::chrono::milliseconds(1));
    }
    app.advance(0);
    return true;
  }
  // The network turns a while (the virtual clock standing): what was sent has been answered
  // when the answer was going to come.
  void settle() {
    for (int i = 0; i < 40; ++i) {
      app.advance(0);
      test_support::pollFor(std::chrono::milliseconds(3));
    }
  }
  std::size_t tileCount() const { return tiles().size(); }

  static std::vector<engine::WidgetPtr> tiles() {
    auto list = uHuodong::testing::list();
    return list ? list->getItems() : std::vector<engine::WidgetPtr>{};
  }
  // The art of a tile (its picture's path), empty without one.
  static std::string artOf(const engine::WidgetPtr& tile) {
    auto art = tile ? std::dynamic_pointer_cast<engine::ImageView>(
                          tile->getChildByName(huodong_entry::kArt))
                    : nullptr;
    return art ? art->getTextureName() : "";
  }
  // The hub's tiles by the RES key of their art, in list order.
  static std::vector<std::string> tileKeys() {
    std::vector<std::string> out;
    for (const auto& t : tiles()) {
      std::string art = artOf(t);
      std::string key = "?";
      for (const auto& [k, path] : huodong_config::RES)
        if (path == art) key = k;
      out.push_back(key);
    }
    return out;
  }
  static std::string textOf(const engine::WidgetPtr& tile, const char* part) {
    auto t = std::dynamic_pointer_cast<engine::Layout>(tile);
    return t ? huodong_entry::textOf(*t, part) : "";
  }
  static bool has(const engine::WidgetPtr& tile, const char* part) {
    auto t = std::dynamic_pointer_cast<engine::Layout>(tile);
    return t && huodong_entry::has(*t, part);
  }

  // The toast's text now, empty when none shows.
  static std::string toastText() {
    if (!items::testing::toastShowing()) return "";
    auto texts = textsUnder(items::testing::toast());
    return texts.empty() ? "" : texts.front();
  }

  // The requests of the activity channel's `mt` received, as their sub-types, in order.
  std::vector<int> subTypes(int mt) const {
    std::vector<int> out;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && f.size() > 2 && f[0] == mt && f[2].is_number_integer())
        out.push_back(f[2].get<int>());
    return out;
  }
  std::size_t countOf(int mt) const {
    auto t = requestTypes();
    return static_cast<std::size_t>(std::count(t.begin(), t.end(), mt));
  }
  // The growth states reply of a kind.
  static Json states(std::vector<std::pair<int, double>> rows) {
    Json s = Json::array();
    for (auto [state, amount] : rows) s.push_back(Json::array({state, amount}));
    return {{"states", s}};
  }

  // A touch on a widget's centre through the touch dispatcher, phase by phase.
  void press(const engine::WidgetPtr& w) {
    auto p = w->getWorldPosition();
    engine::injectTouch(engine::TouchPhase::Began, 0, p.x, p.y);
    app.advance(0.02);
  }
  void lift(const engine::WidgetPtr& w) {
    auto p = w->getWorldPosition();
    engine::injectTouch(engine::TouchPhase::Ended, 0, p.x, p.y);
    app.advance(0.02);
  }

  std::string borderTitle() const {
    auto b = border::current();
    auto title = b ? engine::findWidgetOrNull<engine::ImageView>(b.get(), "img_title") : nullptr;
    return title ? title->getTextureName() : "";
  }
};

}  // namespace activities_fixture
