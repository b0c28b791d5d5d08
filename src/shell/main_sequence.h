#pragma once

// The main sequence, run once the start-up has finished updating: the global
// set-up, the player-data layer (static data, push routing, the module and
// activity channels), the reporting error hook, and the channel login.

namespace main_sequence {

// In order. A broken data file stops the game with its reason (printed); any
// other error before the reporting hook goes to the start-up's print-only hook,
// and from the channel login on errors are reported and printed.
void run();

// Whether the main sequence has reached the channel login.
bool reachedLogin();

}  // namespace main_sequence
