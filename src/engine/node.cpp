#include "engine/node.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/action.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
uint32_t nextArrival() {
  static uint32_t counter = 0;
  return ++counter;
}
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}  // namespace

std::shared_ptr<Node> Node::create() {
  return std::make_shared<Node>();
}

Node::Node() = default;

Node::~Node() {
  if (_actionSlot >= 0) ActionManager::instance().remove(this);
  if (_hasTimers) Scheduler::instance().unscheduleAllForNode(this);
  // Stopping must not reach back into this half-destroyed node.
  for (auto& action : _actions) {
    if (!action) continue;
    action->_target = nullptr;
    action->stop();
  }
  for (auto& child : _children) child->_parent = nullptr;
}

// ---- tree ----

void Node::addChild(const NodePtr& child) {
  addChild(child, child ? child->_localZ : 0);
}

void Node::addChild(const NodePtr& child, int localZOrder) {
  insertChild(child, localZOrder);
}

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
  insertChild(child, localZOrder);
  child->_tag = tag;
}

void Node::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
  insertChild(child, localZOrder);
  child->_name = name;
}

void Node::insertChild(const NodePtr& child, int z) {
  if (!child) throw std::invalid_argument("addChild: child is null");
  if (child->_parent) throw std::logic_error("addChild: the node already has a parent");
  if (child.get() == this) throw std::logic_error("addChild: a node cannot be its own child");
  for (Node* p = _parent; p; p = p->_parent) {
    if (p == child.get()) throw std::logic_error("addChild: the child is an ancestor");
  }
  _children.push_back(child);
  child->_parent = this;
  child->_localZ = z;
  child->_orderOfArrival = nextArrival();
  _childrenDirty = true;
  if (_running) child->onEnter();
}

NodePtr Node::getParentPtr() const {
  return _parent ? _parent->shared_from_this() : nullptr;
}

void Node::removeFromParent(bool cleanup) {
  if (!_parent) {
    if (cleanup) this->cleanup();
    return;
  }
  NodePtr self = shared_from_this();  // keep alive while leaving
  _parent->removeChild(self, cleanup);
}

void Node::removeChild(const NodePtr& child, bool cleanup) {
  if (!child) return;
  for (size_t i = 0; i < _children.size(); ++i) {
    if (_children[i] == child) {
      detachChild(i, cleanup);
      return;
    }
  }
}

