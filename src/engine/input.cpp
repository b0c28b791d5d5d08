#include "engine/input.h"

#include "engine/error_hook.h"

namespace engine {

namespace {

struct Pending {
  bool back = false;
  TouchEvent touch;
};

struct InputState {
  TouchSink touchSink;
  BackKeySink backSink;
  std::vector<Pending> queue;
  std::vector<Pending> delivering;
};

InputState& state() {
  static InputState* s = new InputState();
  return *s;
}

}  // namespace

void setTouchSink(TouchSink sink) {
  state().touchSink = std::move(sink);
}
void setBackKeySink(BackKeySink sink) {
  state().backSink = std::move(sink);
}

void injectTouch(TouchPhase phase, int id, float x, float y) {
  injectTouches(phase, {TouchPoint{id, x, y}});
}

void injectTouches(TouchPhase phase, std::vector<TouchPoint> touches) {
  Pending p;
  p.touch.phase = phase;
  p.touch.touches = std::move(touches);
  state().queue.push_back(std::move(p));
}

void injectBackKey() {
  Pending p;
  p.back = true;
  state().queue.push_back(std::move(p));
}

void injectTap(float x, float y, int id) {
  injectTouch(TouchPhase::Began, id, x, y);
  injectTouch(TouchPhase::Ended, id, x, y);
}

void dispatchPendingInput() {
  InputState& s = state();
  if (s.queue.empty()) return;
  // Input injected by a handler waits for the next frame.
  s.delivering.swap(s.queue);
  for (auto& p : s.delivering) {
    if (p.back) {
      if (s.backSink) guardedCall([&] { s.backSink(); });
    } else if (s.touchSink) {
      guardedCall([&] { s.touchSink(p.touch); });
    }
  }
  s.delivering.clear();
}

void clearPendingInput() {
  state().queue.clear();
}

bool hasPendingInput() {
  return !state().queue.empty();
}

}  // namespace engine
