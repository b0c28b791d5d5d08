/*
 * Covers the table of UI event names, the touch phase numbers, the binding of touch callbacks to
 * widgets by name, and the clearing of the UI bus. The binding tests share a fixture that builds a
 * small node tree and registers its root as the UI layer. That layer and the UI bus are global
 * state, so each test that touches them cleans up after itself.
 */
#include "common/event.h"

#include <gtest/gtest.h>

#include <set>

#include "common/global.h"
#include "engine/error_hook.h"
#include "engine/widget.h"

namespace {

namespace MT = event::MessageType;

TEST(MessageType, SixtyEightNamesEachItsOwnValue) {
  const auto& names = event::messageTypes();
  EXPECT_EQ(names.size(), 68u);
  // The set drops duplicates, so an equal size proves that no two names have the same text.
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 68u);
  EXPECT_EQ(MT::UI_CHANGE, "UI_CHANGE");
  EXPECT_EQ(MT::SHOW_MODEWIN_FULL, "SHOW_MODEWIN_FULL");
  EXPECT_EQ(event::messageType("USER_LV_5"), std::optional<std::string_view>("USER_LV_5"));
  EXPECT_FALSE(event::messageType("NOT_AN_EVENT"));  // no value, no error
  // The lookup is case-sensitive.
  EXPECT_FALSE(event::messageType("ui_change"));
}

TEST(EventType, TouchPhasesMatchTheWidgets) {
  using T = engine::Widget::TouchEventType;
  EXPECT_EQ(event::EventType::began, 0);
  EXPECT_EQ(event::EventType::move, 1);
  EXPECT_EQ(event::EventType::up, 2);
  EXPECT_EQ(event::EventType::cancel, 3);
  EXPECT_EQ(event::phase(T::BEGAN), event::EventType::began);
  EXPECT_EQ(event::phase(T::CANCELED), event::EventType::cancel);
}

class AddEventListener : public ::testing::Test {
 protected:
  // Two widgets share the name "btn_ok", one directly under the layer and one inside the panel, so
  // a test can tell a search of the whole layer from one limited to the panel.
  void SetUp() override {
    layer = engine::Node::create();
    panel = engine::Node::create();
    inLayer = engine::Widget::create();
    inLayer->setName("btn_ok");
    inPanel = engine::Widget::create();
    inPanel->setName("btn_ok");
    layer->addChild(panel);
    panel->addChild(inPanel);
    layer->addChild(inLayer);
    event::setUILayer(layer);
  }
  // The layer reference is global and would otherwise carry over into later tests.
  void TearDown() override { event::_gLayer.reset(); }
  engine::NodePtr layer, panel;
  engine::WidgetPtr inLayer, inPanel;
};

TEST_F(AddEventListener, LooksUpInTheUILayerWithoutAParentElseOnlyInTheParent) {
  auto other = engine::Node::create();
  auto onlyHere = engine::Widget::create();
  onlyHere->setName("btn_close");
  other->addChild(onlyHere);

  std::vector<int> phases;
  auto cb = [&](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
    phases.push_back(event::phase(t));
  };
  auto got = event::addEventListener("btn_close", cb, other);
  EXPECT_EQ(got, onlyHere);
  EXPECT_TRUE(onlyHere->hasTouchEventListener());
  // Not in the UI layer: a parent limits the search to itself.
  EXPECT_THROW(event::addEventListener("btn_close", cb), engine::Error);
  // The reverse case: "btn_ok" is in the UI layer, but a search within a given parent does not
  // fall back to it.
  EXPECT_THROW(event::addEventListener("btn_ok", cb, other), engine::Error);

  auto inUi = event::addEventListener("btn_ok", cb);
  // Both widgets match, and which one is found first is left open; passing the panel settles it.
  EXPECT_TRUE(inUi == inLayer || inUi == inPanel);
  EXPECT_EQ(event::addEventListener("btn_ok", cb, panel), inPanel);
}

TEST_F(AddEventListener, NoUILayerIsAClearError) {
  event::_gLayer.reset();
  try {
    event::addEventListener("btn_ok", nullptr);
    FAIL();
  } catch (const engine::Error& e) {
    // The error has to name the widget that was asked for, so that the failing call can be found.
    EXPECT_NE(std::string(e.what()).find("btn_ok"), std::string::npos);
  }
}

TEST_F(AddEventListener, TheUILayerIsHeldWeakly) {
  std::weak_ptr<engine::Node> w = layer;
  layer.reset();
  panel.reset();
  // The fixture's handles were the last owners. Had the global reference owned the node too, it
  // would still be alive here.
  EXPECT_TRUE(w.expired());
  EXPECT_FALSE(event::_gLayer.alive());
}

TEST(RemoveAllListener, EmptiesEveryUIEventName) {
  int calls = 0;
  int owner = 0;
  gUIEventMgr().addListener(MT::SYS_TIMER, &owner, [&](const common::EventArgs&) { ++calls; });
  gUIEventMgr().addListener(MT::LOGOUT, &owner, [&](const common::EventArgs&) { ++calls; });
  gUIEventMgr().addListener("custom", &owner, [&](const common::EventArgs&) { ++calls; });
  event::removeAllListener();
  gUIEventMgr().dispatchEvent(MT::SYS_TIMER, 5);
  gUIEventMgr().dispatchEvent(MT::LOGOUT);
  EXPECT_EQ(calls, 0);
  gUIEventMgr().dispatchEvent("custom");  // not a UI event name: kept
  EXPECT_EQ(calls, 1);
  // The "custom" listener survived the clearing and refers to locals of this test, so it must
  // leave the shared bus before they go out of scope.
  gUIEventMgr().removeListenersOf(&owner);
}

}  // namespace
