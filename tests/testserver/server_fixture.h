#pragma once

// The bundled server started in process on ephemeral ports, on the game's own
// I/O context, with a clock the test moves (the zone fixed at UTC+8), a fresh
// data folder of its own and its log captured; and the clients that talk to
// it: plain HTTP for the channel account and update services, and a raw
// WebSocket client that sends any frame and joins the server's parts.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/common_tools.h"
#include "engine/net_io.h"
#include "engine/websocket.h"
#include "support/test_server.h"
#include "testserver/server_log.h"
#include "testserver/testserver.h"

namespace ts_fixture {

using Json = nlohmann::json;
using test_support::pollUntil;

// 2024-06-15 12:00:00 at UTC+8.
inline constexpr std::int64_t kNoon = 1718424000;
inline constexpr int kZoneOffset = 8 * 3600;

struct HttpAnswer {
  int status = 0;
  std::string body;
};

namespace detail {

struct HttpExchange {
  boost::asio::ip::tcp::socket socket{engine::io()};
  std::string request, received;
  std::array<char, 4096> buffer{};
  bool done = false;
};

// Whether `received` holds a whole answer: its head and as many body bytes
// as its Content-Length names (a client that reads that far acts on it, also
// before the connection closes).
inline bool wholeAnswer(const std::string& received) {
  auto head = received.find("\r\n\r\n");
  if (head == std::string::npos) return false;
  std::string lower = received.substr(0, head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto field = lower.find("\r\ncontent-length:");
  if (field == std::string::npos) return false;
  std::size_t length = std::strtoull(lower.c_str() + field + 17, nullptr, 10);
  return received.size() - (head + 4) >= length;
}

inline void readAll(std::shared_ptr<HttpExchange> s) {
  s->socket.async_read_some(boost::asio::buffer(s->buffer),
                            [s](boost::system::error_code ec, std::size_t n) {
                              s->received.append(s->buffer.data(), n);
                              if (ec || wholeAnswer(s->received)) {
                                s->done = true;
                                return;
                              }
                              readAll(s);
                            });
}

}  // namespace detail

// One HTTP/1.1 exchange with the server on loopback, done once the answer is
// whole (the server closes after answering).
inline HttpAnswer http(unsigned short port, const std::string& method, const std::string& target,
                       const std::string& body = "") {
  namespace net = boost::asio;
  auto s = std::make_shared<detail::HttpExchange>();
  s->request = method + " " + target +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nContent-Type: application/json\r\n\r\n" + body;
  s->socket.async_connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port),
                          [s](boost::system::error_code ec) {
                            if (ec) {
                              s->done = true;
                              return;
                            }
                            net::async_write(s->socket, net::buffer(s->request),
                                             [s](boost::system::error_code e, std::size_t) {
                                               if (e) {
                                                 s->done = true;
                                                 return;
                                               }
                                               detail::readAll(s);
                                             });
                          });
  EXPECT_TRUE(pollUntil([&] { return s->done; }));
  HttpAnswer out;
  auto space = s->received.find(' ');
  if (space != std::string::npos) out.status = std::atoi(s->received.c_str() + space + 1);
  auto head = s->received.find("\r\n\r\n");
  if (head != std::string::npos) out.body = s->received.substr(head + 4);
  return out;
}

