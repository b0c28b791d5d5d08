// The headless clock against a real network: a deadline of the game passes no sooner than a
// peer on this machine could have answered, and nothing else is slowed.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/app.h"
#include "engine/http_client.h"
#include "engine/net_io.h"
#include "engine/scheduler.h"
#include "engine/websocket.h"
#include "support/http_server.h"
#include "support/test_server.h"

namespace {

using namespace std::chrono_literals;
using engine::Scheduler;
using engine::TimeKind;
using test_support::TestServer;
using SteadyClock = std::chrono::steady_clock;

// A WebSocket peer on a thread of its own that answers the handshake of its one client only
// after `delay` of real time, as a busy server would, and holds the connection until it goes.
class LateWebSocketPeer {
 public:
  explicit LateWebSocketPeer(std::chrono::milliseconds delay)
      : acceptor_(ctx_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this, delay, stop = stop_.get_future()] {
      namespace websocket = boost::beast::websocket;
      boost::system::error_code ec;
      boost::asio::ip::tcp::socket socket(ctx_);
      acceptor_.accept(socket, ec);
      if (ec) return;
      std::this_thread::sleep_for(delay);
      websocket::stream<boost::asio::ip::tcp::socket> ws(std::move(socket));
      ws.accept(ec);
      stop.wait_for(10s);
    });
  }
  ~LateWebSocketPeer() {
    stop_.set_value();
    boost::system::error_code ignored;
    acceptor_.close(ignored);  // a peer never connected to: the accept ends
    thread_.join();
  }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }

 private:
  boost::asio::io_context ctx_;
  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::promise<void> stop_;
  std::thread thread_;
};

// A connection of the game and the deadline it runs against, as the link's connect and answer
// deadlines are made: one shot, unscaled, cancelled when the connection's answer comes.
struct Deadline {
  bool fired = false;
  bool answered = false;
  engine::TimerHandle timer = 0;
  void start(double seconds, TimeKind kind = TimeKind::Unscaled) {
    timer = Scheduler::instance().scheduleOnce([this] { fired = true; }, seconds, nullptr, kind);
  }
  void answer() {
    answered = true;
    Scheduler::instance().unschedule(timer);
  }
};

double secondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

