#pragma once

// The global set-up: the process-wide values and objects every screen uses, made
// once before any screen or player exists, and the reporting error hook.

#include <string>

#include "common/debug_tools.h"

namespace global_setup {

// The development switch: on in the development build (SANGUO_DEV), off in
// release builds, which leave the development entries out.
#ifdef SANGUO_DEV
inline constexpr bool DEBUG = true;
#else
inline constexpr bool DEBUG = false;
#endif
inline constexpr int DESIGN_WIDTH = 720;
inline constexpr int DESIGN_HEIGHT = 1280;

// In order: seeds the random generator from the clock (before anything draws from
// it), makes the UI event bus and then the UI kit (gItem: items::load()). The event
// names, the card widgets, the busy and touch functions and the debug dumps need no
// making here: they are modules reached by name. Runs once; later calls do nothing.
void run();
bool hasRun();

namespace testing {
// Forgets that the set-up ran, so that a test sees its first run in any process.
void reset();
}  // namespace testing

// Makes globalErrorHook the engine's hook for every error that escapes a callback
// of the game loop. The main sequence calls it once the player-data layer is
// loaded (so reports have somewhere to go); until then the start-up's print-only
// hook stands.
void installErrorHook();

// The printed form of an uncaught error: a rule of 40 dashes, the message, a
// blank line, the stack trace and another rule. An empty trace means the
// current one. Never throws.
void printError(const std::string& message, const std::string& trace = "");

}  // namespace global_setup

// Where every uncaught error goes: it is reported with its stack trace through the
// logger's reporter (the server link binds data_manager.reportError there), then
// printed as printError does. An empty trace means the current one. Never throws;
// an error raised while reporting is printed only.
void globalErrorHook(const std::string& message, const std::string& trace = "");

#ifdef SANGUO_DEV
// The development aids under their plain names, for a development console.
using debug_tools::enableInfoDisplay;
using debug_tools::printTable;
#endif
