#include "shell/main_sequence.h"

#include <gtest/gtest.h>

#include "common/common_tools.h"
#include "common/console_capture.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "data/data_manager.h"
#include "data/ws_client.h"
#include "engine/scheduler.h"
#include "shell/global_setup.h"
#include "shell/shell_fixture.h"
#include "support/test_server.h"

namespace {

using shell_fixture::ShellTest;

// A bridge that notes, when the login is asked for, what stands by then.
class WitnessBridge : public channel_bridge::RecordingBridge {
 public:
  void login(LoginCallback onResult, LogoutCallback onLogout) override {
    setUpRan = global_setup::hasRun();
    dataLoaded = game_config::Jiangs().size() > 0;
    // An error now must already be reported, not only printed.
    engine::reportError("while logging in", "trace");
    RecordingBridge::login(std::move(onResult), std::move(onLogout));
  }
  bool setUpRan = false, dataLoaded = false;
};

class MainSequence : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    channel_bridge::setBridge(witness);
    ws_client::testing::reset();
    data_manager::testing::reset();
    ws_client::setGameHost(server.address());
    std::optional<int> connected;
    ws_client::connectServer(nullptr, [&](int s) { connected = s; });
    ASSERT_TRUE(test_support::pollUntil([&] { return connected.has_value(); }));
    ASSERT_EQ(*connected, 0);
  }
  void TearDown() override {
    logger::setReporter(nullptr);
    ws_client::testing::reset();
    data_manager::testing::reset();
    ShellTest::TearDown();
  }

  std::vector<common_tools::Json> reports() {
    std::vector<common_tools::Json> out;
    for (const auto& f : server.jsonFrames())
      if (f.is_array() && !f.empty() && f[0] == data_manager::MT.ReportError) out.push_back(f);
    return out;
  }

  test_support::TestServer server;
  std::shared_ptr<WitnessBridge> witness = std::make_shared<WitnessBridge>();
  ConsoleCapture out;
};

TEST_F(MainSequence, RunsInOrderAndReportsErrorsFromTheLoginOn) {
  // Before it, the start-up's hook prints and reports nothing.
  startup::run();
  engine::Scheduler::instance().scheduleOnce([] { throw std::runtime_error("early"); }, 0.01);
  app.runFor(0.05);
  EXPECT_TRUE(out.contains("early"));
  test_support::pollFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(reports().empty());

  main_sequence::run();
  EXPECT_TRUE(witness->setUpRan);
  EXPECT_TRUE(witness->dataLoaded);
  EXPECT_EQ(witness->calls, (std::vector<std::string>{"initSDK", "login"}));
  EXPECT_TRUE(main_sequence::reachedLogin());
  ASSERT_TRUE(test_support::pollUntil([&] { return reports().size() == 1; }));
  EXPECT_EQ(reports()[0], (common_tools::Json{83, 0, "while logging in", "trace"}));

  // Any error from here on: reported with the player's id (0 before a login), then printed.
  engine::Scheduler::instance().scheduleOnce([] { (void)common_tools::DIR["North"]; }, 0.01);
  app.runFor(0.05);
  ASSERT_TRUE(test_support::pollUntil([&] { return reports().size() == 2; }));
  EXPECT_EQ(reports()[1][1], 0);
  EXPECT_EQ(reports()[1][2], "ERROR: North not exist!");
  EXPECT_FALSE(reports()[1][3].get<std::string>().empty());
  EXPECT_TRUE(out.contains("ERROR: North not exist!"));
}

TEST_F(MainSequence, ABrokenDataFileStopsTheGameWithItsReason) {
  game_config::unload();
  engine::file_utils::writeText(engine::file_utils::updatePath() + "/data/jiangs.json", "{broken");
  main_sequence::run();
  EXPECT_TRUE(engine::isQuitRequested());
  EXPECT_EQ(engine::requestedExitCode(), 1);
  EXPECT_TRUE(out.anyContains("jiangs.json"));
  EXPECT_TRUE(witness->calls.empty());
}

}  // namespace
