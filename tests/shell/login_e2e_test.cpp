// The whole road from the start of the game to the hall against the bundled local server (a
// child process): the start-up's update question, the channel login through the account
// service, the login screen with the what's-new notice, a zone picked from the list, Enter, and
// the hall's start; then the server is killed while the player is in, the reconnection overlay
// comes up and fails, and once the server is back its retry brings the same player back.
#include <gtest/gtest.h>

#include "common/console_capture.h"
#include "common/logger.h"
#include "config/catalog_loader.h"
#include "shell/desktop_bridge.h"
#include "shell/login_fixture.h"
#include "shell/main_sequence.h"
#include "support/local_server.h"

namespace {

using login_fixture::Json;

// The real updater, with the questions it was asked noted.
class NotingUpdater : public engine::OWUpdater {
 public:
  NotingUpdater(engine::UpdaterPtr real, std::vector<std::string>& asked)
      : real_(std::move(real)), asked_(asked) {}
  void setInfo(const std::string& host, const std::string& version) override {
    version_ = version;
    real_->setInfo(host, version);
  }
  void setConnectionTimeout(int s) override { real_->setConnectionTimeout(s); }
  void setErrorCallback(Callback fn) override { real_->setErrorCallback(std::move(fn)); }
  void setProgressCallback(ProgressCallback fn) override {
    real_->setProgressCallback(std::move(fn));
  }
  void setSuccessCallback(Callback fn) override { real_->setSuccessCallback(std::move(fn)); }
  std::optional<std::string> getNextVersionInfo() override {
    asked_.push_back(version_);
    return real_->getNextVersionInfo();
  }
  void setNewVersion(const std::string& v) override { real_->setNewVersion(v); }
  void update() override { real_->update(); }
  void release() override { real_->release(); }

 private:
  engine::UpdaterPtr real_;
  std::vector<std::string>& asked_;
  std::string version_;
};

class LoginEndToEnd : public shell_fixture::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    login_fixture::resetClient();
    ASSERT_NO_THROW(server.start());
    // The settings as the play script's Local environment, at this server's ports.
    Json settings = catalog_loader::loadFile("settings.json");
    settings["environments"]["Local"]["update"] =
        test_support::LocalServer::address(server.ports().http);
    engine::file_utils::writeText(engine::file_utils::updatePath() + "/data/settings.json",
                                  settings.dump(1));
    global_config::load(std::string("Local"));
    channel_bridge::setBridge(desktop_bridge::CDesktopBridge::fromSettings());
    startup::setUpdaterFactory([this] {
      return std::make_shared<NotingUpdater>(engine::OWUpdater::create(startup::updaterOptions()),
                                             asked);
    });
    // The zone list's port is the build's; this server's comes in once the start-up has read
    // its settings again, just before the main sequence.
    // What the hall does first that matters here: the clock ticks, the connection is watched.
    // The main sequence hands the login screen the real hall: this stand-in replaces it after.
    startup::setMainSequence([this] {
      global_config::ZONELIST_HOST = test_support::LocalServer::address(server.ports().zonelist);
      main_sequence::run();
      uLogin::setInitGame([this] {
        ++hallStarts;
        reconnection::load();
        game_tools::startTimer();
      });
    });
  }
  void TearDown() override {
    uLogin::setInitGame(nullptr);
    startup::setUpdaterFactory(nullptr);
    reconnection::testing::reset();
    notice::release();
    server.kill();
    logger::setReporter(nullptr);
    login_fixture::resetClient();
    ShellTest::TearDown();
  }

  test_support::TempDir serverData;
  test_support::LocalServer server{serverData.str()};
  std::vector<std::string> asked;
  int hallStarts = 0;
  ConsoleCapture out;
};

TEST_F(LoginEndToEnd, FromTheStartToTheHallAndBackAfterTheServerWasKilled) {
  startup::run();
  ASSERT_TRUE(runUntil([] { return uLogin::current() && notice::testing::sheet(); }));
  EXPECT_EQ(asked, std::vector<std::string>{version::getCurrentVersion()});
  auto screen = uLogin::current();
  tap(notice::testing::okButton());
  ASSERT_TRUE(runUntil([&] { return screen->enterButton()->isEnabled(); }));
  EXPECT_EQ(screen->zonePanelText(), "1区 本地测试服");

  // The zone picked from the list.
  tap(screen->zonePanel());
  ASSERT_EQ(screen->rows().size(), 1u);
  tap(screen->rows()[0]);
  EXPECT_FALSE(screen->list()->isEnabled());
  tap(screen->enterButton());
  ASSERT_TRUE(runUntil([&] { return hallStarts == 1; }));
  EXPECT_EQ(screen->percent(), 100);
  EXPECT_EQ(local_data::getLastSID(), 1);
  auto player = data_manager::gCurrentUser;
  ASSERT_TRUE(player);
  EXPECT_GT(player->id, 0);
  EXPECT_TRUE(game_tools::getServerTimeS().has_value());

  // The server dies under the player: within five server seconds the overlay is up, and with
  // nothing to reach it fails and offers retry.
  server.kill();
  ASSERT_TRUE(runUntil([] { return reconnection::testing::isPresent(); }));
  ASSERT_TRUE(runUntil([] { return reconnection::testing::retryButton() != nullptr; }));
  EXPECT_EQ(reconnection::testing::text()->getString(), reconnection::kFailed);

  // Back at the same addresses: retry logs the same player in again with the same session.
  server.start();
  tap(reconnection::testing::retryButton());
  ASSERT_TRUE(runUntil([] { return !reconnection::testing::isPresent(); }));
  EXPECT_TRUE(data_manager::isServerConnected());
  EXPECT_EQ(data_manager::gCurrentUser, player);
  EXPECT_EQ(hallStarts, 1);
}

}  // namespace
