#pragma once

// The engine's WebSocket client: one connection to a ws:// or wss:// URL, driven
// by the game's one I/O context (engine::io()), so every callback runs on the
// frame-loop thread inside engine::pollIo().
//
// Each received WebSocket text message is handed over whole as one frame; the
// game's own framing (parts of 4096 bytes) sits above this. A binary message is
// dropped with a warning and the connection stays up.
//
// A socket ends exactly once: either with onClose (a close handshake, a close of
// our own, or a peer that stayed silent past the idle time-out) or with onError
// (no connection, a failed handshake, a reset, a message over the size bound).
// After the end no callback runs again. Dropping the last reference to a socket
// clears its handlers and closes it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The ready states of a browser WebSocket, with the same numbers.
enum class ReadyState : int { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

struct WebSocketOptions {
  // Extra trusted certificates (PEM) for wss://, beside the system's trust store.
  std::string trustedPem;
  // Whether the system's default certificate paths are trusted too.
  bool useSystemTrust = true;
  // Bound of the TCP connect, the TLS and WebSocket handshakes and the close
  // handshake, each on its own.
  std::chrono::milliseconds handshakeTimeout{5000};
  // An open socket that receives nothing for this long is closed and reported
  // with onClose; pings are sent at half of it so a healthy idle peer answers.
  std::chrono::milliseconds idleTimeout{20000};
  // Largest message accepted; a larger one ends the socket with onError.
  std::size_t maxMessageSize = 16u * 1024u * 1024u;
};

class WebSocket {
 public:
  using OpenHandler = std::function<void()>;
  using MessageHandler = std::function<void(const std::string& text)>;
  using CloseHandler = std::function<void()>;
  using ErrorHandler = std::function<void(const std::string& reason)>;

  // Starts connecting to `url` ("ws://host:port[/path]" or "wss://..."). Gives
  // nullptr when the URL can't be used (unknown scheme, no host, bad port): the
  // socket could not be created.
  static std::shared_ptr<WebSocket> create(std::string_view url, WebSocketOptions options = {});

  virtual ~WebSocket() = default;

  // Handlers may be set at any time before the event; they are called at most once
  // per event (onMessage once per message). Each call is guarded: an exception
  // thrown by a handler goes to the error hook and does not stop the socket.
  virtual void onOpen(OpenHandler handler) = 0;
  virtual void onMessage(MessageHandler handler) = 0;
  virtual void onClose(CloseHandler handler) = 0;
  virtual void onError(ErrorHandler handler) = 0;
  // Drops every handler: the owner forgets the socket and wants no more calls.
  virtual void clearHandlers() = 0;

  // Queues one text frame; ignored unless the socket is open.
  virtual void send(std::string text) = 0;
  // Starts a normal close. While connecting the attempt is abandoned. onClose
  // follows (from a later poll) unless the handlers were cleared.
  virtual void close() = 0;

  virtual ReadyState readyState() const = 0;
};

}  // namespace engine
