#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/controller.h"
#include "common/scene_tools.h"
#include "data/data_manager_login.h"
#include "engine/grid_effect.h"
#include "support/controller_fixtures.h"
#include "widgets/items.h"

using controller::_State;
using controller_fixtures::ControllerField;

namespace {

constexpr float kButtonX = 650, kButtonY = 1210;

std::vector<std::string> buttonNames(const ControllerField& f) {
  std::vector<std::string> out;
  for (const auto& b : f.battle->_afButtons) out.push_back(b->getName());
  return out;
}

std::string visibleButton(const ControllerField& f) {
  std::string out;
  for (const auto& b : f.battle->_afButtons) {
    if (b->isVisible()) out += (out.empty() ? "" : "+") + b->getName();
  }
  return out;
}

// Taps the auto-fight button and lets the switch it starts finish.
void tapButton(ControllerField& f) {
  f.tap(kButtonX, kButtonY, 7);
  f.run(3);
}

// The curtain under way, or none.
std::shared_ptr<engine::NodeGrid> curtain(const ControllerField& f) {
  for (const auto& c : f.scene->getChildren()) {
    if (auto g = std::dynamic_pointer_cast<engine::NodeGrid>(c)) return g;
  }
  return nullptr;
}

}  // namespace

// The buttons a level makes, and the one showing after each tap: the next step of the cycle
// manual -> 1 -> 2 -> 3 -> manual, cut short at the level.
TEST(BattleSpeed, ButtonsCycleThroughTheSpeedsTheLevelAllows) {
  struct Case {
    int level;
    std::vector<std::string> buttons;
    std::vector<std::string> shownAfterTaps;  // first: after the start in manual play
    std::vector<double> scales;               // after each tap
  };
  const Case cases[] = {
      {1, {"af_1", "af_0"}, {"af_1", "af_0", "af_1"}, {1.5, 1.5}},
      {2, {"af_1", "af_2", "af_0"}, {"af_1", "af_2", "af_0", "af_1"}, {1.5, 2, 1.5}},
      {3,
       {"af_1", "af_2", "af_3", "af_0"},
       {"af_1", "af_2", "af_3", "af_0", "af_1"},
       {1.5, 2, 2.5, 1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ControllerField f;
    f.battle->setAutoFightLevel(c.level);
    ASSERT_TRUE(f.init());
    EXPECT_EQ(buttonNames(f), c.buttons);
    EXPECT_FALSE(f.battle->_afMenu->isVisible()) << "hidden until start";
    f.battle->start();
    EXPECT_TRUE(f.battle->_afMenu->isVisible());
    EXPECT_EQ(f.battle->_afMenu->getPosition(), engine::Vec2(650, 1210));
    std::vector<std::string> shown{visibleButton(f)};
    std::vector<double> scales;
    for (std::size_t tap = 1; tap < c.shownAfterTaps.size(); ++tap) {
      tapButton(f);
      shown.push_back(visibleButton(f));
      scales.push_back(scene_tools::getTimeScale());
    }
    EXPECT_EQ(shown, c.shownAfterTaps);
    EXPECT_EQ(scales, c.scales);
  }
}

TEST(BattleSpeed, LockedButtonOnlyTellsWhatUnlocksIt) {
  ControllerField f;
  f.battle->setAutoFightLevel(0);
  ASSERT_TRUE(f.init());
  f.battle->start();
  EXPECT_EQ(buttonNames(f), std::vector<std::string>{"af_1"});
  EXPECT_EQ(visibleButton(f), "af_1");
  f.tap(kButtonX, kButtonY, 7);
  EXPECT_TRUE(items::testing::toastShowing());
  EXPECT_FALSE(f.battle->isAutoFight());
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  f.run(3);
  EXPECT_EQ(visibleButton(f), "af_1");
  EXPECT_FALSE(curtain(f)) << "no switch, no curtain";
}

// Each switch after the first plays a curtain that lasts its level's base time in real time;
// back to manual play its tiles fade upwards, otherwise downwards.
TEST(BattleSpeed, CurtainsLastTheirBaseTimeInRealTime) {
  ControllerField f;
  f.battle->setAutoFightLevel(2);
  ASSERT_TRUE(f.init());
  const std::size_t children = f.scene->getChildrenCount();
  f.battle->start();
  EXPECT_EQ(f.scene->getChildrenCount(), children) << "no curtain for the first switch";
  EXPECT_FALSE(f.battle->_isAutoFightStarting);

  struct Step {
    int level;
    double scaleBefore, base;
    engine::GridEffectKind tiles;
  };
  for (const auto& s : {Step{1, 1.5, 1.5, engine::GridEffectKind::FADE_OUT_DOWN_TILES},
                        Step{2, 1.5, 0.7, engine::GridEffectKind::FADE_OUT_DOWN_TILES},
                        Step{0, 2.0, 1.5, engine::GridEffectKind::FADE_OUT_UP_TILES}}) {
    SCOPED_TRACE("to level " + std::to_string(s.level));
    f.tap(kButtonX, kButtonY, 7);
    ASSERT_TRUE(f.battle->_isAutoFightStarting);
    auto c = curtain(f);
    ASSERT_TRUE(c);
    for (const auto& b : f.battle->_afButtons) EXPECT_FALSE(b->isTouchEnabled());
    const double fade = 0.1 / s.scaleBefore;
    f.run(fade + 0.01);
    EXPECT_EQ(c->getGridState().kind, s.tiles);
    f.run(s.base - 0.02);
    EXPECT_TRUE(f.battle->_isAutoFightStarting);
    f.run(0.02);
    EXPECT_FALSE(f.battle->_isAutoFightStarting);
    EXPECT_FALSE(curtain(f));
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), controller::timeScaleOfLevel(s.level));
    for (const auto& b : f.battle->_afButtons) EXPECT_TRUE(b->isTouchEnabled());
  }
}

