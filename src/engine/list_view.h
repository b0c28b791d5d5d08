// List views: a scroll view whose items stand in one column (or row), in order, with a margin
// between them (negative margins overlap neighbours). A default item model is copied into
// each appended row.
#pragma once

#include <vector>

#include "engine/scroll_view.h"

namespace engine {

class ListView : public ScrollView {
 public:
  enum class Gravity : uint8_t { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
  enum class EventType : int { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
  using ListCallback = std::function<void(const WidgetPtr& sender, EventType type)>;

  static std::shared_ptr<ListView> create();
  ListView();
  const char* kindName() const override { return "ListView"; }

  void setItemModel(const WidgetPtr& model) { _model = model; }
  WidgetPtr getItemModel() const { return _model; }
  // Copies of the item model; an error when no model is set.
  WidgetPtr pushBackDefaultItem();
  WidgetPtr insertDefaultItem(size_t index);
  void pushBackCustomItem(const WidgetPtr& item);
  // An index past the end appends.
  void insertCustomItem(const WidgetPtr& item, size_t index);
  // Out-of-range indexes and empty lists are ignored.
  void removeItem(size_t index);
  void removeFirstItem();
  void removeLastItem();
  void removeAllItems();
  // nullptr when out of range.
  WidgetPtr getItem(size_t index) const;
  const std::vector<WidgetPtr>& getItems() const { return _items; }
  size_t getItemCount() const { return _items.size(); }
  // -1 when the widget is not an item of this list.
  long getIndex(const Widget* item) const;

  void setItemsMargin(float margin);
  float getItemsMargin() const { return _margin; }
  void setGravity(Gravity gravity);
  Gravity getGravity() const { return _gravity; }
  // Items are placed at once on every change; these exist for callers that ask explicitly.
  void refreshView() { doLayout(); }
  void requestRefreshView() { doLayout(); }
  void doLayout();

  // Indexes of the items that overlap the visible band now (for building rows lazily).
  std::vector<size_t> getVisibleItemIndices() const;
  bool isItemVisible(size_t index) const;

  // The item last tapped (not dragged), -1 before any.
  long getCurSelectedIndex() const { return _selected; }
  void addListViewEventListener(ListCallback callback) { _listCallback = std::move(callback); }

  // Removing children of a list removes items.
  void removeChild(const NodePtr& child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;
  void setDirection(Direction direction) override;
  void setContentSize(Size size) override;
  bool interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  long itemIndexOf(Widget* descendant) const;
  void emitList(EventType type);
  Rect itemRectInInner(const Widget& item) const;

  std::vector<WidgetPtr> _items;
  WidgetPtr _model;
  float _margin = 0;
  Gravity _gravity = Gravity::LEFT;
  bool _gravitySet = false;
  long _selected = -1, _pressed = -1;
  ListCallback _listCallback;
  bool _inLayout = false;
};

}  // namespace engine
