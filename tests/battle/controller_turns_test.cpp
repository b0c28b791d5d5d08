/*
 * Steps a battle controller through its turns on a simulated clock and checks the states, the
 * pauses between them and the ways a battle ends. The fake sides do nothing on their own: a test
 * calls finishRoundStart() and finishAttack(), and the controller answers by changing state or
 * scheduling the next call. Waits are set just under or just over a pause to pin its length. Later
 * tests cover the end running once, round-bounded battles, delayed calls across two battles, and
 * snapshots. The last two swap the fakes for real armies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/controller.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "engine/audio.h"
#include "support/controller_fixtures.h"

using controller::_State;
using controller_fixtures::ControllerField;
using res_config::HuiHeTip;

namespace {

// Gives the banner's movement only while it is both visible and playing, and "" otherwise, so a
// test can compare with "" to say that no banner is showing.
std::string bannerMovement(const ControllerField& f) {
  const auto& tip = f.battle->_spHuiHeTip;
  return tip->isVisible() && tip->isPlaying() ? tip->getCurrentMovementID() : "";
}

// Counts music starts whose path contains the given text. The records run on from earlier
// activity, so a test that wants one moment's tunes clears them first.
std::size_t musicCount(const std::string& path) {
  std::size_t n = 0;
  for (const auto& r : engine::Audio::instance().records()) {
    if (r.kind == engine::AudioRecord::Kind::PlayMusic && r.path.find(path) != std::string::npos) {
      ++n;
    }
  }
  return n;
}

}  // namespace

// One whole round of a manual battle, state by state, with the gaps between the steps.
TEST(BattleTurns, ManualRoundGoesThroughEveryStateWithItsGaps) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  EXPECT_EQ(f.battle->_state, _State.MyRoundStarting);
  EXPECT_EQ(f.me->count("roundStart"), 1u);
  EXPECT_EQ(bannerMovement(f), HuiHeTip.MyTurn) << "shown at start";
  EXPECT_EQ(f.toUserTurns, 0) << "the first turn sends no ToUserTurn";
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);

  f.me->finishRoundStart();
  EXPECT_EQ(f.battle->_state, _State.MyThinking);
  EXPECT_EQ(bannerMovement(f), HuiHeTip.MyTurn) << "shown again when the round start ends";

  f.tap(300, 300);  // on the player's army: a group attack starts at the touch end
  EXPECT_EQ(f.battle->_state, _State.MyFighting);
  // The argument is the number of kills. It is taken from the enemy's morale and added to the kill
  // count, and the call also hands the turn over.
  f.me->finishAttack(1);
  EXPECT_EQ(bannerMovement(f), HuiHeTip.EnemyTurn) << "at once";
  // 0.99 s and then 0.02 s bracket the pause of 1 s before the enemy's round start: nothing at
  // 0.99, the call by 1.01.
  f.runGame(0.99);
  EXPECT_FALSE(f.npc->called("roundStart"));
  f.runGame(0.02);
  EXPECT_EQ(f.npc->count("roundStart"), 1u);
  EXPECT_EQ(f.battle->_state, _State.NpcRoundStarting);

  f.npc->finishRoundStart();
  // The same bracketing for the half second between the enemy's round start and its attack.
  f.runGame(0.49);
  EXPECT_FALSE(f.npc->called("autoAttack"));
  f.runGame(0.02);
  EXPECT_EQ(f.npc->count("autoAttack"), 1u);
  EXPECT_EQ(f.battle->_state, _State.NpcFighting);

  f.npc->finishAttack(1);
  // The counter moves to the round about to begin, while the finished-turn report carries the
  // number of the round just ended, 1.
  EXPECT_EQ(f.battle->getTurnCount(), 2);
  EXPECT_EQ(f.turnsFinished, std::vector<int>{1});
  EXPECT_EQ(f.me->count("roundStart"), 2u) << "at once in manual play";
  EXPECT_EQ(f.battle->_state, _State.MyRoundStarting);
  EXPECT_EQ(f.toUserTurns, 1);
}

TEST(BattleTurns, AutomaticBattleAttacksAtOnceAndWaitsBeforeEachPlayerTurn) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  // An argument selects automatic fighting and also sets the speed, here a time scale of 2. A
  // plain start() is manual at 1.5.
  f.battle->start(2);
  EXPECT_EQ(f.battle->_state, _State.MyFighting);
  EXPECT_EQ(f.me->count("autoAttack"), 1u);
  EXPECT_FALSE(f.me->called("roundStart")) << "the first player turn has no round start";
  EXPECT_EQ(bannerMovement(f), "");
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 2);

  f.me->finishAttack(1);
  EXPECT_EQ(bannerMovement(f), "") << "no enemy banner in automatic fighting";
  // Just past the 1 s pause, so the enemy's round start has been called and can be reported as
  // finished.
  f.runGame(1.01);
  f.npc->finishRoundStart();
  f.runGame(0.51);
  f.npc->finishAttack(1);
  EXPECT_FALSE(f.me->called("roundStart")) << "1 s after the enemy's attack";
  EXPECT_EQ(f.toUserTurns, 0);
  f.runGame(1.01);
  EXPECT_EQ(f.me->count("roundStart"), 1u);
  EXPECT_EQ(f.toUserTurns, 1) << "the first ToUserTurn comes at the second player turn";

  f.me->finishRoundStart();
  // Manual play would already be thinking here. Automatic play stays in the round-start state for
  // half a second and then attacks.
  EXPECT_EQ(f.battle->_state, _State.MyRoundStarting);
  f.runGame(0.51);
  EXPECT_EQ(f.me->count("autoAttack"), 2u);
  EXPECT_EQ(f.battle->_state, _State.MyFighting);
}

TEST(BattleTurns, EnableTouchThinksAgainOnlyInManualPlay) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->finishRoundStart();
  f.battle->disableTouch();
  // Stands for a skill that has taken over the turn. Turning touch on again is what gives the turn
  // back to the player.
  f.battle->_state = _State.MyFighting;
  f.battle->enableTouch();
  EXPECT_EQ(f.battle->_state, _State.MyThinking);

  ControllerField g;
  ASSERT_TRUE(g.init());
  g.battle->start(1);
  ASSERT_EQ(g.battle->_state, _State.MyFighting);
  g.battle->enableTouch();
  EXPECT_EQ(g.battle->_state, _State.MyFighting);
}

// What ends a battle, and what does not.
TEST(BattleTurns, MoraleAndTheWinCallEndTheBattle) {
  struct Case {
    const char* name;
    bool roundBounded;
    std::function<void(ControllerField&)> act;
    int wins, losses;
  };
  const Case cases[] = {
      {"player's morale reaches 0", false,
       [](ControllerField& f) {
         // Writing the morale does nothing by itself. The refill that follows makes the controller
         // check it.
         f.me->cdMorale = 0;
         f.me->refill();
       },
       0, 1},
      {"player's morale below 0", false,
       [](ControllerField& f) {
         f.me->cdMorale = -3;
         f.me->refill();
       },
       0, 1},
      {"enemy's morale reaches 0", false, [](ControllerField& f) { f.me->finishAttack(10); }, 1, 0},
      {"iAmWin", false, [](ControllerField& f) { f.battle->iAmWin(); }, 1, 0},
      {"round-bounded: the enemy's morale never ends it", true,
       [](ControllerField& f) { f.me->finishAttack(12); }, 0, 0},
      {"round-bounded: the player's morale does", true,
       [](ControllerField& f) {
         f.me->cdMorale = 0;
         f.me->refill();
       },
       0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerField f;
    // The round limit has to be set before init(), which is also when the turn counter label is
    // made.
    if (c.roundBounded) f.battle->turnOnTBMode(5);
    ASSERT_TRUE(f.init());
    f.battle->start();
    c.act(f);
    EXPECT_EQ(f.wins, c.wins);
    EXPECT_EQ(f.losses, c.losses);
    // A case that expects a win or a loss must leave the battle peaceful, and one that expects
    // neither must leave it running.
    EXPECT_EQ(f.battle->_isPeaceful, c.wins + c.losses > 0);
    if (f.battle->_isPeaceful) {
      // The end puts the speed back from 1.5 to normal, so what follows the battle does not run
      // fast.
      EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
    }
  }
}

TEST(BattleTurns, MoraleLabelsAndBarsCountNegativeMoraleAsZero) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  EXPECT_EQ(f.battle->_lbMyMorale->getString(), "20/20");
  EXPECT_EQ(f.battle->_lbNpcMorale->getString(), "10/10");
  f.battle->start();
  f.npc->cdMorale = 4;
  f.npc->refill();
  EXPECT_EQ(f.battle->_lbNpcMorale->getString(), "4/10");
  // 4 of 10 gives 40 percent.
  EXPECT_FLOAT_EQ(f.battle->_prgNpcMorale->getPercentage(), 40);
  f.me->cdMorale = -2;
  f.me->refill();
  // The stored morale is -2, but the label and the bar both show 0.
  EXPECT_EQ(f.battle->_lbMyMorale->getString(), "0/20");
  EXPECT_FLOAT_EQ(f.battle->_prgMyMorale->getPercentage(), 0);
}

// Both morales gone together: one end, one result, one end tune; the armies' later attack
// ends and morale changes reach nothing.
TEST(BattleTurns, TheEndRunsOnceWhateverReachesIt) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->finishRoundStart();
  common_tools::Json running;
  // Taken while the battle still runs, so that it can be brought back after the end.
  f.battle->saveTo(running);
  // Leaves just the music of the end to be counted.
  engine::Audio::instance().clearRecords();
  f.me->cdMorale = 0;
  f.npc->cdMorale = 0;
  // Both morales are already 0 when this single check runs, so the order of the two tests inside
  // it decides the result.
  f.battle->refreshMorale();
  f.battle->iAmWin();
  EXPECT_EQ(f.wins + f.losses, 1);
  EXPECT_EQ(f.losses, 1) << "the player's side is checked first";
  EXPECT_EQ(musicCount(res_config::RES["MusicLose"]) + musicCount(res_config::RES["MusicWin"]), 1u);
  EXPECT_TRUE(f.me->called("clearShiQiDownCallback"));
  EXPECT_TRUE(f.npc->called("setEnemy none"));

  f.me->finishAttack(0);
  // Twice the usual pause before an enemy turn, so a round start scheduled by the late attack
  // report would have shown.
  f.runGame(2);
  EXPECT_FALSE(f.npc->called("roundStart"));
  f.npc->finishAttack(0);
  EXPECT_EQ(f.me->count("roundStart"), 1u);
  EXPECT_TRUE(f.turnsFinished.empty());
  EXPECT_EQ(f.wins + f.losses, 1);
  EXPECT_EQ(f.battle->getTurnCount(), 1) << "the counters stay for the result screen";

  // A snapshot of the running battle, brought back after the end, cannot end it again.
  running["myInfo"]["cdMorale"] = 0;
  f.battle->restoreFrom(running);
  EXPECT_TRUE(f.battle->_isPeaceful);
  EXPECT_EQ(f.wins + f.losses, 1);
}

TEST(BattleTurns, RoundBoundedBattleIsWonWhenTheLastEnemyTurnEnds) {
  ControllerField f;
  f.battle->turnOnTBMode(3);
  ASSERT_TRUE(f.init());
  ASSERT_TRUE(f.battle->_lbTurnCount);
  f.battle->start(1);
  std::vector<std::string> labels{f.battle->_lbTurnCount->getString()};
  for (int turn = 1; turn <= 3; ++turn) {
    f.me->finishAttack(turn);  // kills 1, 2, 3: 6 of the enemy's 10
    f.enemyTurn();
    // The label is read once the counter has moved on: "2" after round 1 and "3" after round 2.
    // Round 3 ends the battle, so nothing is added.
    if (!f.battle->_isPeaceful) labels.push_back(f.battle->_lbTurnCount->getString());
    // Crosses the 1 s pause before the player's turn. The 0.51 s below crosses the wait before the
    // automatic attack, so the next pass can report that attack as finished.
    f.runGame(1.01);
    if (!f.battle->_isPeaceful) f.me->finishRoundStart();
    f.runGame(0.51);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(f.wins, 1);
  // The counter stops at the last round and does not go on to 4, though round 3 is still reported
  // as finished.
  EXPECT_EQ(f.battle->getTurnCount(), 3);
  EXPECT_EQ(f.battle->getKillCount(), 6);
  EXPECT_EQ(f.turnsFinished, (std::vector<int>{1, 2, 3}));
}

TEST(BattleTurns, RoundBoundedLossLeavesTheCounterAtTheRoundUnderWay) {
  ControllerField f;
  f.battle->turnOnTBMode(5);
  ASSERT_TRUE(f.init());
  f.battle->start(1);
  f.me->finishAttack(0);
  f.enemyTurn();
  f.runGame(1.01);
  f.me->finishRoundStart();
  f.runGame(0.51);
  // Round 1 is complete and round 2 is under way, so the loss leaves the counter at 2.
  f.me->cdMorale = 0;
  f.me->refill();
  EXPECT_EQ(f.losses, 1);
  EXPECT_EQ(f.battle->getTurnCount(), 2);
  EXPECT_EQ(f.battle->getKillCount(), 0);
}

TEST(BattleTurns, MainGeneralsAreMadeReadyOnlyWhereTheRuleApplies) {
  struct Case {
    bool rule, tutorial, made;
  };
  // The call is expected just where the rule is on and the tutorial is off. The third case shows
  // that the tutorial overrides the rule.
  for (const auto& c :
       {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    ControllerField f;
    f.battle->enableMainJiang(c.rule);
    if (c.tutorial) f.battle->turnOnNBMode({"tip"});
    ASSERT_TRUE(f.init());
    f.battle->start();
    EXPECT_EQ(f.npc->called("makeMainJiangReady"), c.made);
    EXPECT_EQ(f.me->called("makeMainJiangReady"), c.made);
  }
}

// Two battles on one controller: what the first left scheduled never reaches the second.
TEST(BattleTurns, AFinishedBattlesDelayedCallsNeverReachTheNextBattle) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  ASSERT_TRUE(f.init());  // before the first one's ready call
  f.run(0.25);
  EXPECT_EQ(f.readyCalls, 1) << "only the second battle's ready call";

  f.battle->start();
  f.me->finishRoundStart();
  f.tap(300, 300);
  f.me->finishAttack(0);  // the enemy's round start is due 1 s later
  // The next init() puts a new side in f.npc, so the first battle's enemy has to be held here to
  // be checked later.
  auto first = f.npc;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->finishRoundStart();
  // Well past the 1 s at which the first battle's round start was due. Neither the old enemy nor
  // the new one may receive it.
  f.runGame(3);
  EXPECT_FALSE(first->called("roundStart"));
  EXPECT_FALSE(f.npc->called("roundStart"));
  EXPECT_EQ(f.battle->_state, _State.MyThinking);
  EXPECT_TRUE(first->called("release")) << "the next init lets the old armies go";

  // An ended battle's pending calls stop too.
  f.tap(300, 300);
  f.me->finishAttack(0);
  f.battle->iAmWin();
  f.runGame(3);
  EXPECT_FALSE(f.npc->called("roundStart"));
}

// The same machine on real armies: their round starts and refills reach it.
TEST(BattleTurns, RealArmiesReportTheirRoundStartsAndMorale) {
  ControllerField f;
  // Without a factory the controller builds real armies, so the test reaches them through the
  // controller instead of f.me and f.npc.
  f.battle->setSideFactory(nullptr);
  f.myData = controller_fixtures::rosterData(20, {1, 2, 3, 4});
  ASSERT_TRUE(f.init());
  f.run(0.2);
  f.battle->start();
  f.runGame(3);
  EXPECT_EQ(f.battle->_state, _State.MyThinking) << "the player's round start has ended";
  auto npc = f.battle->getNPCArmy();
  npc->cdMorale = 0;
  // The enemy's morale is already 0, yet this refill looks at the player's side alone and ends
  // nothing. The enemy's own refill is what brings the win.
  f.battle->getMyArmy()->_recruit(nullptr);  // a refill's morale check, after a defeat
  EXPECT_EQ(f.wins, 0) << "the player's refill checks the player's morale";
  npc->_recruit(nullptr);
  EXPECT_EQ(f.wins, 1);
  EXPECT_FALSE(npc->enemy.lock()) << "the end cuts the armies apart";
}

// A snapshot reaches real armies through the checked restore: a spoiled record changes
// nothing, and a restored morale of 0 ends the battle once.
TEST(BattleTurns, SnapshotRestoreIsCheckedWholeAndEndsTheBattleOnceAtMoraleZero) {
  ControllerField f;
  f.battle->setSideFactory(nullptr);
  ASSERT_TRUE(f.init());
  f.run(0.2);
  common_tools::Json record = common_tools::Json::object();
  f.battle->saveTo(record);
  const std::string before = common_tools::JSON.encode(record);

  common_tools::Json spoiled = record;
  // A morale of 0 is valid in itself and would win the battle if applied. Paired with the bad row
  // below, it shows that the whole record is checked before any of it takes effect.
  spoiled["npcInfo"]["cdMorale"] = 0;
  spoiled["myInfo"]["bingsInfo"][0][0]["nRow"] = 9;  // outside the grid
  {
    controller_fixtures::LogLines log;
    f.battle->restoreFrom(spoiled);
    EXPECT_TRUE(log.has("snapshot refused")) << "the refusal is reported";
  }
  common_tools::Json again = common_tools::Json::object();
  f.battle->saveTo(again);
  // Comparing the encoded text covers the whole record at once, not just the two fields that were
  // spoiled.
  EXPECT_EQ(common_tools::JSON.encode(again), before) << "a refused record changes nothing";
  EXPECT_EQ(f.wins, 0);

  // The same morale of 0 without the bad row: this record is accepted, and the restore itself
  // triggers the win.
  common_tools::Json beaten = record;
  beaten["npcInfo"]["cdMorale"] = 0;
  f.battle->restoreFrom(beaten);
  EXPECT_EQ(f.wins, 1);
  f.battle->restoreFrom(beaten);  // a record of the running battle, after the end
  f.runGame(3);
  EXPECT_TRUE(f.battle->_isPeaceful) << "the ended battle stays ended";
  EXPECT_EQ(f.wins, 1) << "the end runs once";
  EXPECT_EQ(f.losses, 0);
}
