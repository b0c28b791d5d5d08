// The engine's demo scene, shown by the game binary until the game's own start-up exists.
#pragma once

#include "engine/scene.h"

namespace engine {

// A placeholder sprite, a Chinese label with an outline, a dimmed colour layer and a
// progress bar that fills over two seconds.
ScenePtr createDemoScene();

}  // namespace engine
