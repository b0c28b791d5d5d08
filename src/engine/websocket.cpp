#include "engine/websocket.h"

#include <charconv>
#include <optional>
#include <utility>

#include "engine/websocket_stream.h"

namespace engine {

namespace {

using websocket_stream::Url;

std::optional<Url> parseUrl(std::string_view url) {
  Url out;
  if (url.starts_with("ws://")) {
    url.remove_prefix(5);
  } else if (url.starts_with("wss://")) {
    out.tls = true;
    url.remove_prefix(6);
  } else {
    return std::nullopt;
  }
  auto slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  out.target = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  std::string_view host = authority;
  std::string_view port = out.tls ? "443" : "80";
  if (authority.starts_with('[')) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    auto rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
    return std::nullopt;
  out.host = std::string(host);
  out.port = std::string(port);
  return out;
}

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
  auto parsed = parseUrl(url);
  if (!parsed) return nullptr;
  auto socket = parsed->tls ? websocket_stream::openTls(std::move(*parsed), std::move(options))
                            : websocket_stream::openPlain(std::move(*parsed), std::move(options));
  if (!socket) return nullptr;
  return std::make_shared<Handle>(std::move(socket));
}

}  // namespace engine
