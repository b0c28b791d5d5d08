// The game server's protocol over real sockets: what it does with frames it
// can't or mustn't carry out, a peer that never reads, the channel login's
// checks, a second login of one account, the development requests, chat, and
// the new day.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "server_fixture.h"
#include "testserver/server_net.h"

namespace {

using ts_fixture::Json;
using ts_fixture::RawClient;

class GameServerTest : public ts_fixture::ServerTest {
 protected:
  long long login(RawClient& client, const std::string& account) {
    Json data = loginRaw(client, account);
    EXPECT_EQ(data.value("s", -1), 0) << data.dump();
    return data["b"]["id"].get<long long>();
  }
};

TEST_F(GameServerTest, RefusedFramesGetTheirStatusAndChangeNoPlayer) {
  RawClient me(ports_.game), other(ports_.game);
  long long id = login(me, "alice");
  long long otherId = login(other, "bob");
  Json mine = record(id), theirs = record(otherId);
  std::string uid = std::to_string(id), oid = std::to_string(otherId);
  struct Case {
    const char* name;
    std::string frame;
    Json expected;  // the reply's mt, s and _smt
  };
  const Case cases[] = {
      {"not JSON", "hello server", {{"s", 34}}},
      {"not an array", R"({"mt":23})", {{"s", 34}}},
      {"empty array", "[]", {{"s", 34}}},
      {"type as text", "[\"23\"," + uid + ",1,false]", {{"s", 34}}},
      {"broken after its type", "[32," + uid + ",6002,", {{"mt", 32}, {"s", 34}}},
      {"stage id as text", "[23," + uid + ",\"one\",false]", {{"mt", 23}, {"s", 34}}},
      {"elite flag as text", "[23," + uid + ",1,\"no\"]", {{"mt", 23}, {"s", 34}}},
      {"missing count", "[32," + uid + ",6002]", {{"mt", 32}, {"s", 21}}},
      {"negative count", "[32," + uid + ",6002,-5]", {{"mt", 32}, {"s", 21}}},
      {"unknown message type", "[999," + uid + "]", {{"mt", 999}, {"s", 40}}},
      {"channel type without sub-type", "[1002," + uid + "]", {{"mt", 1002}, {"s", 34}}},
      {"unknown sub-type", "[1002," + uid + ",99]", {{"mt", 1002}, {"s", 40}, {"_smt", 99}}},
      {"stage out of range", "[23," + uid + ",100000,false]", {{"mt", 23}, {"s", 16}}},
      {"stage id past every number", "[23," + uid + ",1e308,false]", {{"mt", 23}, {"s", 34}}},
      // 2^32 + 10, which an int would take as tier 10
      {"activeness tier past its field",
       "[1001," + uid + ",2,4294967306]",
       {{"mt", 1001}, {"s", 34}, {"_smt", 2}}},
      // 2^32 + 1, which an int would take as chapter 1
      {"chapter past its field",
       "[1002," + uid + ",3,4294967297]",
       {{"mt", 1002}, {"s", 34}, {"_smt", 3}}},
      {"locked stage", "[23," + uid + ",5,false]", {{"mt", 23}, {"s", 16}}},
      {"another player's id", "[23," + oid + ",1,false]", {{"mt", 23}, {"s", 2}}},
      {"another player's purchase", "[32," + oid + ",6002,1]", {{"mt", 32}, {"s", 2}}},
      {"another player's sale", "[16," + oid + ",[1]]", {{"mt", 16}, {"s", 2}}},
      {"a growth row that does not exist",
       "[2002," + uid + ",1,[99]]",
       {{"mt", 2002}, {"s", 34}, {"_smt", 1}}},
      {"a plain activity's unknown sub-type", "[38," + uid + ",7]", {{"mt", 38}, {"s", 40}}},
      {"SQL", "[1," + uid + ",\"DELETE FROM players\"]", {{"mt", 1}, {"s", 40}}},
      {"SQL in a transaction", "[2," + uid + ",[\"DROP TABLE players\"]]", {{"mt", 2}, {"s", 40}}},
      {"oversized",
       "[32," + uid + ",6002,1,\"" + std::string(20000, 'x') + "\"]",
       {{"mt", 32}, {"s", 34}}},
      {"nested too deep", "[32," + uid + ",[[[[[[[[[[6002]]]]]]]]]],1]", {{"mt", 32}, {"s", 34}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    me.send(c.frame);
    Json r = me.reply();
    Json got = {{"s", r.value("s", -99)}};
    if (r.contains("mt")) got["mt"] = r["mt"];
    if (r.contains("_smt")) got["_smt"] = r["_smt"];
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_EQ(record(id), mine);
  EXPECT_EQ(record(otherId), theirs);
  EXPECT_FALSE(me.closed());
}

TEST_F(GameServerTest, AMessageAboveTheTransportBoundEndsOnlyItsConnection) {
  RawClient me(ports_.game);
  long long id = login(me, "alice");
  Json before = record(id);
  me.send("[32," + std::to_string(id) + ",6002,1,\"" + std::string(100000, 'x') + "\"]");
  EXPECT_TRUE(ts_fixture::pollUntil([&] { return me.closed(); }));
  EXPECT_EQ(record(id), before);
  RawClient again(ports_.game);
  EXPECT_EQ(loginRaw(again, "alice").value("s", -1), 0);
}

TEST_F(GameServerTest, APeerThatNeverReadsItsAnswersIsClosedAndOthersAreStillServed) {
  RawClient other(ports_.game), first(ports_.game);
  long long otherId = login(other, "bob");
  long long id = login(first, "alice");
  Json session = channelLogin("alice");
  // A plain socket: it sends the handshake and requests for the player's
  // whole record, and never reads a byte.
  int fd = ts_fixture::connectLoopback(ports_.game);
  ASSERT_GE(fd, 0);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string pending =
      ts_fixture::upgradeRequest() +
      ts_fixture::clientFrame(Json::array({78, 4, session["sid"], session["uid"], "alice"}).dump());
  const std::string ask = ts_fixture::clientFrame(Json::array({11, id}).dump());
  bool cut = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!cut && std::chrono::steady_clock::now() < until) {
    if (pending.empty())
      for (int i = 0; i < 50; ++i) pending += ask;
    while (!pending.empty()) {
      ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
      if (n > 0) {
        pending.erase(0, static_cast<std::size_t>(n));
      } else {
        cut = errno != EAGAIN && errno != EWOULDBLOCK;
        break;
      }
    }
    engine::pollIo();
  }
  ::close(fd);
  EXPECT_TRUE(cut) << "the server still takes requests from a peer that reads no answer";
  EXPECT_TRUE(logged("wait unread; closed"));
  // Everybody else is served as before.
  EXPECT_EQ(other.ask({25, otherId}).value("s", -1), 0);
  RawClient again(ports_.game);
  EXPECT_EQ(loginRaw(again, "alice").value("s", -1), 0);
}

TEST_F(GameServerTest, RequestsBeforeALoginAreRefused) {
  RawClient client(ports_.game);
  ASSERT_TRUE(client.connect());
  EXPECT_EQ(client.ask({23, 10001, 1, false}).value("s", -1), 39);
  EXPECT_EQ(client.ask({1001, 10001, 1}), Json({{"mt", 1001}, {"s", 39}, {"_smt", 1}}));
  EXPECT_EQ(client.ask({25, 10001}).value("s", -1), 39);
}

TEST_F(GameServerTest, ChannelLoginNeedsASessionTheServerIssuedForThatUid) {
  Json alice = channelLogin("alice");
  Json bob = channelLogin("bob");
  ASSERT_EQ(alice.value("status", 0), 1);
  ASSERT_EQ(alice["sid"].get<std::string>().size(), 32u);
  RawClient client(ports_.game);
  ASSERT_TRUE(client.connect());
  struct Case {
    const char* name;
    Json request;
    int status;
  };
  const Case cases[] = {
      {"made-up session", {78, 4, "0123456789abcdef0123456789abcdef", alice["uid"], "x"}, 39},
      {"another account's session", {78, 4, bob["sid"], alice["uid"], "x"}, 39},
      {"unknown uid", {78, 4, alice["sid"], "nobody", "x"}, 39},
      {"another channel", {78, 5, alice["sid"], alice["uid"], "x"}, 37},
      {"session as a number", {78, 4, 12345, alice["uid"], "x"}, 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(client.ask(c.request).value("s", -1), c.status);
  }
  // A new channel login replaces the account's session.
  Json again = channelLogin("alice");
  EXPECT_EQ(client.ask({78, 4, alice["sid"], alice["uid"], "x"}).value("s", -1), 39);
  Json ok = client.ask({78, 4, again["sid"], again["uid"], "x"});
  EXPECT_EQ(ok.value("s", -1), 0);
  EXPECT_EQ(ok["pfuid"], again["uid"]);
  for (const auto& session : {alice, bob, again})
    EXPECT_FALSE(logged(session["sid"].get<std::string>()));
}

TEST_F(GameServerTest, ASecondLoginOfTheAccountTellsAndReleasesTheFirst) {
  RawClient first(ports_.game), second(ports_.game);
  long long id = login(first, "alice");
  EXPECT_EQ(login(second, "alice"), id);
  Json push = first.next();
  EXPECT_EQ(push.value("mt", 0), 39);
  EXPECT_EQ(push.value("pt", 0), 1);
  EXPECT_EQ(first.ask({25, id}).value("s", -1), 39);
  EXPECT_EQ(second.ask({25, id}).value("s", -1), 0);
}

TEST_F(GameServerTest, DevelopmentRequestsOnlyWithTheDevelopmentSwitch) {
  RawClient plain(ports_.game);
  ASSERT_TRUE(plain.connect());
  for (Json request : {Json{5}, Json{8}, Json{10, 10001}, Json{9, "__QPMRK__", true}})
    EXPECT_EQ(plain.ask(request).value("s", -1), 40) << request.dump();

  restartServer(true);
  RawClient dev(ports_.game);
  ASSERT_TRUE(dev.connect());
  Json fresh = dev.ask({8});
  ASSERT_EQ(fresh.value("s", -1), 0);
  long long id = fresh["id"].get<long long>();
  Json login = dev.ask({10, id});
  EXPECT_EQ(login.value("s", -1), 0);
  EXPECT_EQ(login["b"]["id"], id);
  EXPECT_EQ(dev.ask({9, "__QPMRK__", true}).value("s", -1), 0);
  EXPECT_EQ(dev.ask({9, "wrong", true}).value("s", -1), 34);
  // Even in development the SQL requests are never carried out.
  EXPECT_EQ(dev.ask({1, id, "DELETE FROM players"}).value("s", -1), 40);
  EXPECT_TRUE(record(id).is_object());
}

TEST_F(GameServerTest, ChatReachesEveryoneAndKeepsItsPause) {
  RawClient a(ports_.game), b(ports_.game);
  long long aid = login(a, "alice");
  login(b, "bob");
  EXPECT_EQ(a.ask({84, aid, 1, "你好，天下！"}), Json({{"mt", 84}, {"s", 0}, {"_smt", 1}}));
  for (Json push : {a.next(), b.next()}) {
    EXPECT_EQ(push.value("pt", 0), 11);
    EXPECT_EQ(push.value("msg", ""), "你好，天下！");
    EXPECT_EQ(push.value("id", 0LL), aid);
    EXPECT_EQ(push.value("un", ""), "alice");
  }
  EXPECT_EQ(a.ask({84, aid, 1, "again"}).value("s", -1), 19);
  EXPECT_EQ(a.ask({84, aid, 1, std::string(41, 'x')}).value("s", -1), 34);
  advanceClock(10);
  EXPECT_EQ(a.ask({84, aid, 1, "later"}).value("s", -1), 0);
  a.next();
  Json history = a.ask({84, aid, 2});
  ASSERT_EQ(history["msgs"].size(), 2u);
  EXPECT_EQ(history["msgs"][0]["msg"], "later");
}

TEST_F(GameServerTest, MidnightPushesTheNewDayAndTheDayStartsAfresh) {
  RawClient client(ports_.game);
  long long id = login(client, "alice");
  ASSERT_EQ(client.ask({32, id, 6002, 2}).value("s", -1), 0);
  EXPECT_EQ(record(id)["lm"]["d_buytfl"], 2);
  advanceClock(11 * 3600);  // 23:00: still today
  EXPECT_TRUE(client.messages().empty());
  advanceClock(3600);  // midnight
  Json push = client.next();
  EXPECT_EQ(push.value("pt", 0), 7);
  EXPECT_EQ(client.ask({76, id}).value("s", -1), 0);
  EXPECT_EQ(record(id)["lm"]["d_buytfl"], 0);
}

}  // namespace
