// Stable interface: a scene, the root of what the director shows.
#pragma once

#include "engine/node.h"

namespace engine {

// A scene fills the design screen. It keeps its state while it is not running; its nodes'
// actions and timers wait until it runs again.
class Scene : public Node {
 public:
  static std::shared_ptr<Scene> create();
  Scene();
  const char* kindName() const override { return "Scene"; }
};
using ScenePtr = std::shared_ptr<Scene>;

}  // namespace engine
