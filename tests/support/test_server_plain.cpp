/*
 * Serves an accepted socket without TLS, either answering 403 or handing it to a Conn.
 */
#include "support/test_server_conn.h"

namespace test_support::test_server_detail {

using PlainWs = websocket::stream<beast::tcp_stream>;

void startPlain(std::weak_ptr<TestServer::Impl> server, tcp::socket socket, Mode mode) {
  if (mode == Mode::Refuse) return refuse(std::make_shared<beast::tcp_stream>(std::move(socket)));
  // Silent mode differs only in this flag, which keeps the Conn from reading.
  auto conn = std::make_shared<Conn<PlainWs>>(std::move(server), PlainWs(std::move(socket)),
                                              mode == Mode::Silent);
  conn->start();
}

}  // namespace test_support::test_server_detail
