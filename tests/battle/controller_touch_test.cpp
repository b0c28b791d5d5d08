/*
 * Sends simulated fingers to a battle controller and checks where each touch ends up: with an
 * army, the detail panel, an open card or the background swap. The armies are recording fakes, so
 * most checks ask which calls a side received and which state the controller is in. Modes such as
 * the tutorial and the swap permission are set before init(), and the controller must be in
 * MyThinking before an army takes a touch. Points on the two grids aim at armies, while points
 * between them or on the side strips exercise the panel and two-finger gestures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "battle/controller.h"
#include "common/event.h"
#include "common/global.h"
#include "common/multi_touch.h"
#include "engine/touch_dispatcher.h"
#include "support/controller_fixtures.h"

using controller::_State;
using controller_fixtures::ControllerField;
using controller_fixtures::FakeSide;

namespace {

constexpr float kMineX = 300, kMineY = 300;    // on the player's grid
constexpr float kTheirX = 300, kTheirY = 900;  // on the enemy's grid

// A field in the player's thinking state, manual play.
void thinking(ControllerField& f) {
  // A failed ASSERT returns from this helper alone, not from the test that called it, so the
  // caller's own checks still run afterwards.
  ASSERT_TRUE(f.init());
  f.battle->start();
  // start() leaves the controller in the round-start state. The side's report that its round start
  // has ended is what moves it on to MyThinking.
  f.me->finishRoundStart();
  ASSERT_EQ(f.battle->_state, _State.MyThinking);
}

// Drags from the left strip far enough to open the detail panel.
void openPanel(ControllerField& f) {
  // Between the two grids: neither army takes it.
  f.me->takesTouch = f.npc->takesTouch = false;
  f.down(100, 600);
  // 289 is the smallest whole distance that passes the limit, since a drag of exactly 288 opens
  // nothing.
  f.move(100 + 289, 600);
  f.up(100 + 289, 600);
  // Gives the panel's fade-in its 0.2 s before the test goes on.
  f.run(0.2);
  f.me->takesTouch = f.npc->takesTouch = true;
  // Drops what the drag itself left in the records, so that later called() checks see just the
  // touches made after the panel opened.
  f.me->calls.clear();
  f.npc->calls.clear();
  ASSERT_TRUE(f.battle->_PanShowDetails->isShowing);
}

// Army data of the player that knows how far the player has come.
struct PlayerArmy : army_data::CRosterArmy {
  // nullopt means that no chapter has been reached. The controller then has no background to draw
  // from, and a two-finger tap ripples the scene instead of swapping.
  std::optional<int> chapter;
  std::optional<int> getMaxChapter() const override { return chapter; }
};

// Makes the player data for the background tests. They assign it to myData before init(), and
// chapter bounds the draw of the next background.
std::shared_ptr<PlayerArmy> playerArmy(std::optional<int> chapter) {
  auto a = std::make_shared<PlayerArmy>();
  a->bings = controller_fixtures::rosterData(20)->bings;
  a->morale = 20;
  a->chapter = chapter;
  return a;
}

}  // namespace

// Whatever is open, the next touch (one finger or two) only closes it.
TEST(BattleTouch, AnOpenCardOrPanelIsClosedFirstAndTheTouchGoesNoFurther) {
  struct Case {
    const char* name;
    std::function<void(ControllerField&)> open;
    std::function<bool(ControllerField&)> stillOpen;
  };
  const Case opened[] = {
      {"player's card", [](ControllerField& f) { f.me->cardOpen = true; },
       [](ControllerField& f) { return f.me->cardOpen; }},
      {"enemy's card", [](ControllerField& f) { f.npc->cardOpen = true; },
       [](ControllerField& f) { return f.npc->cardOpen; }},
      {"detail panel", openPanel,
       [](ControllerField& f) { return f.battle->_PanShowDetails->isShowing; }},
  };
  for (bool twoFingers : {false, true}) {
    for (const auto& c : opened) {
      SCOPED_TRACE(std::string(c.name) + (twoFingers ? ", two fingers" : ", one finger"));
      // Each of the six combinations gets its own field, so a card or panel left by one case can't
      // close or swallow a touch in the next.
      ControllerField f;
      thinking(f);
      c.open(f);
      if (twoFingers) {
        // One finger lands on each grid, so either army would have had a touch to receive if
        // closing had not used it up.
        f.twoFingerTap(kMineX, kMineY, kTheirX, kTheirY);
      } else {
        f.tap(kMineX, kMineY);
      }
      EXPECT_FALSE(c.stillOpen(f));
      EXPECT_FALSE(f.me->called("onTouchDown"));
      EXPECT_FALSE(f.npc->called("onTouchDown"));
      EXPECT_EQ(f.battle->_state, _State.MyThinking);
    }
  }
}

TEST(BattleTouch, ASecondFingerOpensTheCardOfWhatTheFirstHolds) {
  ControllerField f;
  thinking(f);
  f.down(kMineX, kMineY, 1);
  f.move(kMineX + 2, kMineY, 1);
  // The second finger lands away from the first. The card that opens is still the player's,
  // because that side holds the first finger's touch.
  f.down(500, 400, 2);
  f.move(502, 400, 2);
  EXPECT_TRUE(f.me->cardOpen);
  // The army then stops the armies' touches: the first finger's touch is cancelled.
  f.battle->stopArmyTouchListeners();
  EXPECT_TRUE(f.me->called("onTouchCancel"));
  f.up(kMineX + 2, kMineY, 1);
  EXPECT_FALSE(f.me->called("onTouchEnd")) << "a cancelled touch neither attacks nor uses a skill";
}

// Which army a new touch reaches, by the controller's state and modes.
TEST(BattleTouch, ArmiesTakeTouchesOnlyWhileThePlayerThinksByHand) {
  struct Case {
    const char* name;
    std::function<void(ControllerField&)> setUp;
    bool mine, theirs;
  };
  const Case cases[] = {
      {"thinking, manual", thinking, true, true},
      {"fighting",
       [](ControllerField& f) {
         // The field passes through MyThinking first and the state is then overwritten, so the
         // refusal comes from the state alone.
         thinking(f);
         f.battle->_state = _State.MyFighting;
       },
       false, false},
      {"enemy's turn",
       [](ControllerField& f) {
         thinking(f);
         f.battle->_state = _State.NpcFighting;
       },
       false, false},
      {"round start",
       [](ControllerField& f) {
         // Without finishRoundStart() the controller stays in MyRoundStarting.
         ASSERT_TRUE(f.init());
         f.battle->start();
       },
       false, false},
      {"automatic fighting",
       [](ControllerField& f) {
         ASSERT_TRUE(f.init());
         f.battle->start(1);
         // Automatic play would be in MyFighting here. Forcing MyThinking shows that the mode
         // refuses touches by itself, whatever the state says.
         f.battle->_state = _State.MyThinking;
       },
       false, false},
      {"tutorial",
       [](ControllerField& f) {
         f.battle->turnOnNBMode({"tip"});
         thinking(f);
       },
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerField f;
    c.setUp(f);
    // A side that declines a touch still records onTouchDown, which is why the player's
    // expectation can hold with takesTouch off.
    f.me->takesTouch = false;  // so the enemy listener is asked too
    f.tap(kMineX, kMineY);
    EXPECT_EQ(f.me->called("onTouchDown"), c.mine);
    EXPECT_EQ(f.npc->called("onTouchDown"), c.theirs);
  }
}

TEST(BattleTouch, TouchesReachNothingWhileTouchIsOffOrTheBattleIsOver) {
  ControllerField f;
  thinking(f);
  f.battle->disableTouch();
  f.tap(kMineX, kMineY);
  EXPECT_FALSE(f.me->called("onTouchDown"));
  f.battle->enableTouch();
  f.tap(kMineX, kMineY);
  EXPECT_EQ(f.me->count("onTouchDown"), 1u);

  f.battle->iAmWin();
  f.battle->enableTouch();  // a skill ending after the end
  // Touch is on and the state allows it, so the ended battle is the one thing left that can stop
  // this tap. The count staying at 1 proves it does.
  f.battle->_state = _State.MyThinking;
  f.tap(kMineX, kMineY);
  EXPECT_EQ(f.me->count("onTouchDown"), 1u);
}

TEST(BattleTouch, AGroupAttackEndsTheInspectionOfTheEnemy) {
  ControllerField f;
  thinking(f);
  // Keeps the held finger a plain inspection, so that no enemy card opens and absorbs the second
  // finger.
  f.npc->canOpenCard = false;
  // The player's side is asked first. It has to decline here for the touch to reach the enemy, and
  // takes touches again before the second finger comes down.
  f.me->takesTouch = false;
  f.down(kTheirX, kTheirY, 1);
  f.move(kTheirX + 2, kTheirY, 1);
  ASSERT_TRUE(f.npc->called("onTouchDown"));
  f.me->takesTouch = true;
  f.down(kMineX, kMineY, 2);
  f.move(kMineX + 2, kMineY, 2);
  // The group attack starts when this finger lifts, and the change to MyFighting cancels the touch
  // still held on the enemy.
  f.up(kMineX + 2, kMineY, 2);
  EXPECT_EQ(f.battle->_state, _State.MyFighting);
  EXPECT_TRUE(f.npc->called("onTouchCancel")) << "the enemy's touch is cancelled";
  f.up(kTheirX + 2, kTheirY, 1);
  EXPECT_FALSE(f.npc->called("onTouchEnd"));
}

// The detail panel starts only from the side strips below the enemy's strip, after a drag of
// more than 288 points.
TEST(BattleTouch, DetailPanelOpensFromTheSideStripsAfterALongEnoughDrag) {
  struct Case {
    float x, y;
    bool starts;
  };
  // The strips mirror each other about x = 360: 115 and 605 both lie 245 from the middle and still
  // start the drag, while 116 and 604 do not. Vertically 1152 starts it and 1200 does not.
  for (const auto& c :
       {Case{200, 600, false}, Case{100, 1200, false}, Case{100, 1152, true}, Case{115, 600, true},
        Case{116, 600, false}, Case{605, 600, true}, Case{604, 600, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    ControllerField f;
    ASSERT_TRUE(f.init());  // not started: the armies take nothing
    f.down(c.x, c.y);
    // Drags towards the middle from either side. From 605 this ends at 317, exactly 288 away, and
    // the next move adds the one point that passes the limit.
    f.move(c.x + (c.x < 360 ? 288 : -288), c.y);
    EXPECT_FALSE(f.battle->_PanShowDetails->isShowing) << "288 is not enough";
    f.move(c.x + (c.x < 360 ? 289 : -289), c.y);
    EXPECT_EQ(f.battle->_PanShowDetails->isShowing, c.starts);
  }
}

TEST(BattleTouch, DetailPanelFadesInFilledAndOutAgain) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.down(100, 600);
  f.move(400, 600);
  auto panel = f.battle->_PanShowDetails->panel;
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->getParentPtr(), f.battle->_lyTop);
  f.run(0.2);
  EXPECT_EQ(panel->getOpacity(), 169);
  // Filled by the enemy's army first, then the player's.
  ASSERT_EQ(f.npc->panels.size(), 1u);
  ASSERT_EQ(f.me->panels.size(), 1u);
  EXPECT_EQ(f.npc->panels[0], panel);
  // The journal holds both sides' calls in the order they came. The per-side panel lists could not
  // show which army filled the panel first.
  auto firstInfo = std::find_if(f.journal.begin(), f.journal.end(), [](const std::string& c) {
    return c.find("showBingJiangInfo") != std::string::npos;
  });
  ASSERT_NE(firstInfo, f.journal.end());
  EXPECT_EQ(*firstInfo, "npc showBingJiangInfo");
  f.up(400, 600);  // the gesture stopped its own touch: this lift changes nothing
  EXPECT_TRUE(f.battle->_PanShowDetails->isShowing);

  f.battle->refreshBingJiangInfo();
  EXPECT_EQ(f.me->panels.size(), 2u) << "redrawn while it shows";

  // This tap is spent on closing the panel. After the fade the node must also be invisible, not
  // merely at opacity 0.
  f.tap(kMineX, kMineY);
  f.run(0.2);
  EXPECT_EQ(panel->getOpacity(), 0);
  EXPECT_FALSE(panel->isVisible());
  f.battle->refreshBingJiangInfo();
  EXPECT_EQ(f.me->panels.size(), 2u) << "not redrawn while hidden";
}

TEST(BattleTouch, EndOfBattleReleasesTheDetailPanel) {
  ControllerField f;
  thinking(f);
  openPanel(f);
  // The test keeps its own hold on the panel, because the controller's is empty once the battle
  // ends.
  auto panel = f.battle->_PanShowDetails->panel;
  f.battle->iAmWin();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(f.battle->_PanShowDetails->panel);
  // With no panel left, hide() reports that it closed nothing, so a later touch would not be
  // swallowed.
  EXPECT_FALSE(f.battle->_PanShowDetails->hide());
}

TEST(BattleTouch, TwoFingerTapRipplesTheSceneWhereNoSwapIsAllowed) {
  struct Case {
    const char* name;
    bool allowed;
    std::optional<int> chapter;
  };
  // Each case lacks one of the two conditions for a swap: the first has a chapter but no
  // permission, the second has permission but no chapter.
  for (const auto& c : {Case{"campaign battle", false, 5},
                        Case{"no chapter reached to draw from", true, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    ControllerField f;
    f.battle->enable2TapChangeBack(c.allowed);
    f.myData = playerArmy(c.chapter);
    ASSERT_TRUE(f.init());
    auto before = f.battle->_spBackground;
    f.twoFingerTap(200, 400, 500, 400);
    EXPECT_EQ(f.scene->getNumberOfRunningActions(), 1u) << "the ripple";
    EXPECT_FALSE(f.battle->_2TapChangeBackImage->isRunning);
    f.run(1.0);
    EXPECT_EQ(f.scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(f.battle->_spBackground, before);
    EXPECT_EQ(f.battle->_lyBottom->getChildrenCount(), 1u);
  }
}

TEST(BattleTouch, TwoFingerTapSwapsTheBackgroundOnceAtATime) {
  ControllerField f;
  f.battle->enable2TapChangeBack(true);
  // With 1 as the farthest chapter the draw has a single possible result, which makes the image
  // name checked below predictable.
  f.myData = playerArmy(1);
  ASSERT_TRUE(f.init());
  auto old = f.battle->_spBackground;
  f.twoFingerTap(200, 400, 500, 400);
  auto& swap = *f.battle->_2TapChangeBackImage;
  EXPECT_TRUE(swap.isRunning);
  EXPECT_FALSE(f.battle->_armBackground) << "the old animation goes at once";
  // The old background stays underneath until the swap ends, so the bottom layer holds two
  // children, with the incoming one at index 1.
  ASSERT_EQ(f.battle->_lyBottom->getChildrenCount(), 2u);
  auto next = std::dynamic_pointer_cast<engine::Sprite>(f.battle->_lyBottom->getChildren()[1]);
  EXPECT_FLOAT_EQ(next->getScale(), 1.3f);
  EXPECT_EQ(next->getOpacity(), 0);
  f.twoFingerTap(200, 400, 500, 400);  // declined while the swap runs
  EXPECT_EQ(f.battle->_lyBottom->getChildrenCount(), 2u);
  EXPECT_EQ(f.scene->getNumberOfRunningActions(), 0u) << "and no ripple either";

  // By 0.6 s the new sprite has taken over as the background. Its scale and opacity are checked
  // after a further 0.2 s, when both have reached their final values.
  f.run(0.6);
  EXPECT_FALSE(swap.isRunning);
  EXPECT_EQ(f.battle->_spBackground, next);
  EXPECT_FALSE(old->getParent());
  EXPECT_EQ(swap.currentImage, "Image/Chapter/bb_1.jpg") << "a farthest chapter of 1 draws 1 again";
  ASSERT_TRUE(f.battle->_armBackground);
  EXPECT_EQ(f.battle->_armBackground->getParentPtr(), f.battle->_lyBottom);
  f.run(0.2);
  EXPECT_FLOAT_EQ(next->getScale(), 1);
  EXPECT_EQ(next->getOpacity(), 255);
}

TEST(BattleTouch, TutorialBattleHasNoTwoFingerGesture) {
  ControllerField f;
  f.battle->enable2TapChangeBack(true);
  f.battle->turnOnNBMode({"tip"});
  // Permission and chapter are both present, so a swap would be possible. Tutorial mode alone
  // withholds it, and the ripple with it.
  f.myData = playerArmy(3);
  ASSERT_TRUE(f.init());
  auto before = f.battle->_spBackground;
  f.twoFingerTap(200, 400, 500, 400);
  EXPECT_FALSE(f.battle->_2TapChangeBackImage->isRunning);
  EXPECT_EQ(f.scene->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(f.battle->_spBackground, before);
}

// A battle left in the middle of a background swap, with the detail panel open, hands the
// next battle on the same controller gestures that work: the swap is not still "running",
// and the panel is not one on the old scene that the first touch would only close.
TEST(BattleTouch, ABattleLeftMidGestureLeavesTheNextOneItsGestures) {
  // "another init" does nothing extra in between: the second thinking() call below runs init()
  // over the battle still in progress.
  for (const char* way : {"another init", "release", "logout"}) {
    SCOPED_TRACE(way);
    ControllerField f;
    f.battle->enable2TapChangeBack(true);
    f.myData = playerArmy(3);
    thinking(f);
    f.twoFingerTap(200, 400, 500, 400);
    openPanel(f);
    // openPanel() runs the clock for 0.2 s. This confirms that the swap outlasted it, so the
    // battle really is left in the middle of one.
    ASSERT_TRUE(f.battle->_2TapChangeBackImage->isRunning);
    const std::string w = way;
    if (w == "release") f.battle->release();
    // Logout arrives through the global event manager, not through a call on the controller.
    if (w == "logout") gUIEventMgr().dispatchEvent(event::MessageType::LOGOUT);

    thinking(f);
    f.tap(kMineX, kMineY);
    EXPECT_TRUE(f.me->called("onTouchDown")) << "the first touch reaches the army";
    f.twoFingerTap(200, 400, 500, 400);
    EXPECT_TRUE(f.battle->_2TapChangeBackImage->isRunning) << "a new swap starts";
    EXPECT_EQ(f.battle->_lyBottom->getChildrenCount(), 2u);
    // Lets the new swap finish before the panel is opened on the second battle's top layer.
    f.run(1);
    openPanel(f);
    EXPECT_EQ(f.battle->_PanShowDetails->panel->getParentPtr(), f.battle->_lyTop);
  }
}
