#pragma once

// Development entries: battles to watch before the campaign screens exist, reached from the
// command line of the development build (`sanguo --dev-demo`, `--dev-battle`). Nothing in the
// game calls them; the release build leaves them out (SANGUO_DEV).

#ifdef SANGUO_DEV

#include <optional>

namespace dev_entries {

// The fixed showcase battle of `demo` in a new scene shown at once; when it is ready the
// showcase cut-scene (or its stand-in) starts it, each finished enemy turn logs its count,
// and the end opens the result screen as a win with 0.
void _DDemo();
// A battle of the facade (or of its twin `battle1` with `useCBattle`): a made-up local player
// against its city-defence mirror, in the round-bounded mode with the city-defence limit;
// with `isNBMode` also in the tutorial mode with two sample tips. Started when ready, in a
// new scene shown at once. `autoLevel` (a watching aid) starts it in automatic fighting at
// that level instead of by hand.
void _DBattle(bool useCBattle, bool isNBMode, std::optional<int> autoLevel = std::nullopt);
// Whether the battle of the last entry has ended (the command line stops then).
bool isOver();

}  // namespace dev_entries

#endif
