#include "data/ws_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/logger.h"
#include "engine/error_hook.h"
#include "engine/log.h"
#include "engine/net_io.h"
#include "engine/scheduler.h"
#include "support/test_server.h"

namespace {

using common_tools::Json;
using test_support::pollFor;
using test_support::pollUntil;
using test_support::TestServer;
using namespace std::chrono_literals;

// Advances the unscaled clock in frames, polling the network between them.
void advance(double seconds) {
  constexpr double kFrame = 0.05;
  for (double t = 0; t < seconds - 1e-9; t += kFrame) {
    engine::pollIo();
    engine::Scheduler::instance().update(kFrame);
  }
  engine::pollIo();
}

// A message of exactly `size` bytes of JSON text.
std::string messageOfSize(std::size_t size, int mt = 12) {
  std::string head = "{\"mt\":" + std::to_string(mt) + ",\"pad\":\"";
  std::string tail = "\",\"s\":0}";
  return head + std::string(size - head.size() - tail.size(), 'p') + tail;
}

class WsClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_client::testing::reset();
    engine::Scheduler::instance().unscheduleAll();
    engine::Scheduler::instance().setTimeScale(1);
    logger::addMedium([this](const std::string& line) { log_.push_back(line); });
    logger::setReporter(
        [this](const std::string& message, const std::string&) { reports_.push_back(message); });
  }
  void TearDown() override {
    ws_client::testing::reset();
    logger::testing::clearMedia();
    logger::setReporter(nullptr);
    engine::Scheduler::instance().setTimeScale(1);
  }

  // Connects to `server` as the game server and gives the cycle's result; on
  // success server.latest() is the new connection.
  int connect(TestServer& server, ws_client::MessageHandler handler = nullptr) {
    ws_client::setGameHost(server.address());
    std::size_t before = server.handshakeCount();
    std::optional<int> result;
    ws_client::connectServer(std::move(handler), [&](int status) { result = status; });
    EXPECT_TRUE(pollUntil([&] { return result.has_value(); }));
    if (result == 0) {
      EXPECT_TRUE(pollUntil([&] { return server.handshakeCount() > before; }));
    }
    return result.value_or(999);
  }

  // Records the replies a callback gets.
  struct Replies {
    std::vector<std::pair<int, Json>> got;
    ws_client::ResponseCallback callback() {
      return [this](int status, const Json& reply) { got.emplace_back(status, reply); };
    }
  };

  int countLog(const std::string& part) const {
    int n = 0;
    for (const auto& line : log_) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<std::string> log_;
  std::vector<std::string> reports_;
};

