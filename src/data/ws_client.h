#pragma once

// The client's one WebSocket connection, to whichever server it talks to at the
// moment (zone list, a zone's gateway, the game server): requests out as JSON
// text frames, frames joined into messages, replies to the callback waiting for
// them, pushes to the registered listener, and the connect cycle with its
// attempts and its one deadline.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "common/common_tools.h"
#include "engine/websocket.h"

namespace ws_client {

using Json = common_tools::Json;

// Failures of the link, in the first argument of a callback.
inline constexpr int EWSFailed = -1;
inline constexpr int ETimeOut = -2;
inline constexpr int EServerError = -3;

// One deadline per connect cycle, in unscaled seconds (a slowed battle does not
// stretch it).
inline constexpr double CONNECT_TIME_OUT = 3;
// Sockets tried per cycle.
inline constexpr int RETRY_TIME = 3;
// A frame of this many bytes or more is a part of a longer message.
inline constexpr std::size_t DATA_LIMIT = 4096;
// Largest message the part buffer holds; a longer one is dropped and the
// socket closed as on a socket error.
inline constexpr std::size_t PART_LIMIT = 16u * 1024u * 1024u;

// The joining of received frames into messages, shared by every link that speaks this framing
// (the game link here, the development console's link): a frame shorter than DATA_LIMIT ends
// a message, one of DATA_LIMIT bytes or more is a part of a longer one and waits, so a message
// whose length is a multiple of DATA_LIMIT is handed over only when a shorter frame follows.
// What waits is held to PART_LIMIT bytes.
class CFrameJoiner {
 public:
  enum class Step {
    Waiting,   // the frame was a part; nothing to handle yet
    Complete,  // `message` holds a whole message
    TooLong,   // the waiting part and the frame pass PART_LIMIT: both are dropped
  };
  // Takes one frame; on Complete `message` is the joined text.
  Step add(const std::string& frame, std::string& message);
  // Drops what waits (the connection that sent it is gone).
  void clear() { _parts.clear(); }
  std::size_t size() const { return _parts.size(); }

 private:
  std::string _parts;
};

using ResultCallback = std::function<void(int status)>;
using ResponseCallback = std::function<void(int status, const Json& reply)>;
using MessageHandler = std::function<void(const Json& message)>;
using Listener = std::function<void(int status, const Json& message)>;

// Logs the address, remembers it and closes the current socket as closeServer
// does. The address is a host and a port joined by a colon; the scheme of the
// link options is put in front (an address that carries its own "ws://" or
// "wss://" keeps it).
void setGameHost(const std::string& host);

// Makes `onMessage` the custom handler (empty for the game server), adds
// `onResponse` to the connect waiters and starts a cycle unless one runs. Every
// waiter gets the cycle's result: 0 open, 1 no address, -1 all sockets failed,
// -2 the deadline passed.
void connectServer(MessageHandler onMessage, ResultCallback onResponse);

// Sends the request array; the callback waits under the array's first element.
void sendRequest(const Json& params, ResponseCallback onResponse);
// Sends [type, user id, sub-type, ...]; the callback waits under "type_subtype".
void sendAMRequest(const Json& params, ResponseCallback onResponse);

// Closes the socket if there is one and forgets it and the custom handler.
void closeServer();
// Makes `func` the one listener of message type `mt`.
void registerListener(int mt, Listener func);
// Writes the text unchanged as one frame when a socket exists.
void directSend(const std::string& msg);
// True when a socket exists and is open.
bool isServerConnected();
// Calls `f` once if the socket open now is closed by the peer or fails. A close leaves the
// callbacks waiting on it uncalled, so a road that must end when its connection does (the
// re-login) watches here; the watch ends with that socket, whatever ends it, and never fires
// for a later one. Without an open socket nothing is watched.
void whenSocketLost(std::function<void()> f);

// The core library's whole-number reader for the fields that route a message
// (`mt`, `s`, `pt`, `_smt`, `_spt`): a JSON number holding a whole value within
// the range of int (1001 and 1001.0 alike); none for text, a fraction or a value
// out of range.
std::optional<int> wholeNumber(const Json& value);

// How sockets are made: the scheme ("ws" or "wss"; empty takes the one the
// environment in force requires, global_config::wsScheme) and the socket
// options (certificate trust, keep-alive).
struct LinkOptions {
  std::string scheme;
  engine::WebSocketOptions socket;
};
void setLinkOptions(LinkOptions options);
const LinkOptions& linkOptions();

namespace testing {
// Forgets every piece of state (socket, callbacks, listeners, waiters, buffer,
// address, link options), as at start.
void reset();
// Bytes held in the part buffer.
std::size_t partBufferSize();
// Handles `frame` as if the current socket had received it (the fuzz target of
// received frames drives the joining, decoding and dispatch through it).
void receiveFrame(const std::string& frame);
}  // namespace testing

}  // namespace ws_client
