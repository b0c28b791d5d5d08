#include "shell/desktop_bridge.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/common_tools.h"
#include "common/console_capture.h"
#include "common/logger.h"
#include "shell/shell_fixture.h"
#include "support/http_server.h"
#include "support/test_server.h"

namespace {

using common_tools::Json;
using shell_fixture::ShellTest;
using test_support::HttpServer;

constexpr const char* kBridgeSid = "0123456789abcdef0123456789abcdef";

// The channel account service of the local test server, as far as the stand-in uses it.
class DesktopBridge : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    logger::addMedium([this](const std::string& line) { log.push_back(line); });
    server.onRequest([this](const HttpServer::Request& r) -> HttpServer::Reply {
      Json body = Json::parse(r.body, nullptr, false);
      if (r.target == "/channel/login") return {200, loginAnswer.dump(), "application/json"};
      if (r.target == "/channel/deposit") {
        bool known = body.is_object() && body.value("sid", "") == kBridgeSid &&
                     body.value("uid", "") == "u42";
        return {200, known ? depositAnswer.dump() : R"({"state":-1})", "application/json"};
      }
      return {404, ""};
    });
    desktop_bridge::CDesktopBridge::Options o;
    o.service = server.origin();
    o.http.allowPlain = true;
    sdk = desktop_bridge::CDesktopBridge::create(o);
  }
  void TearDown() override {
    for (const auto& line : out.lines) EXPECT_EQ(line.find(kBridgeSid), std::string::npos) << line;
    for (const auto& line : log) EXPECT_EQ(line.find(kBridgeSid), std::string::npos) << line;
    logger::testing::clearMedia();
    ShellTest::TearDown();
  }

  struct LoginResult {
    int status;
    std::string sid, uid, nick;
  };
  std::optional<LoginResult> login() {
    std::optional<LoginResult> got;
    sdk->login(
        [&](int s, const std::string& sid, const std::string& uid, const std::string& nick) {
          got = LoginResult{s, sid, uid, nick};
        },
        [this] { ++logouts; });
    runUntil([&] { return got.has_value(); });
    return got;
  }

  HttpServer server;
  Json loginAnswer = {{"status", 1}, {"uid", "u42"}, {"sid", kBridgeSid}, {"nick", "关羽"}};
  Json depositAnswer = {{"state", 1},
                        {"transID", "T9"},
                        {"amount", 30},
                        {"depPlatformID", "P1"},
                        {"depPlatformName", "本地"}};
  std::shared_ptr<desktop_bridge::CDesktopBridge> sdk;
  ConsoleCapture out;
  std::vector<std::string> log;
  int logouts = 0;
};

TEST_F(DesktopBridge, LogsInToTheLocalAccountWithTheSessionTheServiceIssued) {
  auto got = login();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 1);
  EXPECT_EQ(got->sid, kBridgeSid);
  EXPECT_EQ(got->uid, "u42");
  EXPECT_EQ(got->nick, "关羽");
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(Json::parse(requests[0].body), (Json{{"account", "local"}}));
  sdk->logout();
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(sdk->hasSession());
}

TEST_F(DesktopBridge, ARefusedOrUnreadableLoginIsALoginError) {
  // A status that only truncates or wraps to 1 is no login.
  const Json session = {{"uid", "u42"}, {"sid", kBridgeSid}};
  auto withStatus = [&](Json status) {
    Json answer = session;
    answer["status"] = std::move(status);
    return answer;
  };
  for (const Json& answer :
       {Json{{"status", -1}}, Json{{"status", 1}, {"uid", "u"}}, Json("not a record"),
        withStatus(1.5), withStatus(4294967297LL), withStatus(1e300)}) {
    SCOPED_TRACE(answer.dump());
    loginAnswer = answer;
    auto got = login();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, -1);
    EXPECT_EQ(got->sid, "");
    EXPECT_FALSE(sdk->hasSession());
  }
}

