#pragma once

// The activity channel's gifts on the game server and the gift codes: the growth gifts
// (ActGrowGifts: the states of the level, recharge and online rows of growgifts_data, and the
// claim of a row), the timed meal gifts (ActTimingGifts: today's three taken flags, and the
// claim of the window open now), GetGiftPackage with the codes of giftcodes.json, and the
// minutes a player is online, counted while the player is connected and kept with the player.

#include <cstdint>

#include "testserver/game_world.h"

namespace activity_rules {

// A meal window: strictly after its opening hour and strictly before its closing hour, local.
struct MealHours {
  int opens, closes;
};
inline constexpr MealHours kMealHours[] = {{12, 13}, {18, 19}, {21, 22}};
// The meal gift: forage.
inline constexpr long long kMealForage = 30;

// The player's minutes online so far (whole minutes), with the stretch running now.
long long onlineMinutes(game_world::CWorld& world, game_world::CPlayer& player, std::int64_t now);

// The player's connection logged in: an earlier stretch still open (a second login of the
// account) is counted, and a new one starts. Called before the login saves the player.
void loggedIn(game_world::CWorld& world, game_world::CPlayer& player, std::int64_t now);
// The player's connection closed: the stretch is counted and saved.
void loggedOut(game_world::CWorld& world, long long playerId, std::int64_t now);

void add(game_world::CHandlers& handlers);

}  // namespace activity_rules
