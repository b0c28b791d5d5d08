#pragma once

// The tour: the game played headless against the bundled server, screen by screen, on one
// account from the first start on. It is one test (Tour.EveryScreenOfTheGame, in
// tour_test.cpp) made of segments run in order, each in a file of its own
// (tour_<segment>_test.cpp), each starting where the one before it ended: on the home
// screen of the hall. Every screen a segment visits is checked with look() (no two visible
// labels overlap, no error, no missing picture, font, animation or layout name) and written
// as a PNG into the screens folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/input.h"
#include "engine/layout_reader.h"
#include "engine/widget.h"
#include "shell/uFrame.h"
#include "support/game_fixture.h"
#include "tutorial_play.h"

namespace tour {

using game_fixture::Json;

class Tour : public tutorial_play::TutorialWorld {
 protected:
  engine::WidgetPtr frameTab(const std::string& name) {
    return engine::findWidgetOrNull<engine::Widget>(uFrame::testing::root().get(), name);
  }
  static engine::WidgetPtr named(const engine::NodePtr& root, const std::string& name) {
    return std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(root.get(), name));
  }
  // A tap on the middle of a widget, once a toast's or a pop-up's opening (which holds touch
  // meanwhile) is over.
  void tapMiddle(const engine::WidgetPtr& w) {
    ASSERT_TRUE(w);
    app.runFor(0.25);
    engine::Size s = w->getContentSize();
    auto at = w->convertToWorldSpace({s.width / 2, s.height / 2});
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
  }
  // The guidance segment's second half: the lesson and the city defence's unlock.
  void guidanceLessonAndUnlock();
  // A won stage that brings the level-up pop-up of `level`, closed with its OK.
  void tourGuidanceLevelUpTo(int level);
  // A level-up as play brings one: a won stage with the experience just short of the
  // next level.
  void winALevel() {
    auto me = getCurrentUserData();
    long long exp = static_cast<long long>(me->userNumOr("exp", 0));
    long long target = nextLevelExp(exp) - 1;
    editPlayer(me->id, [&](Json& doc) { doc["b"]["exp"] = target; });
    me->userData["exp"] = target;
    me->clearCache();
    winStageOne();
  }
  // The first normal stage entered and won, as a fight would report it.
  void winStageOne() {
    auto me = getCurrentUserData();
    std::optional<int> entered, finished;
    me->enterBarrier(1, false, [&](int s) { entered = s; });
    ASSERT_TRUE(runUntil([&] { return entered.has_value(); }));
    me->finishBarrier(1, false, true, 100,
                      [&](int s, const data_manager::BarrierResult*) { finished = s; });
    ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
    ASSERT_EQ(*finished, 0);
  }

 public:
  // The segments, in the order the test runs them.
  // From the first start through the login into the new-player tutorial on the new account,
  // played to its end on the home screen.
  void tutorialSegment();
  // Every frame tab and home entry, the settings, a level-up, the banners, a logout and the
  // login again.
  void shellSegment();
  // The campaign: its hub, the chapters, a stage list with stars and boxes, a detail with the
  // help panel and its choosers, a battle won and its result, and a sweep's panel.
  void campaignSegment();
  // The bag with an item's detail and the ten-card show mid-flip, the store's two tabs with a
  // capped item's detail, the tavern with a worker, its chooser and settlement, both tabs of
  // the recharge screen and a recharge through the channel stand-in.
  void shopsSegment();
  // With the shared clock in 2015: the activity hub with every entry and its windows, the gifts
  // claimed, and the sign-in before and after signing.
  void activitiesSegment();
  // The camp's tabs and sale mode, the card detail and its panels, a composition, and the
  // formation editor with a chooser open.
  void armySegment();
  // The showcase battle with its opening cut-scene (the dialogue, the line-up, the battle and
  // its tutorial result), a pointing step of the guidance overlay over the home screen, the
  // general lesson with a pre-battle talk, and the city defence's unlock panel and walk into its
  // fight (the account set back to level 4, up to 5 and 8 by level-ups).
  void guidanceSegment();
  // The recruiting draw with its free and paid tiles and a drawn general's detail, the
  // mysterious shop with a piece bought, and farming sown, growing, ripe and harvested, on the
  // account raised to level 11.
  void drawShopFarmSegment();
  // The contest at level 14: the city defence with its rules and a run's result, the contest
  // hub, the points battle's panel, a target's detail, a fight's result and the board, the
  // ranking battle open, its board and its closed display at 10:00 of the next day.
  void contestSegment();
  // The tasks with a claimable row and its claim, activeness with a reached tier, the mail list
  // and a mail's panel after a mail the server sends, and the chat with messages of this player
  // and of a second account, with that player's menu.
  void dailySocialSegment();
#ifdef SANGUO_DEV
  // A development battle driven by the debug console from a debug server on loopback
  // (foreverYoung, setBingLife), and back to the home screen.
  void debugSegment();
#endif
};

}  // namespace tour
