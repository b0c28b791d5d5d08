/*
 * Routes raw touch events to one-finger and two-finger listeners, through state kept in one static
 * State. A began event only queues its touches; the next move or lift first offers the queue to
 * the priority layers in order, then goes to the first layer with a link for one of its touches. A
 * link maps a touch id to the index of the entry that took it, so entries are appended but never
 * removed or reordered. Listeners may register or start over while being called, so the walks that
 * call them use indexes and copied layer lists.
 */
#include "common/multi_touch.h"

#include <cmath>
#include <map>
#include <optional>

#include "common/common_tools.h"
#include "engine/touch_dispatcher.h"
#include "engine/weak_ref.h"

namespace multi_touch {

namespace {

struct Triple {
  float x, y;
  int id;
};

struct OneEntry {
  std::weak_ptr<OneTouchListener> listener;
  // Only compared with the pointer given to a stop function, never dereferenced, so it may outlive
  // the listener.
  const OneTouchListener* key = nullptr;
  int state = 0;  // 0 idle, 1 holding
  float x = 0, y = 0;
  std::int64_t downTime = 0;
  float downX = 0, downY = 0;
};

struct Point {
  std::optional<int> id;  // none once that finger has lifted
  float x = 0, y = 0, downX = 0, downY = 0;
};

struct TwoEntry {
  std::weak_ptr<TwoTouchListener> listener;
  const TwoTouchListener* key = nullptr;
  int state = 0;  // 0 idle, 1 holding, 2 changed during this event
  Point p[2];
  std::int64_t downTime = 0;
};

// The touch maps hold indexes into the listener list of the same kind. A two-finger entry has two
// links until one finger lifts.
struct PriorityLayer {
  std::vector<OneEntry> _g1Listeners;
  std::map<int, std::size_t> _g1Touches;
  std::vector<TwoEntry> _g2Listeners;
  std::map<int, std::size_t> _g2Touches;
};

struct State {
  engine::WeakRef _gLayer;
  engine::ListenerId handlerId = 0;
  bool started = false;
  // Layers are held by shared_ptr so a walk survives a listener starting over.
  std::vector<std::shared_ptr<PriorityLayer>> _gPriorityLayers{std::make_shared<PriorityLayer>()};
  std::vector<Triple> _gDowns;
};

State& st() {
  static State s;
  return s;
}

std::int64_t wallSecond() {
  return common_tools::deviceClock().now();
}

// Strict on the limit: 4.9 points counts as near, 5 does not.
bool near(float a, float b) {
  return std::fabs(a - b) < LP_ALLOWANCE;
}

std::vector<Triple> triplesOf(const std::vector<float>& flat) {
  std::vector<Triple> out;
  // An incomplete triple at the end is ignored: seven floats give two touches.
  for (std::size_t i = 0; i + 2 < flat.size(); i += 3)
    out.push_back({flat[i], flat[i + 1], static_cast<int>(std::lround(flat[i + 2]))});
  return out;
}

// Gives the touch to the first idle entry whose listener is alive and accepts it. A holding entry
// is passed over, so it follows one finger at a time.
bool offer1(PriorityLayer& layer, const Triple& t) {
  for (std::size_t i = 0; i < layer._g1Listeners.size(); ++i) {
    if (layer._g1Listeners[i].state != 0) continue;
    auto l = layer._g1Listeners[i].listener.lock();
    if (!l) continue;
    if (!l->onTouchDown(t.x, t.y)) continue;
    // Looked up again after onTouchDown, which may have registered a listener and moved the
    // vector's storage.
    OneEntry& e = layer._g1Listeners[i];
    e.state = 1;
    e.x = e.downX = t.x;
    e.y = e.downY = t.y;
    e.downTime = wallSecond();
    layer._g1Touches[t.id] = i;
    return true;
  }
  return false;
}

// Same search as offer1, but one acceptance links both ids to the same entry and records where
// each finger came down.
bool offer2(PriorityLayer& layer, const Triple& a, const Triple& b) {
  for (std::size_t i = 0; i < layer._g2Listeners.size(); ++i) {
    if (layer._g2Listeners[i].state != 0) continue;
    auto l = layer._g2Listeners[i].listener.lock();
    if (!l) continue;
    if (!l->onTouchDown(a.x, a.y, b.x, b.y)) continue;
    TwoEntry& e = layer._g2Listeners[i];
    e.state = 1;
    e.downTime = wallSecond();
    e.p[0] = Point{a.id, a.x, a.y, a.x, a.y};
    e.p[1] = Point{b.id, b.x, b.y, b.x, b.y};
    layer._g2Touches[a.id] = i;
    layer._g2Touches[b.id] = i;
    return true;
  }
  return false;
}

bool anyLinked(const PriorityLayer& layer, const std::vector<Triple>& ts) {
  for (const auto& t : ts)
    if (layer._g1Touches.count(t.id) || layer._g2Touches.count(t.id)) return true;
  return false;
}

// Settles the two-finger entries changed by an event. After a move, or while a finger is still
// down, the entry goes back to holding; once both have lifted it turns idle and may count as a
// tap.
void settleChanged(PriorityLayer& layer, bool afterLift) {
  // By index: an onTap may register listeners and grow the list.
  for (std::size_t i = 0; i < layer._g2Listeners.size(); ++i) {
    TwoEntry& e = layer._g2Listeners[i];
    if (e.state != 2) continue;
    if (afterLift && !e.p[0].id && !e.p[1].id) {
      e.state = 0;
      // Taken in second 100 and fully lifted in second 100 can be a tap; a last lift in second 101
      // can't, however short the touch was.
      bool tap = wallSecond() == e.downTime;
      for (const auto& p : e.p) tap = tap && near(p.x, p.downX) && near(p.y, p.downY);
      if (tap) {
        if (auto l = e.listener.lock()) l->onTap();
      }
    } else {
      e.state = 1;
    }
  }
}

void processMove(PriorityLayer& layer, const std::vector<Triple>& ts) {
  for (const auto& t : ts) {
    if (auto it = layer._g1Touches.find(t.id); it != layer._g1Touches.end()) {
      std::size_t i = it->second;
      auto l = layer._g1Listeners[i].listener.lock();
      if (!l) {
        layer._g1Listeners[i].state = 0;
        layer._g1Touches.erase(it);
        continue;
      }
      OneEntry& e = layer._g1Listeners[i];
      // Tested only when a move arrives. A touch taken in second 100 qualifies from second 101 on.
      // Distance is measured from the touch-down, so a finger that strayed and came back still
      // qualifies.
      const bool longPress = l->answersLongPress() && near(t.x, e.downX) && near(t.y, e.downY) &&
                             wallSecond() - e.downTime >= LP_TIME;
      e.x = t.x;
      e.y = t.y;
      if (longPress) {
        // Entry and link are released before the two calls, so this finger's later moves and its
        // lift are ignored.
        e.state = 0;
        layer._g1Touches.erase(it);
        l->onTouchCancel(t.x, t.y);
        l->onLongPress(t.x, t.y);
      } else {
        l->onTouchMove(t.x, t.y);
      }
    } else if (auto it2 = layer._g2Touches.find(t.id); it2 != layer._g2Touches.end()) {
      TwoEntry& e = layer._g2Listeners[it2->second];
      for (auto& p : e.p) {
        if (p.id == t.id) {
          p.x = t.x;
          p.y = t.y;
        }
      }
      e.state = 2;
    }
  }
  settleChanged(layer, false);
}

void processLift(PriorityLayer& layer, const std::vector<Triple>& ts) {
  for (const auto& t : ts) {
    if (auto it = layer._g1Touches.find(t.id); it != layer._g1Touches.end()) {
      OneEntry& e = layer._g1Listeners[it->second];
      e.state = 0;
      e.x = t.x;
      e.y = t.y;
      auto l = e.listener.lock();
      // Unlinked before the call, because onTouchEnd may change the map and leave the iterator
      // invalid.
      layer._g1Touches.erase(it);
      if (l) l->onTouchEnd(t.x, t.y);
    } else if (auto it2 = layer._g2Touches.find(t.id); it2 != layer._g2Touches.end()) {
      TwoEntry& e = layer._g2Listeners[it2->second];
      for (auto& p : e.p) {
        if (p.id == t.id) {
          p.id.reset();
          p.x = t.x;
          p.y = t.y;
        }
      }
      e.state = 2;
      layer._g2Touches.erase(it2);
    }
  }
  settleChanged(layer, true);
}

void handle(const std::string& phase, const std::vector<float>& flat) {
  State& s = st();
  std::vector<Triple> ts = triplesOf(flat);
  if (phase == "began") {
    s._gDowns.insert(s._gDowns.end(), ts.begin(), ts.end());
    return;
  }
  if (!s._gDowns.empty()) {
    // Emptied before a listener is called, so each touch-down is offered once. In a quick tap the
    // lift is the next event, and onTouchDown and onTouchEnd both run within it.
    std::vector<Triple> downs = std::move(s._gDowns);
    s._gDowns.clear();
    auto layers = s._gPriorityLayers;
    for (const auto& layer : layers) {
      // One queued touch goes to one-finger listeners only, several to two-finger listeners only.
      // Of three, the first two are offered.
      bool taken =
          downs.size() == 1 ? offer1(*layer, downs[0]) : offer2(*layer, downs[0], downs[1]);
      if (taken) break;
    }
  }
  // Read afresh, since onTouchDown may have called setTouchLayer and replaced the list.
  auto layers = s._gPriorityLayers;
  for (const auto& layer : layers) {
    if (!anyLinked(*layer, ts)) continue;
    if (phase == "moved") {
      processMove(*layer, ts);
    } else {
      // Ended and cancelled share this path, so a cancelled touch gets onTouchEnd, not
      // onTouchCancel.
      processLift(*layer, ts);
    }
    break;
  }
}

std::shared_ptr<PriorityLayer>& filling() {
  return st()._gPriorityLayers.back();
}

}  // namespace

void setTouchLayer(const engine::NodePtr& layer) {
  State& s = st();
  auto& dispatcher = engine::TouchDispatcher::instance();
  if (s.handlerId != 0) dispatcher.removeListener(s.handlerId);
  s.handlerId = 0;
  s._gLayer = engine::WeakRef(layer);
  if (layer) s.handlerId = dispatcher.addMultiTouchListener(layer.get(), handle);
  // Set even for a null layer, which leaves no handler installed but lets gotoNextPriority work.
  s.started = true;
  s._gPriorityLayers = {std::make_shared<PriorityLayer>()};
  s._gDowns.clear();
}

namespace {
// An idle entry of its own for every registration.
template <class Entry, class L>
void appendIdle(std::vector<Entry>& entries, const std::shared_ptr<L>& listener) {
  if (!listener) return;
  Entry e;
  e.listener = listener;
  e.key = listener.get();
  entries.push_back(std::move(e));
}
}  // namespace

void register1TouchListener(const std::shared_ptr<OneTouchListener>& listener) {
  appendIdle(filling()->_g1Listeners, listener);
}

void register2TouchListener(const std::shared_ptr<TwoTouchListener>& listener) {
  appendIdle(filling()->_g2Listeners, listener);
}

void gotoNextPriority() {
  if (!st().started) return;
  st()._gPriorityLayers.push_back(std::make_shared<PriorityLayer>());
}

void stop1TouchListener(const OneTouchListener* listener) {
  // The copy keeps the layers alive if onTouchCancel calls setTouchLayer.
  auto layers = st()._gPriorityLayers;
  for (const auto& layer : layers) {
    for (std::size_t i = 0; i < layer->_g1Listeners.size(); ++i) {
      if (layer->_g1Listeners[i].key != listener) continue;
      // Only the links go. The entry stays in the list, so the indexes in other links remain
      // right, and once idle it can be offered touches again.
      std::erase_if(layer->_g1Touches, [i](const auto& link) { return link.second == i; });
      OneEntry& e = layer->_g1Listeners[i];
      if (e.state == 1) {
        e.state = 0;
        if (auto l = e.listener.lock()) l->onTouchCancel(e.x, e.y);
      }
      break;
    }
  }
}

void stop2TouchListener(const TwoTouchListener* listener) {
  for (const auto& layer : st()._gPriorityLayers) {
    for (std::size_t i = 0; i < layer->_g2Listeners.size(); ++i) {
      if (layer->_g2Listeners[i].key != listener) continue;
      std::erase_if(layer->_g2Touches, [i](const auto& link) { return link.second == i; });
      layer->_g2Listeners[i].state = 0;
      break;
    }
  }
}

void stopRunningListeners() {
  auto layers = st()._gPriorityLayers;
  for (const auto& layer : layers) {
    layer->_g1Touches.clear();
    layer->_g2Touches.clear();
    for (auto& e : layer->_g2Listeners) e.state = 0;
    // The layer's links are already gone when the first onTouchCancel runs, and the index walk
    // allows that call to register listeners.
    for (std::size_t i = 0; i < layer->_g1Listeners.size(); ++i) {
      OneEntry& e = layer->_g1Listeners[i];
      if (e.state != 1) continue;
      e.state = 0;
      if (auto l = e.listener.lock()) l->onTouchCancel(e.x, e.y);
    }
  }
}

void DSimulateTouch(const std::string& event, const std::vector<float>& touches) {
  handle(event, touches);
}

std::size_t priorityLayerCount() {
  return st()._gPriorityLayers.size();
}

}  // namespace multi_touch
