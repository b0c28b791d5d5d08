#pragma once

// The players' names: what a name may hold, and the free names the server
// hands out (a new player's, the random suggestion, the answer to a refused
// name). A name is read from a peer, shown to every other player (ranks, chat,
// opponents) and must tell its holder apart, so:
//  - it is 1 to kMaxChars characters of valid UTF-8;
//  - it holds no control, space, format or other invisible character (a
//    no-break or ideographic space, a zero-width space or joiner, a
//    right-to-left mark, a Hangul filler, a variation selector...): such a
//    character makes a name look empty or like another player's;
//  - it holds at least one character that is not a combining mark;
//  - no two players hold the same name. The store keeps that (a save that
//    would give a player a name another holds fails); the names made here are
//    checked against it and kept within the same rule.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace player_store {
class CPlayerStore;
}

namespace player_names {

inline constexpr std::size_t kMaxChars = 12;

// Whether `name` keeps the rule above (uniqueness aside).
bool valid(std::string_view name);

// Whether a player other than `self` holds `name`.
bool heldByAnother(const player_store::CPlayerStore& store, std::string_view name, long long self);

// A valid name nobody but `self` holds: a generated one (a family and a given
// name, as the generated players have), else "主公" and a number.
std::string freeName(const player_store::CPlayerStore& store, std::mt19937_64& rng, long long self);

// A new player's name: `wanted` (the channel's nickname) when it is valid and
// free, else `wanted` and the player's id when that is, else a free name.
std::string forNewPlayer(const player_store::CPlayerStore& store, std::mt19937_64& rng,
                         const std::string& wanted, long long id);

}  // namespace player_names
