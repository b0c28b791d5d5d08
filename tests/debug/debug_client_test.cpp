#include "debug/debug_client.h"

#include <gtest/gtest.h>

#include <string>

#include "data/ws_client.h"
#include "debug/debug_interface.h"
#include "debug_fixture.h"
#include "support/test_server.h"

namespace {

using debug_fixture::DebugPeer;
using debug_fixture::Json;
using debug_fixture::Printed;
using test_support::pollFor;
using test_support::pollUntil;

constexpr const char* kBanter = "(ﾉ◕ヮ◕)ﾉ*:･ﾟ✧ 魔法生效了，主公请看！";

// A call of `magic` whose text is exactly `size` bytes.
std::string magicCallOfSize(std::size_t size) {
  std::string text = R"({"cid":1,"func":"magic","params":""})";
  text.insert(text.size() - 2, std::string(size - text.size(), 'x'));
  EXPECT_EQ(text.size(), size);
  return text;
}

}  // namespace

// Frames shorter than 4096 bytes end a message; longer ones wait for the end, and the part
// that waits is held to 16 MiB.
TEST(DebugLink, FramesAreJoinedIntoMessagesAsTheGameLinkJoinsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    bool handled;
    std::size_t pending;
  };
  const std::string exact = magicCallOfSize(4096);
  const std::string twice = magicCallOfSize(2 * 4096);
  const Case cases[] = {
      {"4095 bytes", {magicCallOfSize(4095)}, true, 0},
      {"exactly 4096 bytes waits", {exact}, false, 4096},
      {"4096 bytes and an empty end", {exact, ""}, true, 0},
      {"a multiple of 4096 in parts", {twice.substr(0, 4096), twice.substr(4096)}, false, 8192},
      {"the parts and a shorter end", {twice.substr(0, 4096), twice.substr(4096), ""}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    debug_client::testing::reset();
    Printed printed;
    for (const auto& f : c.frames) debug_client::testing::receiveFrame(f);
    EXPECT_EQ(printed.has(kBanter), c.handled);
    EXPECT_EQ(debug_client::testing::pendingSize(), c.pending);
  }
  debug_client::testing::reset();
}

TEST(DebugLink, AMessageOverTheCapIsDroppedAndTheLinkClosed) {
  DebugPeer peer;
  peer.connect();
  Printed printed;
  const std::string mib(1024 * 1024, 'x');
  for (int i = 0; i < 16; ++i) debug_client::testing::receiveFrame(mib);
  EXPECT_EQ(debug_client::testing::pendingSize(), ws_client::PART_LIMIT);
  EXPECT_TRUE(debug_client::isConnected());
  debug_client::testing::receiveFrame(std::string(4096, 'y'));
  EXPECT_EQ(debug_client::testing::pendingSize(), 0u);
  EXPECT_FALSE(debug_client::isConnected());
  EXPECT_TRUE(
      printed.has("ERROR: A debug message over 16777216 bytes was dropped; the link is "
                  "closed"));
  ASSERT_TRUE(pollUntil([&] { return peer.server.openCount() == 0; }));
}

