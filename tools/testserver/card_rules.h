#pragma once

// Cards on the server: selling, feeding (levelling) and star raising by the
// card formulas of the catalogue library, the formation, the tavern (generals
// at work, their pay), hiring other players' working generals as helpers,
// and a listed player's formation. Also the grant of items as award info,
// which every rule that hands out items uses.

#include <optional>
#include <utility>
#include <vector>

#include "testserver/game_world.h"

namespace card_rules {

// Award info for items as the game takes them, applied to the player: copper,
// ingots and points items (6003, 6004, 6005) as amounts, card items as new
// cards (`bings`, `jiangs` with their new ids), other items as propIDs and
// propCounts. `base` may already carry amounts (money, ingot, exp...).
game_world::Json grant(game_world::Ctx& ctx, const std::vector<std::pair<int, long long>>& items,
                       game_world::Json base = game_world::Json::object());
// A card item dropped by a stage: the card joins the player and the reply
// names it as `bing` or `jiang`.
void giveCardItem(game_world::Ctx& ctx, int pid);

// A new general's record of a random catalogue type of `colour` (no star, level 1) under a
// card id fresh in the player, not yet added to it; none when no general has that colour.
std::optional<game_world::Json> newGeneral(game_world::Ctx& ctx, int colour);

// The copper a helper general costs to hire.
long long hirePrice(const game_world::Json& generalRecord);
// A helper's id names its owner and the owner's card.
inline constexpr long long kHelperIdBase = 1000000;

void add(game_world::CHandlers& handlers);

}  // namespace card_rules
