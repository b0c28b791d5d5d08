#pragma once

// The general-combination lesson: three fights in which the player uses four given generals
// against a small enemy without generals. Before each, the lesson sets the player's general
// rows and the enemy's morale; both stay until changed.

#include <map>

#include "battle/scripted_battle.h"

namespace jiangTeach {

// The module's battle: `turnOnNBMode(tips)`, `init(scene, onInitFinish, onTurnFinish,
// onFinish)`, `start(level)`, `stop()` and the roster tables.
scripted_battle::CScriptedBattle& module();
// Replaces the player's general rows (slot 1 to 4) for the next init.
void setJiangData(std::map<int, common_tools::Json> data);
// Replaces the enemy's morale for the next init.
void setEnemyMorale(int morale);

}  // namespace jiangTeach