TEST_F(WsClientTest, ConnectCycleResults) {
  struct Case {
    const char* name;
    TestServer::AcceptMode mode;
    const char* host;  // nullptr: the server's address; "": none set
    int status;
    std::size_t sockets;  // TCP connections the server saw
  };
  const Case cases[] = {
      {"open", TestServer::AcceptMode::Normal, nullptr, 0, 1},
      {"no address", TestServer::AcceptMode::Normal, "", 1, 0},
      {"three sockets fail", TestServer::AcceptMode::DropTcp, nullptr, ws_client::EWSFailed, 3},
      {"three refusals", TestServer::AcceptMode::Refuse, nullptr, ws_client::EWSFailed, 3},
      {"no socket can be made", TestServer::AcceptMode::Normal, "127.0.0.1:0", ws_client::EWSFailed,
       0},
      {"deadline", TestServer::AcceptMode::Stall, nullptr, ws_client::ETimeOut, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws_client::testing::reset();
    TestServer server;
    server.setAcceptMode(c.mode);
    if (!c.host) {
      ws_client::setGameHost(server.address());
    } else if (*c.host) {
      ws_client::setGameHost(c.host);
    }
    std::vector<int> results;
    ws_client::connectServer(nullptr, [&](int status) { results.push_back(status); });
    if (c.mode == TestServer::AcceptMode::Stall) {
      ASSERT_TRUE(pollUntil([&] { return server.connectionCount() == 1; }));
      advance(2.9);
      EXPECT_TRUE(results.empty());
      advance(0.2);
    } else {
      ASSERT_TRUE(pollUntil([&] { return !results.empty(); }));
    }
    pollFor(10ms);
    EXPECT_EQ(results, std::vector<int>{c.status});
    EXPECT_EQ(server.connectionCount(), c.sockets);
    EXPECT_EQ(ws_client::isServerConnected(), c.status == 0);
  }
}

TEST_F(WsClientTest, DeadlineIsNotStretchedBySlowMotion) {
  TestServer server;
  server.setAcceptMode(TestServer::AcceptMode::Stall);
  engine::Scheduler::instance().setTimeScale(0.1);
  ws_client::setGameHost(server.address());
  std::vector<int> results;
  ws_client::connectServer(nullptr, [&](int status) { results.push_back(status); });
  advance(3.1);
  EXPECT_EQ(results, std::vector<int>{ws_client::ETimeOut});
}

TEST_F(WsClientTest, WaitersJoinOneCycleInCallOrderAndTheLatestHandlerWins) {
  TestServer server;
  ws_client::setGameHost(server.address());
  std::vector<std::string> calls;
  ws_client::connectServer([&](const Json&) { calls.push_back("handler A"); },
                           [&](int status) { calls.push_back("A " + std::to_string(status)); });
  ws_client::connectServer([&](const Json&) { calls.push_back("handler B"); },
                           [&](int status) { calls.push_back("B " + std::to_string(status)); });
  ASSERT_TRUE(pollUntil([&] { return calls.size() == 2 && server.handshakeCount() == 1; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"A 0", "B 0"}));
  EXPECT_EQ(server.connectionCount(), 1u);
  server.latest().sendJson({{"mt", 10}, {"s", 0}});
  ASSERT_TRUE(pollUntil([&] { return calls.size() == 3; }));
  EXPECT_EQ(calls.back(), "handler B");
}

TEST_F(WsClientTest, AWaiterMayStartTheNextCycleWithItsOwnFullDeadline) {
  TestServer failing;
  failing.setAcceptMode(TestServer::AcceptMode::Stall);
  TestServer stalling;
  stalling.setAcceptMode(TestServer::AcceptMode::Stall);
  ws_client::setGameHost(failing.address());
  std::vector<int> results;
  ws_client::connectServer(nullptr, [&](int status) {
    results.push_back(status);
    ws_client::setGameHost(stalling.address());
    ws_client::connectServer(nullptr, [&](int next) { results.push_back(next); });
  });
  ASSERT_TRUE(pollUntil([&] { return failing.connectionCount() == 1; }));
  advance(1.0);
  // Now the first attempt fails, and so do the next two, at 1 s into the cycle.
  failing.setAcceptMode(TestServer::AcceptMode::DropTcp);
  failing.dropStalled();
  ASSERT_TRUE(pollUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<int>{ws_client::EWSFailed});
  EXPECT_EQ(failing.connectionCount(), 3u);
  advance(2.5);  // past the first cycle's deadline, within the second's
  EXPECT_EQ(results.size(), 1u);
  advance(0.6);
  EXPECT_EQ(results, (std::vector<int>{ws_client::EWSFailed, ws_client::ETimeOut}));
}

TEST_F(WsClientTest, RequestsFailAtOnceWhileConnectingOrClosed) {
  TestServer server;
  Replies replies;
  // No socket at all.
  ws_client::sendRequest({25, 7}, replies.callback());
  ws_client::sendAMRequest({2001, 7, 1}, replies.callback());
  ws_client::setGameHost(server.address());
  ws_client::connectServer(nullptr, [](int) {});
  // Connecting.
  ws_client::sendRequest({25, 7}, replies.callback());
  ws_client::sendAMRequest({2001, 7, 1}, replies.callback());
  ASSERT_EQ(replies.got.size(), 4u);
  EXPECT_EQ(replies.got[0].first, ws_client::EServerError);
  EXPECT_EQ(replies.got[1].first, ws_client::EServerError);
  EXPECT_EQ(replies.got[2].first, ws_client::EWSFailed);
  EXPECT_EQ(replies.got[3].first, ws_client::EWSFailed);
  EXPECT_EQ(countLog("sendRequest - server connecting, return EWSFailed!"), 1);
  EXPECT_EQ(countLog("sendAMRequest - server connecting, return EWSFailed!"), 1);
  ASSERT_TRUE(pollUntil([] { return ws_client::isServerConnected(); }));
  pollFor(10ms);
  EXPECT_TRUE(server.frames().empty());
}

TEST_F(WsClientTest, RepliesReachTheirCallbackByKeyAndASecondRequestReplacesTheFirst) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies first, second, am;
  ws_client::sendRequest({25, 7}, first.callback());
  ws_client::sendRequest({25, 7}, second.callback());
  ws_client::sendAMRequest({2001, 7, 5, "x"}, am.callback());
  ASSERT_TRUE(pollUntil([&] { return server.frames().size() == 3; }));
  EXPECT_EQ(server.frames(), (std::vector<std::string>{"[25,7]", "[25,7]", "[2001,7,5,\"x\"]"}));
  // A sub-typed reply matches only with its _smt; without it, it goes by mt alone.
  server.latest().sendJson({{"mt", 2001}, {"s", 0}});
  // Whole numbers written with a fraction key like integers.
  server.latest().send("{\"mt\":2001,\"_smt\":5.0,\"s\":4.0,\"rank\":3}");
  server.latest().send("{\"mt\":25.0,\"s\":0,\"d\":\"first\"}");
  server.latest().sendJson({{"mt", 25}, {"s", 0}, {"d", "second"}});
  // Messages arrive in order: once both callbacks have their reply, only the last
  // message can still be on its way, and it must find no callback.
  ASSERT_TRUE(pollUntil([&] { return !second.got.empty() && !am.got.empty(); }));
  pollFor(20ms);
  EXPECT_TRUE(first.got.empty());
  ASSERT_EQ(second.got.size(), 1u);
  EXPECT_EQ(second.got[0].second["d"], "first");
  ASSERT_EQ(am.got.size(), 1u);
  EXPECT_EQ(am.got[0].first, 4);
  EXPECT_EQ(am.got[0].second["rank"], 3);
}

