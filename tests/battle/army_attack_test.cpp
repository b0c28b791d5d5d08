/*
 * Stages whole battles between a lower army, played by the user, and an upper one, played by the
 * computer, and checks how attacks, automatic play, the combo counter and the selection of a
 * general run over time. The tests share a setup that scripts both grids and collects the armies'
 * callbacks as one ordered list of events. A test then sets states and fields directly, calls the
 * armies' inner steps and moves a simulated clock in small amounts, so an expectation just before
 * a deadline and one on it pin the duration. Order matters: draws are scripted before the armies
 * are made, and states are set before the attack starts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/army.h"
#include "battle/jiang.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::BuilderScope;
using battle_fixtures::customJiang;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using game_config::BA;
using game_config::BS;
using game_config::BT;

namespace {

using battle_fixtures::kStripes;

// The callbacks capture this, so a Battle must stay where it was built: in a copy they would still
// write to the first object's events.
struct Battle {
  BattleField f;
  std::vector<std::string> events;
  Battle(army_data::ArmyDataPtr mine, army_data::ArmyDataPtr theirs,
         std::vector<std::string> myGrid = kStripes, std::vector<std::string> npcGrid = kStripes) {
    // The enemy's draws go first because the draws are spent in the order in which the grids are
    // filled. Swapping the two parts would give each army the other's grid.
    auto draws = gridDraws(npcGrid);
    auto mineDraws = gridDraws(myGrid);
    draws.insert(draws.end(), mineDraws.begin(), mineDraws.end());
    f.scriptRules(draws, 77);
    f.makeArmies(mine, theirs);
    f.me->shiQiDownCallback = [this] { events.push_back("my refill"); };
    f.npc->shiQiDownCallback = [this] { events.push_back("enemy refill"); };
    f.me->attackFinishCallback = [this] { events.push_back("my attack over"); };
    f.npc->attackFinishCallback = [this] { events.push_back("enemy attack over"); };
    // Sturdy enemies: hits land without deaths unless a test wants them.
    for (const auto& b : f.npc->allBings()) b->cdLife = b->rdLife = 10000;
  }
  // Matches at the start of the line, so "use u#" does not pick up a line that has those words
  // further on. The order of the lines is kept.
  std::vector<std::string> log(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : f.log.lines) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
};

// Cells are pairs of row and column, both counted from 1. The result keeps the given order, and
// tests rely on that when they index it.
CBing::BingList at(const ArmyPtr& a, std::vector<std::pair<int, int>> cells) {
  CBing::BingList out;
  for (auto [r, c] : cells) out.push_back(a->bingAt(r, c));
  return out;
}

}  // namespace

TEST(ArmyGroupAttack, ALongGroupAttacksAtOnceThenTheDefenderRefillsFirst) {
  Battle w(roster({1, 2, 3, BT.FaShi}), roster({1, 2, 3, 4}));
  // With one point of morale left, a single predicted death already decides the battle, which is
  // what sets off the slow motion expected below.
  w.f.npc->cdMorale = 1;
  w.f.npc->_skCount = 2;
  w.f.npc->bingAt(1, 2)->cdLife = 1;  // predicted to die: the enemy is about to lose
  w.f.me->_selectedBings = w.f.me->getAllGroups()[3];
  // A copy, since the army empties its own selection when the attack ends while these soldiers are
  // still being checked.
  auto group = w.f.me->_selectedBings;
  ASSERT_EQ(group.size(), 7u);
  w.f.me->_bingAttack();
  for (const auto& b : group) EXPECT_EQ(b->state, BS.Attacking);
  EXPECT_EQ(w.f.npc->_skCount, 0) << "a new attack restarts the enemy's combo";
  EXPECT_EQ(w.f.link->count("startSlowMotion"), 1u);
  w.f.run(0.45);
  for (const auto& b : group) EXPECT_EQ(b->state, BS.Ascended);
  w.f.run(0.45);
  EXPECT_TRUE(w.events.empty()) << "the last target's death is still playing";
  // Steps from event to event, so the clock stops at the very moment of the refills and the 0.1 s
  // below is measured from there. The loop also ends when there is nothing left to advance to, so
  // a lost callback fails the next check and does not hang the test.
  while (w.events.empty() && w.f.app.advanceToNextEvent(1)) {
  }
  EXPECT_EQ(w.events, (std::vector<std::string>{"enemy refill", "my refill"}));
  EXPECT_EQ(w.f.npc->bingAt(1, 2)->state, BS.Alive) << "a newcomer stands where the dead fell";
  w.f.run(0.099);
  EXPECT_EQ(w.events.size(), 2u) << "both refills move their soldiers for 0.1 s";
  w.f.run(0.001);
  EXPECT_EQ(w.events, (std::vector<std::string>{"enemy refill", "my refill", "my attack over"}));
  EXPECT_TRUE(w.f.me->_selectedBings.empty());
}

TEST(ArmyGroupAttack, AShortGroupAttacksRowByRowFromTheFront) {
  // The leading 1 in the four strings makes column 1 a group of its own, one soldier in each row.
  Battle w(roster({1, 2, 3, 4}), roster({1, 2, 3, 4}),
           {"1211111", "1222222", "1333333", "1444444"});
  auto column = w.f.me->getAllGroups()[0];
  ASSERT_EQ(column.size(), 4u);
  for (const auto& b : column) b->oAttackType = BA.Short;
  auto bomb = CBomb::newInstance();
  int done = 0;
  bomb->setBigBang([&] { ++done; });
  w.f.me->specialForcesAttack(column, bomb);
  // Reads from the front row 4 back to row 1. A soldier in any state but Alive counts as
  // attacking, so one that has already finished keeps its letter.
  auto attacking = [&] {
    std::string rows;
    for (int r = 4; r >= 1; --r) rows += w.f.me->bingAt(r, 1)->state == BS.Alive ? '.' : 'A';
    return rows;
  };
  EXPECT_EQ(attacking(), "A...");
  // Rows start 0.14 s apart: row 4 at 0, row 3 at 0.14, row 2 at 0.28 and row 1 at 0.42.
  w.f.run(0.139);
  EXPECT_EQ(attacking(), "A...");
  w.f.run(0.001);
  EXPECT_EQ(attacking(), "AA..");
  w.f.run(0.14);
  EXPECT_EQ(attacking(), "AAA.");
  w.f.run(0.14);
  EXPECT_EQ(attacking(), "AAAA");
  w.f.run(3);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(w.events.empty()) << "a skill's attack refills nothing";
}

TEST(ArmyGroupAttack, RushFollowersTakeTheirColumnsStepOrTheRowsStepShortOfTheFront) {
  Battle w(roster({1, 2, 3, BT.BuBing}), roster({1, 2, 3, 4}));
  // Column 4 of the enemy is empty: its rush attacker finds no target and makes no step.
  for (int r = 1; r <= 4; ++r) w.f.npc->bingAt(r, 4)->state = BS.Dying;
  // The order matters to the checks: 0 and 1 are the front row, 2 to 4 the second row and 5 the
  // third. Column 5 has no attacker in the front row.
  auto list = at(w.f.me, {{4, 3}, {4, 4}, {3, 3}, {3, 5}, {3, 4}, {2, 3}});
  for (const auto& b : list) b->oAttackType = BA.Rush;
  auto bomb = CBomb::newInstance();
  w.f.me->specialForcesAttack(list, bomb);
  const double edge = 770 - 38;  // the enemy's front soldiers' lower edge
  // The lower army's front row stands at 515, so the step is 732 - 515 = 217. Rows are 90 apart,
  // so the second row moves from 425 to 642 and the third from 335 to 552.
  const double step = edge - 515;
  w.f.run(0.1);
  EXPECT_DOUBLE_EQ(list[0]->getPositionY(), edge) << "the attacker reached its target";
  EXPECT_EQ(list[1]->state, BS.Ascended) << "no target: it left at once";
  EXPECT_DOUBLE_EQ(list[2]->getPositionY(), 425 + step) << "its column's step";
  EXPECT_DOUBLE_EQ(list[3]->getPositionY(), 425 + step) << "the row's step, short of the front";
  EXPECT_DOUBLE_EQ(list[4]->getPositionY(), 425 + step) << "as in the other columns";
  EXPECT_DOUBLE_EQ(list[5]->getPositionY(), 335 + step);
  w.f.run(0.04);  // 0.14 s: the second row attacks from where it stands
  EXPECT_EQ(list[2]->state, BS.Attacking);
  EXPECT_EQ(list[5]->state, BS.Alive);
  w.f.run(0.1);
  // The second row's own rush covers the remaining 732 - 642 = 90, and the third row follows by
  // the same amount, from 552 to 642.
  EXPECT_DOUBLE_EQ(list[5]->getPositionY(), 335 + step + (edge - 425 - step));
}

TEST(ArmyGroupAttack, AnAttackOfAnUnknownKindIsLoggedAndStillEnds) {
  Battle w(roster({1, 2, 3, 4}), roster({1, 2, 3, 4}));
  std::vector<std::string> errors;
  logger::addMedium([&](const std::string& line) {
    if (line.rfind("ERROR|", 0) == 0) errors.push_back(line);
  });
  w.f.me->_selectedBings = at(w.f.me, {{4, 1}, {4, 2}});
  // No attack is defined for kind 9. Two soldiers carry it, yet one line is expected: the error is
  // logged for the attack, not for each soldier.
  for (const auto& b : w.f.me->_selectedBings) b->oAttackType = 9;
  w.f.me->_bingAttack();
  w.f.run(1);
  // The medium writes to a local vector, so it is removed before the first ASSERT, which could
  // leave the test early and keep a dangling reference registered.
  logger::testing::clearMedia();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("未知错误"), std::string::npos) << errors[0];
  EXPECT_EQ(w.events.back(), "my attack over");
}

TEST(ArmyAutoPlay, EveryGeneralIsTriedAndAPassRepeatsOnlyAfterAUse) {
  auto theirs = roster({1, 2, 3, 4});
  theirs->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(1), 1, 0, 1, true)},
                                         {2, jiangCard(jiangLeading(2))},
                                         {3, jiangCard(jiangLeading(3), 1, 0, 1, true)}};
  Battle w(roster({1, 2, 3, 4}), theirs);
  w.f.npc->autoAttack();
  w.f.run(30);
  auto uses = w.log("use u#");
  auto refused = w.log("not ready u#");
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].substr(0, 7), "use u#1");
  EXPECT_EQ(uses[1].substr(0, 7), "use u#3");
  // First pass: 1 is used, 2 refuses, 3 is used. That pass had a use, so a second follows, in
  // which 1, 2 and 3 refuse, and play goes on to the soldiers. Six tries and one group attack make
  // the 7 refreshes.
  EXPECT_EQ(refused, (std::vector<std::string>{"not ready u#2", "not ready u#1", "not ready u#2",
                                               "not ready u#3"}));
  EXPECT_EQ(w.f.link->count("refreshBingJiangInfo"), 7u) << "each general tried, then the group";
  EXPECT_EQ(w.events.back(), "enemy attack over");
  EXPECT_FALSE(w.log("attack u").empty());
}

TEST(ArmyAutoPlay, TwoGeneralsThatReadyEachOtherStopAtOnePassMoreThanThereAreGenerals) {
  const std::string code(game_config::MT.JChangeLifeFIX);
  BuilderScope readyTheOthers(
      code, [](CJiang&, skill_app::CSkillClass& skill, const game_config::StarValue&,
               const game_config::StarValue&) {
        skill.handlers.doAction = [](skill_app::CSkillApp& app, const skill_app::BombPtr& latch) {
          auto self = app.cls->myJiang.lock();
          // A general readies the others but not itself, so it can act again only because of the
          // other one. Without a limit the two would keep each other going for ever.
          for (const auto& j : self->army()->_allJiangs) {
            if (j != self) j->makeReady();
          }
          latch->boom();
        };
      });
  // Builds a new card on each call, as the start flag is written into the card's own data and the
  // two slots must not share it.
  auto general = [&] {
    auto card = customJiang(BT.GongBing, [&](game_config::JiangRow& row) {
      row.oSkillType = code;
      row.oScopeType = std::string(game_config::MS.All);
      row.bIs2Self = true;
      row.oSkillAdd = game_config::MA.DirectAdd;
      row.sJBS = "";
    });
    card->userData->operator[]("InitEnabled") = true;
    return card;
  };
  auto theirs = roster({1, 2, 3, 4});
  theirs->jiangs = army_data::JiangSlots{{1, general()}, {2, general()}};
  Battle w(roster({1, 2, 3, 4}), theirs);
  w.f.npc->autoAttack();
  w.f.run(120);
  // The limit is the number of generals plus one: 2 + 1 = 3 passes, each with two uses.
  EXPECT_EQ(w.log("use u#").size(), 6u) << "three passes of two uses";
  EXPECT_EQ(w.events.back(), "enemy attack over");
}

TEST(ArmyAutoPlay, AnArmyWithoutASlotTableGoesStraightToItsSoldiers) {
  auto theirs = roster({1, 2, 3, 4});
  theirs->jiangs.reset();
  // The helper is ready from the start, so the missing use shows that without a slot table not
  // even the helper is tried.
  theirs->helper = jiangCard(jiangLeading(1), 1, 0, 1, true);
  Battle w(roster({1, 2, 3, 4}), theirs);
  w.f.npc->autoAttack();
  w.f.run(10);
  EXPECT_TRUE(w.log("use ").empty());
  EXPECT_EQ(w.events.back(), "enemy attack over");
}

TEST(ArmyCombo, TheComputersCounterShowsFromTheThirdKillAndRestartsAtThePlayersNextAction) {
  Battle w(roster({1, 2, 3, 4}), roster({1, 2, 3, 4}));
  auto kill = [&](int n) {
    // Reports the same soldier again and again: the counter goes by the reports and does not need
    // real deaths.
    for (int i = 0; i < n; ++i) w.f.npc->onBingDefeated(*w.f.npc->bingAt(1, 1));
  };
  kill(2);
  EXPECT_FALSE(w.f.npc->_skBack);
  kill(1);
  ASSERT_TRUE(w.f.npc->_skBack);
  EXPECT_FLOAT_EQ(w.f.npc->_skBack->getPositionX(), 600);
  EXPECT_FLOAT_EQ(w.f.npc->_skBack->getPositionY(), 635);
  EXPECT_EQ(w.f.npc->_skNumber->getString(), "3");
  EXPECT_FLOAT_EQ(w.f.npc->_skNumber->getPositionX(), 580);
  kill(7);
  EXPECT_EQ(w.f.npc->_skNumber->getString(), "10");
  // The second digit moves the number 20 to the left, from 580 to 560.
  EXPECT_FLOAT_EQ(w.f.npc->_skNumber->getPositionX(), 560);
  w.f.run(0.79);
  EXPECT_TRUE(w.f.npc->_skBack) << "hidden 0.8 s after the last kill";
  w.f.run(0.01);
  EXPECT_FALSE(w.f.npc->_skBack);
  w.f.me->_selectedBings = at(w.f.me, {{4, 1}});
  w.f.me->_bingAttack();
  EXPECT_EQ(w.f.npc->_skCount, 0);
  // Two more kills stay below the three needed to show the counter. Had the old 10 been kept, they
  // would have brought it back.
  kill(2);
  EXPECT_FALSE(w.f.npc->_skBack) << "counting again from 0";
  w.f.me->bingAt(4, 2)->runAway();
  EXPECT_EQ(w.f.me->_skCount, 0) << "the player's counter is never counted";
}

TEST(ArmySelection, ADeferredReleaseActsOnlyOnTheGeneralItWasStartedFor) {
  auto mine = roster({1, 2, 3, 4});
  mine->jiangs =
      army_data::JiangSlots{{1, jiangCard(jiangLeading(1))}, {2, jiangCard(jiangLeading(2))}};
  Battle w(mine, roster({1, 2, 3, 4}));
  auto& js = *w.f.me->jiangs;
  // Taken before any selection, because a selected general is drawn 1.2 times as large.
  float base = js[2]->spIcon->getScaleX();
  // Marks the touch as one that has not moved, which makes the release below a tap with its delay.
  w.f.me->_havenotMove = true;
  w.f.me->_selectJiang(js[1]);
  w.f.me->_unselectJiang();  // a tap: released 0.1 s later
  EXPECT_EQ(w.f.me->_selectedJiang, js[1]);
  w.f.me->_selectJiang(js[2]);
  w.f.run(0.1);
  EXPECT_EQ(w.f.me->_selectedJiang, js[2]) << "another general is selected: left alone";
  EXPECT_FLOAT_EQ(js[2]->spIcon->getScaleX(), base * 1.2f);
  w.f.me->_unselectJiang();
  w.f.run(0.1);
  EXPECT_FALSE(w.f.me->_selectedJiang);
  EXPECT_FLOAT_EQ(js[2]->spIcon->getScaleX(), base);
}
