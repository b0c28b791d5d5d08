#include "engine/list_view.h"

#include <algorithm>
#include <stdexcept>

#include "engine/error_hook.h"

namespace engine {

std::shared_ptr<ListView> ListView::create() {
  return makeNode<ListView>();
}

ListView::ListView() {
  setDirection(Direction::VERTICAL);
}

void ListView::setDirection(Direction direction) {
  if (direction == Direction::BOTH || direction == Direction::NONE) {
    direction = Direction::VERTICAL;
  }
  if (!_gravitySet) {
    _gravity = direction == Direction::VERTICAL ? Gravity::LEFT : Gravity::CENTER_VERTICAL;
  }
  ScrollView::setDirection(direction);
  doLayout();
}

void ListView::setContentSize(Size size) {
  ScrollView::setContentSize(size);
  doLayout();
}

WidgetPtr ListView::pushBackDefaultItem() {
  return insertDefaultItem(_items.size());
}

WidgetPtr ListView::insertDefaultItem(size_t index) {
  if (!_model) throw Error("ListView '" + getName() + "': no item model set");
  WidgetPtr item = _model->clone();
  insertCustomItem(item, index);
  return item;
}

void ListView::pushBackCustomItem(const WidgetPtr& item) {
  insertCustomItem(item, _items.size());
}

void ListView::insertCustomItem(const WidgetPtr& item, size_t index) {
  if (!item) return;
  index = std::min(index, _items.size());
  _items.insert(_items.begin() + static_cast<long>(index), item);
  _inner->addChild(item);
  doLayout();
}

void ListView::removeItem(size_t index) {
  if (index >= _items.size()) return;
  WidgetPtr item = _items[index];
  _items.erase(_items.begin() + static_cast<long>(index));
  _inner->removeChild(item, true);
  if (_selected == static_cast<long>(index))
    _selected = -1;
  else if (_selected > static_cast<long>(index))
    --_selected;
  doLayout();
}

void ListView::removeFirstItem() {
  removeItem(0);
}

void ListView::removeLastItem() {
  if (!_items.empty()) removeItem(_items.size() - 1);
}

void ListView::removeAllItems() {
  for (auto& item : _items) _inner->removeChild(item, true);
  _items.clear();
  _selected = -1;
  doLayout();
}

void ListView::removeChild(const NodePtr& child, bool cleanup) {
  ScrollView::removeChild(child, cleanup);
  doLayout();
}

void ListView::removeAllChildren(bool cleanup) {
  ScrollView::removeAllChildren(cleanup);
  _items.clear();
  _selected = -1;
  doLayout();
}

WidgetPtr ListView::getItem(size_t index) const {
  return index < _items.size() ? _items[index] : nullptr;
}

long ListView::getIndex(const Widget* item) const {
  for (size_t i = 0; i < _items.size(); ++i) {
    if (_items[i].get() == item) return static_cast<long>(i);
  }
  return -1;
}

void ListView::setItemsMargin(float margin) {
  _margin = margin;
  doLayout();
}

void ListView::setGravity(Gravity gravity) {
  _gravity = gravity;
  _gravitySet = true;
  doLayout();
}

static Size scaledSize(const Widget& w) {
  Size s = w.getContentSize();
  return {s.width * std::abs(w.getScaleX()), s.height * std::abs(w.getScaleY())};
}

void ListView::doLayout() {
  if (!_inner || _inLayout) return;
  _inLayout = true;
  // Items removed elsewhere (removeFromParent on a row) leave the list too.
  std::erase_if(_items, [&](const WidgetPtr& w) { return w->getParent() != _inner.get(); });
  Size view = getContentSize();
  bool vertical = _direction != Direction::HORIZONTAL;
  float total = 0;
  for (size_t i = 0; i < _items.size(); ++i) {
    Size s = scaledSize(*_items[i]);
    total += vertical ? s.height : s.width;
    if (i + 1 < _items.size()) total += _margin;
  }
  if (vertical) {
    setInnerContainerSize({view.width, total});
  } else {
    setInnerContainerSize({total, view.height});
  }
  Size inner = getInnerContainerSize();
  float cursor = vertical ? inner.height : 0;
  for (auto& item : _items) {
    Size s = scaledSize(*item);
    Vec2 a = item->getAnchorPoint();
    float x = 0, y = 0;
    if (vertical) {
      y = cursor - s.height;
      cursor = y - _margin;
      switch (_gravity) {
        case Gravity::RIGHT:
          x = inner.width - s.width;
          break;
        case Gravity::CENTER_HORIZONTAL:
          x = (inner.width - s.width) / 2;
          break;
        default:
          x = 0;
          break;
      }
    } else {
      x = cursor;
      cursor = x + s.width + _margin;
      switch (_gravity) {
        case Gravity::TOP:
          y = inner.height - s.height;
          break;
        case Gravity::BOTTOM:
          y = 0;
          break;
        default:
          y = (inner.height - s.height) / 2;
          break;
      }
    }
    item->setPosition(x + a.x * s.width, y + a.y * s.height);
  }
  _inLayout = false;
}

Rect ListView::itemRectInInner(const Widget& item) const {
  Size s = scaledSize(item);
  Vec2 a = item.getAnchorPoint();
  Vec2 p = item.getPosition();
  return Rect(p.x - a.x * s.width, p.y - a.y * s.height, s.width, s.height);
}

bool ListView::isItemVisible(size_t index) const {
  if (index >= _items.size()) return false;
  Rect view = getViewportInInner();
  Rect r = itemRectInInner(*_items[index]);
  // Touching edges do not count as overlap.
  return r.minX() < view.maxX() && r.maxX() > view.minX() && r.minY() < view.maxY() &&
         r.maxY() > view.minY();
}

std::vector<size_t> ListView::getVisibleItemIndices() const {
  std::vector<size_t> out;
  for (size_t i = 0; i < _items.size(); ++i) {
    if (isItemVisible(i)) out.push_back(i);
  }
  return out;
}

long ListView::itemIndexOf(Widget* descendant) const {
  Node* n = descendant;
  while (n && n->getParent() != _inner.get()) n = n->getParent();
  if (!n) return -1;
  return getIndex(dynamic_cast<Widget*>(n));
}

void ListView::emitList(EventType type) {
  if (!_listCallback) return;
  auto self = std::static_pointer_cast<Widget>(shared_from_this());
  auto cb = _listCallback;
  guardedCall([&] { cb(self, type); });
}

bool ListView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
  bool taken = ScrollView::interceptTouchEvent(type, sender, touch);
  if (!isTouchable() || sender == this) return taken;
  if (type == TouchEventType::BEGAN) {
    _pressed = itemIndexOf(sender);
    if (_pressed >= 0) emitList(EventType::ON_SELECTED_ITEM_START);
  } else if (type == TouchEventType::ENDED && _pressed >= 0) {
    _selected = _pressed;
    _pressed = -1;
    emitList(EventType::ON_SELECTED_ITEM_END);
  } else if (taken || type == TouchEventType::CANCELED) {
    _pressed = -1;
  }
  return taken;
}

void ListView::onTouchEnded(const Touch& touch) {
  _pressed = -1;
  ScrollView::onTouchEnded(touch);
}

WidgetPtr ListView::createCloneInstance() const {
  return ListView::create();
}

void ListView::copySpecialProperties(const Widget* model) {
  ScrollView::copySpecialProperties(model);
  auto* m = dynamic_cast<const ListView*>(model);
  if (!m) return;
  _items.clear();
  for (const auto& child : _inner->getChildren()) {
    if (auto w = std::dynamic_pointer_cast<Widget>(child)) _items.push_back(w);
  }
  _model = m->_model;
  _margin = m->_margin;
  _gravity = m->_gravity;
  _gravitySet = m->_gravitySet;
  _listCallback = m->_listCallback;
  doLayout();
}

}  // namespace engine
