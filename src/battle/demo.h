#pragma once

// The showcase's development twin: the same code and rosters on a controller of its own
// (the development entry `_DDemo` plays it).

#include "battle/scripted_battle.h"

namespace demo {

// The module's battle: `init(scene, onInitFinish, onTurnFinish, onFinish)`, `start(level)`,
// `stop()`, `setJiangsVisible(value)` and the roster tables.
scripted_battle::CScriptedBattle& module();

}  // namespace demo