// The open link asks for the configuration; its answer decides whether traffic is printed.
TEST(DebugLink, TheConfigurationIsFetchedOnOpenAndShowCommunicationPrintsTheTraffic) {
  struct Case {
    const char* name;
    bool ok;
    Json config;
    const char* line;
    bool shows;
  };
  const Case cases[] = {
      {"shown",
       true,
       {{"ShowCommunication", true}},
       "INFO: DebugServer's configuration fetched successfully!",
       true},
      {"not shown",
       true,
       {{"ShowCommunication", false}},
       "INFO: DebugServer's configuration fetched successfully!",
       false},
      {"refused",
       false,
       {{"ShowCommunication", true}},
       "ERROR: Can not fetch the server's configuration!",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Printed printed;
    DebugPeer peer;
    peer.configOK = c.ok;
    peer.config = c.config;
    peer.connect();
    EXPECT_TRUE(printed.has("Debug server connected!"));
    EXPECT_TRUE(printed.has(c.line));
    EXPECT_EQ(debug_client::configuration(), c.ok ? c.config : Json::object());
    ASSERT_EQ(peer.callsOf("getConfiguration").size(), 1u);
    EXPECT_FALSE(peer.callsOf("getConfiguration")[0].contains("params"));
    printed.clear();
    peer.call("magic", 1);
    const std::string call = R"({"cid":1001,"func":"magic","params":1})";
    EXPECT_EQ(printed.has("--- RECEIVED: " + std::to_string(call.size()) + " Bytes ---"), c.shows);
    EXPECT_EQ(printed.has(call), c.shows);
    EXPECT_EQ(printed.has(R"({"cid":1001,"isOK":true})"), c.shows);
    EXPECT_EQ(printed.has("--- SENDING: 24 Bytes ---"), c.shows);
  }
}

TEST(DebugLink, TheLinksEventsArePrinted) {
  Printed printed;
  {
    DebugPeer peer;
    peer.connect();
    peer.server.latest().close();
    ASSERT_TRUE(pollUntil([] { return !debug_client::isConnected(); }));
    pollFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(printed.has("Connection to debug server closed!"));
  }
  DebugPeer refusing;
  refusing.server.setAcceptMode(test_support::TestServer::AcceptMode::Refuse);
  ASSERT_TRUE(debug_client::connectToServer(refusing.server.address()));
  ASSERT_TRUE(pollUntil([&] { return printed.has("Error connecting to debug server!"); }));
  EXPECT_EQ(printed.count("Debug server connected!"), 1u);
}

// The address is the developer's: a host and a port, never anything else.
TEST(DebugLink, OnlyAHostAndAPortAreAcceptedAsTheAddress) {
  debug_client::testing::reset();
  Printed printed;
  for (const char* bad : {"ws://127.0.0.1:8101", "127.0.0.1", "127.0.0.1:0", "host:1/path", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(debug_client::connectToServer(std::string(bad)));
  }
  EXPECT_TRUE(printed.has("ERROR: Not a debug server address (host:port): 127.0.0.1"));
  EXPECT_STREQ(debug_client::DEBUG_SERVER, "127.0.0.1:8101");
}

// Call ids count from 1 and go on over a new link; a reply runs its handler once and only
// for its own id; a handler in the params' place is the handler, and the call has no params.
TEST(DebugLink, CallIdsCountOnAcrossLinksAndEachReplyHandlerRunsOnce) {
  DebugPeer peer;
  peer.connect();
  EXPECT_EQ(peer.callsOf("getConfiguration")[0]["cid"], 1);
  int first = 0, second = 0;
  Json seen;
  debug_client::callServer("withParams", Json::array({1, "a"}), [&](const Json& r) {
    ++first;
    seen = r;
  });
  debug_client::callServer("handlerAsParams", [&](const Json&) { ++second; });
  debug_client::callServer("noReply");
  ASSERT_TRUE(pollUntil([&] { return peer.calls.size() == 4; }));
  EXPECT_EQ(peer.calls[1], (Json{{"cid", 2}, {"func", "withParams"}, {"params", {1, "a"}}}));
  EXPECT_EQ(peer.calls[2], (Json{{"cid", 3}, {"func", "handlerAsParams"}}));
  EXPECT_EQ(peer.calls[3], (Json{{"cid", 4}, {"func", "noReply"}}));
  EXPECT_EQ(debug_client::testing::waitingHandlers(), 2u);

  // Two replies under one id, a reply for the call without a handler and one for no call.
  for (const Json& r : {Json{{"cid", 2}, {"isOK", true}, {"result", 7}},
                        Json{{"cid", 2}, {"isOK", false}}, Json{{"cid", 4}, {"isOK", true}},
                        Json{{"cid", 99}, {"isOK", true}}, Json{{"cid", 3}, {"isOK", true}}}) {
    peer.server.latest().send(r.dump());
  }
  ASSERT_TRUE(pollUntil([&] { return second == 1; }));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(seen["result"], 7) << "the first reply of the id";
  EXPECT_EQ(debug_client::testing::waitingHandlers(), 0u);

  // A new link: the counter goes on.
  peer.connect();
  EXPECT_EQ(peer.callsOf("getConfiguration").back()["cid"], 5);
}

// Only the console's table answers: every other name, the game's own functions and the
// console's internals among them, is refused; params reach a function as sent, or not at all.
TEST(DebugLink, OnlyTheConsolesFunctionsAnswerAndParamsArriveAsSent) {
  DebugPeer peer;
  peer.connect();
  for (const char* name : {"connectToServer", "callServer", "getMyArmy", "printTable", "redact",
                           "setTimeScale", "runFrom", "", "MAGIC"}) {
    SCOPED_TRACE(name);
    Json reply = peer.call(name);
    EXPECT_EQ(reply, (Json{{"cid", peer.lastCid},
                           {"isOK", false},
                           {"result", std::string("Unrecognized interface: ") + name}}));
  }
  EXPECT_EQ(debug_interface::names().size(), 23u);
  for (const auto& name : debug_interface::names()) EXPECT_TRUE(debug_interface::find(name));

  Printed printed;
  Json reply = peer.call("magic");
  EXPECT_EQ(reply, (Json{{"cid", peer.lastCid}, {"isOK", true}}));
  EXPECT_TRUE(printed.has("nil: nil")) << "no params reach the function as none";
  printed.clear();
  EXPECT_EQ(peer.call("magic", Json{{"k", "v"}})["isOK"], true);
  EXPECT_TRUE(printed.has("\"k\"=\"v\","));
}

// What is not a call or a reply is dropped with an error line; the link stays.
TEST(DebugLink, MalformedMessagesAreDroppedWithAnErrorLine) {
  DebugPeer peer;
  peer.connect();
  Printed printed;
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"not json", "ERROR: Debug message dropped, not JSON: "},
      {"[1,2]", "ERROR: Debug message dropped, not a JSON object"},
      {R"({"func":"magic"})", "ERROR: Debug message dropped, no call id"},
      {R"({"cid":"1","func":"magic"})", "ERROR: Debug message dropped, no call id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    printed.clear();
    peer.server.latest().send(c.text);
    ASSERT_TRUE(pollUntil([&] { return !printed.lines.empty(); }));
    EXPECT_EQ(printed.lines[0].rfind(c.line, 0), 0u) << printed.lines[0];
  }
  EXPECT_TRUE(debug_client::isConnected());
  Json reply = peer.call("magic");
  EXPECT_EQ(reply["isOK"], true);
  // A name that is no text is no function.
  peer.server.latest().send(R"({"cid":5,"func":7})");
  ASSERT_TRUE(pollUntil([&] { return peer.replies.count(5) > 0; }));
  EXPECT_EQ(peer.replies[5]["result"], "Unrecognized interface: 7");
}

// A call before the link is open is dropped (no id used, no handler kept).
TEST(DebugLink, ACallWithoutAnOpenLinkIsDropped) {
  debug_client::testing::reset();
  debug_client::callServer("logMessage", Json("x"), [](const Json&) {});
  EXPECT_EQ(debug_client::testing::lastCallId(), 0);
  EXPECT_EQ(debug_client::testing::waitingHandlers(), 0u);
}
