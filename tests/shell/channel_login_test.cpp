#include "shell/channel_login.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/console_capture.h"
#include "common/logger.h"
#include "engine/director.h"
#include "shell/shell_fixture.h"

namespace {

using shell_fixture::ShellTest;

constexpr const char* kChannelSid = "9f0c4e1ab27d4c56a1e3b5d7f9a0c2e4";

class ChannelLogin : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    logger::addMedium([this](const std::string& line) { log.push_back(line); });
    channel_login::setLoginScreen([this](const std::shared_ptr<engine::TouchGroup>& group) {
      loginScreens.push_back(group);
    });
  }
  void TearDown() override {
    // The secret never reached a line of the device log or of the logger.
    for (const auto& line : out.lines) EXPECT_EQ(line.find(kChannelSid), std::string::npos) << line;
    for (const auto& line : log) EXPECT_EQ(line.find(kChannelSid), std::string::npos) << line;
    logger::testing::clearMedia();
    ShellTest::TearDown();
  }

  std::size_t logins() const { return bridge->logins.size(); }
  const channel_bridge::RecordingBridge::FloatButton& lastFloat() const {
    return bridge->floatButtons.back();
  }
  bool bareBackground() {
    auto* scene = engine::Director::instance().getRunningScene();
    return scene && scene->getChildrenCount() == 1 && loginScreens.empty();
  }

  ConsoleCapture out;
  std::vector<std::string> log;
  std::vector<std::shared_ptr<engine::TouchGroup>> loginScreens;
};

TEST_F(ChannelLogin, ALoginTakesTheSessionShowsTheButtonAndOpensTheLoginScreen) {
  channel_login::platformLogin();
  ASSERT_EQ(logins(), 1u);
  bridge->answerLogin(1, kChannelSid, "u1001", "刘备");
  EXPECT_TRUE(loginScreens.empty());  // the poll hands the result over
  app.runFor(0.1);
  auto& rc = data_manager::gRuntimeConfig;
  EXPECT_EQ(rc.PFSid, kChannelSid);
  EXPECT_EQ(rc.PFUid, "u1001");
  EXPECT_EQ(rc.PFNickName, "刘备");
  EXPECT_EQ(lastFloat().x, 720);
  EXPECT_EQ(lastFloat().y, 640);
  EXPECT_TRUE(lastFloat().visible);
  ASSERT_EQ(loginScreens.size(), 1u);
  EXPECT_EQ(loginScreens[0]->getParent(), engine::Director::instance().getRunningScene());
  EXPECT_EQ(channel_login::testing::latest()->flag, 2);
  app.runFor(1);
  EXPECT_EQ(logins(), 1u);
}

// What each result status leads to once the poll hands it over.
TEST_F(ChannelLogin, TheStatusTable) {
  struct Case {
    const char* name;
    int status;
    const char* sid;
    bool again;  // a new attempt 0.1 s later
    bool bare;   // the bare background and the button hidden first (the re-login)
  };
  const Case cases[] = {
      {"login error", -1, "", true, false},
      {"void session", -3, kChannelSid, true, true},
      {"other status without a session", 7, "", true, true},
      {"other status with a session", 7, kChannelSid, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    channel_login::testing::reset();
    channel_login::setLoginScreen(
        [this](const std::shared_ptr<engine::TouchGroup>& g) { loginScreens.push_back(g); });
    *bridge = channel_bridge::RecordingBridge{};
    data_manager::gRuntimeConfig.PFSid = "earlier";
    engine::Director::instance().replaceScene(engine::Scene::create());

    channel_login::platformLogin();
    bridge->answerLogin(c.status, c.sid, "u1", "n");
    app.runFor(0.1);
    EXPECT_EQ(logins(), 1u);
    EXPECT_EQ(bareBackground(), c.bare);
    EXPECT_EQ(!bridge->floatButtons.empty() && !lastFloat().visible, c.bare);
    EXPECT_EQ(data_manager::gRuntimeConfig.PFSid.empty(), c.bare);
    app.runFor(0.1);
    EXPECT_EQ(logins(), c.again ? 2u : 1u);
    app.runFor(1);
    EXPECT_EQ(logins(), c.again ? 2u : 1u);
    EXPECT_TRUE(loginScreens.empty());
  }
}

// A passing state never ends an attempt, and never undoes a result that waits.
TEST_F(ChannelLogin, APassingStateIsIgnored) {
  channel_login::platformLogin();
  bridge->answerLogin(-2);
  app.runFor(1);
  EXPECT_EQ(channel_login::testing::latest()->flag, 0);
  EXPECT_EQ(logins(), 1u);
  EXPECT_TRUE(bridge->floatButtons.empty());
  bridge->answerLogin(1, kChannelSid, "u1", "n");
  bridge->answerLogin(-2, "", "", "");
  app.runFor(0.1);
  EXPECT_EQ(data_manager::gRuntimeConfig.PFSid, kChannelSid);
  EXPECT_EQ(loginScreens.size(), 1u);
}

TEST_F(ChannelLogin, ALogoutWhileAnAttemptWaitsStopsItAndStartsANewOne) {
  channel_login::platformLogin();
  auto first = channel_login::testing::latest();
  auto firstResult = bridge->logins[0];
  bridge->logout();
  EXPECT_EQ(first->flag, 2);
  EXPECT_TRUE(bareBackground());
  EXPECT_FALSE(lastFloat().visible);
  app.runFor(0.1);
  ASSERT_EQ(logins(), 2u);
  // The first attempt's result, coming late, opens nothing.
  firstResult(1, kChannelSid, "u1", "n");
  app.runFor(0.5);
  EXPECT_TRUE(loginScreens.empty());
  EXPECT_TRUE(data_manager::gRuntimeConfig.PFSid.empty());
}

TEST_F(ChannelLogin, ALogoutLongAfterTheLoginLogsInAgain) {
  channel_login::platformLogin();
  bridge->answerLogin(1, kChannelSid, "u1", "n");
  app.runFor(0.1);
  ASSERT_EQ(loginScreens.size(), 1u);
  app.runFor(60);
  bridge->logout();
  EXPECT_TRUE(data_manager::gRuntimeConfig.PFSid.empty());
  EXPECT_FALSE(lastFloat().visible);
  EXPECT_EQ(engine::Director::instance().getRunningScene()->getChildrenCount(), 1u);
  app.runFor(0.1);
  EXPECT_EQ(logins(), 2u);
  bridge->answerLogin(1, kChannelSid, "u2", "n2");
  app.runFor(0.1);
  EXPECT_EQ(loginScreens.size(), 2u);
  EXPECT_EQ(data_manager::gRuntimeConfig.PFUid, "u2");
}

TEST_F(ChannelLogin, WithoutALoginScreenThePlaceShowsTheBackground) {
  channel_login::setLoginScreen(nullptr);
  channel_login::platformLogin();
  bridge->answerLogin(1, kChannelSid, "u1", "n");
  app.runFor(0.1);
  auto* scene = engine::Director::instance().getRunningScene();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->getChildrenCount(), 2u);  // the touch group and the background
}

}  // namespace
