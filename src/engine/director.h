// Stable interface: the director, which shows one running scene and runs the frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/renderer.h"
#include "engine/scene.h"

namespace engine {

class Director {
 public:
  static Director& instance();
  static constexpr Size kDesignSize{720, 1280};

  Size getWinSize() const { return kDesignSize; }
  Size getVisibleSize() const { return kDesignSize; }
  Vec2 getVisibleOrigin() const { return {}; }

  Scene* getRunningScene() const { return _running.get(); }
  ScenePtr getRunningScenePtr() const { return _running; }
  // Shows `scene` at once; the previous scene leaves (it keeps its state and is released at
  // the end of the frame unless somebody holds it).
  void runWithScene(const ScenePtr& scene) { replaceScene(scene); }
  void replaceScene(const ScenePtr& scene);
  // A stack of scenes: push shows a new one over the current; pop goes back.
  void pushScene(const ScenePtr& scene);
  void popScene();
  // Leaves the running scene and releases every scene (at shutdown and between tests).
  void reset();

  // One frame: input, network callbacks, the scheduler in scaled time, then (if `renderer`
  // is given) building the draw list of the running scene.
  void mainLoop(double dt, Renderer* renderer);
  // A step run in each frame after the network callbacks and before the scheduler, with the
  // frame's length: the headless back end's wait for the network (app.h). Empty: none.
  void setNetworkWait(std::function<void(double dt)> wait) { _networkWait = std::move(wait); }
  // Builds the draw list of the running scene into `renderer` (cleared first).
  void drawScene(Renderer& renderer);
  uint64_t frameCount() const { return _frames; }

 private:
  ScenePtr _running;
  std::vector<ScenePtr> _stack;  // pushed scenes below the running one
  std::vector<ScenePtr> _retired;
  std::function<void(double dt)> _networkWait;
  uint64_t _frames = 0;
};

}  // namespace engine