TEST_F(WsClientTest, CallbackMaySendTheNextRequestOfItsOwnKey) {
  TestServer server;
  server.replyTo(25, Json{{"mt", 25}, {"s", 0}});
  ASSERT_EQ(connect(server), 0);
  int calls = 0;
  std::function<void(int, const Json&)> again = [&](int, const Json&) {
    if (++calls < 3) ws_client::sendRequest({25, calls}, again);
  };
  ws_client::sendRequest({25, 0}, again);
  ASSERT_TRUE(pollUntil([&] { return calls == 3; }));
}

TEST_F(WsClientTest, FramesOfTheLimitOrMoreAreJoinedIntoOneMessage) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies replies;
  ws_client::registerListener(12, replies.callback());

  const std::string exact = messageOfSize(ws_client::DATA_LIMIT);
  server.latest().send(exact);
  ASSERT_TRUE(
      pollUntil([&] { return ws_client::testing::partBufferSize() == ws_client::DATA_LIMIT; }));
  EXPECT_TRUE(replies.got.empty());  // held as a part
  server.latest().send("");          // an empty frame ends it
  ASSERT_TRUE(pollUntil([&] { return replies.got.size() == 1; }));
  EXPECT_EQ(replies.got[0].second["pad"].get<std::string>().size(),
            exact.size() - std::string("{\"mt\":12,\"pad\":\"\",\"s\":0}").size());

  server.latest().sendSplit(messageOfSize(5000), ws_client::DATA_LIMIT);
  ASSERT_TRUE(pollUntil([&] { return replies.got.size() == 2; }));
  pollFor(20ms);
  EXPECT_EQ(replies.got.size(), 2u);
  EXPECT_EQ(ws_client::testing::partBufferSize(), 0u);
  EXPECT_EQ(common_tools::JSON.encode(replies.got[1].second),
            common_tools::JSON.encode(common_tools::JSON.decode(messageOfSize(5000))));
}

TEST_F(WsClientTest, CustomHandlerTakesEverything) {
  TestServer server;
  std::vector<Json> handled;
  ASSERT_EQ(connect(server, [&](const Json& m) { handled.push_back(m); }), 0);
  Replies request, listener;
  ws_client::registerListener(39, listener.callback());
  ws_client::sendRequest({1}, request.callback());
  ws_client::sendAMRequest({2001, 0, 1}, request.callback());
  ASSERT_TRUE(pollUntil([&] { return server.frames().size() == 2; }));
  EXPECT_EQ(countLog("sendRequest - user deal it themselves..."), 2);
  server.latest().sendJson({{"mt", 1}, {"s", 0}});
  server.latest().sendJson({{"mt", 39}, {"pt", 5}});
  server.latest().send("\"127.0.0.1:8087\"");
  server.latest().send("[{\"id\":1}]");
  ASSERT_TRUE(pollUntil([&] { return handled.size() == 4; }));
  EXPECT_EQ(handled[2], "127.0.0.1:8087");
  EXPECT_TRUE(handled[3].is_array());
  EXPECT_TRUE(request.got.empty());
  EXPECT_TRUE(listener.got.empty());
  // The custom handler ends with the close; the stored sub-typed callback stays.
  ws_client::closeServer();
  ASSERT_EQ(connect(server), 0);
  server.latest().sendJson({{"mt", 2001}, {"_smt", 1}, {"s", 0}});
  ASSERT_TRUE(pollUntil([&] { return request.got.size() == 1; }));
  EXPECT_EQ(handled.size(), 4u);
}

