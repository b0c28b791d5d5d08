/*
 * Completes the TLS handshake first, then refuses the upgrade or moves the stream into a Conn.
 */
#include "support/test_server_conn.h"

namespace test_support::test_server_detail {

using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

void startTls(std::weak_ptr<TestServer::Impl> server, tcp::socket socket, ssl::context& tls,
              Mode mode) {
  auto stream = std::make_shared<beast::ssl_stream<beast::tcp_stream>>(
      beast::tcp_stream(std::move(socket)), tls);
  stream->async_handshake(
      ssl::stream_base::server, [stream, mode, server = std::move(server)](beast::error_code ec) {
        if (ec) return;
        // Refusing only after the TLS handshake lets the client receive the 403 itself, not a TLS
        // failure.
        if (mode == Mode::Refuse) return refuse(stream);
        auto conn =
            std::make_shared<Conn<TlsWs>>(server, TlsWs(std::move(*stream)), mode == Mode::Silent);
        conn->start();
      });
}

}  // namespace test_support::test_server_detail