TEST(BattleSpeed, SwitchesAreStoredAndTheNextStartUsesThem) {
  auto& rc = data_manager::gRuntimeConfig;
  {
    ControllerField f;
    f.battle->setAutoFightLevel(3);
    ASSERT_TRUE(f.init());
    f.battle->start();
    EXPECT_FALSE(rc.IsAutoFight);
    tapButton(f);
    tapButton(f);
    tapButton(f);
    EXPECT_TRUE(rc.IsAutoFight);
    EXPECT_DOUBLE_EQ(rc.AFTimeScale, 3);
  }
  struct Case {
    const char* name;
    std::optional<int> level;
    bool stored;
    double storedSpeed;
    double scale;
    bool automatic;
  };
  const Case cases[] = {
      {"stored speed", 3, true, 3, 2.5, true},
      {"stored speed above what the level allows", 2, true, 3, 2, true},
      {"stored off", 3, false, 3, 1.5, false},
      {"no buttons: manual whatever is stored", std::nullopt, true, 2, 1.5, false},
      {"locked button: manual whatever is stored", 0, true, 2, 1.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerField f;  // starts from an empty run-time record
    rc.IsAutoFight = c.stored;
    rc.AFTimeScale = c.storedSpeed;
    f.battle->setAutoFightLevel(c.level);
    ASSERT_TRUE(f.init());
    f.battle->start();
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), c.scale);
    EXPECT_EQ(f.battle->isAutoFight(), c.automatic);
    EXPECT_EQ(rc.IsAutoFight, c.automatic) << "a manual start turns the stored choice off";
    EXPECT_EQ(f.me->called("roundStart"), !c.automatic)
        << "a manual first turn has its round start, an automatic one attacks at once";
  }
}

