#pragma once

// The headless hall with the army folder's screens loaded, a player with cards, and the small
// helpers the camp, card detail and editor tests share: taps on a widget's centre, long
// presses, the shown texts under a widget, and cards looked up by id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "army/army_modules.h"
#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "config/exp_config.h"
#include "data/fixtures/user_fixtures.h"
#include "data/local_data.h"
#include "engine/check_box.h"
#include "engine/input.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "shell/hall_fixture.h"

namespace army_fixture {

namespace MT = event::MessageType;
using common_tools::Json;
using game_config::BingPtr;
using game_config::CardPtr;
using game_config::JiangPtr;
using res_config::UIID;
using user_fixtures::bingRecord;
using user_fixtures::jiangRecord;

// A lord's experience for a level (the thresholds of the experience table).
long long expForLevel(int level);

class ArmyTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    army_modules::load();
  }
  void TearDown() override {
    mBingJiang::testing::reset();
    mZhenxing::testing::reset();
    uTent::release();
    HallTest::TearDown();
  }

  // A player past the tutorial with these cards (records) enters the hall; `more` adds login
  // data (props, the basic record...).
  std::shared_ptr<data_manager::CUser> enterWith(const std::vector<Json>& bings,
                                                 const std::vector<Json>& jiangs,
                                                 Json more = Json::object()) {
    Json data = std::move(more);
    data["bs"] = Json::array();
    for (const auto& b : bings) data["bs"].push_back(b);
    data["js"] = Json::array();
    for (const auto& j : jiangs) data["js"].push_back(j);
    if (!data.contains("b")) data["b"] = Json::object();
    if (!data["b"].contains("money")) data["b"]["money"] = 100000;
    enter(data);
    return getCurrentUserData();
  }

  BingPtr bing(long long id) { return getCurrentUserData()->bings->at(id); }
  JiangPtr jiang(long long id) { return getCurrentUserData()->jiangs->at(id); }

  // A tap on the middle of the widget as the player sees it.
  void tapOn(const engine::WidgetPtr& w) {
    ASSERT_TRUE(w);
    auto at = centre(*w);
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
  }
  // Held for `seconds` before it is let go.
  void holdOn(const engine::WidgetPtr& w, double seconds = 0.9) {
    ASSERT_TRUE(w);
    auto at = centre(*w);
    engine::injectTouch(engine::TouchPhase::Began, 0, at.x, at.y);
    app.advance(0.02);
    app.advance(seconds);
    engine::injectTouch(engine::TouchPhase::Ended, 0, at.x, at.y);
    app.advance(0.02);
  }
  static engine::Vec2 centre(const engine::Widget& w) {
    engine::Size s = w.getContentSize();
    return w.convertToWorldSpace({s.width / 2, s.height / 2});
  }

  template <class T = engine::Widget>
  static std::shared_ptr<T> find(const engine::NodePtr& root, const std::string& name) {
    return root ? std::dynamic_pointer_cast<T>(engine::findNodeByName(root.get(), name)) : nullptr;
  }

  // Cell n (from 1) of a lazy grid of `perRow` cells a row, scrolled to the top of the view
  // first, so that its row is built and wholly shown.
  engine::WidgetPtr cellOf(const std::shared_ptr<engine::ListView>& list, int n, int perRow = 2) {
    if (!list || list->getItemCount() == 0) return nullptr;
    float row = list->getItem(0)->getContentSize().height + list->getItemsMargin();
    float inner = list->getInnerContainerSize().height, view = list->getContentSize().height;
    if (inner > view)
      list->scrollToPercentVertical(
          std::min(100.0f, static_cast<float>((n - 1) / perRow) * row / (inner - view) * 100), 0);
    app.advance(0.02);
    app.advance(0.02);
    return find(list, "cell" + std::to_string(n));
  }

  // Requests of a message type the server received, and the last of them.
  std::size_t sent(int mt) {
    auto t = requestTypes();
    return static_cast<std::size_t>(std::count(t.begin(), t.end(), mt));
  }
  Json lastFrame(int mt) {
    Json out;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && !f.empty() && f[0] == mt) out = f;
    return out;
  }

  // The message box on the frame layer: OK or cancel.
  void answer(bool ok) {
    app.runFor(0.25);  // the box's opening animation holds touch
    auto box = find(hall::frameLayer(), ok ? "btn_ok" : "btn_cancel");
    ASSERT_TRUE(box) << "no message box";
    tapOn(box);
    app.advance(0.2);
  }
  bool boxShows(const std::string& text) { return shows(hall::frameLayer(), text); }

  // The PNG of the running scene, for a look while writing a test: in the test's own folder, so
  // two runs on one machine never write the same file. Gives the file's path.
  std::string shot(const std::string& name) {
    const std::string path = dir.file("army_" + name + ".png");
    app.screenshot(path);
    return path;
  }
};

inline long long expForLevel(int level) {
  return static_cast<long long>(exp_config::getLevelThreshold(level));
}

}  // namespace army_fixture
