#pragma once

// The global set-up: the process-wide values and objects every screen uses, made
// once before any screen or player exists, and the reporting error hook.

#include <string>

namespace global_setup {

inline constexpr bool DEBUG = true;
inline constexpr int DESIGN_WIDTH = 720;
inline constexpr int DESIGN_HEIGHT = 1280;

// In order: seeds the random generator from the clock (before anything draws from
// it) and makes the UI event bus. The event names, the UI kit's handles, the busy
// and touch functions and the debug dumps need no making here: they are modules
// reached by name. Runs once; later calls do nothing.
void run();
bool hasRun();

// Makes globalErrorHook the engine's hook for every error that escapes a callback
// of the game loop. The main sequence calls it once the player-data layer is
// loaded (so reports have somewhere to go); until then the start-up's print-only
// hook stands.
void installErrorHook();

}  // namespace global_setup

// Where every uncaught error goes: it is reported with its stack trace through the
// logger's reporter (the server link binds data_manager.reportError there), then
// printed to the console between two rules of 40 dashes. An empty trace means the
// current one. Never throws; an error raised while reporting is printed only.
void globalErrorHook(const std::string& message, const std::string& trace = "");