TEST_F(WsClientTest, PushReachesOnlyTheListenerOf39) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies request, listener, other;
  ws_client::registerListener(39, other.callback());
  ws_client::registerListener(39, listener.callback());  // replaces
  ws_client::sendRequest({25, 7}, request.callback());
  server.push({{"mt", 39}, {"pt", 4}});
  ASSERT_TRUE(pollUntil([&] { return listener.got.size() == 1; }));
  pollFor(20ms);
  EXPECT_EQ(listener.got[0].first, 0);
  EXPECT_EQ(listener.got[0].second["pt"], 4);
  EXPECT_TRUE(request.got.empty());
  EXPECT_TRUE(other.got.empty());
  // A reply no one waits for is dropped.
  server.latest().sendJson({{"mt", 26}, {"s", 0}});
  pollFor(20ms);
  EXPECT_EQ(listener.got.size(), 1u);
}

TEST_F(WsClientTest, SocketErrorFailsEveryWaitingCallbackButACloseFailsNone) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies a, b;
  ws_client::sendRequest({25, 7}, a.callback());
  ws_client::sendAMRequest({1001, 7, 2}, b.callback());
  ASSERT_TRUE(pollUntil([&] { return server.frames().size() == 2; }));
  server.latest().close();
  ASSERT_TRUE(pollUntil([] { return !ws_client::isServerConnected(); }));
  pollFor(20ms);
  EXPECT_TRUE(a.got.empty());
  EXPECT_TRUE(b.got.empty());

  // The callbacks outlived the close; a socket error now fails them all.
  ASSERT_EQ(connect(server), 0);
  server.latest().fail();
  ASSERT_TRUE(pollUntil([&] { return a.got.size() == 1 && b.got.size() == 1; }));
  EXPECT_EQ(a.got[0].first, ws_client::EServerError);
  EXPECT_EQ(b.got[0].first, ws_client::EServerError);
  EXPECT_FALSE(ws_client::isServerConnected());
}

TEST_F(WsClientTest, SetGameHostOnAnOpenSocketClosesItQuietly) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies waiting;
  ws_client::sendRequest({25, 7}, waiting.callback());
  ws_client::setGameHost(server.address());
  EXPECT_FALSE(ws_client::isServerConnected());
  ASSERT_TRUE(pollUntil([&] { return server.openCount() == 0; }));
  EXPECT_TRUE(waiting.got.empty());
  EXPECT_EQ(countLog("setGameHost: " + server.address()), 2);
}