TEST(BattleSpeed, SwitchingOnWhileThinkingAttacksAtOnceAndDuringTheEnemyTurnWaits) {
  {
    ControllerField f;
    f.battle->setAutoFightLevel(1);
    ASSERT_TRUE(f.init());
    f.battle->start();
    f.me->finishRoundStart();
    tapButton(f);
    EXPECT_EQ(f.me->count("autoAttack"), 1u);
    EXPECT_EQ(f.battle->_state, _State.MyFighting);
    EXPECT_TRUE(f.me->called("switchAutoFight on"));
  }
  {
    ControllerField f;
    f.battle->setAutoFightLevel(1);
    ASSERT_TRUE(f.init());
    f.battle->start();
    f.me->finishRoundStart();
    f.tap(300, 300);
    f.me->finishAttack(0);
    f.runGame(1.01);
    ASSERT_EQ(f.battle->_state, _State.NpcRoundStarting);
    tapButton(f);
    EXPECT_FALSE(f.me->called("autoAttack")) << "not during the enemy's turn";
    f.npc->finishRoundStart();
    f.runGame(0.51);
    f.npc->finishAttack(0);
    f.runGame(1.01);
    f.me->finishRoundStart();
    f.runGame(0.51);
    EXPECT_EQ(f.me->count("autoAttack"), 1u) << "from the player's next round start";
  }
  {
    ControllerField f;
    f.battle->setAutoFightLevel(1);
    ASSERT_TRUE(f.init());
    f.battle->start(1);
    tapButton(f);  // off, during the automatic player turn
    EXPECT_EQ(f.battle->_state, _State.MyFighting) << "that turn finishes";
    f.me->finishAttack(0);
    f.enemyTurn();
    f.me->finishRoundStart();
    EXPECT_EQ(f.battle->_state, _State.MyThinking);
  }
}

// Slow motion: a frozen moment of 0.01 game seconds at 0.02, the previous speed again, 0.6
// from the first hit, and the previous speed when it stops.
TEST(BattleSpeed, SlowMotionFreezesThenSlowsTheFinalExchange) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.battle->startSlowMotion();
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 0.02);
  ASSERT_TRUE(f.battle->_armSMBack);
  EXPECT_TRUE(f.battle->_armSMBack->isVisible());
  EXPECT_TRUE(f.battle->_armSMBack->isPlaying());
  EXPECT_EQ(f.battle->_armSMBack->getParentPtr(), f.battle->_lyBottom);
  f.run(0.49);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 0.02);
  f.run(0.02);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  f.battle->forwardSlowDown();
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 0.6);
  f.battle->stopSlowMotion();
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  EXPECT_FALSE(f.battle->_armSMBack->isVisible());
  f.battle->forwardSlowDown();
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5) << "only during slow motion";
}

// The restore of the frozen moment never undoes what came after it.
TEST(BattleSpeed, SlowMotionRestoreKeepsTheFinalSlowDownAndTheEnd) {
  {
    ControllerField f;
    ASSERT_TRUE(f.init());
    f.battle->start();
    f.battle->startSlowMotion();
    f.battle->forwardSlowDown();  // a hit lands within the frozen moment
    f.run(1);
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 0.6);
  }
  {
    ControllerField f;
    ASSERT_TRUE(f.init());
    f.battle->start();
    f.battle->startSlowMotion();
    f.battle->iAmWin();
    f.run(1);
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
    f.battle->startSlowMotion();  // a late strike back after the end
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
  }
}

TEST(BattleSpeed, NoSlowMotionInAutomaticFightingOrTheRoundBoundedMode) {
  for (bool roundBounded : {false, true}) {
    ControllerField f;
    if (roundBounded) f.battle->turnOnTBMode(5);
    ASSERT_TRUE(f.init());
    f.battle->start(roundBounded ? 0 : 2);
    const double before = scene_tools::getTimeScale();
    f.battle->startSlowMotion();
    EXPECT_FALSE(f.battle->_isInSlowMotion);
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), before);
  }
}

TEST(BattleSpeed, WhileSlowMotionRunsTheButtonsAndThePanDoNothing) {
  ControllerField f;
  f.battle->setAutoFightLevel(1);
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.battle->startSlowMotion();
  f.tap(kButtonX, kButtonY, 7);
  f.run(3);
  EXPECT_FALSE(f.battle->isAutoFight());
  EXPECT_FALSE(f.battle->_SlowDownListener->onTouchDown(360, 1200));
}

// The pan slow-down: from the upper half, the speed falls with the distance dragged, to 0.1
// at most, and comes back when the finger lifts.
TEST(BattleSpeed, PanSlowsByTheDistanceDraggedAndRestoresOnLift) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->takesTouch = f.npc->takesTouch = false;
  f.down(360, 1200);
  f.move(360, 1200 - 640);
  EXPECT_NEAR(scene_tools::getTimeScale(), 1.5 - 1.4 * 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(f.battle->_SlowDownListener->maxScale, 1.5) << "kept to come back to";
  f.move(360 + 1200, 0);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 0.1);
  f.up(360 + 1200, 0);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);

  f.down(360, 600);  // the lower half: no pan
  f.move(360, 100);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  f.up(360, 100);
}

