#pragma once

// The general-recruiting draw on the server (ActSGML 82): the state of the free visits, a
// single visit of a kind, free or paid, and the ten-visit; each visit draws its generals by
// the kind's qualities, refuses one that would pass the camp's 40 generals and counts the
// activeness event.
//
//   1  state: `aFT` (free kind-A visits left today, five from each local midnight) and `aNT`,
//      `bNT`, `cNT` (the kind's next free visit), a time absent once passed;
//   2  [kind letter, isFree]: free only when the kind's time has passed (and, for A, a free
//      visit is left today), else refused; a free visit starts its kind's wait (A
//      kFreeWaitA, B 24 hours, C 72 hours); a paid one costs 1000 copper or 88 or 188 ingots
//      and leaves the wait alone; the reply carries the general as `jiang` and the kind's
//      next free time as `nt`, and not the price (the game writes that in itself);
//   3  ten generals of kind C's qualities for 1688 ingots, as `jiangs`.

#include <cstdint>

#include "testserver/game_world.h"

namespace sgml_rules {

// Seconds between two free kind-A visits, and the waits of B and C.
inline constexpr std::int64_t kFreeWaitA = 600;
inline constexpr std::int64_t kFreeWaitB = 24 * 3600;
inline constexpr std::int64_t kFreeWaitC = 72 * 3600;

void add(game_world::CHandlers& handlers);

}  // namespace sgml_rules
