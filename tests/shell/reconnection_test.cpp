#include "shell/reconnection.h"

#include <gtest/gtest.h>

#include "config/res_config.h"
#include "shell/overlay_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using login_fixture::kPlayerId;
using login_fixture::TestServer;

class Reconnection : public overlay_fixture::OverlayWorld {
 protected:
  std::string text() {
    auto t = reconnection::testing::text();
    return t ? t->getString() : "";
  }
  std::vector<login_fixture::Json> pfLogins() { return gameFrames(data_manager::MT.PFLogin); }
};

TEST_F(Reconnection, OnlySecondsDivisibleByFiveTestTheConnection) {
  for (long long s : {1, 2, 3, 4, 6, 7, 8, 9, 11, 14}) {
    tick(s);
    EXPECT_FALSE(reconnection::testing::isPresent()) << s;
  }
  tick(15);
  ASSERT_TRUE(reconnection::testing::isPresent());
  EXPECT_TRUE(onHall(reconnection::testing::overlay()));
}

TEST_F(Reconnection, AnOpenSocketIsLeftAlone) {
  connectGame();
  int answers = 0;
  reconnection::checkState([&](bool connected) {
    EXPECT_FALSE(connected);
    ++answers;
  });
  tick(20);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(reconnection::testing::isPresent());
}

// While it waits, the text cycles its dots every 0.5 s; the overlay takes every touch.
TEST_F(Reconnection, TheTextCyclesItsDotsWhileTheReconnectionWaits) {
  logIn();
  dropSocket();
  game.setAcceptMode(TestServer::AcceptMode::Stall);
  reconnection::checkState();
  ASSERT_TRUE(reconnection::testing::isPresent());
  const std::string base = reconnection::kReconnecting;
  std::vector<std::string> seen{text()};
  for (int i = 0; i < 4; ++i) {
    app.runFor(reconnection::kDotStep);
    seen.push_back(text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{base, base + ".", base + "..", base + "...", base}));

  // Nothing below reacts: a button under the overlay is never reached.
  int below = 0;
  auto group = engine::TouchGroup::create();
  auto button = engine::Button::create();
  button->setContentSize({200, 100});
  button->setPosition(360, 400);
  widget_tools::onTouchUp(button, [&] { ++below; });
  group->addWidget(button);
  hall->addChild(group, 1);
  tap(button);
  EXPECT_EQ(below, 0);
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/reconnection-overlay.png"));
  }
  game.dropStalled();
}

// The same player comes back: the overlay goes and the player model stays the one the screens
// hold.
TEST_F(Reconnection, ASuccessfulReconnectionRemovesTheOverlayAndKeepsThePlayer) {
  logIn();
  auto player = data_manager::gCurrentUser;
  dropSocket();
  tick(25);
  ASSERT_TRUE(reconnection::testing::isPresent());
  ASSERT_TRUE(runUntil([] { return !reconnection::testing::isPresent(); }));
  EXPECT_TRUE(data_manager::isServerConnected());
  EXPECT_EQ(data_manager::gCurrentUser, player);
  ASSERT_EQ(pfLogins().size(), 2u);
  EXPECT_EQ(pfLogins()[1][2], login_fixture::kSid);
  EXPECT_EQ(logouts, 0);
}

