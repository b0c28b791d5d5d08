#pragma once

// Inside the scripted test server: its state, and the two connection kinds.
// Boost.Beast's WebSocket stream is instantiated only in test_server_plain.cpp
// and test_server_tls.cpp, which build in parallel.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test_server.h"

namespace test_support {

struct Rule {
  int mt;
  std::optional<int> smt;
  Json reply;
};

struct TestServer::Impl : std::enable_shared_from_this<TestServer::Impl> {
  Options options;
  boost::asio::ip::tcp::acceptor acceptor{engine::io()};
  std::optional<boost::asio::ssl::context> tls;
  std::string certPem;
  AcceptMode mode = AcceptMode::Normal;
  FrameHandler handler;
  std::vector<Rule> rules;
  std::vector<std::string> frames;
  std::vector<std::shared_ptr<Connection>> connections;  // handshake completed
  std::size_t accepted = 0;
  bool stopped = false;
  // Raw sockets of stalled connections, kept open until the server goes.
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> stalled;

  void accept();
  void onFrame(Connection& conn, const std::string& frame);
};

namespace test_server_detail {
using Mode = TestServer::AcceptMode;
// Takes a TCP connection through the WebSocket handshake (or refuses it, in
// Refuse mode) and, once open, registers it with the server.
void startPlain(std::weak_ptr<TestServer::Impl> server, boost::asio::ip::tcp::socket socket,
                Mode mode);
void startTls(std::weak_ptr<TestServer::Impl> server, boost::asio::ip::tcp::socket socket,
              boost::asio::ssl::context& tls, Mode mode);
}  // namespace test_server_detail

}  // namespace test_support
