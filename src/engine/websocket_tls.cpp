#include "engine/websocket_socket.h"

namespace engine::websocket_stream {

namespace {

std::shared_ptr<ssl::context> makeTlsContext(const WebSocketOptions& options, std::string& error) {
  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
  beast::error_code ec;
  ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                   ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  ctx->set_verify_mode(ssl::verify_peer);
  if (options.useSystemTrust) ctx->set_default_verify_paths(ec);  // a missing store is no error
  if (!options.trustedPem.empty()) {
    ctx->add_certificate_authority(net::buffer(options.trustedPem), ec);
    if (ec) {
      error = "bad trusted certificate: " + ec.message();
      return nullptr;
    }
  }
  return ctx;
}

}  // namespace

std::shared_ptr<WebSocket> openTls(Url url, WebSocketOptions options) {
  std::string error;
  auto ctx = makeTlsContext(options, error);
  if (!ctx) {
    reportError("WebSocket: " + error, {});
    return nullptr;
  }
  auto socket = std::make_shared<Socket<true>>(std::move(url), std::move(options), ctx);
  socket->start();
  return socket;
}

}  // namespace engine::websocket_stream