TEST(BattleSpeed, SlowMotionDuringAPanReturnsToThePansStartingSpeed) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->takesTouch = f.npc->takesTouch = false;
  f.down(360, 1200);
  f.move(360, 560);
  ASSERT_LT(scene_tools::getTimeScale(), 1);
  f.battle->startSlowMotion();
  EXPECT_DOUBLE_EQ(f.battle->_tsBeforeSM, 1.5);
  f.run(1);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  f.move(360, 100);  // the pan was cancelled: its finger moves nothing now
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
}

TEST(BattleSpeed, BackgroundAnimationKeepsItsPaceInManualPlay) {
  ControllerField f;
  f.battle->setAutoFightLevel(2);
  ASSERT_TRUE(f.init());
  auto arm = f.battle->_armBackground;
  ASSERT_TRUE(arm);
  f.battle->start();
  EXPECT_FLOAT_EQ(arm->getSpeedScale(), 1 / 1.5f);
  f.battle->startSlowMotion();
  EXPECT_FLOAT_EQ(arm->getSpeedScale(), 1);
  f.battle->stopSlowMotion();
  EXPECT_FLOAT_EQ(arm->getSpeedScale(), 1 / 1.5f);
  tapButton(f);
  tapButton(f);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 2);
  EXPECT_FLOAT_EQ(arm->getSpeedScale(), 1) << "automatic fighting runs it at the battle's speed";
}

TEST(BattleSpeed, TheEndStopsTheButtonsAndSetsTheSpeedBackToOne) {
  ControllerField f;
  f.battle->setAutoFightLevel(3);
  ASSERT_TRUE(f.init());
  f.battle->start(3);
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 2.5);
  f.battle->iAmWin();
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
  for (const auto& b : f.battle->_afButtons) {
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_FALSE(b->hasTouchEventListener());
  }
}

// A switch whose curtain is still fading in when the battle ends: the curtain still clears
// and the switch never lands on the ended battle.
TEST(BattleSpeed, ACurtainUnderWayAtTheEndStillClearsAndSwitchesNothing) {
  for (double endAfter : {0.0, 0.05, 0.5}) {
    SCOPED_TRACE(endAfter);
    ControllerField f;
    f.battle->setAutoFightLevel(1);
    ASSERT_TRUE(f.init());
    f.battle->start(1);
    f.tap(kButtonX, kButtonY, 7);  // back to manual play, behind a curtain
    ASSERT_TRUE(curtain(f));
    f.run(endAfter);
    f.battle->iAmWin();
    f.run(3);
    EXPECT_FALSE(curtain(f));
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
    EXPECT_TRUE(data_manager::gRuntimeConfig.IsAutoFight) << "the switch never happened";
  }
}

// Switched on while one of the player's generals uses its skill (touch off until the army
// gives it back): the army goes on with its automatic play when the skill ends, so the
// controller starts no second attack beside it; and since that army no longer gives the
// touch back, the switch does, so a later return to manual play finds the touch working.
TEST(BattleSpeed, SwitchingOnDuringAGeneralsSkillLeavesTheAttackToTheArmy) {
  ControllerField f;
  f.battle->setAutoFightLevel(1);
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->finishRoundStart();
  f.battle->disableTouch();  // a touch ended on a general: its skill runs
  tapButton(f);
  EXPECT_TRUE(f.me->called("switchAutoFight on"));
  EXPECT_FALSE(f.me->called("autoAttack")) << "the army's own play goes on after the skill";
  EXPECT_EQ(f.battle->_state, _State.MyFighting);

  tapButton(f);  // back to manual while the army still fights
  f.me->finishAttack(0);
  f.enemyTurn();
  f.me->finishRoundStart();
  ASSERT_EQ(f.battle->_state, _State.MyThinking);
  f.me->calls.clear();
  f.tap(300, 300);
  EXPECT_TRUE(f.me->called("onTouchDown")) << "the player can touch the army again";
}
