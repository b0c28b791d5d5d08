// Routes the raw touches of the input step to widgets and layer listeners in z order, and the
// back key to its listeners. It installs itself as the input sink when the first widget or
// listener is made.
//
// Hit testing walks the running scene from the front (last drawn) to the back. A visible,
// enabled, touch-enabled widget under the finger takes the touch; a swallowing one (the
// default) keeps it from everything below, so hidden or untouchable widgets let it through to
// what lies below. Scroll views above a touched widget watch its touch and take it over once
// it becomes a drag, sending the widget a cancel. Layer listeners sit at their layer's place
// in that order, behind the layer's children.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/widget.h"

namespace engine {

using ListenerId = uint64_t;  // 0 is never a valid id

class TouchDispatcher {
 public:
  // phase "began", "moved", "ended" or "cancelled"; triples x, y, touch id in design points.
  using MultiTouchCallback =
      std::function<void(const std::string& phase, const std::vector<float>& triples)>;
  struct SingleTouchListener {
    std::function<bool(const Touch&)> began;  // true takes the touch
    std::function<void(const Touch&)> moved, ended, cancelled;
    bool swallow = true;  // a taken touch reaches nothing below
  };

  static TouchDispatcher& instance();
  // Installs the dispatcher as the input sink (idempotent).
  void install();
  // Forgets every touch in progress, every listener and the installation (between tests;
  // install() or the next listener or widget installs it again).
  void reset();

  // Listeners on a node (normally a layer); they live until removed or the node dies.
  ListenerId addMultiTouchListener(Node* layer, MultiTouchCallback callback);
  ListenerId addSingleTouchListener(Node* layer, SingleTouchListener listener);
  void removeListener(ListenerId id);
  void removeListenersFor(const Node* layer);
  void setListenerEnabled(ListenerId id, bool enabled);
  bool isListenerEnabled(ListenerId id) const;

  // A switch on any node: while off, nothing in its subtree receives touches.
  void setNodeTouchEnabled(Node* node, bool enabled);
  bool isNodeTouchEnabled(const Node* node) const;

  // The device back key. Every enabled listener whose owner (if given) is alive is called.
  ListenerId addBackKeyListener(std::function<void()> callback, Node* owner = nullptr);
  void setBackKeyListenerEnabled(ListenerId id, bool enabled);
  void removeBackKeyListener(ListenerId id);

  // Cancels every touch in progress (widgets get phase 3, listeners "cancelled").
  void cancelAllTouches();
  size_t activeTouchCount() const { return _touches.size(); }

  // The sinks; public so that tests can feed events without the input queue.
  void handleTouch(const TouchEvent& event);
  void handleBackKey();

 private:
  struct Listener {
    ListenerId id;
    std::weak_ptr<Node> node;
    const Node* key;
    bool multi;
    bool enabled = true;
    MultiTouchCallback multiCallback;
    SingleTouchListener single;
  };
  struct Target {
    Widget* widget = nullptr;
    Listener* listener = nullptr;
  };
  struct Owner {
    std::weak_ptr<Widget> widget;
    ListenerId listener = 0;
  };
  struct TouchState {
    Touch touch;
    std::vector<Owner> owners;
  };
  struct BackKeyEntry {
    ListenerId id;
    std::function<void()> callback;
    std::weak_ptr<Node> owner;
    bool hasOwner;
    bool enabled = true;
  };

  void collect(Node* node, std::vector<Target>& out);
  Listener* findListener(ListenerId id);
  void began(const TouchPoint& p, std::map<ListenerId, std::vector<float>>& multi);
  void moved(const TouchPoint& p, std::map<ListenerId, std::vector<float>>& multi);
  void finished(const TouchPoint& p, bool cancelled,
                std::map<ListenerId, std::vector<float>>& multi);
  void deliverMulti(const std::string& phase, std::map<ListenerId, std::vector<float>>& multi);
  void purgeDead();

  bool _installed = false;
  ListenerId _nextId = 1;
  std::vector<std::unique_ptr<Listener>> _listeners;
  std::map<const Node*, std::weak_ptr<Node>> _disabledNodes;
  std::vector<BackKeyEntry> _backKeys;
  std::map<int, TouchState> _touches;
};

// Input for tests: each call queues input for the next frame's input step (as a finger or the
// back key would); run a frame, or call flush(), to deliver it.
namespace touch_test {
// The widget (or node) named `name` in the running scene; throws naming it when absent.
NodePtr find(const std::string& name);
// The centre of the named node's rectangle in design points.
Vec2 centreOf(const std::string& name);
void down(Vec2 p, int id = 0);
void move(Vec2 p, int id = 0);
void up(Vec2 p, int id = 0);
void cancel(Vec2 p, int id = 0);
void tap(Vec2 p, int id = 0);
void downOn(const std::string& name, int id = 0);
void upOn(const std::string& name, int id = 0);
void tapOn(const std::string& name, int id = 0);
void multi(TouchPhase phase, std::vector<TouchPoint> touches);
void backKey();
// Delivers the queued input now.
void flush();
}  // namespace touch_test

}  // namespace engine
