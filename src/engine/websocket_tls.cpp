#include "engine/websocket_socket.h"

namespace engine::websocket_stream {

std::shared_ptr<WebSocket> openTls(Url url, WebSocketOptions options) {
  std::string error;
  auto ctx = makeClientTlsContext(options.trustedPem, options.useSystemTrust, error);
  if (!ctx) {
    reportError("WebSocket: " + error, {});
    return nullptr;
  }
  auto socket = std::make_shared<Socket<true>>(std::move(url), std::move(options), ctx);
  socket->start();
  return socket;
}

}  // namespace engine::websocket_stream
