#pragma once

// The battle facade's development twin, used only by the development entry `_DBattle`: the
// facade's inputs filled from the player data, on a controller of its own. A stage battle
// here allows the background swap and makes both main generals ready; those stage-only
// inputs (and the elite bar) are not reset by a later battle of this module. Every function
// of the facade not given here is this module's controller's method of the same name.

#include <functional>

#include "battle/controller.h"
#include "engine/scene.h"

namespace battle1 {

CBattle& controller();
// The player (`gCurrentUser`) against the stage when one is set, else the opponent; false
// (nothing built) when either cannot make an army.
bool init(const engine::ScenePtr& scene, std::function<void()> onFinish);
void start();
void gOnMyWinCallback();
void gOnMyLoseCallback();

}  // namespace battle1
