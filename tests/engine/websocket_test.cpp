/*
 * Connects engine::WebSocket to a local TestServer and checks which events the owner hears, and in
 * what order. Most tests attach a Recorder, steer the server through its accept mode or its latest
 * connection, poll until the expected state is reached, and compare the whole event list. A
 * connection that was established reports open first, and an ended one reports a single close or
 * error. Handlers are attached after create() has returned, so the tests rely on no event being
 * delivered before that.
 */
#include "engine/websocket.h"

#include <gtest/gtest.h>

#include "engine/error_hook.h"

#include <string>
#include <vector>

#include "support/test_server.h"

namespace {

using engine::ReadyState;
using engine::WebSocket;
using engine::WebSocketOptions;
using test_support::pollFor;
using test_support::pollUntil;
using test_support::TestServer;
using namespace std::chrono_literals;

// What a socket reported, in order.
struct Recorder {
  // Kept apart from the messages so that the list can be compared whole, whatever traffic there
  // was.
  std::vector<std::string> events;
  std::vector<std::string> messages;

  // The handlers hold `this`, so the recorder must stay in place for as long as the socket may
  // still call back.
  void attach(WebSocket& ws) {
    ws.onOpen([this] { events.push_back("open"); });
    ws.onMessage([this](const std::string& text) { messages.push_back(text); });
    ws.onClose([this] { events.push_back("close"); });
    ws.onError([this](const std::string&) { events.push_back("error"); });
  }
  bool ended() const {
    // Only the last event counts: {"open"} has not ended, while {"open", "close"} and {"error"}
    // have.
    return !events.empty() && (events.back() == "close" || events.back() == "error");
  }
};

// A socket to `url` whose events `rec` records.
std::shared_ptr<WebSocket> recorded(const std::string& url, Recorder& rec,
                                    WebSocketOptions options = {}) {
  auto ws = WebSocket::create(url, std::move(options));
  // create() gives null for an unusable address; the null is handed on to the caller.
  if (ws) rec.attach(*ws);
  return ws;
}

// Waits until the server holds the connection and the socket has heard it open.
bool opened(TestServer& server, const Recorder& rec) {
  // The two sides learn of the opening separately. Waiting for just one could let a test act while
  // the other is still connecting.
  return pollUntil([&] { return server.openCount() == 1 && !rec.events.empty(); });
}

TEST(WebSocket, OpensSendsReceivesAndClosesOnce) {
  TestServer server;
  server.onFrame(
      [](TestServer::Connection& conn, const std::string& frame) { conn.send("echo:" + frame); });
  auto ws = WebSocket::create(server.url());
  ASSERT_TRUE(ws);
  Recorder rec;
  rec.attach(*ws);
  // create() returns before the connection is made, which leaves time to attach handlers.
  EXPECT_EQ(ws->readyState(), ReadyState::Connecting);
  // Text sent before the socket is open is discarded, not queued: the server's frame list below
  // starts with "[25,7]".
  ws->send("dropped while connecting");
  ASSERT_TRUE(pollUntil([&] { return ws->readyState() == ReadyState::Open; }));
  ws->send("[25,7]");
  ws->send("second");
  ASSERT_TRUE(pollUntil([&] { return rec.messages.size() == 2; }));
  EXPECT_EQ(rec.messages, (std::vector<std::string>{"echo:[25,7]", "echo:second"}));
  EXPECT_EQ(server.frames(), (std::vector<std::string>{"[25,7]", "second"}));

  ws->close();
  // close() only starts the closing. The state turns to Closed, and the event comes, once polling
  // has let it finish.
  EXPECT_EQ(ws->readyState(), ReadyState::Closing);
  ASSERT_TRUE(pollUntil([&] { return rec.ended(); }));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(ws->readyState(), ReadyState::Closed);
}

TEST(WebSocket, EachMessageArrivesWholeWhateverItsSize) {
  TestServer server;
  Recorder rec;
  auto ws = recorded(server.url(), rec);
  // latest() needs a connection on the server's side, so wait for that first.
  ASSERT_TRUE(pollUntil([&] { return server.openCount() == 1; }));
  const std::string big(100000, 'x');
  server.latest().send(big);
  server.latest().send(std::string(4096, 'y'));
  ASSERT_TRUE(pollUntil([&] { return rec.messages.size() == 2; }));
  // A message delivered in pieces would fail here, since the first entry must hold all 100000
  // characters.
  EXPECT_EQ(rec.messages[0], big);
  EXPECT_EQ(rec.messages[1].size(), 4096u);
}

// How a socket ends, by what the peer does.
TEST(WebSocket, EndsWithCloseOrErrorByWhatThePeerDoes) {
  struct Case {
    const char* name;
    TestServer::AcceptMode mode;
    // A plain function pointer, which lambdas without captures convert to. It is null where the
    // connection never opens and there is nothing to do afterwards.
    void (*afterOpen)(TestServer&);
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"peer closes",
       TestServer::AcceptMode::Normal,
       [](TestServer& s) { s.latest().close(); },
       {"open", "close"}},
      {"peer drops tcp",
       TestServer::AcceptMode::Normal,
       [](TestServer& s) { s.latest().fail(); },
       {"open", "error"}},
      {"upgrade refused", TestServer::AcceptMode::Refuse, nullptr, {"error"}},
      {"tcp dropped at accept", TestServer::AcceptMode::DropTcp, nullptr, {"error"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    server.setAcceptMode(c.mode);
    Recorder rec;
    auto ws = recorded(server.url(), rec);
    if (c.afterOpen) {
      ASSERT_TRUE(opened(server, rec));
      c.afterOpen(server);
    }
    ASSERT_TRUE(pollUntil([&] { return rec.ended(); }));
    // Leaves time for a second ending event, which would then show up in the comparison.
    pollFor(20ms);
    EXPECT_EQ(rec.events, c.events);
    EXPECT_EQ(ws->readyState(), ReadyState::Closed);
  }
}

TEST(WebSocket, SilentPeerIsReportedAsCloseAfterTheIdleTimeOut) {
  TestServer server;
  server.setAcceptMode(TestServer::AcceptMode::Silent);
  WebSocketOptions options;
  options.idleTimeout = 300ms;
  Recorder rec;
  auto ws = recorded(server.url(), rec, options);
  // The limit of 5 seconds is far above the 300 ms idle time-out, so a slow machine does not fail
  // the test.
  ASSERT_TRUE(pollUntil([&] { return rec.ended(); }, 5000ms));
  // The handshake did succeed, and silence counts as a close, whereas a dropped TCP connection is
  // reported as an error.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "close"}));
}

TEST(WebSocket, HealthyIdlePeerStaysOpenPastTheIdleTimeOut) {
  TestServer server;
  WebSocketOptions options;
  // Wide enough that a loaded machine still gets the pong back in time (the
  // peer has half the time-out to answer a ping).
  options.idleTimeout = 500ms;
  Recorder rec;
  auto ws = recorded(server.url(), rec, options);
  ASSERT_TRUE(pollUntil([&] { return ws->readyState() == ReadyState::Open; }));
  // 1200 ms spans two full time-outs of 500 ms, so a socket that ignored the pongs would have
  // closed by then.
  pollFor(1200ms);  // pings at half the time-out keep it alive
  EXPECT_EQ(rec.events, (std::vector<std::string>{"open"}));
}

TEST(WebSocket, CloseWhileConnectingAbandonsTheAttempt) {
  TestServer server;
  server.setAcceptMode(TestServer::AcceptMode::Stall);
  Recorder rec;
  auto ws = recorded(server.url(), rec);
  // Counts connections and not openings, because the server stalls before the socket can open.
  ASSERT_TRUE(pollUntil([&] { return server.connectionCount() == 1; }));
  ws->close();
  ASSERT_TRUE(pollUntil([&] { return rec.ended(); }));
  // No "open" comes first, and giving up on the attempt is reported as a close, not as an error.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"close"}));
}

// An owner that lets go of its socket hears nothing more from it, whichever way
// it lets go.
TEST(WebSocket, ForgottenSocketNeverCallsBack) {
  struct Case {
    const char* name;
    // Lets go of the socket and makes the connection end.
    void (*forget)(std::shared_ptr<WebSocket>& ws, TestServer& server);
  };
  const Case cases[] = {
      {"handlers cleared",
       [](std::shared_ptr<WebSocket>& ws, TestServer& server) {
         // Cleared before the server acts, so that both a message and a failed connection reach a
         // socket without handlers.
         ws->clearHandlers();
         server.latest().send("late");
         server.latest().fail();
       }},
      // The last reference closes the connection itself.
      {"last reference dropped", [](std::shared_ptr<WebSocket>& ws, TestServer&) { ws.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    Recorder rec;
    auto ws = recorded(server.url(), rec);
    ASSERT_TRUE(opened(server, rec));
    // Passed by reference, so that reset() drops the test's own and only reference.
    c.forget(ws, server);
    ASSERT_TRUE(pollUntil([&] {
      // After a reset there is no socket left to ask, and the server's count alone tells that the
      // connection has ended.
      return server.openCount() == 0 && (!ws || ws->readyState() == ReadyState::Closed);
    }));
    pollFor(20ms);
    EXPECT_TRUE(rec.messages.empty());
    // The "open" dates from before the socket was let go; nothing may follow it.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"open"}));
  }
}

TEST(WebSocket, HandlerExceptionReachesTheSinkAndTheSocketGoesOn) {
  std::vector<std::string> reported;
  engine::setErrorHook(
      [&](const std::string& message, const std::string&) { reported.push_back(message); });
  TestServer server;
  auto ws = WebSocket::create(server.url());
  std::vector<std::string> messages;
  ws->onMessage([&](const std::string& text) {
    // Stored before the throw, so the wait below can count both messages.
    messages.push_back(text);
    if (text == "boom") throw std::runtime_error("handler failed");
  });
  ASSERT_TRUE(pollUntil([&] { return server.openCount() == 1; }));
  server.latest().send("boom");
  server.latest().send("after");
  ASSERT_TRUE(pollUntil([&] { return messages.size() == 2; }));
  // The hook receives the text of the exception, and only for the first message.
  EXPECT_EQ(reported, (std::vector<std::string>{"handler failed"}));
  EXPECT_EQ(ws->readyState(), ReadyState::Open);
  // The hook would outlast this test and refers to the local `reported`, so it is put back before
  // that vector is gone.
  engine::resetErrorHook();
}

TEST(WebSocket, MessageOverTheBoundEndsWithError) {
  TestServer server;
  WebSocketOptions options;
  options.maxMessageSize = 1000;
  Recorder rec;
  auto ws = recorded(server.url(), rec, options);
  ASSERT_TRUE(pollUntil([&] { return server.openCount() == 1; }));
  // One byte over the bound of 1000. The message is dropped whole and the connection ends.
  server.latest().send(std::string(1001, 'z'));
  ASSERT_TRUE(pollUntil([&] { return rec.ended(); }));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "error"}));
  EXPECT_TRUE(rec.messages.empty());
}

TEST(WebSocket, UnusableUrlCreatesNoSocket) {
  // Covers a missing or foreign scheme, an empty host, and ports that are zero, above 65535 or not
  // a number (the last ends in the letter o).
  for (const char* url : {"", "127.0.0.1:80", "http://127.0.0.1:80/", "ws://", "ws://:80",
                          "ws://127.0.0.1:0", "ws://127.0.0.1:99999", "ws://127.0.0.1:8o"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(WebSocket::create(url));
  }
}

TEST(WebSocket, SecureSocketNeedsATrustedCertificateForTheHost) {
  TestServer server(TestServer::Options{.tls = true});
  ASSERT_FALSE(server.certificatePem().empty());
  struct Case {
    const char* name;
    bool trust;
    // The server's certificate has to cover both the address and the name, as the host is checked
    // as well as the trust.
    std::string host;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"untrusted", false, "127.0.0.1", {"error"}},
      {"trusted by address", true, "127.0.0.1", {"open"}},
      {"trusted by name", true, "localhost", {"open"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebSocketOptions options;
    // Keeps the machine's own certificate store out of the result.
    options.useSystemTrust = false;
    if (c.trust) options.trustedPem = server.certificatePem();
    auto ws =
        WebSocket::create("wss://" + c.host + ":" + std::to_string(server.port()) + "/", options);
    ASSERT_TRUE(ws);
    Recorder rec;
    rec.attach(*ws);
    ASSERT_TRUE(pollUntil([&] { return !rec.events.empty(); }));
    EXPECT_EQ(rec.events, c.events);
    if (c.events.front() == "open") {
      ws->send("hello over tls");
      ASSERT_TRUE(pollUntil([&] { return !server.frames().empty(); }));
      EXPECT_EQ(server.frames().back(), "hello over tls");
      // The cases share one server. Without this the next case's wait would be met at once by the
      // frame of the case before.
      server.clearFrames();
      ws->close();
      ASSERT_TRUE(pollUntil([&] { return rec.ended(); }));
    }
  }
}

TEST(WebSocket, SecureSocketRefusesATrustedCertificateForAnotherHost) {
  TestServer server(TestServer::Options{.tls = true, .certificateNames = "DNS:other.example"});
  WebSocketOptions options;
  options.useSystemTrust = false;
  // The certificate is trusted, which leaves the host name as the only reason for the error.
  options.trustedPem = server.certificatePem();
  Recorder rec;
  auto ws = recorded(server.url(), rec, options);
  ASSERT_TRUE(pollUntil([&] { return rec.ended(); }));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"error"}));
}

}  // namespace
