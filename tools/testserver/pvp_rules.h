#pragma once

// The PvP contest on the server: the points battle (three opponents at a time
// from real and generated players, writs, points, repute and the win
// streak, the rank lists, the season award) and the ranking battle of the
// activity channel (a board of places that a won challenge exchanges).

#include "testserver/game_world.h"

namespace pvp_rules {

// The ranking battlefield is open from this local hour to midnight.
inline constexpr int kRankingOpensAt = 12;
// Ingots a paid refresh of the opponents costs.
inline constexpr long long kRefreshPrice = 10;
// Places the generated players hold on a fresh ranking board.
inline constexpr std::size_t kBoardBots = 50;

// Points and repute of a finished points-battle fight.
long long pointsOf(bool won, int writs);
long long reputeOf(bool won);

void add(game_world::CHandlers& handlers);

}  // namespace pvp_rules
