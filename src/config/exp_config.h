#pragma once

// The experience curve: the player's total experience gives the player level
// 1 to 100 and the progress inside the current level.

#include <utility>

#include "common/common_tools.h"

namespace exp_config {

inline constexpr int MAX_PLAYER_LEVEL = 100;

// The player level of an experience total: 0 below the first threshold (a
// negative total), 100 from the last one on; -1 when the value is no number.
int getLevelByExp(double exp);
int getLevelByExp(const common_tools::Json& exp);

// (experience span of the current level, experience gained inside it);
// (0, 0) when the experience is absent or no number, and at level 100 or
// below level 1.
std::pair<long long, long long> getLevelUpInfo(double exp);
std::pair<long long, long long> getLevelUpInfo(const common_tools::Json& exp);

// The total at which `level` (1 to 100) begins.
long long getLevelThreshold(int level);

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

}  // namespace exp_config
