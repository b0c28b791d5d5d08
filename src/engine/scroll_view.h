// Scroll views: a clipped window onto a larger inner container that the finger drags (with
// inertia) and that code jumps or scrolls to a position, with scroll events.
#pragma once

#include "engine/ui_layout.h"

namespace engine {

class ScrollView : public Layout {
 public:
  enum class Direction : uint8_t { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType : int {
    SCROLL_TO_TOP = 0,
    SCROLL_TO_BOTTOM = 1,
    SCROLL_TO_LEFT = 2,
    SCROLL_TO_RIGHT = 3,
    SCROLLING = 4,
    BOUNCE_TOP = 5,
    BOUNCE_BOTTOM = 6,
    BOUNCE_LEFT = 7,
    BOUNCE_RIGHT = 8,
  };
  using Callback = std::function<void(const WidgetPtr& sender, EventType type)>;
  // Points a finger must travel along a scrolling axis before the view takes the touch from
  // the child under it (which then gets a cancel).
  static constexpr float kDragThreshold = 10;

  static std::shared_ptr<ScrollView> create();
  ScrollView();
  const char* kindName() const override { return "ScrollView"; }

  virtual void setDirection(Direction direction);
  Direction getDirection() const { return _direction; }
  // Replaces the scroll listener (an empty function removes it).
  void addEventListener(Callback callback) { _scrollCallback = std::move(callback); }
  void setScrollListener(Callback callback) { addEventListener(std::move(callback)); }

  // Children added to a scroll view go into its inner container.
  void addChild(const NodePtr& child) override;
  void addChild(const NodePtr& child, int localZOrder) override;
  void addChild(const NodePtr& child, int localZOrder, int tag) override;
  void addChild(const NodePtr& child, int localZOrder, const std::string& name) override;
  void removeChild(const NodePtr& child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;

  std::shared_ptr<Layout> getInnerContainer() const { return _inner; }
  // Never smaller than the view; the top (or left) edge stays where it is on screen.
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const { return _inner->getContentSize(); }
  // Clamped to the scrollable range.
  void setInnerContainerPosition(Vec2 position);
  Vec2 getInnerContainerPosition() const { return _inner->getPosition(); }
  // The visible part of the inner container, in the inner container's coordinates.
  Rect getViewportInInner() const;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0 is the top (left), 100 the bottom (right).
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  // Animated over `seconds` of game time; `attenuated` eases out instead of a steady pace.
  void scrollToTop(double seconds, bool attenuated = true);
  void scrollToBottom(double seconds, bool attenuated = true);
  void scrollToLeft(double seconds, bool attenuated = true);
  void scrollToRight(double seconds, bool attenuated = true);
  void scrollToPercentVertical(float percent, double seconds, bool attenuated = true);
  void scrollToPercentHorizontal(float percent, double seconds, bool attenuated = true);
  void stopAutoScroll();
  bool isAutoScrolling() const;
  bool isDragging() const { return _dragging; }

  void setInertiaScrollEnabled(bool on) { _inertia = on; }
  bool isInertiaScrollEnabled() const { return _inertia; }
  void setBounceEnabled(bool on) { _bounce = on; }
  bool isBounceEnabled() const { return _bounce; }

  void setContentSize(Size size) override;
  bool onTouchBegan(const Touch& touch) override;
  void onTouchMoved(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;
  void onTouchCancelled(const Touch& touch) override;
  bool interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;
  void onExit() override;

 protected:
  WidgetPtr createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  // Inner-container position limits (min is the top/right-most scroll, max is 0).
  float minX() const;
  float minY() const;
  bool scrollsX() const {
    return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
  }
  bool scrollsY() const {
    return _direction == Direction::VERTICAL || _direction == Direction::BOTH;
  }
  // Moves the inner container (clamped) and reports the scroll when `report`.
  void moveInner(Vec2 position, bool report);
  void emit(EventType type);
  void startAutoScroll(Vec2 target, double seconds, bool attenuated);
  void dragBy(Vec2 delta);
  void startInertia();
  void stopInertia();

  std::shared_ptr<Layout> _inner;
  Direction _direction = Direction::VERTICAL;
  Callback _scrollCallback;
  bool _inertia = true, _bounce = false;
  bool _dragging = false;
  Vec2 _dragStart, _lastDragPoint;
  double _lastDragTime = 0;
  Vec2 _velocity;
  TimerHandle _inertiaTimer = 0;
  static constexpr int kAutoScrollTag = 0x5c011;
};

}  // namespace engine
