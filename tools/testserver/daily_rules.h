#pragma once

// The daily and social side of the game server: sign-in, forage and writ
// recovery, the new day, tasks and their awards, mail with attachments,
// activeness, the tutorial's saves and naming, the feature-unlock guide's
// step, friends, and the whole-record fetches.

#include "testserver/game_world.h"

namespace daily_rules {

// A daily task event (task_config::DET) happened `n` times; a task that becomes
// finished brings the DailyTaskStateChange push.
void countTask(game_world::Ctx& ctx, int det, int n = 1);
// An activeness event (activeness_data::Activeness) happened `n` times; a
// score that reaches an award tier not yet taken brings the StateChange push.
void countActiveness(game_world::Ctx& ctx, int index, int n = 1);

void add(game_world::CHandlers& handlers);

}  // namespace daily_rules