TEST_F(WsClientTest, PartBufferNeverCrossesIntoTheNextConnection) {
  TestServer server;
  Replies replies;
  ws_client::registerListener(12, replies.callback());
  struct Case {
    const char* name;
    void (*end)(TestServer&);
  };
  const Case cases[] = {
      {"peer close", [](TestServer& s) { s.latest().close(); }},
      {"socket error", [](TestServer& s) { s.latest().fail(); }},
      {"closeServer", [](TestServer&) { ws_client::closeServer(); }},
      {"new host", [](TestServer& s) { ws_client::setGameHost(s.address()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replies.got.clear();
    ASSERT_EQ(connect(server), 0);
    server.latest().send(std::string(ws_client::DATA_LIMIT, 'h'));  // half a message
    ASSERT_TRUE(pollUntil([] { return ws_client::testing::partBufferSize() > 0; }));
    c.end(server);
    ASSERT_TRUE(pollUntil([] { return !ws_client::isServerConnected(); }));
    EXPECT_EQ(ws_client::testing::partBufferSize(), 0u);
    ASSERT_EQ(connect(server), 0);
    server.latest().sendJson({{"mt", 12}, {"s", 0}});
    ASSERT_TRUE(pollUntil([&] { return replies.got.size() == 1; }));
    EXPECT_EQ(replies.got[0].second, (Json{{"mt", 12}, {"s", 0}}));
    ws_client::closeServer();
  }
}

TEST_F(WsClientTest, ALossWatchFiresOnceForThePeersEndOfTheSocketItWatched) {
  TestServer server;
  struct Case {
    const char* name;
    void (*end)(TestServer&);
    int fired;
  };
  const Case cases[] = {
      {"peer close", [](TestServer& s) { s.latest().close(); }, 1},
      {"socket error", [](TestServer& s) { s.latest().fail(); }, 1},
      {"closeServer", [](TestServer&) { ws_client::closeServer(); }, 0},
      {"new host", [](TestServer& s) { ws_client::setGameHost(s.address()); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int fired = 0;
    ASSERT_EQ(connect(server), 0);
    ws_client::whenSocketLost([&] { ++fired; });
    c.end(server);
    ASSERT_TRUE(pollUntil([] { return !ws_client::isServerConnected(); }));
    pollFor(20ms);
    EXPECT_EQ(fired, c.fired);
    // The watch ended with its socket: the next one's end does not call it.
    ASSERT_EQ(connect(server), 0);
    server.latest().close();
    ASSERT_TRUE(pollUntil([] { return !ws_client::isServerConnected(); }));
    pollFor(20ms);
    EXPECT_EQ(fired, c.fired);
  }
  // Without an open socket there is nothing to watch.
  int fired = 0;
  ws_client::whenSocketLost([&] { ++fired; });
  ASSERT_EQ(connect(server), 0);
  server.latest().close();
  ASSERT_TRUE(pollUntil([] { return !ws_client::isServerConnected(); }));
  pollFor(20ms);
  EXPECT_EQ(fired, 0);
}

TEST_F(WsClientTest, DeadlineEmptiesThePartBuffer) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  server.latest().send(std::string(ws_client::DATA_LIMIT, 'h'));
  ASSERT_TRUE(pollUntil([] { return ws_client::testing::partBufferSize() > 0; }));
  server.setAcceptMode(TestServer::AcceptMode::Stall);
  ws_client::setGameHost(server.address());
  EXPECT_EQ(ws_client::testing::partBufferSize(), 0u);
  std::vector<int> results;
  ws_client::connectServer(nullptr, [&](int s) { results.push_back(s); });
  advance(3.1);
  EXPECT_EQ(results, std::vector<int>{ws_client::ETimeOut});
  EXPECT_EQ(ws_client::testing::partBufferSize(), 0u);
}

TEST_F(WsClientTest, MessageOverThePartLimitIsDroppedAndClosesTheSocket) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies waiting, listener;
  ws_client::registerListener(12, listener.callback());
  ws_client::sendRequest({25, 7}, waiting.callback());
  const std::string chunk(1024 * 1024, 'q');
  for (std::size_t sent = 0; sent <= ws_client::PART_LIMIT; sent += chunk.size())
    server.latest().send(chunk);
  ASSERT_TRUE(pollUntil([&] { return !waiting.got.empty(); }, 20000ms));
  EXPECT_EQ(waiting.got[0].first, ws_client::EServerError);
  EXPECT_FALSE(ws_client::isServerConnected());
  EXPECT_EQ(ws_client::testing::partBufferSize(), 0u);
  EXPECT_EQ(countLog("was dropped"), 1);
  EXPECT_TRUE(listener.got.empty());
}

TEST_F(WsClientTest, MalformedMessagesAreDroppedWithOneWarningAndOneReport) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies listener;
  ws_client::registerListener(12, listener.callback());
  const std::vector<std::string> bad = {
      "{not json",
      "[1,2,3]",
      "\"text\"",
      "{\"s\":0}",
      "{\"mt\":\"x\",\"s\":0}",
      "{\"mt\":12,\"s\":\"ok\"}",
      "{\"mt\":1e20,\"s\":0}",
      "{\"mt\":12.5,\"s\":0}",
      "{\"mt\":12,\"s\":0.5}",
      "{\"mt\":12,\"s\":0,\"_smt\":1.5}",
      "{\"mt\":12,\"s\":0,\"_smt\":\"1\"}",
      std::string("{\"mt\":12,\"s\":0}\0garbage", 24),  // a valid reply, then more
      "{\"mt\":12,\"s\":0} {\"mt\":12,\"s\":0}",
      "{\"mt\":12,\"s\":0,\"x\":" + std::string(2000, '[') + std::string(2000, ']') +
          "}",  // one frame
  };
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    log_.clear();
    reports_.clear();
    server.latest().send(text);
    ASSERT_TRUE(pollUntil([&] { return !reports_.empty(); }));
    pollFor(5ms);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(countLog("WARN"), 1);
    EXPECT_EQ(countLog("ws_client: dropped a message"), 1);
  }
  server.latest().sendJson({{"mt", 12}, {"s", 0}});
  ASSERT_TRUE(pollUntil([&] { return listener.got.size() == 1; }));
  EXPECT_TRUE(ws_client::isServerConnected());
}

TEST_F(WsClientTest, BinaryFramesAreDroppedAndTheLinkStaysUp) {
  std::vector<std::string> warnings;
  engine::setLogSink([&](const char* level, const std::string& message) {
    if (std::string(level) == "WARN") warnings.push_back(message);
  });
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  Replies waiting;
  ws_client::sendRequest({12, 7}, waiting.callback());
  server.latest().sendBinary(R"({"mt":12,"s":0,"from":"binary"})");
  server.latest().send(R"({"mt":12,"s":0,"from":"text"})");
  ASSERT_TRUE(pollUntil([&] { return !waiting.got.empty(); }));
  engine::setLogSink(nullptr);
  EXPECT_EQ(waiting.got[0].second["from"], "text");
  EXPECT_TRUE(ws_client::isServerConnected());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("binary frame"), std::string::npos);
}

