// The server's executable as a process of its own: what it answered survives a
// kill -9 that comes right after the answer, a full disk ends it with a failure
// and loses nothing it answered, and at its descriptor limit it waits for a
// free descriptor instead of spinning on a core.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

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
    Json answer =
        Json::parse(ts_fixture::http(server.ports().http, "POST", target, body.dump()).body,
                    nullptr, false);
    return answer.is_object() ? answer : Json::object();
  }

  std::string dir_;
};

TEST_F(ServerProcessTest, AKillRightAfterAnAnswerLosesNothingItAnswered) {
  struct Answered {
    std::string account, sid, uid, transID;
  };
  std::vector<Answered> answered;
  ServerProcess server(dir_);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(server.start());
    // A game client keeps the server busy in the turns that take the HTTP
    // request, as a playing game does.
    RawClient busy(server.ports().game);
    ASSERT_TRUE(busy.connect());
    for (int i = 0; i < 200; ++i) busy.send(Json::array({25, 10001}));
    Answered a;
    a.account = "acct" + std::to_string(round);
    Json session = post(server, "/channel/login", {{"account", a.account}});
    ASSERT_EQ(session.value("status", 0), 1);
    a.sid = session["sid"];
    a.uid = session["uid"];
    if (round % 2) {
      for (int i = 0; i < 200; ++i) busy.send(Json::array({25, 10001}));
      Json order = post(server, "/channel/deposit",
                        {{"sid", a.sid}, {"uid", a.uid}, {"amount", 50}, {"ext", "{}"}});
      ASSERT_EQ(order.value("state", 0), 1);
      a.transID = order["transID"];
    }
    server.kill9();
    answered.push_back(a);
  }
  {
    player_store::CPlayerStore store(dir_ + "/players.db");
    for (const auto& a : answered) {
      SCOPED_TRACE(a.account);
      auto account = store.account(a.account);
      ASSERT_TRUE(account) << "an answered channel login is unknown after the kill";
      EXPECT_EQ(account->tokenDigest, accounts::sha256Hex(a.sid));
      if (!a.transID.empty()) {
        EXPECT_TRUE(store.deposit(a.transID)) << "an answered order is unknown after the kill";
      }
    }
  }
  // The server started again takes the last session it answered.
  ASSERT_TRUE(server.start());
  RawClient game(server.ports().game);
  ASSERT_TRUE(game.connect());
  const auto& last = answered.back();
  EXPECT_EQ(game.ask({78, 4, last.sid, last.uid, last.account}).value("s", -1), 0);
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
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.ports().game);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto connectToGame = [&] {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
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
