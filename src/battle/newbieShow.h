#pragma once

// The tutorial's showcase battle: the fixed rosters fighting on a controller of their own;
// the tutorial's opening plays it by itself after its cut-scene (`start(1)`).

#include "battle/scripted_battle.h"

namespace newbieShow {

// The module's battle: `init(scene, onInitFinish, onTurnFinish, onFinish)`, `start(level)`,
// `stop()`, `setJiangsVisible(value)` and the roster tables.
scripted_battle::CScriptedBattle& module();

}  // namespace newbieShow
