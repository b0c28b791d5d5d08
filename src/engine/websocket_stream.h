#pragma once

// Inside the WebSocket client: the parts of a parsed URL and the two stream
// kinds. Boost.Beast is instantiated only in websocket_plain.cpp and
// websocket_tls.cpp (each built on its own, in parallel); everything else of
// the engine, the game and the tests sees only engine/websocket.h.

#include <memory>
#include <string>

#include "engine/net_io.h"
#include "engine/websocket.h"

namespace engine::websocket_stream {

using Url = NetUrl;

// Starts connecting over a plain TCP stream; gives the connection.
std::shared_ptr<WebSocket> openPlain(Url url, WebSocketOptions options);
// The same over TLS; nullptr (with an error report) when the trusted
// certificates can't be used.
std::shared_ptr<WebSocket> openTls(Url url, WebSocketOptions options);

}  // namespace engine::websocket_stream
