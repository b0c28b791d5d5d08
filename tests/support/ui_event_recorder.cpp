/*
 * Listens to each name in event::messageTypes(), records what arrives and answers some events by
 * changing layers, flags or the current screen. listen() wraps each answer so that the event is in
 * `events` before the answer runs; an event sent by an answer is therefore recorded after its
 * cause. The listeners capture `this`, so the destructor removes them.
 */
#include "support/ui_event_recorder.h"

#include "common/event.h"
#include "common/global.h"
#include "engine/widget.h"

namespace test_support {

namespace MT = event::MessageType;

engine::NodePtr nodeArg(const common::EventArgs& args, std::size_t i) {
  if (auto p = args.tryGet<engine::NodePtr>(i)) return *p;
  // A widget pointer is looked up as its own type and converted to a node pointer on return.
  if (auto p = args.tryGet<engine::WidgetPtr>(i)) return *p;
  return nullptr;
}

UIEventRecorder::UIEventRecorder()
    : uiLayer(engine::Node::create()),
      frameLayer(engine::Node::create()),
      tipsLayer(engine::Node::create()) {
  event::setUILayer(uiLayer);
  for (auto name : event::messageTypes()) {
    if (name == MT::UI_CHANGE) {
      listen(name, [this](const common::EventArgs& a) {
        if (!a.has(0)) return;
        long long id = a.get<long long>(0);
        // Asking for the current screen again is recorded but not answered: two UI_CHANGE events
        // with id 3 build the screen once and send one UI_CHANGE_OVER.
        if (currentScreen == id) return;
        // Set before the builder runs, so a UI_CHANGE with the same id sent from inside it stops
        // at the check above.
        currentScreen = id;
        if (buildScreen) buildScreen(id, a);
        gUIEventMgr().dispatchEvent(MT::UI_CHANGE_OVER, id);
        global::setTouchEnabled(true);
      });
    } else if (name == MT::SHOW_MODEWIN) {
      // The presence of a second argument decides, not its value: without one the node gets z
      // order 10, with one it keeps its own.
      listen(name, [this](const common::EventArgs& a) { showOn(uiLayer, a, !a.has(1)); });
    } else if (name == MT::SHOW_MODEWIN_FULL) {
      listen(name, [this](const common::EventArgs& a) { showOn(frameLayer, a, !a.has(1)); });
    } else if (name == MT::SHOW_TIPSLAYER) {
      listen(name, [this](const common::EventArgs& a) { showOn(tipsLayer, a, false); });
    } else if (name == MT::BATTLE_RETURN) {
      listen(name, [this](const common::EventArgs& a) {
        tipsLayer->removeAllChildren();
        // The screen id is optional; without it the current screen stays and only the scene change
        // is sent.
        if (a.has(0)) gUIEventMgr().dispatchEvent(MT::UI_CHANGE, a.get<long long>(0));
        gUIEventMgr().dispatchEvent(MT::SCENE_CHANGE, "hall");
      });
    } else if (name == MT::LOADING) {
      listen(name, [this](const common::EventArgs&) {
        // A repeated LOADING does not switch touch off a second time.
        if (busyShown) return;
        busyShown = true;
        global::setTouchEnabled(false);
      });
    } else if (name == MT::LOADING_COMPLETE) {
      listen(name, [this](const common::EventArgs&) {
        busyShown = false;
        global::setTouchEnabled(true);
      });
    } else if (name == MT::LOADING_TIMEOUT) {
      listen(name, [this](const common::EventArgs&) {
        busyShown = false;
        systemLines.emplace_back("服务器连接失败！");
      });
    } else if (name == MT::TOUCH_ENABLED) {
      listen(name, [this](const common::EventArgs& a) {
        // An event with a second argument sets or lifts the hold; while it is held, events without
        // one are ignored. After (false, true), a lone (true) changes nothing, and (true, false)
        // switches touch on and ends the hold.
        bool hasHold = a.has(1);
        if (touchHeld && !hasHold) return;
        touchEnabled = a.getOr<bool>(0, false);
        if (hasHold) touchHeld = a.get<bool>(1);
      });
    } else {
      listen(name);
    }
  }
}

UIEventRecorder::~UIEventRecorder() {
  gUIEventMgr().removeListenersOf(this);
  // Another recorder may have put its own layer there since, and that one must stay.
  if (event::_gLayer.lock() == uiLayer) event::_gLayer.reset();
}

void UIEventRecorder::listen(std::string_view name,
                             std::function<void(const common::EventArgs&)> answer) {
  // The view may not outlive this call, but the listener does, so it keeps its own copy of the
  // name.
  std::string n(name);
  listened_.push_back(n);
  gUIEventMgr().addListener(name, common::ListenerId(this, "recorder"),
                            [this, n, answer = std::move(answer)](const common::EventArgs& a) {
                              events.push_back({n, a});
                              if (answer) answer(a);
                            });
}

void UIEventRecorder::showOn(const engine::NodePtr& layer, const common::EventArgs& args,
                             bool defaultZ) {
  engine::NodePtr node = nodeArg(args, 0);
  if (!node) return;
  // Must come before addChild(), which is given the order read back from the node.
  if (defaultZ) node->setLocalZOrder(10);
  layer->addChild(node, node->getLocalZOrder());
}

std::vector<std::string> UIEventRecorder::names() const {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.name);
  return out;
}

std::size_t UIEventRecorder::count(const std::string& name) const {
  std::size_t n = 0;
  for (const auto& e : events) n += e.name == name;
  return n;
}

const UIEventRecorder::Event* UIEventRecorder::last(const std::string& name) const {
  // The pointer leads into `events`, so it holds only until the next event is recorded or clear()
  // is called.
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

}  // namespace test_support
