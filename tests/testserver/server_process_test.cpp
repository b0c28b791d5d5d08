// The server's executable as a process of its own: what it answered survives a
// kill -9 that comes right after the answer, a full disk ends it with a failure
// and loses nothing it answered, and at its descriptor limit it waits for a
// free descriptor instead of spinning on a core.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "server_fixture.h"
#include "server_process.h"
#include "testserver/accounts.h"
#include "testserver/player_store.h"

namespace {

using ts_fixture::Json;
using ts_fixture::RawClient;
using ts_fixture::ServerProcess;

class ServerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() /
            ("testserver_process_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::remove(dir_ + ".log");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::remove(dir_ + ".log");
  }

  // The answer's JSON object; an empty one when none came.
  Json post(const ServerProcess& server, const std::string& target, const Json& body) {
    Json answer = Json::parse(
        ts_fixture::http(server.ports().http, "POST", target, body.dump()).body, nullptr, false);
    return answer.is_object() ? answer : Json::object();
  }

  // One HTTP exchange on a blocking socket, over as soon as the answer is
  // whole: a client that acts on an answer at once. An empty object when
  // none came.
  static Json postAtOnce(unsigned short port, const std::string& target, const Json& body) {
    int fd = ts_fixture::connectLoopback(port);
    if (fd < 0) return Json::object();
    std::string text = body.dump();
    std::string request = "POST " + target +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                          "Content-Length: " +
                          std::to_string(text.size()) + "\r\n\r\n" + text;
    std::string received;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      while (!ts_fixture::detail::wholeAnswer(received)) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ::close(fd);
    auto head = received.find("\r\n\r\n");
    Json answer =
        head == std::string::npos ? Json() : Json::parse(received.substr(head + 4), nullptr, false);
    return answer.is_object() ? answer : Json::object();
  }

  // A logged-in player on a connection of its own, who asks for its whole
  // record again and again: requests that take the server a while.
  struct Player {
    Player(const ServerProcess& server, const std::string& account) : client(server.ports().game) {
      Json session = Json::parse(ts_fixture::http(server.ports().http, "POST", "/channel/login",
                                                  Json{{"account", account}}.dump())
                                     .body,
                                 nullptr, false);
      if (!session.is_object() || !client.connect()) return;
      Json data = client.ask({78, 4, session["sid"], session["uid"], account});
      if (data.is_object() && data.value("s", -1) == 0) id = data["b"]["id"].get<long long>();
    }
    void keepBusy() {
      for (int i = 0; i < 10; ++i) client.send(Json::array({11, id}));
    }
    RawClient client;
    long long id = 0;
  };

  std::string dir_;
};

TEST_F(ServerProcessTest, AKillRightAfterAnAnswerLosesNothingItAnswered) {
  ServerProcess server(dir_);
  ASSERT_TRUE(server.start());
  // Players keep the server busy in the turns that take the HTTP requests.
  std::vector<std::unique_ptr<Player>> busy;
  for (int i = 0; i < 20; ++i) {
    busy.push_back(std::make_unique<Player>(server, "busy" + std::to_string(i)));
    ASSERT_NE(busy.back()->id, 0);
  }
  auto keepBusy = [&] {
    for (auto& player : busy) player->keepBusy();
    test_support::pollFor(std::chrono::milliseconds(3));
  };
  // Another reader of the player file sees what a kill at that moment would
  // leave: what is written, whatever the server still holds.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ + "/players.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  auto onDisk = [&](const char* sql, const std::string& key) {
    sqlite3_stmt* q = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(reader, sql, -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    }
    sqlite3_finalize(q);
    return value;
  };
  std::string account, sid, uid, transID;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    account = "acct" + std::to_string(round);
    keepBusy();
    Json session = postAtOnce(server.ports().http, "/channel/login", {{"account", account}});
    std::string digest = onDisk("SELECT token_digest FROM accounts WHERE account = ?", account);
    ASSERT_EQ(session.value("status", 0), 1);
    sid = session["sid"];
    uid = session["uid"];
    EXPECT_EQ(digest, accounts::sha256Hex(sid)) << "a channel login answered before it was written";
    keepBusy();
    Json order = postAtOnce(server.ports().http, "/channel/deposit",
                            {{"sid", sid}, {"uid", uid}, {"amount", 50}, {"ext", "{}"}});
    ASSERT_EQ(order.value("state", 0), 1);
    transID = order["transID"];
    EXPECT_EQ(onDisk("SELECT uid FROM deposits WHERE trans_id = ?", transID), uid)
        << "a recharge order answered before it was written";
    if (::testing::Test::HasFailure()) break;
  }
  sqlite3_close(reader);
  server.kill9();
  busy.clear();
  // The server started again on the folder takes the last session and order.
  ASSERT_TRUE(server.start());
  RawClient game(server.ports().game);
  ASSERT_TRUE(game.connect());
  Json login = game.ask({78, 4, sid, uid, account});
  ASSERT_EQ(login.value("s", -1), 0);
  long long id = login["b"]["id"].get<long long>();
  EXPECT_EQ(game.ask({79, id, 4, transID, 50, "local"}).value("s", -1), 0);
}

