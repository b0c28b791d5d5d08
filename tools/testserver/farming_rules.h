#pragma once

// Forage farming on the server (ActFarming 38): three plots a day used in turn. The state
// query answers the current plot `i` (4 once all three are harvested), its state `p` and,
// while it grows, `t` when it ripens; the next step sows the current plot (ripe
// farming_data::kGrowSeconds later) or harvests it for 6, 9 or 15 forage (`f`), which counts
// the daily task and activeness events of farming. Each local midnight starts three new
// plots, and what was left unharvested is gone.

#include "testserver/game_world.h"

namespace farming_rules {

void add(game_world::CHandlers& handlers);

}  // namespace farming_rules
