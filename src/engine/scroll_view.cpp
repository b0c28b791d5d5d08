#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/error_hook.h"
#include "engine/scheduler.h"

namespace engine {

std::shared_ptr<ScrollView> ScrollView::create() {
  return makeNode<ScrollView>();
}

ScrollView::ScrollView() {
  setTouchEnabled(true);
  setClippingEnabled(true);
  _inner = Layout::create();
  _inner->setAnchorPoint({0, 0});
  addProtectedChild(_inner, 0);
}

void ScrollView::setDirection(Direction direction) {
  _direction = direction;
  setInnerContainerSize(getInnerContainerSize());
}

void ScrollView::addChild(const NodePtr& child) {
  _inner->addChild(child);
}
void ScrollView::addChild(const NodePtr& child, int z) {
  _inner->addChild(child, z);
}
void ScrollView::addChild(const NodePtr& child, int z, int tag) {
  _inner->addChild(child, z, tag);
}
void ScrollView::addChild(const NodePtr& child, int z, const std::string& name) {
  _inner->addChild(child, z, name);
}

void ScrollView::removeChild(const NodePtr& child, bool cleanup) {
  if (child && child->getParent() == _inner.get()) {
    _inner->removeChild(child, cleanup);
  } else {
    Layout::removeChild(child, cleanup);
  }
}

void ScrollView::removeAllChildren(bool cleanup) {
  _inner->removeAllChildren(cleanup);
}

void ScrollView::setContentSize(Size size) {
  Layout::setContentSize(size);
  if (_inner) setInnerContainerSize(getInnerContainerSize());
}

float ScrollView::minX() const {
  return std::min(0.0f, getContentSize().width - _inner->getContentSize().width);
}
float ScrollView::minY() const {
  return std::min(0.0f, getContentSize().height - _inner->getContentSize().height);
}

void ScrollView::setInnerContainerSize(Size size) {
  Size view = getContentSize();
  Size old = _inner->getContentSize();
  Vec2 pos = _inner->getPosition();
  // Keep the distance scrolled from the top edge (and from the left edge).
  float fromTop = (old.height - view.height) + pos.y;
  if (old.height < view.height) fromTop = 0;
  size.width = std::max(size.width, view.width);
  size.height = std::max(size.height, view.height);
  _inner->setContentSize(size);
  float y = view.height - size.height + fromTop;
  moveInner({pos.x, y}, false);
}

void ScrollView::moveInner(Vec2 p, bool report) {
  p.x = std::clamp(p.x, minX(), 0.0f);
  p.y = std::clamp(p.y, minY(), 0.0f);
  Vec2 old = _inner->getPosition();
  if (old == p) return;
  _inner->setPosition(p);
  if (!report) return;
  emit(EventType::SCROLLING);
  if (scrollsY() && p.y != old.y) {
    if (p.y == minY()) emit(EventType::SCROLL_TO_TOP);
    if (p.y == 0) emit(EventType::SCROLL_TO_BOTTOM);
  }
  if (scrollsX() && p.x != old.x) {
    if (p.x == 0) emit(EventType::SCROLL_TO_LEFT);
    if (p.x == minX()) emit(EventType::SCROLL_TO_RIGHT);
  }
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
  moveInner(position, false);
}

Rect ScrollView::getViewportInInner() const {
  Vec2 p = _inner->getPosition();
  Size s = getContentSize();
  return Rect(-p.x, -p.y, s.width, s.height);
}

void ScrollView::emit(EventType type) {
  if (!_scrollCallback) return;
  auto self = std::static_pointer_cast<Widget>(shared_from_this());
  auto cb = _scrollCallback;
  guardedCall([&] { cb(self, type); });
}

void ScrollView::jumpToTop() {
  moveInner({_inner->getPositionX(), minY()}, false);
}
void ScrollView::jumpToBottom() {
  moveInner({_inner->getPositionX(), 0}, false);
}
void ScrollView::jumpToLeft() {
  moveInner({0, _inner->getPositionY()}, false);
}
void ScrollView::jumpToRight() {
  moveInner({minX(), _inner->getPositionY()}, false);
}

void ScrollView::jumpToPercentVertical(float percent) {
  float p = std::clamp(percent, 0.0f, 100.0f) / 100;
  moveInner({_inner->getPositionX(), minY() * (1 - p)}, false);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  float p = std::clamp(percent, 0.0f, 100.0f) / 100;
  moveInner({minX() * p, _inner->getPositionY()}, false);
}

void ScrollView::scrollToTop(double s, bool a) {
  startAutoScroll({_inner->getPositionX(), minY()}, s, a);
}
void ScrollView::scrollToBottom(double s, bool a) {
  startAutoScroll({_inner->getPositionX(), 0}, s, a);
}
void ScrollView::scrollToLeft(double s, bool a) {
  startAutoScroll({0, _inner->getPositionY()}, s, a);
}
void ScrollView::scrollToRight(double s, bool a) {
  startAutoScroll({minX(), _inner->getPositionY()}, s, a);
}
void ScrollView::scrollToPercentVertical(float percent, double s, bool a) {
  float p = std::clamp(percent, 0.0f, 100.0f) / 100;
  startAutoScroll({_inner->getPositionX(), minY() * (1 - p)}, s, a);
}
void ScrollView::scrollToPercentHorizontal(float percent, double s, bool a) {
  float p = std::clamp(percent, 0.0f, 100.0f) / 100;
  startAutoScroll({minX() * p, _inner->getPositionY()}, s, a);
}

void ScrollView::startAutoScroll(Vec2 target, double seconds, bool attenuated) {
  stopAutoScroll();
  stopInertia();
  if (seconds <= 0) {
    moveInner(target, true);
    return;
  }
  Vec2 from = _inner->getPosition();
  std::weak_ptr<Node> weak = weak_from_this();
  auto step = ActionFloat::create(seconds, 0, 1, [weak, from, target](float t) {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    Vec2 p = t >= 1 ? target : from + (target - from) * t;
    self->moveInner(p, true);
  });
  ActionPtr action = attenuated ? EaseOut::create(step, 3) : ActionPtr(step);
  action->setTag(kAutoScrollTag);
  runAction(action);
}

void ScrollView::stopAutoScroll() {
  stopActionByTag(kAutoScrollTag);
}

bool ScrollView::isAutoScrolling() const {
  auto a = getActionByTag(kAutoScrollTag);
  return a && !a->isDone();
}

void ScrollView::dragBy(Vec2 delta) {
  Vec2 p = _inner->getPosition();
  if (scrollsX()) p.x += delta.x;
  if (scrollsY()) p.y += delta.y;
  moveInner(p, true);
}

bool ScrollView::onTouchBegan(const Touch& touch) {
  stopAutoScroll();
  stopInertia();
  _dragging = false;
  _dragStart = _lastDragPoint = touch.location;
  _lastDragTime = Scheduler::instance().unscaledTime();
  _velocity = {};
  return Layout::onTouchBegan(touch);
}

void ScrollView::onTouchMoved(const Touch& touch) {
  Vec2 delta = touch.location - _lastDragPoint;
  if (!_dragging) {
    Vec2 d = touch.location - _dragStart;
    if ((scrollsX() && std::abs(d.x) > kDragThreshold) ||
        (scrollsY() && std::abs(d.y) > kDragThreshold)) {
      _dragging = true;
    }
  }
  double now = Scheduler::instance().unscaledTime();
  if (now > _lastDragTime) {
    _velocity = delta * static_cast<float>(1.0 / (now - _lastDragTime));
    _lastDragTime = now;
  }
  _lastDragPoint = touch.location;
  if (_dragging) dragBy(delta);
  Layout::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(const Touch& touch) {
  bool wasDragging = _dragging;
  _dragging = false;
  if (wasDragging) startInertia();
  Layout::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(const Touch& touch) {
  _dragging = false;
  Layout::onTouchCancelled(touch);
}

bool ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  if (!isTouchable() || sender == this) return false;
  switch (type) {
    case TouchEventType::BEGAN:
      stopAutoScroll();
      stopInertia();
      _dragging = false;
      _dragStart = _lastDragPoint = touch.location;
      _lastDragTime = Scheduler::instance().unscaledTime();
      return false;
    case TouchEventType::MOVED: {
      Vec2 d = touch.location - _dragStart;
      bool far = (scrollsX() && std::abs(d.x) > kDragThreshold) ||
                 (scrollsY() && std::abs(d.y) > kDragThreshold);
      if (!far) return false;
      // The drag is ours from here on: the dispatcher cancels the child and sends us the rest.
      _touchId = touch.id;
      _touchBegan = _dragStart;
      _dragging = true;
      Vec2 delta = touch.location - _lastDragPoint;
      _lastDragPoint = touch.location;
      _touchMoved = touch.location;
      dragBy(delta);
      return true;
    }
    default:
      return false;
  }
}

void ScrollView::startInertia() {
  stopInertia();
  if (!_inertia || _velocity.length() < 50) return;
  std::weak_ptr<Node> weak = weak_from_this();
  _inertiaTimer = schedule(
      [weak](double dt) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) return;
        Vec2 before = self->_inner->getPosition();
        self->dragBy(self->_velocity * static_cast<float>(dt));
        self->_velocity = self->_velocity * static_cast<float>(std::exp(-4.0 * dt));
        if (self->_velocity.length() < 20 || before == self->_inner->getPosition()) {
          self->stopInertia();
        }
      },
      0);
}

void ScrollView::stopInertia() {
  if (_inertiaTimer) unschedule(_inertiaTimer);
  _inertiaTimer = 0;
}

void ScrollView::onExit() {
  _dragging = false;
  stopInertia();
  Layout::onExit();
}

WidgetPtr ScrollView::createCloneInstance() const {
  return ScrollView::create();
}

void ScrollView::copySpecialProperties(const Widget* model) {
  Layout::copySpecialProperties(model);
  auto* m = dynamic_cast<const ScrollView*>(model);
  if (!m) return;
  _direction = m->_direction;
  _inertia = m->_inertia;
  _bounce = m->_bounce;
  _scrollCallback = m->_scrollCallback;
  setInnerContainerSize(m->getInnerContainerSize());
  // The model's inner children are widgets of the inner container; copy them too.
  for (const auto& child : m->_inner->getChildren()) {
    if (auto w = std::dynamic_pointer_cast<Widget>(child)) {
      _inner->addChild(w->clone(), w->getLocalZOrder());
    }
  }
  setInnerContainerPosition(m->getInnerContainerPosition());
}

}  // namespace engine
