#pragma once

// The console's functions: what a debug server may call over the link (debug_client), and
// nothing else of the game. They inspect and change the battle on screen (the battle
// controller's, battle::controller(): campaign, PvP, city-defence and tutorial-stage fights;
// the fixed-roster battles run on controllers of their own and are not reached), record its
// state at each of the player's turns and put a recorded state back, slow the game down,
// forward the log, set the stored user id of the local-id login, simulate touches and run the
// test chain.
//
// Parameters: a function's `params` is one JSON value; several come as an array in the order
// given, the enemy flag last (true: the enemy's army, else the player's; it may be left
// out). Rows and columns count from 1, general slots from 1 to 4.
//
// Every param is outside input: kinds, lengths and ranges are checked before anything is
// touched (rows, columns, slots and indexes inside the battle on screen, counts bounded,
// enum names looked up without the frozen tables' error). What the functions print goes to
// the device console; a function that fails prints its error line, changes nothing, and
// its answer carries that line (isOK false). A function that needs a battle fails when none
// is on screen; `record` then still remembers the name and listens, so the next battle's
// turns are recorded.
//
// Recording: `record(name)` listens to the battle's ToUserTurn (one listener, the last name
// wins, surviving battles until `endrec`) and calls the server function `name` with the
// battle snapshot (battle_snapshot.h) at once and at each such turn, without waiting for a
// reply. `gotoRecordState(snapshot)` puts one back through the battle's restore; a snapshot
// that does not fit the battle on screen is refused whole.
//
// `receiveLog` adds a log sink each time it is called (two calls send each line twice); the
// sink sends every line as a "logMessage" call with the secrets a line may carry taken out
// (`redact`).

#ifndef SANGUO_DEV
#error "the debug console is part of the development build only (SANGUO_DEV)"
#endif

#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"

namespace debug_interface {

using Json = common_tools::Json;

// What a function answers: ok, or the error line it printed.
struct Answer {
  bool ok = true;
  std::string error;
};
// A function of the table; `params` is none when the call carried none.
using Function = Answer (*)(const Json* params);

// The function of that name among the console's 23; none for any other name.
const Function* find(std::string_view name);
// The names of the table, in its order.
std::vector<std::string> names();

Answer magic(const Json* params);
Answer slowDown(const Json* params);
Answer record(const Json* params);
Answer endrec(const Json* params);
Answer gotoRecordState(const Json* params);
Answer showJiang(const Json* params);
Answer showBing(const Json* params);
Answer setJiang(const Json* params);
Answer foreverYoung(const Json* params);
Answer foreverStrong(const Json* params);
Answer setBing(const Json* params);
Answer showBingLife(const Json* params);
Answer showBingAttack(const Json* params);
Answer showBingDefense(const Json* params);
Answer showJiangApp(const Json* params);
Answer setBingLife(const Json* params);
Answer addJiangLife(const Json* params);
Answer subJiangCD(const Json* params);
Answer showBingJiang(const Json* params);
Answer receiveLog(const Json* params);
Answer setLastUID(const Json* params);
Answer simulateTouch(const Json* params);
Answer autoTest(const Json* params);

// The line as the forwarding sink sends it: the channel session id of this run, and the
// values of the fields that hold session ids, login tokens and payment ids ("sid",
// "PFSid", "token", "transID", ...: quoted or after = or :), replaced by "***".
std::string redact(std::string_view line);

// The server function that receives recorded states; empty when not recording.
const std::string& recordingTo();

// The time scale a debug server may set: finite, above 0 and at most this.
inline constexpr double kMaxTimeScale = 10;
// The morale foreverYoung gives, and the points foreverStrong gives.
inline constexpr int kForever = 999999999;

namespace testing {
// Stops recording: the name is forgotten and the listener goes.
void reset();
}  // namespace testing

}  // namespace debug_interface
