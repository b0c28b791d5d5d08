// Stable interface: raw touch and back-key input in design points, and headless injection.
#pragma once

#include <functional>
#include <vector>

#include "engine/types.h"

namespace engine {

// Phase numbers as the game's widgets use them.
enum class TouchPhase : int { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

struct TouchPoint {
  int id = 0;
  float x = 0, y = 0;  // design points, origin bottom left
};

// One phase for one or more touches (several fingers moving in one frame arrive together).
struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  std::vector<TouchPoint> touches;
};

// The touch dispatcher installs these; the back ends call them during the frame's input
// step, each call guarded. With no sink installed input is dropped.
using TouchSink = std::function<void(const TouchEvent&)>;
using BackKeySink = std::function<void()>;
void setTouchSink(TouchSink sink);
void setBackKeySink(BackKeySink sink);

// Queues input for the next frame's input step (back ends and tests call these).
void injectTouch(TouchPhase phase, int id, float x, float y);
void injectTouches(TouchPhase phase, std::vector<TouchPoint> touches);
void injectBackKey();
// A tap: began then ended at one point, delivered in the next frame.
void injectTap(float x, float y, int id = 0);

// The frame loop's input step: delivers the queued input to the sinks, in order.
void dispatchPendingInput();
void clearPendingInput();
bool hasPendingInput();

}  // namespace engine
