#pragma once

// A running scene with a walk's panel on it, as the guided walks lay theirs: a touch group
// holding one full-screen, touch-enabled panel that counts the taps it takes. The virtual clock
// starts at 0; the catalogue's image sizes stand in for the art; the overlay of the module is
// forgotten after each test.

#include <gtest/gtest.h>

#include <memory>

#include "config/res_config.h"
#include "config/static_data.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"
#include "tutorial/zhezhao.h"

namespace guide_fixture {

using TouchType = engine::Widget::TouchEventType;

// A full-screen panel that counts the touch-ups it takes.
inline std::shared_ptr<engine::Layout> countingPanel(int& taps) {
  auto panel = engine::Layout::create();
  panel->setContentSize({720, 1280});
  panel->setTouchEnabled(true);
  panel->addTouchEventListener([&taps](const engine::WidgetPtr&, TouchType type) {
    if (type == TouchType::ENDED) ++taps;
  });
  return panel;
}

class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TouchDispatcher::instance().reset();
    engine::TouchDispatcher::instance().install();
    static_data::load();
    res_config::bindAssetSizes();
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    layer = engine::TouchGroup::create();
    panel = countingPanel(panelTaps);
    layer->addWidget(panel);
    scene->addChild(layer, 10);
    app.advance(0);
  }
  void TearDown() override {
    zhezhao::clearAll();
    engine::TouchDispatcher::instance().reset();
  }

 public:
  // `seconds` of the game clock, every due action end on its own frame.
  void run(double seconds) { app.runFor(seconds); }
  void tap(engine::Vec2 p) {
    engine::touch_test::tap(p);
    app.advance(0);
  }

  engine::Headless app;
  engine::ScenePtr scene;
  std::shared_ptr<engine::TouchGroup> layer;
  std::shared_ptr<engine::Layout> panel;
  int panelTaps = 0;
};

}  // namespace guide_fixture
