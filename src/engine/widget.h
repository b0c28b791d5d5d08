// The base of every UI widget: identity, touch switches, enabled/bright states, the model slot
// and named fields that screens hang on a widget, cloning, and the touch hooks that the touch
// dispatcher calls.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

class Widget;
using WidgetPtr = std::shared_ptr<Widget>;

// Where a texture name points: an image file, or a frame of a loaded sprite sheet.
enum class TextureResType : uint8_t { LOCAL = 0, PLIST = 1 };

// Layout files and code may name a sprite frame as "#frame.png"; this splits that form.
// Returns the name without the '#' and sets `type` accordingly.
std::string splitTextureName(const std::string& name, TextureResType& type);

// Loads `name` into `sprite`; false when the file or frame does not exist (the sprite then
// shows the engine's labelled placeholder).
bool loadSpriteTexture(Sprite& sprite, const std::string& name, TextureResType type);

// One finger as the widgets see it, in design points.
struct Touch {
  int id = 0;
  Vec2 start, location, previous;
};

class Widget : public Node {
 public:
  // The phase numbers are part of the game's vocabulary: began 0, move 1, up 2, cancel 3.
  enum class TouchEventType : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
  using TouchCallback = std::function<void(const WidgetPtr& sender, TouchEventType type)>;

  static WidgetPtr create();
  Widget();
  ~Widget() override;
  const char* kindName() const override { return "Widget"; }

  // --- touch switches ---
  // Replaces the touch callback (an empty function removes it).
  void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
  bool hasTouchEventListener() const { return static_cast<bool>(_touchCallback); }
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  // A swallowing widget keeps the touches it takes from everything below it (the default).
  void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
  bool isSwallowTouches() const { return _swallowTouches; }
  // A disabled widget is hidden and takes no touches; enabling shows it again.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  // Bright is the normal look; not bright is the grey (disabled-texture) look.
  virtual void setBright(bool bright);
  bool isBright() const { return _bright; }
  // Pressed look while a finger holds the widget.
  virtual void setHighlighted(bool highlighted);
  bool isHighlighted() const { return _highlighted; }
  // Whether the touch also reaches the enclosing scroll views (so a list scrolls when a row
  // is dragged). On by default.
  void setPropagateTouchEvents(bool on) { _propagateTouches = on; }
  bool isPropagateTouchEvents() const { return _propagateTouches; }

  // --- geometry ---
  void setSize(Size size) { setContentSize(size); }
  Size getSize() const { return getContentSize(); }
  // The anchor point in world (design screen) coordinates.
  Vec2 getWorldPosition() const;
  bool hitTest(Vec2 worldPoint) const override;
  // False when an enclosing clipping widget cuts `worldPoint` away.
  bool isClippingParentContainsPoint(Vec2 worldPoint) const;
  // Whether the widget cuts its children to its own rectangle.
  virtual bool clipsChildren() const { return false; }

  // --- the latest touch positions (design points) ---
  Vec2 getTouchBeganPosition() const { return _touchBegan; }
  Vec2 getTouchMovePosition() const { return _touchMoved; }
  Vec2 getTouchEndPosition() const { return _touchEnded; }
  bool isTouching() const { return _touchId >= 0; }

  // --- model and fields ---
  // Named values screens attach to a widget ("object", "init", ...).
  void setField(const std::string& name, std::any value) { _fields[name] = std::move(value); }
  bool hasField(const std::string& name) const { return _fields.count(name) != 0; }
  // nullptr when absent.
  std::any* getField(const std::string& name);
  template <class T>
  T* fieldAs(const std::string& name) {
    std::any* v = getField(name);
    return v ? std::any_cast<T>(v) : nullptr;
  }
  void removeField(const std::string& name) { _fields.erase(name); }
  const std::map<std::string, std::any>& fields() const { return _fields; }

  // --- cloning ---
  // A deep copy of the widget and its widget children (internal renderers are rebuilt, the
  // touch callback and fields are copied, non-widget children added by code are not).
  WidgetPtr clone() const;

  // --- hooks for the touch dispatcher ---
  // Offered a touch-down that hit the widget; true to take it.
  virtual bool onTouchBegan(const Touch& touch);
  virtual void onTouchMoved(const Touch& touch);
  virtual void onTouchEnded(const Touch& touch);
  virtual void onTouchCancelled(const Touch& touch);
  // Enclosing widgets see the touches of their descendants; true takes the touch over (the
  // dispatcher then sends the touch's later phases to this widget instead of `sender`).
  virtual bool interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch);
  // Ends the widget's current touch with a cancel (phase 3) and forgets it.
  void cancelTouch();
  // Whether the widget can take touches now: enabled, touch enabled, visible up the tree.
  bool isTouchable() const;

  // Internal renderers (textures, title labels) are children that cloning and lookups skip.
  bool isProtectedChild(const Node* node) const { return _protected.count(node) != 0; }

  void onExit() override;

 protected:
  void addProtectedChild(const NodePtr& node, int z = -1);
  void removeProtectedChild(const NodePtr& node);
  // A new widget of the same class; copySpecialProperties then copies its own state.
  virtual WidgetPtr createCloneInstance() const;
  virtual void copySpecialProperties(const Widget* model);
  // Called when normal/pressed/disabled look changes.
  virtual void onPressStateChanged() {}
  void dispatchTouch(TouchEventType type);
  void copyBaseProperties(const Widget* model);

  TouchCallback _touchCallback;
  bool _touchEnabled = false;
  bool _swallowTouches = true;
  bool _enabled = true;
  bool _bright = true;
  bool _highlighted = false;
  bool _propagateTouches = true;
  int _touchId = -1;
  Vec2 _touchBegan, _touchMoved, _touchEnded;
  std::map<std::string, std::any> _fields;
  std::unordered_set<const Node*> _protected;
};

// Depth-first search for a widget (or any node) by name under `root`; nullptr when absent.
NodePtr findNodeByName(const Node* root, const std::string& name);

}  // namespace engine
