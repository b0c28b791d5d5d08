#pragma once

// The server's transport on the loopback address: WebSocket listeners (text
// messages in, queued text messages out) and a small HTTP/1.1 listener, all
// on one I/O context that the caller runs (the executable) or polls (tests,
// on the game's own context). Boost.Beast stays inside server_net.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>

#include "testserver/http_service.h"

namespace server_net {

using ConnId = std::uint64_t;

struct WsHandlers {
  std::function<void(ConnId id)> onOpen;
  // One whole WebSocket message; `text` false for a binary message.
  std::function<void(ConnId id, std::string_view message, bool text)> onMessage;
  // Once per connection that opened, however it ended.
  std::function<void(ConnId id)> onClose;
};

// Answers one HTTP request; called once per request, at once or later (the
// owner answers once what the request changed is on disk).
using HttpReply = std::function<void(http_service::Response response)>;
// Hands a request over with the way to answer it. A handler that throws gets a
// 500 answer, and its `reply` must then not be called.
using HttpHandler = std::function<void(const http_service::Request& request, HttpReply reply)>;

// The most bytes that may wait to be sent on one WebSocket connection: a peer
// that does not read its answers is closed past it, so that it cannot grow the
// server without bound (a healthy client reads on every frame; the largest
// reply, a login's, is far smaller).
inline constexpr std::size_t kMaxUnsent = 1024 * 1024;
// While no descriptor is free (or an accept fails otherwise), a listener waits
// this long before it accepts again; the connections wait in its backlog.
inline constexpr int kAcceptPauseMs = 100;

class CNetServer {
 public:
  explicit CNetServer(boost::asio::io_context& io);
  ~CNetServer();
  CNetServer(const CNetServer&) = delete;
  CNetServer& operator=(const CNetServer&) = delete;

  // Listens on 127.0.0.1:`port` (0 picks a free one) and gives the bound port.
  // A message above `maxMessage` bytes ends its connection (close code 1009).
  // A port that can't be bound is a std::runtime_error naming it.
  unsigned short listenWebSocket(unsigned short port, WsHandlers handlers, std::size_t maxMessage);
  unsigned short listenHttp(unsigned short port, HttpHandler handler);

  // Queues one text message; nothing for a connection that is gone. A
  // connection whose unsent messages would pass kMaxUnsent is closed at once
  // (without a close handshake: its peer does not read).
  void send(ConnId id, std::string message);
  // Closes a connection normally once its queued messages are written.
  void close(ConnId id);
  // Stops every listener and connection; no handler runs afterwards.
  void stop();

  std::size_t connectionCount() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace server_net
