#include "shell/mSetting.h"

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/texture.h"
#include "shell/overlay_fixture.h"

namespace {

class Logout : public overlay_fixture::OverlayWorld {};

// A logout ends the login on the device only: the clock stops, every module hears LOGOUT, the
// caches and the music go; nothing reaches the game server, and the socket is closed so that
// nothing the old session's server sends can land in the next login.
TEST_F(Logout, EndsTheLoginOnTheDeviceOnly) {
  logIn();
  game_tools::setServerTime();
  game_tools::startTimer();
  engine::TextureCache::instance().get("Image/Background/hall_bg.jpg");
  engine::Audio::instance().playBackgroundMusic("Audio/Music/home.mp3");
  const auto sent = game.frames().size();

  mSetting::logout();
  EXPECT_FALSE(game_tools::isTimerRunning());
  EXPECT_EQ(logouts, 1);
  EXPECT_FALSE(engine::TextureCache::instance().contains("Image/Background/hall_bg.jpg"));
  EXPECT_FALSE(engine::Audio::instance().isBackgroundMusicPlaying());
  EXPECT_FALSE(data_manager::isServerConnected());
  login_fixture::TestServer* server = &game;
  EXPECT_TRUE(test_support::pollUntil([&] { return server->openCount() == 0; }));
  EXPECT_EQ(server->frames().size(), sent);
  // No SYS_TIMER reaches the reconnection check any more.
  app.runFor(6);
  EXPECT_FALSE(reconnection::testing::isPresent());
}

TEST_F(Logout, BackToTheZoneListOpensANewLoginScreen) {
  auto before = engine::Director::instance().getRunningScenePtr();
  mSetting::logoutAndBackToZoneList();
  EXPECT_EQ(logouts, 1);
  auto scene = engine::Director::instance().getRunningScenePtr();
  EXPECT_NE(scene, before);
  auto screen = uLogin::current();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->root()->getRootNode(), scene.get());
  ASSERT_TRUE(runUntil([&] { return screen->enterButton()->isEnabled(); }));
}

}  // namespace
