#pragma once

// The main sequence, run once the start-up has finished updating: the global
// set-up, the player-data layer (static data, push routing, the module and
// activity channels), the reporting error hook, and the channel login.

#include <functional>

namespace main_sequence {

// In order. A broken data file stops the game with its reason (printed); any
// other error before the reporting hook goes to the start-up's print-only hook,
// and from the channel login on errors are reported and printed.
void run();

// A check of the static data by a module above the shell (the battle's table of skill codes
// against the general catalogue), run right after the data loads; what it throws stops the
// start like a broken data file.
void setDataCheck(std::function<void()> check);

// Whether the main sequence has reached the channel login.
bool reachedLogin();

}  // namespace main_sequence
