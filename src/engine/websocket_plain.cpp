#include "engine/websocket_socket.h"

namespace engine::websocket_stream {

std::shared_ptr<WebSocket> openPlain(Url url, WebSocketOptions options) {
  auto socket = std::make_shared<Socket<false>>(std::move(url), std::move(options), nullptr);
  socket->start();
  return socket;
}

}  // namespace engine::websocket_stream