// A failure offers retry and waits for it: the periodic test leaves the failed overlay alone;
// retry puts a new overlay up with the dots, which goes once the player is back.
TEST_F(Reconnection, AFailureOffersRetryAndWaitsForIt) {
  logIn();
  dropSocket();
  game.setAcceptMode(TestServer::AcceptMode::Refuse);
  reconnection::checkState();
  ASSERT_TRUE(runUntil([] { return reconnection::testing::retryButton() != nullptr; }));
  EXPECT_EQ(text(), reconnection::kFailed);
  auto retry = reconnection::testing::retryButton();
  EXPECT_FLOAT_EQ(retry->getScale(), reconnection::kRetryScale);
  EXPECT_EQ(retry->getNormalTextureName(), res_config::RES["BtnChongshi"]);
  EXPECT_EQ(retry->getPressedTextureName(), res_config::RES["BtnChongshiT"]);
  EXPECT_LT(retry->getWorldPosition().y, reconnection::testing::text()->getWorldPosition().y);
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/reconnection-failed.png"));
  }

  auto failed = reconnection::testing::overlay();
  const auto tries = game.connectionCount();
  int answers = 0;
  reconnection::checkState([&](bool connected) {
    EXPECT_FALSE(connected);
    ++answers;
  });
  tick(30);
  app.runFor(2);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(reconnection::testing::overlay(), failed);
  EXPECT_EQ(game.connectionCount(), tries);
  EXPECT_EQ(text(), reconnection::kFailed);

  game.setAcceptMode(TestServer::AcceptMode::Normal);
  hold(data_manager::MT.PFLogin);
  tap(retry);
  ASSERT_TRUE(reconnection::testing::isPresent());
  EXPECT_NE(reconnection::testing::overlay(), failed);
  EXPECT_FALSE(onHall(failed));
  EXPECT_EQ(text(), reconnection::kReconnecting);
  EXPECT_FALSE(reconnection::testing::retryButton());
  ASSERT_TRUE(runUntil([&] { return !waiting.empty(); }));
  release(data_manager::MT.PFLogin);
  ASSERT_TRUE(runUntil([] { return !reconnection::testing::isPresent(); }));
  EXPECT_EQ(logouts, 0);
}

// A peer that takes the socket and answers its pings but never the login again: at the login's
// deadline the overlay offers retry, and a retry once the server answers again brings the same
// player back.
TEST_F(Reconnection, AMuteServerEndsInRetryAndARetryOnceItAnswersBringsThePlayerBack) {
  logIn();
  auto player = data_manager::gCurrentUser;
  dropSocket();
  hold(data_manager::MT.PFLogin);
  reconnection::checkState();
  ASSERT_TRUE(runUntil([&] { return !waiting.empty(); }));
  const double asked = app.now();
  ASSERT_TRUE(runUntil([] { return reconnection::testing::retryButton() != nullptr; }));
  EXPECT_NEAR(app.now() - asked, data_manager::RELOGIN_TIME_OUT, 0.2);
  EXPECT_EQ(text(), reconnection::kFailed);
  EXPECT_FALSE(data_manager::isServerConnected()) << "a late answer has nowhere to go";

  release(data_manager::MT.PFLogin);
  tap(reconnection::testing::retryButton());
  ASSERT_TRUE(runUntil([] { return !reconnection::testing::isPresent(); }));
  EXPECT_TRUE(data_manager::isServerConnected());
  EXPECT_EQ(data_manager::gCurrentUser, player);
  EXPECT_EQ(pfLogins().size(), 3u);
  EXPECT_EQ(logouts, 0);
}

// 39: no session to log in with, or another player came back. No retry can mend that: back to
// the zone list.
TEST_F(Reconnection, ALoginThatNoLongerHoldsGoesBackToTheZoneList) {
  struct Case {
    const char* name;
    bool keepSession;
  };
  for (const Case& c : {Case{"another player came back", true}, Case{"no session", false}}) {
    SCOPED_TRACE(c.name);
    engine::Director::instance().replaceScene(hall);
    logouts = 0;
    answerRoadIn(kPlayerId);
    logIn();
    if (!c.keepSession) data_manager::gCurrentUser.reset();
    answerRoadIn(kPlayerId + 1);
    game_tools::startTimer();
    dropSocket();
    reconnection::checkState();
    ASSERT_TRUE(runUntil([&] { return logouts == 1; }));
    EXPECT_FALSE(reconnection::testing::isPresent());
    EXPECT_FALSE(game_tools::isTimerRunning());
    auto screen = uLogin::current();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->root()->getRootNode(), engine::Director::instance().getRunningScene());
  }
}

TEST_F(Reconnection, ALogoutTakesTheOverlayWithIt) {
  reconnection::checkState();
  ASSERT_TRUE(reconnection::testing::isPresent());
  mSetting::logoutAndBackToZoneList();
  EXPECT_FALSE(reconnection::testing::isPresent());
  EXPECT_FALSE(onHall(reconnection::testing::overlay()));
}

}  // namespace