TEST_F(DesktopBridge, AServiceThatCannotBeReachedAnswersTheLoginErrorAfterAPause) {
  desktop_bridge::CDesktopBridge::Options o;
  o.service = "http://127.0.0.1:1";
  o.http.allowPlain = true;
  sdk = desktop_bridge::CDesktopBridge::create(o);
  std::optional<int> status;
  sdk->login([&](int s, const std::string&, const std::string&, const std::string&) { status = s; },
             nullptr);
  test_support::pollFor(std::chrono::milliseconds(100));
  app.advance(desktop_bridge::kRetryDelay - 0.1);
  EXPECT_FALSE(status);
  app.advance(0.2);
  EXPECT_EQ(status, -1);
}

TEST_F(DesktopBridge, PaysOnlyWhenTheServiceConfirms) {
  struct Paid {
    int state, amount;
    std::string transID, platformID, platformName;
  };
  auto pay = [&] {
    std::optional<Paid> got;
    sdk->deposit(30, 0, "7", "刘备", R"({"pfUID":"u42"})",
                 [&](int state, const std::string& trans, int amount, const std::string& pid,
                     const std::string& pname) {
                   got = Paid{state, amount, trans, pid, pname};
                 });
    runUntil([&] { return got.has_value(); });
    return got;
  };
  // Without a channel login there is nothing to pay with.
  auto before = pay();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->state, -1);
  EXPECT_TRUE(server.requests().empty());

  ASSERT_EQ(login()->status, 1);
  auto paid = pay();
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->state, 1);
  EXPECT_EQ(paid->transID, "T9");
  EXPECT_EQ(paid->amount, 30);
  EXPECT_EQ(paid->platformID, "P1");
  EXPECT_EQ(paid->platformName, "本地");
  Json sent = Json::parse(server.requests().back().body);
  EXPECT_EQ(
      sent,
      (Json{{"sid", kBridgeSid}, {"uid", "u42"}, {"amount", 30}, {"ext", R"({"pfUID":"u42"})"}}));

  for (const Json& answer :
       {Json{{"state", -1}}, Json("x"), Json{{"state", 1.5}}, Json{{"state", 4294967297LL}}}) {
    depositAnswer = answer;
    auto refused = pay();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->state, -1);
  }
}

TEST_F(DesktopBridge, StartAndReleaseAnswerTrueOnALaterTurn) {
  std::optional<bool> init, released;
  sdk->initSDK([&](bool ok) { init = ok; });
  sdk->releaseSDK([&](bool ok) { released = ok; });
  EXPECT_FALSE(init);
  EXPECT_FALSE(released);
  app.advance(0.02);
  EXPECT_EQ(init, true);
  EXPECT_EQ(released, true);
}

TEST(DesktopBridgeSettings, TheAccountAndTheServiceComeFromTheEnvironmentAndTheSettings) {
  const std::pair<const char*, bool> names[] = {{"local", true},
                                                {"Zhao_Yun2", true},
                                                {"", false},
                                                {"a b", false},
                                                {"赵云", false},
                                                {"x;drop", false},
                                                {"abcdefghijklmnopqrstuvwxyz0123456", false}};
  for (const auto& [name, ok] : names) EXPECT_EQ(desktop_bridge::isAccountName(name), ok) << name;
  setenv("SANGUO_ACCOUNT", "zhaoyun", 1);
  EXPECT_EQ(desktop_bridge::accountFromEnvironment(), "zhaoyun");
  setenv("SANGUO_ACCOUNT", "../x", 1);
  EXPECT_EQ(desktop_bridge::accountFromEnvironment(), "local");
  unsetenv("SANGUO_ACCOUNT");
  EXPECT_EQ(desktop_bridge::accountFromEnvironment(), "local");
  global_config::load(std::string("Local"));
  EXPECT_EQ(desktop_bridge::serviceFromSettings(), "http://127.0.0.1:8088");
}

}  // namespace