void Node::detachChild(size_t index, bool cleanup) {
  NodePtr child = _children[index];
  if (child->_running) child->onExit();
  if (cleanup) child->cleanup();
  // onExit may have changed the children; find the child again.
  for (size_t i = 0; i < _children.size(); ++i) {
    if (_children[i] == child) {
      _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  child->_parent = nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (auto child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (auto child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  std::vector<NodePtr> children;
  children.swap(_children);
  for (auto& child : children) {
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
  }
}

NodePtr Node::getChildByTag(int tag) const {
  for (auto& child : _children) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

NodePtr Node::getChildByName(const std::string& name) const {
  for (auto& child : _children) {
    if (child->_name == name) return child;
  }
  return nullptr;
}

NodePtr Node::findDescendantByName(const std::string& name) const {
  for (auto& child : _children) {
    if (child->_name == name) return child;
  }
  for (auto& child : _children) {
    if (auto found = child->findDescendantByName(name)) return found;
  }
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  _localZ = z;
  _orderOfArrival = nextArrival();
  if (_parent) _parent->_childrenDirty = true;
}

void Node::sortAllChildren() {
  if (!_childrenDirty) return;
  // Insertion sort: children are nearly always in order already, and it does not allocate.
  auto less = [](const NodePtr& a, const NodePtr& b) {
    return a->_localZ < b->_localZ ||
           (a->_localZ == b->_localZ && a->_orderOfArrival < b->_orderOfArrival);
  };
  for (size_t i = 1; i < _children.size(); ++i) {
    if (!less(_children[i], _children[i - 1])) continue;
    NodePtr moving = std::move(_children[i]);
    size_t j = i;
    while (j > 0 && less(moving, _children[j - 1])) {
      _children[j] = std::move(_children[j - 1]);
      --j;
    }
    _children[j] = std::move(moving);
  }
  _childrenDirty = false;
}

Node* Node::getRootNode() {
  Node* n = this;
  while (n->_parent) n = n->_parent;
  return n;
}

// ---- geometry ----

void Node::setPosition(Vec2 position) {
  _position = position;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
  _anchor = anchor;
  markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
  return {_anchor.x * _contentSize.width, _anchor.y * _contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  _ignoreAnchor = ignore;
  markTransformDirty();
}

void Node::setContentSize(Size size) {
  _contentSize = size;
  markTransformDirty();
}

void Node::setScale(float scale) {
  setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
  _scaleX = sx;
  _scaleY = sy;
  markTransformDirty();
}

void Node::setScaleX(float sx) {
  _scaleX = sx;
  markTransformDirty();
}

void Node::setScaleY(float sy) {
  _scaleY = sy;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  _rotation = degrees;
  markTransformDirty();
}

void Node::setSkewX(float degrees) {
  _skewX = degrees;
  markTransformDirty();
}

void Node::setSkewY(float degrees) {
  _skewY = degrees;
  markTransformDirty();
}

const Transform& Node::getNodeToParentTransform() const {
  if (!_transformDirty) return _local;
  Vec2 anchor = getAnchorPointInPoints();
  // Linear part: rotation (clockwise) * skew * scale.
  float a = _scaleX, b = 0, c = 0, d = _scaleY;
  if (_skewX != 0 || _skewY != 0) {
    float tx = std::tan(_skewX * kDegToRad), ty = std::tan(_skewY * kDegToRad);
    // [1 tx; ty 1] * diag(sx, sy)
    a = _scaleX;
    c = tx * _scaleY;
    b = ty * _scaleX;
    d = _scaleY;
  }
  if (_rotation != 0) {
    float r = _rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    // R = [cs sn; -sn cs] (clockwise with y up)
    float na = cs * a + sn * b, nb = -sn * a + cs * b;
    float nc = cs * c + sn * d, nd = -sn * c + cs * d;
    a = na, b = nb, c = nc, d = nd;
  }
  Vec2 origin = _ignoreAnchor ? _position + anchor : _position;
  _local = {a,
            b,
            c,
            d,
            origin.x - (a * anchor.x + c * anchor.y),
            origin.y - (b * anchor.x + d * anchor.y)};
  _transformDirty = false;
  return _local;
}

Transform Node::getNodeToWorldTransform() const {
  Transform t = getNodeToParentTransform();
  for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
  return t;
}

Transform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(Vec2 p) const {
  return getNodeToWorldTransform().apply(p);
}
Vec2 Node::convertToNodeSpace(Vec2 p) const {
  return getWorldToNodeTransform().apply(p);
}
Vec2 Node::convertToWorldSpaceAR(Vec2 p) const {
  return convertToWorldSpace(p + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(Vec2 p) const {
  return convertToNodeSpace(p) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
  const Transform& t = getNodeToParentTransform();
  Vec2 corners[4] = {t.apply({0, 0}), t.apply({_contentSize.width, 0}),
                     t.apply({_contentSize.width, _contentSize.height}),
                     t.apply({0, _contentSize.height})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (auto& p : corners) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool Node::hitTest(Vec2 worldPoint) const {
  Vec2 p = convertToNodeSpace(worldPoint);
  return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

// ---- actions ----

ActionPtr Node::runAction(const ActionPtr& action) {
  if (!action) return nullptr;
  action->_startFrame = Scheduler::instance().frame();
  action->_stopped = false;
  action->startWithTarget(this);
  _actions.push_back(action);
  if (_running && _actionSlot < 0) ActionManager::instance().add(this);
  return action;
}

void Node::stopAction(const ActionPtr& action) {
  if (!action) return;
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_actions[i] == action) {
      ActionPtr keep = action;
      if (_actionsLocked) {
        _actions[i] = nullptr;
      } else {
        _actions.erase(_actions.begin() + static_cast<std::ptrdiff_t>(i));
      }
      keep->stop();
      return;
    }
  }
}

void Node::stopActionByTag(int tag) {
  for (auto& action : _actions) {
    if (action && action->getTag() == tag) {
      stopAction(ActionPtr(action));
      return;
    }
  }
}

void Node::stopAllActions() {
  if (_actions.empty()) return;
  std::vector<ActionPtr> stopped;
  if (_actionsLocked) {
    stopped = _actions;
    for (auto& a : _actions) a = nullptr;
  } else {
    stopped.swap(_actions);
  }
  for (auto& a : stopped) {
    if (a) a->stop();
  }
}

ActionPtr Node::getActionByTag(int tag) const {
  for (auto& action : _actions) {
    if (action && action->getTag() == tag) return action;
  }
  return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
  size_t n = 0;
  for (auto& action : _actions) n += action ? 1 : 0;
  return n;
}

// ---- timers ----

TimerHandle Node::schedule(std::function<void(double)> callback, double interval, unsigned repeat,
                           double delay) {
  Scheduler::Options options;
  options.interval = interval;
  options.repeat = repeat;
  options.delay = delay;
  options.node = this;
  _hasTimers = true;
  return Scheduler::instance().schedule(std::move(callback), options);
}

TimerHandle Node::scheduleOnce(std::function<void()> callback, double delay) {
  return schedule([cb = std::move(callback)](double) { cb(); }, delay, 0, 0);
}

void Node::unschedule(TimerHandle handle) {
  Scheduler::instance().unschedule(handle);
}

void Node::unscheduleAllCallbacks() {
  if (_hasTimers) Scheduler::instance().unscheduleAllForNode(this);
  _hasTimers = false;
}

// ---- life cycle ----

void Node::onEnter() {
  _running = true;
  if (!_actions.empty() && _actionSlot < 0) ActionManager::instance().add(this);
  for (size_t i = 0; i < _children.size(); ++i) {
    if (!_children[i]->_running) _children[i]->onEnter();
  }
}

void Node::onExit() {
  _running = false;
  if (_actionSlot >= 0) ActionManager::instance().remove(this);
  for (size_t i = 0; i < _children.size(); ++i) {
    if (_children[i]->_running) _children[i]->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->cleanup();
}

// ---- drawing ----

void Node::setDisplayed(uint8_t parentOpacity, Color3B parentColor) {
  _displayedOpacity = static_cast<uint8_t>((_opacity * parentOpacity + 127) / 255);
  _displayedColor = {static_cast<uint8_t>((_color.r * parentColor.r + 127) / 255),
                     static_cast<uint8_t>((_color.g * parentColor.g + 127) / 255),
                     static_cast<uint8_t>((_color.b * parentColor.b + 127) / 255)};
}

void Node::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                 Color3B parentColor) {
  if (!_visible) return;
  setDisplayed(parentOpacity, parentColor);
  _lastWorld = parentWorld * getNodeToParentTransform();
  if (_children.empty()) {
    draw(renderer, _lastWorld);
    return;
  }
  sortAllChildren();
  visitChildren(renderer, _lastWorld, true);
  draw(renderer, _lastWorld);
  visitChildren(renderer, _lastWorld, false);
}

void Node::visitChildren(Renderer& renderer, const Transform& world, bool negativeZ) {
  sortAllChildren();
  uint8_t opacity = _cascadeOpacity ? _displayedOpacity : 255;
  Color3B color = _cascadeColor ? _displayedColor : Color3B::white();
  for (size_t i = 0; i < _children.size(); ++i) {
    Node* child = _children[i].get();
    bool negative = child->_localZ < 0;
    if (negative != negativeZ) {
      if (negativeZ) break;  // sorted: the negative ones come first
      continue;
    }
    child->visit(renderer, world, opacity, color);
  }
}

void Node::draw(Renderer&, const Transform&) {}

}  // namespace engine
