#pragma once

// The campaign on the server: entering and finishing stages (forage, copper,
// experience, drops, stars, progress, elite runs of the day), the stars and
// star boxes and sweeping of the module channel, and the city defence.

#include "testserver/game_world.h"

namespace stage_rules {

// Stars of a won fight by the remaining morale in percent.
int starsOf(double leftMoraleRatio);

void add(game_world::CHandlers& handlers);

}  // namespace stage_rules
