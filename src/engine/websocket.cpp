#include "engine/websocket.h"

#include <optional>
#include <utility>

#include "engine/net_io.h"
#include "engine/websocket_stream.h"

namespace engine {

namespace {

// What the owner holds. Dropping the last reference clears the handlers and
// closes the connection, so a forgotten socket never calls into its old owner.
class Handle final : public WebSocket {
 public:
  explicit Handle(std::shared_ptr<WebSocket> socket) : socket_(std::move(socket)) {}
  ~Handle() override {
    socket_->clearHandlers();
    socket_->close();
  }
  void onOpen(OpenHandler h) override { socket_->onOpen(std::move(h)); }
  void onMessage(MessageHandler h) override { socket_->onMessage(std::move(h)); }
  void onClose(CloseHandler h) override { socket_->onClose(std::move(h)); }
  void onError(ErrorHandler h) override { socket_->onError(std::move(h)); }
  void clearHandlers() override { socket_->clearHandlers(); }
  void send(std::string text) override { socket_->send(std::move(text)); }
  void close() override { socket_->close(); }
  ReadyState readyState() const override { return socket_->readyState(); }

 private:
  std::shared_ptr<WebSocket> socket_;
};

}  // namespace

std::shared_ptr<WebSocket> WebSocket::create(std::string_view url, WebSocketOptions options) {
  auto parsed = parseNetUrl(url, "ws://", "wss://");
  if (!parsed) return nullptr;
  auto socket = parsed->tls ? websocket_stream::openTls(std::move(*parsed), std::move(options))
                            : websocket_stream::openPlain(std::move(*parsed), std::move(options));
  if (!socket) return nullptr;
  return std::make_shared<Handle>(std::move(socket));
}

}  // namespace engine
