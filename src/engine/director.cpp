#include "engine/director.h"

#include "engine/error_hook.h"
#include "engine/input.h"
#include "engine/net_io.h"
#include "engine/scheduler.h"

namespace engine {

Director& Director::instance() {
  static Director* director = new Director();
  return *director;
}

void Director::replaceScene(const ScenePtr& scene) {
  if (!scene || scene == _running) return;
  ScenePtr old = _running;
  _running = scene;
  if (old) {
    // Leaving pauses its actions and timers; it keeps its state.
    old->onExit();
    _retired.push_back(old);
  }
  if (!_running->isRunning()) _running->onEnter();
}

void Director::pushScene(const ScenePtr& scene) {
  if (!scene || scene == _running) return;
  if (_running) {
    _running->onExit();
    _stack.push_back(_running);
  }
  _running = scene;
  _running->onEnter();
}

void Director::popScene() {
  if (_stack.empty()) return;
  if (_running) {
    _running->onExit();
    _retired.push_back(_running);
  }
  _running = _stack.back();
  _stack.pop_back();
  _running->onEnter();
}

void Director::reset() {
  if (_running && _running->isRunning()) _running->onExit();
  _running = nullptr;
  _stack.clear();
  _retired.clear();
}

void Director::mainLoop(double dt, Renderer* renderer) {
  Scheduler& scheduler = Scheduler::instance();
  scheduler.beginFrame();
  dispatchPendingInput();
  // A throwing network handler ends only itself; the handlers after it still run.
  for (int i = 0; i < 64; ++i) {
    if (guardedCall([] { pollIo(); })) break;
  }
  if (_networkWait) _networkWait(dt);
  scheduler.update(dt);
  if (renderer) drawScene(*renderer);
  ++_frames;
  _retired.clear();
}

void Director::drawScene(Renderer& renderer) {
  renderer.clear();
  if (_running) _running->visit(renderer, Transform::identity(), 255, Color3B::white());
}

}  // namespace engine
