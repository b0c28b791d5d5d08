// The start-up with the real updater and the desktop stand-in of the channel SDK,
// against the update service and the channel account service of a local server.
#include <gtest/gtest.h>

#include "common/console_capture.h"
#include "common/logger.h"
#include "config/catalog_loader.h"
#include "data/data_manager.h"
#include "data/ws_client.h"
#include "engine/director.h"
#include "shell/desktop_bridge.h"
#include "shell/main_sequence.h"
#include "shell/shell_fixture.h"
#include "shell/uLogin.h"
#include "support/http_server.h"
#include "support/update_fixture.h"

namespace {

namespace fs = std::filesystem;
using common_tools::Json;
using shell_fixture::historyText;
using shell_fixture::ShellTest;
using test_support::HttpServer;
using test_support::UpdateService;

constexpr const char* kStartupSid = "5d41402abc4b2a76b9719d911017c592";

class StartupWithServer : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    server.onRequest([this](const HttpServer::Request& r) -> HttpServer::Reply {
      if (r.target == "/channel/login")
        return {
            200,
            R"({"status":1,"uid":"u7","sid":")" + std::string(kStartupSid) + R"(","nick":"张飞"})",
            "application/json"};
      return service.handle(r);
    });
    // The settings as an earlier update left them: this server, and the test's own key.
    Json settings = catalog_loader::loadFile("settings.json");
    settings["environments"]["Local"]["update"] = "127.0.0.1:" + std::to_string(server.port());
    settings["updateKey"] = keys.publicHex;
    settingsFile = engine::file_utils::updatePath() + "/data/settings.json";
    engine::file_utils::writeText(settingsFile, settings.dump(1));
    global_config::load(std::string("Local"));
    logger::addMedium([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    for (const auto& line : log) EXPECT_EQ(line.find(kStartupSid), std::string::npos) << line;
    for (const auto& line : out.lines) EXPECT_EQ(line.find(kStartupSid), std::string::npos) << line;
    logger::testing::clearMedia();
    logger::setReporter(nullptr);
    ws_client::testing::reset();
    data_manager::testing::reset();
    ShellTest::TearDown();
  }

  std::string package(const std::string& v, const std::string& pem) {
    return test_support::packageBytes(
        v, {{version::kFile, historyText(v)}, {"Image/Update/prg_bar.png", "bar " + v}}, pem);
  }
  bool dialogShown() {
    auto s = startup::testing::screen();
    return s && s->dialog() && s->dialog()->isVisible();
  }

  HttpServer server;
  UpdateService service;
  update_tool::KeyPair keys = update_tool::generateKeyPair();
  std::string settingsFile;
  std::vector<std::string> log;
  ConsoleCapture out;
};

TEST_F(StartupWithServer, ASignedPackageAppliesAndTheNextQuestionCarriesTheNewVersion) {
  service.setAnswer("1.27", "1.28-1K");
  service.setFile("sanguo-1.28.zip", package("1.28", keys.privatePem));
  startup::run();
  bridge->answerInit(true);
  ASSERT_TRUE(runUntil([&] { return dialogShown(); }));
  tap(startup::testing::screen()->okButton());
  ASSERT_TRUE(runUntil([&] { return mainRuns == 1; }));
  EXPECT_EQ(service.asked(), (std::vector<std::string>{"1.27", "1.28"}));
  EXPECT_EQ(version::getCurrentVersion(), "1.28");
  EXPECT_EQ(engine::file_utils::readText("Image/Update/prg_bar.png"), "bar 1.28");
  EXPECT_TRUE(fs::exists(settingsFile));  // what the package left alone stays
}

TEST_F(StartupWithServer, ARefusedPackageStartsTheGameWithTheFilesInstalledNow) {
  service.setAnswer("1.27", "1.28-1K");
  service.setFile("sanguo-1.28.zip", package("1.28", update_tool::generateKeyPair().privatePem));
  startup::run();
  bridge->answerInit(true);
  ASSERT_TRUE(runUntil([&] { return dialogShown(); }));
  tap(startup::testing::screen()->okButton());
  ASSERT_TRUE(runUntil([&] { return mainRuns == 1; }));
  EXPECT_EQ(service.asked(), std::vector<std::string>{"1.27"});
  EXPECT_EQ(version::getCurrentVersion(), "1.27");
  EXPECT_EQ(test_support::snapshot(engine::file_utils::updatePath()).size(), 1u);
}

// The whole road of a start: the SDK's start, the question, the main sequence and the
// channel login through the account service, up to the login screen.
TEST_F(StartupWithServer, TheGameStartsAndLogsInThroughTheChannelUpToTheLoginScreen) {
  auto sdk = desktop_bridge::CDesktopBridge::fromSettings();
  channel_bridge::setBridge(sdk);
  startup::setMainSequence(nullptr);  // the real one
  startup::run();
  // The main sequence installs the login screen, which the channel login builds.
  ASSERT_TRUE(runUntil([&] { return uLogin::current() != nullptr; }));
  EXPECT_EQ(uLogin::current()->root()->getRootNode(),
            engine::Director::instance().getRunningScene());
  EXPECT_EQ(service.asked(), std::vector<std::string>{"1.27"});
  EXPECT_TRUE(main_sequence::reachedLogin());
  EXPECT_EQ(data_manager::gRuntimeConfig.PFSid, kStartupSid);
  EXPECT_EQ(data_manager::gRuntimeConfig.PFUid, "u7");
  EXPECT_TRUE(sdk->hasSession());
}

}  // namespace
