#include "engine/widget.h"

#include "engine/error_hook.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/touch_dispatcher.h"

namespace engine {

std::string splitTextureName(const std::string& name, TextureResType& type) {
  if (!name.empty() && name[0] == '#') {
    type = TextureResType::PLIST;
    return name.substr(1);
  }
  return name;
}

bool loadSpriteTexture(Sprite& sprite, const std::string& rawName, TextureResType type) {
  std::string name = splitTextureName(rawName, type);
  if (type == TextureResType::PLIST) {
    auto frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    sprite.setSpriteFrame(name);
    return frame != nullptr;
  }
  bool found = file_utils::exists(name);
  sprite.setTexture(name);
  return found;
}

WidgetPtr Widget::create() {
  return makeNode<Widget>();
}

Widget::Widget() {
  setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool enabled) {
  if (_touchEnabled == enabled) return;
  _touchEnabled = enabled;
  if (!enabled && isTouching()) cancelTouch();
}

void Widget::setEnabled(bool enabled) {
  _enabled = enabled;
  setVisible(enabled);
  if (!enabled && isTouching()) cancelTouch();
  onPressStateChanged();
}

void Widget::setBright(bool bright) {
  _bright = bright;
  onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
  if (_highlighted == highlighted) return;
  _highlighted = highlighted;
  onPressStateChanged();
}

Vec2 Widget::getWorldPosition() const {
  return convertToWorldSpace(getAnchorPointInPoints());
}

bool Widget::hitTest(Vec2 worldPoint) const {
  Vec2 p = convertToNodeSpace(worldPoint);
  Size s = getContentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
  for (Node* p = getParent(); p; p = p->getParent()) {
    auto* w = dynamic_cast<Widget*>(p);
    if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
  }
  return true;
}

std::any* Widget::getField(const std::string& name) {
  auto it = _fields.find(name);
  return it == _fields.end() ? nullptr : &it->second;
}

bool Widget::isTouchable() const {
  if (!_enabled || !_touchEnabled || !isVisible()) return false;
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (!p->isVisible()) return false;
    auto* w = dynamic_cast<Widget*>(p);
    if (w && !w->isEnabled()) return false;
  }
  return true;
}

void Widget::dispatchTouch(TouchEventType type) {
  if (!_touchCallback) return;
  // The callback may remove this widget; keep it alive until the callback returns.
  auto self = std::static_pointer_cast<Widget>(shared_from_this());
  auto callback = _touchCallback;
  guardedCall([&] { callback(self, type); });
}

bool Widget::onTouchBegan(const Touch& touch) {
  _touchId = touch.id;
  _touchBegan = _touchMoved = touch.location;
  setHighlighted(true);
  dispatchTouch(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(const Touch& touch) {
  _touchMoved = touch.location;
  setHighlighted(hitTest(touch.location) && isClippingParentContainsPoint(touch.location));
  dispatchTouch(TouchEventType::MOVED);
}

void Widget::onTouchEnded(const Touch& touch) {
  _touchEnded = touch.location;
  _touchId = -1;
  bool inside = hitTest(touch.location) && isClippingParentContainsPoint(touch.location);
  setHighlighted(false);
  // A finger that slid off before lifting cancels, as on the device.
  dispatchTouch(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(const Touch& touch) {
  _touchEnded = touch.location;
  _touchId = -1;
  setHighlighted(false);
  dispatchTouch(TouchEventType::CANCELED);
}

bool Widget::interceptTouchEvent(TouchEventType, Widget*, const Touch&) {
  return false;
}

void Widget::cancelTouch() {
  if (_touchId < 0) return;
  Touch t;
  t.id = _touchId;
  t.location = t.previous = _touchMoved;
  t.start = _touchBegan;
  onTouchCancelled(t);
}

void Widget::onExit() {
  if (isTouching()) {
    _touchId = -1;
    _highlighted = false;
  }
  Node::onExit();
}

void Widget::addProtectedChild(const NodePtr& node, int z) {
  _protected.insert(node.get());
  // Past any addChild override (scroll views put added children into their container).
  Node::addChild(node, z);
}

void Widget::removeProtectedChild(const NodePtr& node) {
  if (!node) return;
  _protected.erase(node.get());
  if (node->getParent() == this) Node::removeChild(node);
}

WidgetPtr Widget::createCloneInstance() const {
  return Widget::create();
}

void Widget::copySpecialProperties(const Widget*) {}

void Widget::copyBaseProperties(const Widget* m) {
  setName(m->getName());
  setTag(m->getTag());
  setIgnoreAnchorPointForPosition(m->isIgnoreAnchorPointForPosition());
  setAnchorPoint(m->getAnchorPoint());
  setContentSize(m->getContentSize());
  setPosition(m->getPosition());
  setScale(m->getScaleX(), m->getScaleY());
  setRotation(m->getRotation());
  setSkewX(m->getSkewX());
  setSkewY(m->getSkewY());
  setOpacity(m->getOpacity());
  setColor(m->getColor());
  setCascadeOpacityEnabled(m->isCascadeOpacityEnabled());
  setCascadeColorEnabled(m->isCascadeColorEnabled());
  _touchCallback = m->_touchCallback;
  _touchEnabled = m->_touchEnabled;
  _swallowTouches = m->_swallowTouches;
  _bright = m->_bright;
  _propagateTouches = m->_propagateTouches;
  _fields = m->_fields;
  // Node::userData is non-const; copy through a const_cast of a read.
  setUserData(const_cast<Widget*>(m)->userData());
  _enabled = m->_enabled;
  setVisible(m->isVisible());
}

WidgetPtr Widget::clone() const {
  WidgetPtr copy = createCloneInstance();
  copy->copyBaseProperties(this);
  copy->copySpecialProperties(this);
  for (const auto& child : getChildren()) {
    if (isProtectedChild(child.get())) continue;
    auto w = std::dynamic_pointer_cast<Widget>(child);
    if (!w) continue;
    copy->addChild(w->clone(), w->getLocalZOrder());
  }
  copy->onPressStateChanged();
  return copy;
}

NodePtr findNodeByName(const Node* root, const std::string& name) {
  if (!root) return nullptr;
  return root->findDescendantByName(name);
}

}  // namespace engine