// A blocking TCP connection to a loopback port; -1 when none is made.
inline int connectLoopback(unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The opening of a WebSocket connection, as a plain socket writes it.
inline std::string upgradeRequest() {
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A masked WebSocket text frame, as a client sends it.
inline std::string clientFrame(const std::string& text) {
  std::string f = "\x81";
  if (text.size() < 126) {
    f.push_back(static_cast<char>(0x80 | text.size()));
  } else {
    f.push_back(static_cast<char>(0x80 | 126));
    f.push_back(static_cast<char>(text.size() >> 8));
    f.push_back(static_cast<char>(text.size() & 0xFF));
  }
  const char mask[4] = {0x12, 0x34, 0x56, 0x78};
  f.append(mask, 4);
  for (std::size_t i = 0; i < text.size(); ++i) f.push_back(text[i] ^ mask[i % 4]);
  return f;
}

// A WebSocket client that sends frames as they are and collects the
// server's messages, joined from their parts as the game joins them.
class RawClient {
 public:
  explicit RawClient(unsigned short port) {
    socket_ = engine::WebSocket::create("ws://127.0.0.1:" + std::to_string(port));
    socket_->onOpen([this] { open_ = true; });
    socket_->onClose([this] { closed_ = true; });
    socket_->onError([this](const std::string&) { closed_ = true; });
    socket_->onMessage([this](const std::string& frame) {
      part_ += frame;
      if (frame.size() >= 4096) return;
      messages_.push_back(Json::parse(part_, nullptr, false));
      part_.clear();
    });
  }
  bool connect() {
    return pollUntil([&] { return open_ || closed_; }) && open_;
  }
  void send(const std::string& text) { socket_->send(text); }
  void send(const Json& value) { socket_->send(value.dump()); }
  bool closed() const { return closed_; }
  // The next message, waited for; null when none came.
  Json next() {
    if (!pollUntil([&] { return !messages_.empty() || closed_; })) return Json();
    if (messages_.empty()) return Json();
    Json m = messages_.front();
    messages_.pop_front();
    return m;
  }
  // The next message that is no push.
  Json reply() {
    while (true) {
      Json m = next();
      if (m.is_null() || !m.is_object() || m.value("mt", 0) != 39) return m;
      pushes.push_back(m);
    }
  }
  // Sends a request and gives its reply.
  Json ask(const Json& request) {
    send(request);
    return reply();
  }
  std::deque<Json>& messages() { return messages_; }
  std::vector<Json> pushes;

 private:
  std::shared_ptr<engine::WebSocket> socket_;
  std::deque<Json> messages_;
  std::string part_;
  bool open_ = false, closed_ = false;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           ("testserver_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    clock_ = std::make_shared<common_tools::FixedClock>(kNoon, kZoneOffset);
    oldClock_ = common_tools::setDeviceClock(clock_);
    now_ = static_cast<double>(kNoon);
    server_log::setSink(
        [this](server_log::Level, const std::string& line) { log_.push_back(line); });
    server_log::setLevel(server_log::Level::Debug);
    startServer();
  }

  void TearDown() override {
    server_.reset();
    server_log::setSink(nullptr);
    server_log::setLevel(server_log::Level::Info);
    common_tools::setDeviceClock(oldClock_);
    std::filesystem::remove_all(dir_);
  }

  void startServer(bool dev = false) {
    testserver::Options options;
    options.portBase = 0;
    options.dataDir = dir_.string();
    options.dev = dev;
    options.seed = 7;
    options.clock = [this] { return now_; };
    server_ = std::make_unique<testserver::CTestServer>(engine::io(), options);
    ports_ = server_->start();
  }
  void restartServer(bool dev = false) {
    server_.reset();
    startServer(dev);
  }

  // Moves the server's and the device's clock on and lets the server act.
  void advanceClock(double seconds) {
    now_ += seconds;
    clock_->setNow(static_cast<std::int64_t>(now_));
    server_->tick();
  }

  // The channel account service's answer for an account.
  Json channelLogin(const std::string& account) {
    auto answer = http(ports_.http, "POST", "/channel/login", Json{{"account", account}}.dump());
    return Json::parse(answer.body, nullptr, false);
  }

  // A raw game connection logged in as a fresh account; the login reply.
  Json loginRaw(RawClient& client, const std::string& account) {
    Json session = channelLogin(account);
    EXPECT_TRUE(client.connect());
    return client.ask({78, 4, session["sid"], session["uid"], session["nick"]});
  }

  // The player as the server's file holds it.
  Json record(long long playerId) const {
    return Json::parse(server_->playerRecord(playerId), nullptr, false);
  }

  // Changes a player's stored record (a state play would take long to reach).
  void edit(long long playerId, const std::function<void(Json&)>& change) {
    Json doc = record(playerId);
    change(doc);
    server_->replacePlayerRecord(playerId, doc.dump());
  }

  bool logged(const std::string& part) const {
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir_;
  std::shared_ptr<common_tools::FixedClock> clock_;
  std::shared_ptr<common_tools::DeviceClock> oldClock_;
  double now_ = 0;
  std::unique_ptr<testserver::CTestServer> server_;
  testserver::Ports ports_;
  std::vector<std::string> log_;
};

// One player logged in on a raw connection, for the tests of the rules.
class PlayerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    me_ = std::make_unique<RawClient>(ports_.game);
    Json data = loginRaw(*me_, "player");
    ASSERT_EQ(data.value("s", -1), 0);
    id_ = data["b"]["id"].get<long long>();
  }
  void TearDown() override {
    me_.reset();
    ServerTest::TearDown();
  }

  // Sends [type, own id, values...] and gives the reply.
  Json ask(int mt, Json values = Json::array()) {
    Json request = Json::array({mt, id_});
    for (auto& v : values) request.push_back(v);
    return me_->ask(request);
  }
  int status(int mt, Json values = Json::array()) {
    return ask(mt, std::move(values)).value("s", -1);
  }
  using ServerTest::edit;
  void edit(const std::function<void(Json&)>& change) { ServerTest::edit(id_, change); }
  Json mine() const { return record(id_); }

  // Each request is refused with its status and leaves the player as it was.
  struct Refusal {
    const char* name;
    int mt;
    Json values;
    int status;
  };
  void expectRefused(const std::vector<Refusal>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Json before = mine();
      EXPECT_EQ(status(c.mt, c.values), c.status);
      EXPECT_EQ(mine(), before);
    }
  }

  std::unique_ptr<RawClient> me_;
  long long id_ = 0;
};

}  // namespace ts_fixture
