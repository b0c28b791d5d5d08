#pragma once

// Turns the raw multi-touch events of one layer into calls on listener objects.
// Listeners sit in priority layers; a touch belongs to the first listener that
// accepts its touch-down, and from then on its moves and its lift go to that
// listener alone. A touch-down is offered only at the next event after it (a move
// or a lift), so fingers that come down together can be offered as a pair.
//
// Long presses and two-finger taps are timed in whole seconds of the device's wall
// clock (common_tools::deviceClock()), not in the scheduler's scaled time.
//
// Listeners are held weakly: a listener that is gone is passed over.

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace multi_touch {

inline constexpr int LP_TIME = 1;         // wall-clock seconds a long press needs
inline constexpr float LP_ALLOWANCE = 5;  // points, on each axis

class OneTouchListener {
 public:
  virtual ~OneTouchListener() = default;
  // Offered a touch-down; true takes the touch.
  virtual bool onTouchDown(float x, float y) = 0;
  virtual void onTouchMove(float /*x*/, float /*y*/) {}
  // The finger lifted, or the platform cancelled the touch.
  virtual void onTouchEnd(float /*x*/, float /*y*/) {}
  // The touch was taken away: a long press, or a stop.
  virtual void onTouchCancel(float /*x*/, float /*y*/) {}
  // A listener that answers long presses says so here.
  virtual bool answersLongPress() const { return false; }
  virtual void onLongPress(float /*x*/, float /*y*/) {}
};

class TwoTouchListener {
 public:
  virtual ~TwoTouchListener() = default;
  // Offered two touch-downs; true takes both.
  virtual bool onTouchDown(float x1, float y1, float x2, float y2) = 0;
  // Both fingers lifted as a tap.
  virtual void onTap() {}
};

// Remembers the layer, installs the handler on it and starts over with one empty
// priority layer; earlier registrations are dropped.
void setTouchLayer(const engine::NodePtr& layer);
// Each registration is an entry of its own, in the layer being filled.
void register1TouchListener(const std::shared_ptr<OneTouchListener>& listener);
void register2TouchListener(const std::shared_ptr<TwoTouchListener>& listener);
// A new priority layer below all the others, which takes later registrations.
// Before the first setTouchLayer it does nothing.
void gotoNextPriority();

// In every priority layer, the first entry of the listener: a holding one-finger
// entry becomes idle with onTouchCancel at its last position; its touches are unlinked.
void stop1TouchListener(const OneTouchListener* listener);
// The same for two-finger entries, with no call.
void stop2TouchListener(const TwoTouchListener* listener);
// Every holding entry of every layer becomes idle (one-finger ones get onTouchCancel).
void stopRunningListeners();

// Hands a phase ("began", "moved", "ended", "cancelled") and a flat list of x, y, id
// triples to the handler exactly as the platform would.
void DSimulateTouch(const std::string& event, const std::vector<float>& touches);

// The number of priority layers (tests and the debug console).
std::size_t priorityLayerCount();

}  // namespace multi_touch
