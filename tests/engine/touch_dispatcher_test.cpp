#include "engine/touch_dispatcher.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/error_hook.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/ui_layout.h"

using namespace engine;

namespace {

struct Dispatch : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  std::shared_ptr<Layer> layer = Layer::create();
  TouchDispatcher& d = TouchDispatcher::instance();
  struct Call {
    std::string phase;
    std::vector<float> triples;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  void SetUp() override {
    d.reset();
    d.install();
    Director::instance().runWithScene(scene);
    scene->addChild(layer);
  }
  void TearDown() override { d.reset(); }
  ListenerId listen() {
    return d.addMultiTouchListener(layer.get(),
                                   [this](const std::string& p, const std::vector<float>& t) {
                                     calls.push_back({p, t});
                                   });
  }
};

TEST_F(Dispatch, TwoFingerGestureReachesTheLayerListener) {
  listen();
  touch_test::multi(TouchPhase::Began, {{0, 100, 200}, {1, 300, 400}});
  touch_test::multi(TouchPhase::Moved, {{0, 110, 210}, {1, 310, 390}});
  touch_test::multi(TouchPhase::Ended, {{0, 110, 210}});
  touch_test::multi(TouchPhase::Ended, {{1, 320, 380}});
  app.advance(0);
  std::vector<Call> expected = {
      {"began", {100, 200, 0, 300, 400, 1}},
      {"moved", {110, 210, 0, 310, 390, 1}},
      {"ended", {110, 210, 0}},
      {"ended", {320, 380, 1}},
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(d.activeTouchCount(), 0u);
}

// A test of the input layer may take the sink for itself: after a reset, install() makes the
// dispatcher the sink again, whatever ran before.
TEST_F(Dispatch, AnInstallAfterAResetTakesTheInputBack) {
  int elsewhere = 0;
  setTouchSink([&](const TouchEvent&) { ++elsewhere; });
  d.reset();
  d.install();
  listen();
  touch_test::tap({100, 200});
  app.advance(0);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Dispatch, CancelsAndFingersThatArriveApart) {
  listen();
  touch_test::down({10, 20}, 3);
  touch_test::down({30, 40}, 4);
  touch_test::cancel({11, 21}, 3);
  touch_test::move({31, 41}, 4);
  app.advance(0);
  std::vector<Call> expected = {
      {"began", {10, 20, 3}},
      {"began", {30, 40, 4}},
      {"cancelled", {11, 21, 3}},
      {"moved", {31, 41, 4}},
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(Dispatch, ASwallowingPanelAboveAndTheLayerSwitch) {
  ListenerId id = listen();
  auto mask = Layout::create();
  mask->setContentSize({720, 1280});
  mask->setTouchEnabled(true);
  scene->addChild(mask, 10);
  touch_test::tap({100, 100});
  app.advance(0);
  EXPECT_TRUE(calls.empty());  // the full-screen panel swallowed it
  mask->setTouchEnabled(false);
  d.setListenerEnabled(id, false);
  touch_test::tap({100, 100});
  app.advance(0);
  EXPECT_TRUE(calls.empty());
  d.setListenerEnabled(id, true);
  d.setNodeTouchEnabled(layer.get(), false);
  touch_test::tap({100, 100});
  app.advance(0);
  EXPECT_TRUE(calls.empty());
  d.setNodeTouchEnabled(layer.get(), true);
  touch_test::tap({100, 100});
  app.advance(0);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Dispatch, SingleListenerTakesOrDeclines) {
  std::vector<std::string> log;
  TouchDispatcher::SingleTouchListener l;
  bool accept = false;
  l.began = [&](const Touch& t) {
    log.push_back("down " + std::to_string(static_cast<int>(t.location.x)));
    return accept;
  };
  l.moved = [&](const Touch&) { log.push_back("move"); };
  l.ended = [&](const Touch& t) { log.push_back("end " + std::to_string(int(t.location.x))); };
  d.addSingleTouchListener(layer.get(), l);
  touch_test::down({5, 5});
  touch_test::move({6, 6});
  touch_test::up({7, 7});
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"down 5"}));
  accept = true;
  log.clear();
  touch_test::down({5, 5});
  touch_test::move({6, 6});
  touch_test::up({7, 7});
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"down 5", "move", "end 7"}));
}

TEST_F(Dispatch, ListenersOfAReleasedLayerAreForgotten) {
  listen();
  layer->removeFromParent();
  layer.reset();
  touch_test::tap({1, 1});
  app.advance(0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, BackKeyListenerCanBeSwitchedOff) {
  int presses = 0;
  ListenerId id = d.addBackKeyListener([&] { ++presses; });
  touch_test::backKey();
  app.advance(0);
  EXPECT_EQ(presses, 1);
  d.setBackKeyListenerEnabled(id, false);
  touch_test::backKey();
  app.advance(0);
  EXPECT_EQ(presses, 1);
  d.setBackKeyListenerEnabled(id, true);
  // An owned listener dies with its owner.
  auto owner = Node::create();
  int owned = 0;
  d.addBackKeyListener([&] { ++owned; }, owner.get());
  owner.reset();
  touch_test::backKey();
  app.advance(0);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(owned, 0);
  // A throwing listener ends only itself, and the error reaches the hook.
  std::vector<std::string> errors;
  setErrorHook([&](const std::string& m, const std::string&) { errors.push_back(m); });
  d.addBackKeyListener([] { throw std::runtime_error("boom"); });
  touch_test::backKey();
  app.advance(0);
  resetErrorHook();
  EXPECT_EQ(presses, 3);
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
}

}  // namespace
