/*
 * Checks the recorder that stands at the receiving end of the UI event bus. Events sent through
 * gUIEventMgr() or the global helpers reach it while it lives, and it keeps their names and
 * arguments and updates its layers and its busy and touch flags. Each test makes its own recorder
 * before dispatching, and the last one checks that destroying it takes its UI_CHANGE listener off
 * the shared bus.
 */
#include "support/ui_event_recorder.h"

#include <gtest/gtest.h>

#include "common/event.h"
#include "common/global.h"

namespace {

namespace UiMT = event::MessageType;

TEST(UIEventRecorder, RecordsAndSwitchesScreensOnce) {
  test_support::UIEventRecorder hall;
  std::vector<long long> built;
  hall.buildScreen = [&](long long id, const common::EventArgs&) { built.push_back(id); };
  gUIEventMgr().dispatchEvent(UiMT::UI_CHANGE, 3, 2);
  gUIEventMgr().dispatchEvent(UiMT::UI_CHANGE, 3);  // already showing: nothing
  EXPECT_EQ(built, std::vector<long long>{3});
  // The second UI_CHANGE is still recorded although it builds nothing, so the list ends with it
  // and the count is 2 while built holds a single 3.
  EXPECT_EQ(hall.names(), (std::vector<std::string>{"UI_CHANGE", "UI_CHANGE_OVER", "TOUCH_ENABLED",
                                                    "UI_CHANGE"}));
  EXPECT_EQ(hall.last("UI_CHANGE_OVER")->args.get<int>(0), 3);
  EXPECT_EQ(hall.count("UI_CHANGE"), 2u);
}

TEST(UIEventRecorder, WindowsGoOnTheirLayers) {
  test_support::UIEventRecorder hall;
  auto win = engine::Node::create();
  win->setLocalZOrder(3);
  gUIEventMgr().dispatchEvent(UiMT::SHOW_MODEWIN, win);
  EXPECT_EQ(win->getParent(), hall.uiLayer.get());
  // No order came with the event, so the node's own 3 gives way to 10.
  EXPECT_EQ(win->getLocalZOrder(), 10);

  auto full = engine::Node::create();
  full->setLocalZOrder(3);
  gUIEventMgr().dispatchEvent(UiMT::SHOW_MODEWIN_FULL, full, 0);
  EXPECT_EQ(full->getParent(), hall.frameLayer.get());
  EXPECT_EQ(full->getLocalZOrder(), 3);  // an order given: the node's own stays

  auto tip = engine::Node::create();
  gUIEventMgr().dispatchEvent(UiMT::SHOW_TIPSLAYER, tip);
  EXPECT_EQ(tip->getParent(), hall.tipsLayer.get());
  gUIEventMgr().dispatchEvent(UiMT::BATTLE_RETURN);
  EXPECT_EQ(tip->getParent(), nullptr);
  EXPECT_EQ(hall.last("SCENE_CHANGE")->args.get<std::string>(0), "hall");
  EXPECT_EQ(event::_gLayer.lock(), hall.uiLayer);
}

TEST(UIEventRecorder, BusyOverlayAndTouchHold) {
  test_support::UIEventRecorder hall;
  global::loading();
  EXPECT_TRUE(hall.busyShown);
  EXPECT_FALSE(hall.touchEnabled);
  global::loadingComplete();
  EXPECT_FALSE(hall.busyShown);
  EXPECT_TRUE(hall.touchEnabled);

  global::setTouchEnabled(false, true);  // hold
  global::setTouchEnabled(true);         // ignored while held
  EXPECT_FALSE(hall.touchEnabled);
  // An explicit false as the second argument lifts the hold; the one-argument call above could
  // not.
  global::setTouchEnabled(true, false);
  EXPECT_TRUE(hall.touchEnabled);
  EXPECT_FALSE(hall.touchHeld);

  global::loading();
  // A timeout also takes the overlay down, but adds a system line for the player.
  global::loadingTimeOut();
  EXPECT_FALSE(hall.busyShown);
  EXPECT_EQ(hall.systemLines, std::vector<std::string>{"服务器连接失败！"});
}

TEST(UIEventRecorder, LeavesTheBusWhenGone) {
  { test_support::UIEventRecorder hall; }
  EXPECT_EQ(gUIEventMgr().listenerCount(UiMT::UI_CHANGE), 0u);
}

}  // namespace
