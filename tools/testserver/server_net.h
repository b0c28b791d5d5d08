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

using HttpHandler = std::function<http_service::Response(const http_service::Request& request)>;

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

  // Queues one text message; nothing for a connection that is gone.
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
