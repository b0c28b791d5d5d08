#pragma once

// The connection and login side of the player-data layer: the run-time record,
// the current player, stage, opponent and zone, the zone-list and gateway
// exchanges, the channel login and logging the same player in again, server
// time, error reports and the development requests.
//
// Addresses that come from outside (a zone record, the stored zone list, a
// gateway's answer) are used only when they are a host and a port; anything
// else ends that attempt as EServerError. The zone-list and gateway exchanges
// wait at most EXCHANGE_TIME_OUT for their answer once the socket is open. The
// channel session id is never written to a log or an error report.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/common_tools.h"
#include "config/chapter_config.h"
#include "data/data_manager.h"
#include "data/user.h"

namespace data_manager {

using chapter_config::BarrierPtr;
using StatusFn = std::function<void(int status)>;

// The run-time record: channel login fields, the battle's automatic-fighting
// choice, and what login replies tell.
struct RuntimeConfig {
  std::string PFSid;  // the channel session id; a secret, never logged
  Json PFUid;         // the channel user id as the SDK or a login reply gave it
  std::string PFNickName;
  UserPtr User;
  bool IsMB = false;  // the local-id login mode (off in this build)
  Json DebugServer;
  bool IsAutoFight = false;
  double AFTimeScale = 1;

  // Writes a field by its name (the settlement of login replies writes
  // "PFUid" and "DebugServer"); other names are ignored with a warning.
  void set(const std::string& key, const Json& value);
};
extern RuntimeConfig gRuntimeConfig;

// The stage of the next campaign fight and the opponent of the next PvP or
// city-defence fight; set by the mode screens, cleared by the result screen.
extern BarrierPtr gCurrentBarrier;
extern UserPtr gPvpUser;
// The zone chosen on the login screen ({id, name, iport, state}); null when none.
extern Json gCurrentZone;

void setCurrentBarrier(BarrierPtr barrier);
void setPvpUser(UserPtr user);
// The stage when one is set, else the opponent (none when neither).
std::variant<std::monostate, BarrierPtr, UserPtr> getEnemy();

// How long the zone-list and gateway exchanges wait for their answer once
// their socket is open (unscaled seconds).
inline constexpr double EXCHANGE_TIME_OUT = 5;
// How long logging in again waits for the game server's answer once the socket is open
// (unscaled seconds); then the attempt ends as ETimeOut.
inline constexpr double RELOGIN_TIME_OUT = 5;
// Attempts of the gateway exchange.
inline constexpr int GATEWAY_ATTEMPTS = 2;

// Whether `address` is exactly a host and a port from 1 to 65535 joined by a
// colon (a host name, an IPv4 address or a bracketed IPv6 address); no scheme,
// path, user or query.
bool isHostAndPort(const std::string& address);

// The zone list: (0, zones) or the connect status / -2 / -3. Marks the device a
// test account when the list holds a zone of id 0 or below; in test mode only
// those zones are given then.
void getZoneList(std::function<void(int status, const Json& zones)> onFinish);
// The gateway exchange of the chosen zone, then the connection to the game
// server it names.
void connectToServer(StatusFn onFinish);
// Straight to the chosen zone's address (the local-id mode).
void DConnectToServer(StatusFn onFinish);
// The channel login: (0, the new player) or the status.
void pfLogin(const std::string& sid, std::function<void(int status, UserPtr user)> onFinish);
// Reconnects and logs the current player in again; the player object stays. Ends once:
// also when the socket is lost before the answer (EServerError) or no answer comes within
// RELOGIN_TIME_OUT (ETimeOut, the socket closed).
void reconnectAndLogin(StatusFn onFinish);
// The same for the replayed requests (no local-id branch).
void _reconnectAndLogin(StatusFn onFinish);
bool isServerConnected();

// (0, the server time as a local date record); 12 before login.
void getServerTime(
    std::function<void(int status, std::optional<common_tools::DateRecord> date)> onFinish);
void getServerDiffTime(std::function<void(int status, const Json& d)> onFinish);
// (0, the player of that id, bound to the channels).
void fetchUserData(long long userID, std::function<void(int status, UserPtr user)> onFinish);

// Sends ReportError with the current player's id, or 0 before login; the
// answer is not waited for (a report while disconnected is dropped).
void reportError(const std::string& msg, const std::string& stackTrace);
// Makes reportError the logger's reporter, which the global error hook and
// logger::error report through. The set-up calls it once.
void bindErrorReport();

// --- Development requests ---
// Only the development build (SANGUO_DEV) has them: a release build can neither
// send them nor make the local test player.
using ReplyFn = std::function<void(int status, const Json& reply)>;
#ifdef SANGUO_DEV
void isServerAvailable(long long uid, const Json& sz, ReplyFn onResult);
void DClearUserCache(long long uid, ReplyFn onFinish);
void DReinitializeData(long long uid, ReplyFn onFinish);
void giveMeAFreshID(std::function<void(int status, const Json& id)> onFinish);
void DIsUserDataCached(long long uid, std::function<void(int status, const Json& r)> onFinish);
void giveMeAFreshID1(std::function<void(int status, std::optional<long long> id)> onFinish);
void giveMeAFreshID2(std::function<void(int status, std::optional<long long> id)> onFinish);
// Sends [9, pass phrase, isOn]; the pass phrase is the development setting
// "testModePassPhrase" of assets/data/dev_settings.json. Without a readable
// setting nothing is sent and the answer is EServerError.
void DTurnTestModeOn(bool isOn, ReplyFn onFinish);
// (0, the fixed test player of that id).
void DFetchUserData(long long userID, std::function<void(int status, UserPtr user)> onFinish);

// The test-mode pass phrase setting; none when the file or the field is
// missing or not a text of nine characters.
std::optional<std::string> testModePassPhrase();
#endif  // SANGUO_DEV

namespace testing {
// Forgets the login state: run-time record, current player, stage, opponent,
// zone, session id and game-server address.
void resetLogin();
// Whether a channel session id is held (never its value).
bool hasSessionId();
std::optional<std::string> gameServerAddress();
}  // namespace testing

}  // namespace data_manager

// The logged-in player, or none before the first login (a global of the
// global set-up, reached by every screen).
inline data_manager::UserPtr getCurrentUserData() {
  return data_manager::gCurrentUser;
}
