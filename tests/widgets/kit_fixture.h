#pragma once

// A headless hall for the UI kit's tests: a running scene holding the recording stand-in's
// three layers (UI, frame, tips), whose touch switch follows the stand-in's touch lock the way
// the hall's touch mask does; the virtual clock, a fixed device clock, captured log lines, and
// the kit's state emptied before and after each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/texture.h"
#include "engine/touch_dispatcher.h"
#include "support/ui_event_recorder.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"

namespace kit_test {

namespace MT = event::MessageType;

// A running scene holding the stand-in hall's three layers in their order.
inline engine::ScenePtr mountHall(test_support::UIEventRecorder& hall) {
  engine::TouchDispatcher::instance().reset();
  engine::TouchDispatcher::instance().install();
  auto scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  scene->addChild(hall.uiLayer, 0);
  scene->addChild(hall.frameLayer, 1);
  scene->addChild(hall.tipsLayer, 2);
  return scene;
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = mountHall(hall_);
    // The hall's touch mask: while touch is locked nothing on the screen takes a touch.
    gUIEventMgr().addListener(
        MT::TOUCH_ENABLED, common::ListenerId(this, "mask"), [this](const common::EventArgs&) {
          engine::TouchDispatcher::instance().setNodeTouchEnabled(scene_.get(), hall_.touchEnabled);
        });
    clock_ = std::make_shared<common_tools::FixedClock>(kStart, 8 * 3600);
    oldClock_ = common_tools::setDeviceClock(clock_);
    logger::addMedium([this](const std::string& line) { log_.push_back(line); });
    // Missing pictures are drawn as placeholders of their real sizes; the shared UI sheet is
    // loaded as the hall loads it when it builds the game scene.
    res_config::bindAssetSizes();
    res_config::loadSpriteFrameCache();
    resetKit();
    items::load();
  }

  void TearDown() override {
    resetKit();
    gUIEventMgr().removeListenersOf(this);
    logger::testing::clearMedia();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    common_tools::setDeviceClock(oldClock_);
    engine::TouchDispatcher::instance().reset();
  }

  static void resetKit() {
    iUImgr::testing::reset();
    game_tools::testing::reset();
    items::reset();
    data_manager::gCurrentUser = nullptr;
  }

  // One frame of `seconds` of game time (the time scale is 1 unless a test changes it).
  void step(double seconds = 0) { app_.advance(seconds); }
  // Runs `seconds` of virtual time, every due timer and action end on its own frame.
  void run(double seconds) { app_.runFor(seconds); }

  void tap(engine::Vec2 p) {
    engine::touch_test::tap(p);
    step();
  }
  // The centre of a widget on the screen.
  static engine::Vec2 centre(const engine::Node& n) {
    engine::Size s = n.getContentSize();
    return n.convertToWorldSpace({s.width / 2, s.height / 2});
  }
  void tapOn(const engine::Node& n) { tap(centre(n)); }

  bool logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // The names of the UI events recorded, leaving out the touch switch.
  std::vector<std::string> windowEvents() const {
    std::vector<std::string> out;
    for (const auto& e : hall_.events)
      if (e.name != "TOUCH_ENABLED") out.push_back(e.name);
    return out;
  }

  // Writes the running scene as a PNG under build/pictures (or $SANGUO_PICTURES) and gives the
  // path. Everything it draws must be real art: a picture the kit names that the art lacks
  // (a path outside the asset manifest, a frame missing from the sheet) would show as a
  // labelled placeholder in the game.
  std::string picture(const std::string& name) {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("SANGUO_PICTURES");
    fs::path out = dir ? fs::path(dir) : fs::current_path() / "pictures";
    fs::create_directories(out);
    std::string path = (out / (name + ".png")).string();
    EXPECT_TRUE(app_.screenshot(path));
    for (const auto& c : app_.renderer().commands())
      if (c.texture && c.texture->isPlaceholder())
        ADD_FAILURE() << name << " draws a placeholder for " << c.texture->path();
    return path;
  }

  // Every text shown under `root`, depth first, with its colour.
  struct Shown {
    std::string text;
    engine::Color3B colour;
  };
  static void collect(const engine::Node& root, std::vector<Shown>& out) {
    for (const auto& c : root.getChildren()) {
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c))
        out.push_back({t->getString(), t->getTextColor().rgb()});
      if (auto b = std::dynamic_pointer_cast<engine::TextBMFont>(c))
        out.push_back({b->getString(), b->getColor()});
      collect(*c, out);
    }
  }
  static std::vector<Shown> texts(const engine::Node& root) {
    std::vector<Shown> out;
    collect(root, out);
    return out;
  }
  static const Shown* findText(const std::vector<Shown>& all, const std::string& text) {
    for (const auto& s : all)
      if (s.text == text) return &s;
    return nullptr;
  }
  // Nodes named `name` under `root`, at any depth.
  static int countNamed(const engine::Node& root, const std::string& name) {
    int n = 0;
    for (const auto& c : root.getChildren()) n += (c->getName() == name) + countNamed(*c, name);
    return n;
  }

  static constexpr std::int64_t kStart = 1435000000;  // 2015-06-22 19:06:40 UTC

  engine::Headless app_;
  test_support::UIEventRecorder hall_;
  engine::ScenePtr scene_;
  std::shared_ptr<common_tools::FixedClock> clock_;
  std::shared_ptr<common_tools::DeviceClock> oldClock_;
  std::vector<std::string> log_;
};

}  // namespace kit_test
