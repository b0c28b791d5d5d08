#include "engine/touch_dispatcher.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/error_hook.h"

namespace engine {

TouchDispatcher& TouchDispatcher::instance() {
  static TouchDispatcher dispatcher;
  return dispatcher;
}

void TouchDispatcher::install() {
  if (_installed) return;
  _installed = true;
  setTouchSink([this](const TouchEvent& e) { handleTouch(e); });
  setBackKeySink([this] { handleBackKey(); });
}

void TouchDispatcher::reset() {
  // Another sink may have taken the input since (a test of the input layer itself): the next
  // install() makes this dispatcher the sink again.
  _installed = false;
  _listeners.clear();
  _disabledNodes.clear();
  _backKeys.clear();
  _touches.clear();
}

ListenerId TouchDispatcher::addMultiTouchListener(Node* layer, MultiTouchCallback callback) {
  install();
  auto l = std::make_unique<Listener>();
  l->id = _nextId++;
  l->node = layer ? layer->weak_from_this() : std::weak_ptr<Node>();
  l->key = layer;
  l->multi = true;
  l->multiCallback = std::move(callback);
  ListenerId id = l->id;
  _listeners.push_back(std::move(l));
  return id;
}

ListenerId TouchDispatcher::addSingleTouchListener(Node* layer, SingleTouchListener listener) {
  install();
  auto l = std::make_unique<Listener>();
  l->id = _nextId++;
  l->node = layer ? layer->weak_from_this() : std::weak_ptr<Node>();
  l->key = layer;
  l->multi = false;
  l->single = std::move(listener);
  ListenerId id = l->id;
  _listeners.push_back(std::move(l));
  return id;
}

void TouchDispatcher::removeListener(ListenerId id) {
  std::erase_if(_listeners, [id](const auto& l) { return l->id == id; });
}

void TouchDispatcher::removeListenersFor(const Node* layer) {
  std::erase_if(_listeners, [layer](const auto& l) { return l->key == layer; });
}

void TouchDispatcher::setListenerEnabled(ListenerId id, bool enabled) {
  if (auto* l = findListener(id)) l->enabled = enabled;
}

bool TouchDispatcher::isListenerEnabled(ListenerId id) const {
  for (auto& l : _listeners) {
    if (l->id == id) return l->enabled;
  }
  return false;
}

TouchDispatcher::Listener* TouchDispatcher::findListener(ListenerId id) {
  for (auto& l : _listeners) {
    if (l->id == id) return l.get();
  }
  return nullptr;
}

void TouchDispatcher::setNodeTouchEnabled(Node* node, bool enabled) {
  if (!node) return;
  if (enabled) {
    _disabledNodes.erase(node);
  } else {
    _disabledNodes[node] = node->weak_from_this();
  }
}

bool TouchDispatcher::isNodeTouchEnabled(const Node* node) const {
  auto it = _disabledNodes.find(node);
  return it == _disabledNodes.end() || it->second.expired();
}

ListenerId TouchDispatcher::addBackKeyListener(std::function<void()> callback, Node* owner) {
  install();
  BackKeyEntry e;
  e.id = _nextId++;
  e.callback = std::move(callback);
  e.hasOwner = owner != nullptr;
  if (owner) e.owner = owner->weak_from_this();
  _backKeys.push_back(std::move(e));
  return _backKeys.back().id;
}

void TouchDispatcher::setBackKeyListenerEnabled(ListenerId id, bool enabled) {
  for (auto& e : _backKeys) {
    if (e.id == id) e.enabled = enabled;
  }
}

void TouchDispatcher::removeBackKeyListener(ListenerId id) {
  std::erase_if(_backKeys, [id](const BackKeyEntry& e) { return e.id == id; });
}

void TouchDispatcher::handleBackKey() {
  std::erase_if(_backKeys, [](const BackKeyEntry& e) { return e.hasOwner && e.owner.expired(); });
  // A listener may add or remove listeners; call a snapshot of the enabled ones.
  std::vector<std::pair<ListenerId, std::function<void()>>> calls;
  for (auto& e : _backKeys) {
    if (e.enabled) calls.emplace_back(e.id, e.callback);
  }
  for (auto& [id, cb] : calls) {
    // Clang 14 cannot capture a structured binding: the lambda takes a reference.
    const ListenerId& callId = id;
    bool still = std::any_of(_backKeys.begin(), _backKeys.end(),
                             [&](const BackKeyEntry& e) { return e.id == callId && e.enabled; });
    if (still && cb) guardedCall(cb);
  }
}

void TouchDispatcher::purgeDead() {
  std::erase_if(_listeners, [](const auto& l) { return l->key && l->node.expired(); });
  for (auto it = _disabledNodes.begin(); it != _disabledNodes.end();) {
    it = it->second.expired() ? _disabledNodes.erase(it) : std::next(it);
  }
}

void TouchDispatcher::collect(Node* node, std::vector<Target>& out) {
  if (!node->isVisible() || !isNodeTouchEnabled(node)) return;
  auto* widget = dynamic_cast<Widget*>(node);
  if (widget && !widget->isEnabled()) return;
  node->sortAllChildren();
  const auto& children = node->getChildren();
  for (size_t i = children.size(); i-- > 0;) {
    if (children[i]->getLocalZOrder() >= 0) collect(children[i].get(), out);
  }
  if (widget && widget->isTouchEnabled()) out.push_back({widget, nullptr});
  for (auto& l : _listeners) {
    if (l->key == node && l->enabled) out.push_back({nullptr, l.get()});
  }
  for (size_t i = children.size(); i-- > 0;) {
    if (children[i]->getLocalZOrder() < 0) collect(children[i].get(), out);
  }
}

static void appendTriple(std::vector<float>& v, const Touch& t) {
  v.push_back(t.location.x);
  v.push_back(t.location.y);
  v.push_back(static_cast<float>(t.id));
}

// Enclosing widgets of `w`, nearest first, as weak handles (callbacks may remove them).
static std::vector<std::weak_ptr<Widget>> ancestorsOf(Widget* w) {
  std::vector<std::weak_ptr<Widget>> out;
  if (!w->isPropagateTouchEvents()) return out;
  for (Node* p = w->getParent(); p; p = p->getParent()) {
    if (auto* a = dynamic_cast<Widget*>(p)) {
      out.push_back(std::static_pointer_cast<Widget>(a->shared_from_this()));
    }
  }
  return out;
}

void TouchDispatcher::began(const TouchPoint& p, std::map<ListenerId, std::vector<float>>& multi) {
  if (_touches.count(p.id)) return;  // a finger already down: ignore the repeat
  TouchState state;
  state.touch.id = p.id;
  state.touch.start = state.touch.location = state.touch.previous = {p.x, p.y};
  Scene* scene = Director::instance().getRunningScene();
  std::vector<Target> targets;
  if (scene) collect(scene, targets);
  // Keep every target alive while callbacks run (a callback may remove any of them).
  std::vector<NodePtr> keep;
  for (auto& t : targets) {
    if (t.widget) keep.push_back(t.widget->shared_from_this());
  }
  std::vector<ListenerId> ids;
  for (auto& t : targets) ids.push_back(t.listener ? t.listener->id : 0);
  Vec2 at{p.x, p.y};
  for (size_t i = 0; i < targets.size(); ++i) {
    if (Widget* w = targets[i].widget) {
      if (w->isTouching() || !w->isRunning()) continue;
      if (!w->hitTest(at) || !w->isClippingParentContainsPoint(at)) continue;
      auto handle = std::static_pointer_cast<Widget>(w->shared_from_this());
      auto ancestors = ancestorsOf(w);
      if (!w->onTouchBegan(state.touch)) continue;
      state.owners.push_back({handle, 0});
      for (auto& a : ancestors) {
        if (auto anc = a.lock())
          anc->interceptTouchEvent(Widget::TouchEventType::BEGAN, w, state.touch);
      }
      if (w->isSwallowTouches()) break;
      continue;
    }
    Listener* l = findListener(ids[i]);
    if (!l || !l->enabled) continue;
    if (l->multi) {
      state.owners.push_back({{}, l->id});
      appendTriple(multi[l->id], state.touch);
      continue;
    }
    bool taken = false;
    if (l->single.began) {
      auto cb = l->single.began;
      guardedCall([&] { taken = cb(state.touch); });
    }
    if (!taken) continue;
    state.owners.push_back({{}, l->id});
    if (auto* again = findListener(ids[i]); again && again->single.swallow) break;
  }
  if (!state.owners.empty()) _touches[p.id] = std::move(state);
}

void TouchDispatcher::moved(const TouchPoint& p, std::map<ListenerId, std::vector<float>>& multi) {
  auto it = _touches.find(p.id);
  if (it == _touches.end()) return;
  Touch touch = it->second.touch;
  touch.previous = touch.location;
  touch.location = {p.x, p.y};
  it->second.touch = touch;
  auto owners = it->second.owners;
  std::vector<Owner> next;
  for (auto& o : owners) {
    if (o.listener) {
      Listener* l = findListener(o.listener);
      if (!l) continue;
      next.push_back(o);
      if (!l->enabled) continue;
      if (l->multi) {
        appendTriple(multi[l->id], touch);
      } else if (l->single.moved) {
        auto cb = l->single.moved;
        guardedCall([&] { cb(touch); });
      }
      continue;
    }
    auto w = o.widget.lock();
    if (!w || !w->isTouching()) continue;
    std::shared_ptr<Widget> takenBy;
    for (auto& a : ancestorsOf(w.get())) {
      auto anc = a.lock();
      if (anc && anc->interceptTouchEvent(Widget::TouchEventType::MOVED, w.get(), touch)) {
        takenBy = anc;
        break;
      }
    }
    if (takenBy) {
      // The drag belongs to the scroll view now; the widget under the finger is cancelled.
      w->cancelTouch();
      next.push_back({takenBy, 0});
    } else {
      w->onTouchMoved(touch);
      next.push_back(o);
    }
  }
  auto again = _touches.find(p.id);
  if (again != _touches.end()) again->second.owners = std::move(next);
}

void TouchDispatcher::finished(const TouchPoint& p, bool cancelled,
                               std::map<ListenerId, std::vector<float>>& multi) {
  auto it = _touches.find(p.id);
  if (it == _touches.end()) return;
  Touch touch = it->second.touch;
  touch.previous = touch.location;
  touch.location = {p.x, p.y};
  auto owners = std::move(it->second.owners);
  _touches.erase(it);
  auto phase = cancelled ? Widget::TouchEventType::CANCELED : Widget::TouchEventType::ENDED;
  for (auto& o : owners) {
    if (o.listener) {
      Listener* l = findListener(o.listener);
      if (!l || !l->enabled) continue;
      if (l->multi) {
        appendTriple(multi[l->id], touch);
        continue;
      }
      auto cb = cancelled ? l->single.cancelled : l->single.ended;
      if (cb) guardedCall([&] { cb(touch); });
      continue;
    }
    auto w = o.widget.lock();
    if (!w || !w->isTouching()) continue;
    for (auto& a : ancestorsOf(w.get())) {
      if (auto anc = a.lock()) anc->interceptTouchEvent(phase, w.get(), touch);
    }
    if (cancelled) {
      w->onTouchCancelled(touch);
    } else {
      w->onTouchEnded(touch);
    }
  }
}

void TouchDispatcher::deliverMulti(const std::string& phase,
                                   std::map<ListenerId, std::vector<float>>& multi) {
  for (auto& [id, triples] : multi) {
    Listener* l = findListener(id);
    if (!l || !l->enabled || !l->multiCallback) continue;
    auto cb = l->multiCallback;
    std::vector<float>& points = triples;  // clang 14 cannot capture the binding itself
    guardedCall([&] { cb(phase, points); });
  }
  multi.clear();
}

void TouchDispatcher::handleTouch(const TouchEvent& event) {
  purgeDead();
  std::map<ListenerId, std::vector<float>> multi;
  switch (event.phase) {
    case TouchPhase::Began:
      for (auto& p : event.touches) began(p, multi);
      deliverMulti("began", multi);
      break;
    case TouchPhase::Moved:
      for (auto& p : event.touches) moved(p, multi);
      deliverMulti("moved", multi);
      break;
    case TouchPhase::Ended:
      for (auto& p : event.touches) finished(p, false, multi);
      deliverMulti("ended", multi);
      break;
    case TouchPhase::Cancelled:
      for (auto& p : event.touches) finished(p, true, multi);
      deliverMulti("cancelled", multi);
      break;
  }
}

void TouchDispatcher::cancelAllTouches() {
  std::vector<TouchPoint> points;
  for (auto& [id, s] : _touches) points.push_back({id, s.touch.location.x, s.touch.location.y});
  if (points.empty()) return;
  handleTouch({TouchPhase::Cancelled, points});
}

namespace touch_test {

NodePtr find(const std::string& name) {
  Scene* scene = Director::instance().getRunningScene();
  NodePtr node = scene ? scene->findDescendantByName(name) : nullptr;
  if (!node) throw Error("no node named \"" + name + "\" in the running scene");
  return node;
}

Vec2 centreOf(const std::string& name) {
  NodePtr node = find(name);
  Size s = node->getContentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void down(Vec2 p, int id) {
  injectTouch(TouchPhase::Began, id, p.x, p.y);
}
void move(Vec2 p, int id) {
  injectTouch(TouchPhase::Moved, id, p.x, p.y);
}
void up(Vec2 p, int id) {
  injectTouch(TouchPhase::Ended, id, p.x, p.y);
}
void cancel(Vec2 p, int id) {
  injectTouch(TouchPhase::Cancelled, id, p.x, p.y);
}
void tap(Vec2 p, int id) {
  down(p, id);
  up(p, id);
}
void downOn(const std::string& name, int id) {
  down(centreOf(name), id);
}
void upOn(const std::string& name, int id) {
  up(centreOf(name), id);
}
void tapOn(const std::string& name, int id) {
  tap(centreOf(name), id);
}
void multi(TouchPhase phase, std::vector<TouchPoint> touches) {
  injectTouches(phase, std::move(touches));
}
void backKey() {
  injectBackKey();
}
void flush() {
  TouchDispatcher::instance().install();
  dispatchPendingInput();
}

}  // namespace touch_test

}  // namespace engine
