// The engine's demo scene: a little of every kind of node, for the drawing tests.
#pragma once

#include "engine/scene.h"

namespace engine {

// A placeholder sprite, a Chinese label with an outline, a dimmed colour layer and a
// progress bar that fills over two seconds.
ScenePtr createDemoScene();

}  // namespace engine
