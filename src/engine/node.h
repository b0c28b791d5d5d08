// Stable interface: the scene-graph node every drawable, layer, scene and widget derives from.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {

class Node;
class Action;
class Renderer;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;
using TimerHandle = uint64_t;  // 0 is never a valid handle

// A node of the scene graph. Nodes are always held by shared_ptr (use create()); the parent
// holds its children. A node takes part in the frame (its actions and timers advance) only
// while it is "running", i.e. attached under the running scene.
//
// Drawing: visit() computes the world transform and displayed opacity/colour, then calls
// draw() for this node and visits the children in z order (negative z before the node's own
// draw, others after). Subclasses override draw() to add commands; nodes that render their
// children off-screen (clipping, grid effects) override visit().
class Node : public std::enable_shared_from_this<Node> {
 public:
  static std::shared_ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- tree ---
  virtual void addChild(const NodePtr& child);
  virtual void addChild(const NodePtr& child, int localZOrder);
  virtual void addChild(const NodePtr& child, int localZOrder, int tag);
  virtual void addChild(const NodePtr& child, int localZOrder, const std::string& name);
  // cleanup stops the node's actions and timers (their callbacks never run); without it the
  // node keeps them and can be added elsewhere (a move, bring to front).
  void removeFromParent(bool cleanup = true);
  virtual void removeChild(const NodePtr& child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  Node* getParent() const { return _parent; }
  NodePtr getParentPtr() const;
  const std::vector<NodePtr>& getChildren() const { return _children; }
  size_t getChildrenCount() const { return _children.size(); }
  NodePtr getChildByTag(int tag) const;
  NodePtr getChildByName(const std::string& name) const;
  // Depth-first search of the whole subtree.
  NodePtr findDescendantByName(const std::string& name) const;
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return _localZ; }
  // Sorts the children by z order (stable by order of arrival); done lazily before drawing.
  void sortAllChildren();
  // The scene this node is under, or nullptr.
  Node* getRootNode();

  // --- identity ---
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setTag(int tag) { _tag = tag; }
  int getTag() const { return _tag; }
  // Anything the game attaches to a node.
  std::any& userData() { return _userData; }
  void setUserData(std::any data) { _userData = std::move(data); }
  // A class name for weak-handle kind checks and debugging.
  virtual const char* kindName() const { return "Node"; }

  // --- geometry ---
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return _position; }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }
  // Anchor as fractions of the content size; negative and >1 values are allowed.
  virtual void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return _anchor; }
  Vec2 getAnchorPointInPoints() const;
  // When false (layers, scenes) the anchor does not shift the content.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return _contentSize; }
  virtual void setScale(float scale);
  void setScale(float sx, float sy);
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return _rotation; }
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return _skewX; }
  float getSkewY() const { return _skewY; }
  // The bounding box in the parent's space.
  Rect getBoundingBox() const;

  // --- appearance ---
  virtual void setVisible(bool visible) { _visible = visible; }
  bool isVisible() const { return _visible; }
  // 0-255; the displayed opacity is multiplied down the tree when cascading (on by default).
  virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
  uint8_t getOpacity() const { return _opacity; }
  uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
  void setCascadeOpacityEnabled(bool on) { _cascadeOpacity = on; }
  bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
  // Tint multiplied into the drawn colour; cascades like opacity.
  virtual void setColor(Color3B color) { _color = color; }
  Color3B getColor() const { return _color; }
  Color3B getDisplayedColor() const { return _displayedColor; }
  void setCascadeColorEnabled(bool on) { _cascadeColor = on; }
  bool isCascadeColorEnabled() const { return _cascadeColor; }

  // --- transforms ---
  // Node space (origin at the bottom left of the content) to the parent's space.
  const Transform& getNodeToParentTransform() const;
  // Node space to world (design screen) space, computed from the current tree.
  Transform getNodeToWorldTransform() const;
  Transform getWorldToNodeTransform() const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  // Relative to the anchor point instead of the content origin.
  Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  // Whether a world point falls on this node; default: inside the content rectangle.
  virtual bool hitTest(Vec2 worldPoint) const;

  // --- actions ---
  ActionPtr runAction(const ActionPtr& action);
  void stopAction(const ActionPtr& action);
  void stopActionByTag(int tag);
  void stopAllActions();
  ActionPtr getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- timers (owned by the node: paused while it is not running, cancelled at cleanup) ---
  TimerHandle schedule(std::function<void(double)> callback, double interval,
                       unsigned repeat = kRepeatForever, double delay = 0);
  TimerHandle scheduleOnce(std::function<void()> callback, double delay);
  void unschedule(TimerHandle handle);
  void unscheduleAllCallbacks();
  static constexpr unsigned kRepeatForever = 0xffffffffu;

  // --- life cycle ---
  bool isRunning() const { return _running; }
  // Called when the node joins / leaves the running scene. Overrides must call the base.
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and timers of this node and its subtree.
  virtual void cleanup();

  // --- drawing ---
  virtual void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity,
                     Color3B parentColor);
  virtual void draw(Renderer& renderer, const Transform& world);
  // Draws the children of this node (sorted) with this node's world values; for visit()
  // overrides that draw the children somewhere else first.
  void visitChildren(Renderer& renderer, const Transform& world, bool negativeZ);

 protected:
  void setDisplayed(uint8_t parentOpacity, Color3B parentColor);
  Transform _lastWorld;  // world transform of the last visit

 private:
  friend class ActionManager;
  void insertChild(const NodePtr& child, int z);
  void detachChild(size_t index, bool cleanup);
  void markTransformDirty() { _transformDirty = true; }

  Node* _parent = nullptr;
  std::vector<NodePtr> _children;
  std::string _name;
  int _tag = -1;
  int _localZ = 0;
  uint32_t _orderOfArrival = 0;
  bool _childrenDirty = false;
  std::any _userData;

  Vec2 _position;
  Vec2 _anchor;
  Size _contentSize;
  float _scaleX = 1, _scaleY = 1, _rotation = 0, _skewX = 0, _skewY = 0;
  bool _ignoreAnchor = false;
  mutable bool _transformDirty = true;
  mutable Transform _local;

  bool _visible = true;
  uint8_t _opacity = 255, _displayedOpacity = 255;
  Color3B _color, _displayedColor;
  bool _cascadeOpacity = true, _cascadeColor = true;

  bool _running = false;
  // Actions of this node; advanced by the ActionManager while the node is running.
  std::vector<ActionPtr> _actions;
  int _actionSlot = -1;         // index in the action manager's list of running nodes
  bool _actionsLocked = false;  // the action manager is walking _actions
  bool _hasTimers = false;
};

// Convenience for create() factories of subclasses.
template <class T, class... Args>
std::shared_ptr<T> makeNode(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace engine