TEST_F(ServerProcessTest, AFullDiskEndsTheServerWithAFailureAndKeepsWhatItAnswered) {
  // A file size limit stands for the full disk: the player file's writes fail
  // once it is reached.
  ts_fixture::ProcessLimits limits;
  limits.fileSize = 512 * 1024;
  ServerProcess server(dir_, limits);
  ASSERT_TRUE(server.start());
  std::vector<std::pair<std::string, std::string>> sessions;  // account, sid
  std::vector<long long> players;
  for (int i = 0; i < 400; ++i) {
    std::string account = "p" + std::to_string(i);
    Json session = post(server, "/channel/login", {{"account", account}});
    if (session.value("status", 0) != 1) break;
    sessions.emplace_back(account, session["sid"]);
    RawClient game(server.ports().game);
    if (!game.connect()) break;
    Json data = game.ask({78, 4, session["sid"], session["uid"], account});
    if (!data.is_object() || data.value("s", -1) != 0) break;
    players.push_back(data["b"]["id"].get<long long>());
  }
  ASSERT_FALSE(players.empty());
  auto status = server.waitExit(std::chrono::seconds(10));
  ASSERT_TRUE(status) << "the server still runs after its player file could not be written";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_NE(WEXITSTATUS(*status), 0);
  EXPECT_NE(server.log().find("could not be written"), std::string::npos) << server.log();

  player_store::CPlayerStore store(dir_ + "/players.db");
  for (const auto& [account, sid] : sessions) {
    auto stored = store.account(account);
    ASSERT_TRUE(stored) << account;
    EXPECT_EQ(stored->tokenDigest, accounts::sha256Hex(sid));
  }
  for (long long id : players) EXPECT_TRUE(store.player(id)) << id;
}

TEST_F(ServerProcessTest, AtItsDescriptorLimitTheServerWaitsForAFreeOneInsteadOfSpinning) {
  ts_fixture::ProcessLimits limits;
  limits.descriptors = 32;
  ServerProcess server(dir_, limits);
  ASSERT_TRUE(server.start());
  auto connectToGame = [&] {
    int fd = ts_fixture::connectLoopback(server.ports().game);
    EXPECT_GE(fd, 0);
    return fd;
  };
  // The sanitised build checks the type of an error's category the first time
  // it meets one, and that check takes a descriptor: the server meets the
  // errors of this test (a peer that closes) once while it has descriptors.
  ::close(connectToGame());
  EXPECT_EQ(post(server, "/channel/login", {{"account", "before"}}).value("status", 0), 1);
  // Connections that never speak take every descriptor the server has left;
  // the rest wait in its backlog.
  std::vector<int> held;
  for (int i = 0; i < 40; ++i) held.push_back(connectToGame());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double before = server.cpuSeconds();
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double used = server.cpuSeconds() - before;
  // A spinning accept loop takes the whole second; waiting takes almost nothing.
  EXPECT_LT(used, 0.3 * wall) << "the server used " << used << " s of processor in " << wall
                              << " s while no descriptor was free";
  EXPECT_NE(server.log().find("cannot accept"), std::string::npos) << server.log();

  // Once descriptors are free again, connections are taken again.
  for (int fd : held) ::close(fd);
  Json session = post(server, "/channel/login", {{"account", "after"}});
  EXPECT_EQ(session.value("status", 0), 1) << server.log();
}

}  // namespace