TEST(WsClientWholeNumber, ReadsOnlyWholeNumbersWithinInt) {
  struct Case {
    Json value;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {39, 39},
      {-3, -3},
      {1001.0, 1001},
      {Json::parse("2147483647"), 2147483647},
      {Json::parse("2147483648"), std::nullopt},
      {Json::parse("18446744073709551615"), std::nullopt},
      {-2147483649.0, std::nullopt},
      {1e20, std::nullopt},
      {4.5, std::nullopt},
      {"39", std::nullopt},
      {true, std::nullopt},
      {Json(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(ws_client::wholeNumber(c.value), c.expected);
  }
}

TEST_F(WsClientTest, ThrowingHandlersEndOnlyTheirOwnCall) {
  std::vector<std::string> errors;
  engine::setErrorHook([&](const std::string& m, const std::string&) { errors.push_back(m); });
  TestServer server;
  int handled = 0;
  ASSERT_EQ(connect(server,
                    [&](const Json&) {
                      ++handled;
                      throw std::runtime_error("custom handler failed");
                    }),
            0);
  server.latest().send("[1]");
  server.latest().send("[2]");
  ASSERT_TRUE(pollUntil([&] { return handled == 2; }));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("custom handler failed"), std::string::npos);
  EXPECT_TRUE(ws_client::isServerConnected());

  // A callback that reads a field its reply lacks fails alone; the listener
  // of the same message still hears it.
  errors.clear();
  ws_client::closeServer();
  ASSERT_EQ(connect(server), 0);
  Replies listener;
  ws_client::registerListener(25, listener.callback());
  ws_client::sendRequest({25, 7}, [](int, const Json& reply) { (void)reply.at("missing"); });
  ASSERT_TRUE(pollUntil([&] { return server.frames().size() == 1; }));
  server.latest().sendJson({{"mt", 25}, {"s", 0}});
  ASSERT_TRUE(pollUntil([&] { return listener.got.size() == 1; }));
  EXPECT_EQ(errors.size(), 1u);
  engine::resetErrorHook();
}

TEST_F(WsClientTest, DirectSendWritesTheTextUnchanged) {
  TestServer server;
  ASSERT_EQ(connect(server), 0);
  ws_client::directSend("4_123");
  ASSERT_TRUE(pollUntil([&] { return server.frames().size() == 1; }));
  EXPECT_EQ(server.frames()[0], "4_123");
}

TEST_F(WsClientTest, SecureLinkNeedsTheServersCertificateTrusted) {
  TestServer server(TestServer::Options{.tls = true});
  ws_client::LinkOptions options;
  options.scheme = "wss";
  options.socket.useSystemTrust = false;
  ws_client::setLinkOptions(options);
  EXPECT_EQ(connect(server), ws_client::EWSFailed);
  options.socket.trustedPem = server.certificatePem();
  ws_client::setLinkOptions(options);
  ASSERT_EQ(connect(server), 0);
  server.replyTo(25, Json{{"mt", 25}, {"s", 0}, {"d", "2026-12-26T08:00:00.000Z"}});
  Replies replies;
  ws_client::sendRequest({25, 7}, replies.callback());
  ASSERT_TRUE(pollUntil([&] { return replies.got.size() == 1; }));
  EXPECT_EQ(replies.got[0].second["d"], "2026-12-26T08:00:00.000Z");
}

}  // namespace
