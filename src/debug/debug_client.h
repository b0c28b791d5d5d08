#pragma once

// The development console's link to a debug server: one WebSocket on which either side calls
// the other's functions by name. The server calls the console's functions (debug_interface);
// the game calls the server for its configuration, for forwarded log lines and for recorded
// battle states.
//
// Messages are JSON objects in text frames, joined from parts as the game link joins them
// (ws_client::CFrameJoiner):
//   call  {cid, func, params?}   either side asks the other to run a function
//   reply {cid, isOK, result?}   the answer; a message without `func` is a reply
// A call of the server reaches only the console's own table; any other name is answered with
// isOK false and "Unrecognized interface: <name>". A failed function answers isOK false with
// the error it printed as `result`.
//
// Only the development build has the console (SANGUO_DEV): a player's build holds no code of
// it. Nothing in the game opens the link but the development command line
// (`sanguo --dev-console [ADDRESS]`), and the address is only ever the developer's: the
// command line, else DEBUG_SERVER. It is never taken from the game server, the zone list,
// the login data (`gRuntimeConfig.DebugServer` stays unread), an update or a message.
//
// What the link prints goes to the device console (console::print), never through the
// logger, so a forwarding log sink never sends the link's own lines.

#ifndef SANGUO_DEV
#error "the debug console is part of the development build only (SANGUO_DEV)"
#endif

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/common_tools.h"

namespace debug_client {

using Json = common_tools::Json;

// The debug server of a development machine: the loopback address, on a port apart from the
// bundled local server's (8000, 8001, 8087 and 8088 at its default base).
inline constexpr const char* DEBUG_SERVER = "127.0.0.1:8101";

using ReplyHandler = std::function<void(const Json& reply)>;

// Opens a new link to `address` (a host and a port; DEBUG_SERVER when none) in place of the
// one before, which is closed. It returns at once and the connection is made in the
// background; the call counter and the reply handlers carry over. False, after an error
// line, when the address is not a host and a port or no socket can be made for it.
bool connectToServer(std::optional<std::string> address = std::nullopt);

// Sends a call of the server function `func` with the next call id. `params` absent sends no
// params; `onReply` runs once with the whole reply whose cid is that id. A call made while
// the link is not open is dropped.
void callServer(const std::string& func, std::optional<Json> params = std::nullopt,
                ReplyHandler onReply = nullptr);
// The form of a call without a handler in its place: a handler given where the params go is
// taken as the reply handler, and the call then carries no params.
void callServer(const std::string& func, ReplyHandler onReply);

// Whether the link's socket is open.
bool isConnected();
// The server's configuration record: empty until fetched, and empty again when fetching
// failed.
const Json& configuration();

namespace testing {
// Forgets everything (socket, counter, handlers, configuration, the pending part).
void reset();
// Handles `frame` as if the link's socket had received it.
void receiveFrame(const std::string& frame);
// Bytes of the message waiting for its last frame.
std::size_t pendingSize();
// The last call id used.
std::int64_t lastCallId();
// Reply handlers waiting.
std::size_t waitingHandlers();
}  // namespace testing

}  // namespace debug_client
