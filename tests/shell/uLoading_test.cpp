#include "shell/uLoading.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/layout_reader.h"
#include "shell/overlay_fixture.h"

namespace {

using login_fixture::sceneShows;

class BusyOverlay : public overlay_fixture::OverlayWorld {
 protected:
  bool maskShown() {
    auto layout = uLoading::testing::layout();
    return layout && engine::findWidget<engine::Widget>(layout.get(), "pal_mask")->isVisible();
  }
  std::size_t hallChildren() { return hall->getChildrenCount(); }
};

TEST_F(BusyOverlay, LocksTouchAtOnceAndShowsNothingForTwoSeconds) {
  const auto before = hallChildren();
  global::loading();
  EXPECT_EQ(touches, std::vector<bool>{false});
  ASSERT_TRUE(uLoading::testing::isUp());
  EXPECT_TRUE(onHall(uLoading::testing::layer()));
  EXPECT_EQ(uLoading::testing::layer()->getLocalZOrder(), uLoading::kLayerZ);
  EXPECT_EQ(hallChildren(), before + 1);
  app.runFor(uLoading::kShowDelay - 0.01);
  EXPECT_FALSE(maskShown());
  EXPECT_FALSE(uLoading::testing::animationShown());
  EXPECT_EQ(uLoading::testing::portraitShown(), "");

  app.runFor(0.02);
  EXPECT_TRUE(maskShown());
  EXPECT_TRUE(uLoading::testing::animationShown());
  const auto& portraits = uLoading::portraits();
  EXPECT_NE(std::find(portraits.begin(), portraits.end(), uLoading::testing::portraitShown()),
            portraits.end());
  EXPECT_EQ(touches, std::vector<bool>{false});
}

TEST_F(BusyOverlay, PortraitsComeFromTheFirstGeneralsInCatalogueOrder) {
  const auto& p = uLoading::portraits();
  ASSERT_FALSE(p.empty());
  EXPECT_LE(p.size(), uLoading::kMaxPortraits);
  const auto& first = *game_config::Jiangs().begin()->second;
  EXPECT_EQ(p.front(), "Image/Jiang/" + first.sAbbr + "_2.png");
  EXPECT_EQ(p.size(), std::min<std::size_t>(game_config::Jiangs().size(), uLoading::kMaxPortraits));
}

TEST_F(BusyOverlay, TwoLoadingsMakeOneOverlayThatOneCompleteRemoves) {
  const auto before = hallChildren();
  global::loading();
  global::loading();
  EXPECT_EQ(hallChildren(), before + 1);
  EXPECT_EQ(touches, std::vector<bool>{false});
  app.runFor(3);
  global::loadingComplete();
  EXPECT_FALSE(uLoading::testing::isUp());
  EXPECT_EQ(hallChildren(), before);
  EXPECT_EQ(touches, (std::vector<bool>{false, true}));
  // With none up, a completion does nothing, not even to touch.
  global::loadingComplete();
  EXPECT_EQ(touches, (std::vector<bool>{false, true}));
}

TEST_F(BusyOverlay, ACompletionWithinTwoSecondsLeavesNothingEverDrawn) {
  global::loading();
  app.runFor(1.5);
  global::loadingComplete();
  EXPECT_EQ(touches, (std::vector<bool>{false, true}));
  auto layout = uLoading::testing::layout();
  EXPECT_FALSE(layout);
  app.runFor(10);
  EXPECT_FALSE(reconnection::testing::isPresent());
  EXPECT_EQ(touches, (std::vector<bool>{false, true}));
}

// At 9 s the overlay gives up and touch comes back; the reconnection overlay comes up at the
// same moment only when the socket is closed.
TEST_F(BusyOverlay, AtNineSecondsItGivesUpAndTestsTheConnection) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "socket open" : "socket closed");
    ws_client::testing::reset();
    data_manager::testing::resetLogin();
    reconnection::testing::reset();
    touches.clear();
    if (open) connectGame();
    global::loading();
    app.runFor(uLoading::kGiveUp - 0.02);
    EXPECT_TRUE(uLoading::testing::isUp());
    EXPECT_FALSE(reconnection::testing::isPresent());
    app.runFor(0.04);
    EXPECT_FALSE(uLoading::testing::isUp());
    EXPECT_FALSE(uLoading::testing::layer());
    EXPECT_EQ(touches, (std::vector<bool>{false, true}));
    EXPECT_EQ(reconnection::testing::isPresent(), !open);
  }
}

// A link failure shown anywhere (several requests failing together) tells the player once and
// logs out once, 1 s later, whether or not the overlay was up.
TEST_F(BusyOverlay, ATimeOutTellsThePlayerAndLogsOutOnce) {
  for (bool up : {true, false}) {
    SCOPED_TRACE(up ? "overlay up" : "no overlay");
    // A hall of its own: the last one's system line waits, paused, on the scene it left.
    hall = engine::Scene::create();
    engine::Director::instance().replaceScene(hall);
    logouts = 0;
    if (up) global::loading();
    game_tools::startTimer();
    game_tools::showError(ws_client::ETimeOut);
    game_tools::showError(ws_client::EWSFailed);
    EXPECT_FALSE(uLoading::testing::isUp());
    app.runFor(0.2);
    EXPECT_TRUE(sceneShows(uLoading::kTimeOutText));
    std::size_t lines = 0;
    for (const auto& t : login_fixture::sceneTexts()) lines += t == uLoading::kTimeOutText;
    EXPECT_EQ(lines, 1u);
    app.runFor(uLoading::kTimeOutLogoutDelay - 0.25);
    EXPECT_EQ(logouts, 0);
    app.runFor(0.1);
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(game_tools::isTimerRunning());
    auto screen = uLogin::current();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->root()->getRootNode(), engine::Director::instance().getRunningScene());
    app.runFor(3);
    EXPECT_EQ(logouts, 1);
  }
}

// A logout while a waited request is pending (the SDK's floating button) leaves the hall
// scene with the overlay's timeline on it: the overlay goes with that login, and the first
// LOADING of the next one locks touch, shows the mask at 2 s and gives up at 9 s again.
TEST_F(BusyOverlay, AnOverlayUpAtALogoutGoesWithThatLogin) {
  global::loading();
  app.runFor(uLoading::kShowDelay + 1);
  ASSERT_TRUE(maskShown());
  mSetting::logoutAndBackToZoneList();
  EXPECT_FALSE(uLoading::testing::isUp());
  EXPECT_FALSE(uLoading::testing::layer());

  hall = engine::Scene::create();
  engine::Director::instance().replaceScene(hall);
  touches.clear();
  global::loading();
  EXPECT_EQ(touches, std::vector<bool>{false});
  EXPECT_TRUE(onHall(uLoading::testing::layer()));
  app.runFor(uLoading::kShowDelay + 0.01);
  EXPECT_TRUE(maskShown());
  app.runFor(uLoading::kGiveUp - uLoading::kShowDelay);
  EXPECT_FALSE(uLoading::testing::isUp());
  EXPECT_EQ(touches, (std::vector<bool>{false, true}));
}

TEST_F(BusyOverlay, APictureAfterTwoSeconds) {
  global::loading();
  app.runFor(2.5);
  ASSERT_TRUE(maskShown());
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/busy-overlay.png"));
  }
}

}  // namespace
