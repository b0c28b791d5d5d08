#pragma once

// The generated players that fill the PvP lists and the ranking board of a
// local server with few real players. A generated player is made from its id
// alone, the same way on every call and on every run, so that a list kept in a
// player's record names the same opponent after a restart. Their ids lie above
// every real player's.

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "testserver/player_doc.h"

namespace bot_players {

inline constexpr long long kFirstBotId = 2000000001;
inline constexpr int kBotCount = 300;

bool isBot(long long id);
// The level of a generated player, without making it.
int levelOf(long long id);
// The generated player of that id; none for an id that names none.
std::optional<player_doc::CPlayer> bot(long long id);
// The ids of the generated players whose level lies within `spread` of `level`.
std::vector<long long> near(int level, int spread);
// A Chinese name of a family name and one or two given characters.
std::string randomName(std::mt19937_64& rng);

}  // namespace bot_players