TEST(HeadlessNetwork, ADeadlineWaitsForAPeerThatAnswersLateInRealTime) {
  struct Case {
    const char* name;
    // Starts a connection that calls `answered` when its peer has answered; what it gives
    // keeps the connection and its peer.
    std::function<std::shared_ptr<void>(std::function<void()> answered)> connect;
  };
  const Case cases[] = {
      {"a WebSocket handshake",
       [](std::function<void()> answered) -> std::shared_ptr<void> {
         auto peer = std::make_shared<LateWebSocketPeer>(300ms);
         auto ws = engine::WebSocket::create(peer->url());
         ws->onOpen(answered);
         return std::make_shared<
             std::pair<std::shared_ptr<LateWebSocketPeer>, std::shared_ptr<engine::WebSocket>>>(
             peer, ws);
       }},
      {"an HTTP answer",
       [](std::function<void()> answered) -> std::shared_ptr<void> {
         auto server = std::make_shared<test_support::HttpServer>();
         server->onRequest([](const test_support::HttpServer::Request&) {
           std::this_thread::sleep_for(300ms);
           return test_support::HttpServer::Reply{200, "late"};
         });
         engine::http::Options o;
         o.allowPlain = true;
         auto request = engine::http::send("GET", server->origin() + "/", o, "", "",
                                           [answered](const engine::http::Response& r) {
                                             if (r.ok()) answered();
                                           });
         return std::make_shared<
             std::pair<std::shared_ptr<test_support::HttpServer>, engine::http::RequestPtr>>(
             server, request);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Headless app;
    Deadline deadline;
    deadline.start(3);
    auto connection = c.connect([&] { deadline.answer(); });
    // One jump to the deadline: a few microseconds of real time for 3 s of the clock.
    app.runFor(4);
    EXPECT_TRUE(deadline.answered);
    EXPECT_FALSE(deadline.fired);
    EXPECT_DOUBLE_EQ(app.now(), 4);
    connection.reset();
    test_support::pollFor(20ms);
  }
}

TEST(HeadlessNetwork, ADeadlinePassesOnceItStoodTheGraceAgainstAPeerThatNeverAnswers) {
  engine::Headless app;
  app.setNetworkGrace(0.3);
  TestServer server;
  server.setAcceptMode(TestServer::AcceptMode::Stall);
  auto ws = engine::WebSocket::create(server.url());
  Deadline deadline;
  auto start = SteadyClock::now();
  deadline.start(3);
  app.runFor(2.9);
  EXPECT_FALSE(deadline.fired);
  app.runFor(0.2);
  EXPECT_TRUE(deadline.fired);
  EXPECT_GE(secondsSince(start), 0.3);
  EXPECT_EQ(ws->readyState(), engine::ReadyState::Connecting);
  ws.reset();
  test_support::pollFor(20ms);
}

TEST(HeadlessNetwork, EverythingElseRunsAtTheSpeedAsked) {
  struct Case {
    const char* name;
    bool connection;  // a socket stands, its peer silent
    TimeKind kind;
    bool repeating;
  };
  const Case cases[] = {
      {"a deadline while no connection stands", false, TimeKind::Unscaled, false},
      {"a scaled timer while a connection stands", true, TimeKind::Scaled, false},
      {"a repeating unscaled timer (the clock) while a connection stands", true, TimeKind::Unscaled,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Headless app;
    app.setNetworkGrace(60);
    const std::size_t before = engine::standingConnections();
    TestServer server;
    server.setAcceptMode(TestServer::AcceptMode::Stall);
    std::shared_ptr<engine::WebSocket> ws;
    if (c.connection) ws = engine::WebSocket::create(server.url());
    int fired = 0;
    auto count = [&](double) { ++fired; };
    if (c.repeating) {
      Scheduler::instance().scheduleRepeating(count, 3, nullptr, c.kind);
    } else {
      Scheduler::instance().scheduleOnce([&] { count(0); }, 3, nullptr, c.kind);
    }
    auto start = SteadyClock::now();
    app.runFor(6.5);
    EXPECT_EQ(fired, c.repeating ? 2 : 1);
    // Held, it would have waited its 3 s of real time.
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_EQ(engine::standingConnections(), before + (c.connection ? 1 : 0));
    ws.reset();
    test_support::pollFor(20ms);
  }
}

TEST(HeadlessNetwork, AConnectionStandsFromItsStartToItsEnd) {
  engine::Headless app;
  TestServer server;
  const std::size_t before = engine::standingConnections();
  auto ws = engine::WebSocket::create(server.url());
  EXPECT_EQ(engine::standingConnections(), before + 1);
  ASSERT_TRUE(test_support::pollUntil([&] { return server.openCount() == 1; }));
  EXPECT_EQ(engine::standingConnections(), before + 1);
  ws->close();
  ASSERT_TRUE(
      test_support::pollUntil([&] { return ws->readyState() == engine::ReadyState::Closed; }));
  EXPECT_EQ(engine::standingConnections(), before);

  test_support::HttpServer http;
  http.onRequest(
      [](const test_support::HttpServer::Request&) { return test_support::HttpServer::Reply{}; });
  engine::http::Options o;
  o.allowPlain = true;
  bool done = false;
  auto request = engine::http::send("GET", http.origin() + "/", o, "", "",
                                    [&](const engine::http::Response&) { done = true; });
  EXPECT_EQ(engine::standingConnections(), before + 1);
  ASSERT_TRUE(test_support::pollUntil([&] { return done; }));
  EXPECT_EQ(engine::standingConnections(), before);
  auto cancelled = engine::http::send("GET", http.origin() + "/", o, "", "", nullptr);
  cancelled->cancel();
  EXPECT_EQ(engine::standingConnections(), before);
}

}  // namespace
