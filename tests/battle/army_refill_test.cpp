/*
 * Checks what happens to an army between attacks: refilling the columns, the tutorial's choice of
 * newcomers, the front position, morale, the points given to generals, moving soldiers within a
 * column and the start of a round. Most tests run a table of cases and build a new field for each,
 * so no state passes from one case to the next. Soldiers are put out of action by setting their
 * state directly, which leaves morale and combo alone; tests that need those effects let a soldier
 * run away instead. Scripted draws fix the kinds of the newcomers, and short steps of the clock
 * show when a movement ends.
 */
#include <gtest/gtest.h>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using game_config::BS;
using game_config::BT;
using game_config::JS;

namespace {

using battle_fixtures::kStripes;

// Gives both armies the same grid: each fills its own from the shared stream, so the draws must be
// there two times.
std::vector<int> twice(const std::vector<int>& draws) {
  auto out = draws;
  out.insert(out.end(), draws.begin(), draws.end());
  return out;
}

// The order list shows the sequence of the morale check, the latch and the finish event. The flags
// hold the event's argument, which tells whether newcomers came.
struct Recorded {
  std::vector<std::string> order;
  std::vector<bool> recruitEvents;
};

// Counts the refill's latch and records what the army says, in order.
std::shared_ptr<CBomb> watchRefill(const ArmyPtr& a, Recorded& rec) {
  // The latch and both callbacks keep a reference to rec, so rec must live as long as the field
  // can still run them.
  auto bomb = CBomb::newInstance();
  bomb->setBigBang([&rec] { rec.order.push_back("bomb"); });
  a->shiQiDownCallback = [&rec] { rec.order.push_back("morale"); };
  a->addListener(army::AE.RecruitFinish, a, "test", [&rec](const common::EventArgs& args) {
    rec.recruitEvents.push_back(args.get<bool>(0));
    rec.order.push_back("event");
  });
  return bomb;
}

}  // namespace

TEST(ArmyRefill, SurvivorsSlideToTheFrontAndNewcomersEnterFromTheEdgeInATenth) {
  struct Case {
    bool npc;
    std::vector<int> lost;       // rows of column 3 that are gone
    std::vector<int> survivors;  // their rows after the refill (by original row)
    std::vector<int> newRows;
    double enterY;
  } cases[] = {
      {false, {3, 1}, {4, 3}, {2, 1}, 0},  // rows 4 and 2 survived: row 2 slides to 3
      {true, {1}, {1, 2, 3}, {4}, 1280},   // the upper army's front is row 1
      {false, {4, 3, 2, 1}, {}, {4, 3, 2, 1}, 0},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules(twice(gridDraws(kStripes)), 17);
    f.makeArmies(roster({1, 2, 3, 4}), roster({1, 2, 3, 4}));
    auto a = c.npc ? f.npc : f.me;
    std::vector<BingPtr> kept;
    // Front row first for either army, to match the order of the survivors column: the lower
    // army's front is row 4, the upper army's row 1.
    for (int r : (c.npc ? std::vector<int>{2, 3, 4} : std::vector<int>{4, 2}))
      kept.push_back(a->bingAt(r, 3));
    if (c.lost.size() == 4) kept.clear();
    // Ascended means gone for the refill, so the place counts as free. Setting it by hand skips
    // the defeat and its cost in morale.
    for (int r : c.lost) a->bingAt(r, 3)->state = BS.Ascended;
    Recorded rec;
    auto bomb = watchRefill(a, rec);
    a->_recruit(bomb);
    ASSERT_FALSE(rec.order.empty());
    EXPECT_EQ(rec.order[0], "morale") << "the morale check comes before anything moves";
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // The grid changes at once, while the pictures are still sliding. Code that runs during the
      // slide already finds a soldier under its new row.
      EXPECT_EQ(a->bingAt(c.survivors[i], 3), kept[i]);
      EXPECT_EQ(kept[i]->nRow, c.survivors[i]);
    }
    for (int r : c.newRows) {
      auto b = a->bingAt(r, 3);
      EXPECT_DOUBLE_EQ(b->getPositionY(), c.enterY) << "row " << r;
      // A newcomer's shadow belongs to the cell, not to the soldier, and stays hidden until the
      // soldier has arrived there.
      EXPECT_FALSE(a->_bingShadows[static_cast<std::size_t>(r)][3]->isVisible());
    }
    // The columns table is a second index to the same soldiers, column first, while bingAt and the
    // shadows take the row first. A refill has to keep both in step.
    EXPECT_EQ(a->_bingCols[3][static_cast<std::size_t>(c.newRows.front())],
              a->bingAt(c.newRows.front(), 3));
    // The slide takes 0.1 s: nothing is reported at 0.099, and at 0.1 the latch comes before the
    // event.
    f.run(0.099);
    EXPECT_EQ(rec.order, std::vector<std::string>{"morale"});
    f.run(0.001);
    EXPECT_EQ(rec.order, (std::vector<std::string>{"morale", "bomb", "event"}));
    EXPECT_EQ(rec.recruitEvents, std::vector<bool>{true});
    for (int r = 1; r <= 4; ++r) {
      auto [x, y] = a->_getBingPositionByIndex(r, 3);
      EXPECT_DOUBLE_EQ(a->bingAt(r, 3)->getPositionY(), y);
      EXPECT_EQ(a->bingAt(r, 3)->state, BS.Alive);
      EXPECT_TRUE(a->_bingShadows[static_cast<std::size_t>(r)][3]->isVisible());
    }
  }
}

TEST(ArmyRefill, AFullGridRefillsAtOnceWithoutNewcomers) {
  BattleField f;
  f.scriptRules(gridDraws(kStripes));
  f.makeArmies(roster({1, 2, 3, 4}), nullptr);
  Recorded rec;
  auto bomb = watchRefill(f.me, rec);
  f.me->_recruit(bomb);
  // With nobody to move, the latch and the event come within the call, without any time passing.
  EXPECT_EQ(rec.order, (std::vector<std::string>{"morale", "bomb", "event"}));
  EXPECT_EQ(rec.recruitEvents, std::vector<bool>{false});
  // The 28 draws are those of the grid itself, 4 rows by 7 columns.
  EXPECT_EQ(f.ctx->rules().drawCount(), 28u) << "no newcomer, no draw";
}

TEST(ArmyRefill, TheTutorialBiasFavoursTheFirstGeneralsKindUntilAGeneralIsUsed) {
  struct Case {
    bool tutorial, used, fielded;
    // Without the bias a draw is a place in the roster: 3 gives the third kind, FaShi or, in the
    // third case, QiBing. With the bias, draws above 4 are possible and give the favoured kind, so
    // 5, 2, 8, 4 become FaShi, BuBing, FaShi, YaoShi.
    std::vector<int> draws;
    std::vector<int> kinds;  // of the newcomers of column 1, rows 1 to 4 (the lower army)
  } cases[] = {
      {true, false, true, {5, 2, 8, 4}, {BT.FaShi, BT.BuBing, BT.FaShi, BT.YaoShi}},
      {true, true, true, {1, 2, 3, 4}, {BT.GongBing, BT.BuBing, BT.FaShi, BT.YaoShi}},
      {true, false, false, {1, 2, 3, 4}, {BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi}},
      {false, false, true, {1, 2, 3, 4}, {BT.GongBing, BT.BuBing, BT.FaShi, BT.YaoShi}},
  };
  for (const auto& c : cases) {
    BattleField f;
    auto draws = gridDraws(kStripes);
    draws.insert(draws.end(), c.draws.begin(), c.draws.end());
    f.scriptRules(draws);
    // When the general's kind is not in the roster there is nothing to favour, and the plain draw
    // applies even in the tutorial.
    auto data = roster({BT.GongBing, BT.BuBing, c.fielded ? BT.FaShi : BT.QiBing, BT.YaoShi});
    // Slot 1 is left out on purpose of the case: the first general is the one in the first filled
    // slot, here slot 2.
    data->jiangs = army_data::JiangSlots{{2, jiangCard(jiangLeading(BT.FaShi))}};
    f.makeArmies(data, nullptr);
    if (c.tutorial) f.me->turnNBModeOn({"A", "B"});
    f.me->_nbIsJiangUsed = c.used;
    for (int r = 1; r <= 4; ++r) f.me->bingAt(r, 1)->state = BS.Ascended;
    f.me->_recruit(CBomb::newInstance());
    std::vector<int> kinds;
    // Read from row 4 back to row 1, the order in which the empty places take their draws.
    for (int r = 4; r >= 1; --r) kinds.push_back(f.me->bingAt(r, 1)->oType);
    EXPECT_EQ(kinds, c.kinds) << c.tutorial << c.used << c.fielded;
    // 28 for the grid and 4 for the newcomers: the bias changes the range of a draw, not the
    // number of draws.
    EXPECT_EQ(f.ctx->rules().drawCount(), 32u);
  }
}

TEST(ArmyRefill, FrontPositionsOfEveryRowAndOfAnEmptyColumn) {
  struct Case {
    bool npc;
    double originY;
    int aliveFrom;  // the first row (from the front) left alive; 0 for none
    // Rows are 90 apart and the front lies 45 ahead of the origin's row: from 245 the rows 1 to 4
    // give 290, 380, 470 and 560, from 770 they give 725, 815, 905 and 995. An empty column gives
    // a point behind its last row and no target.
    double y;
  } cases[] = {
      {false, 245, 4, 560}, {false, 245, 3, 470}, {false, 245, 2, 380}, {false, 245, 1, 290},
      {false, 245, 0, 110}, {true, 770, 1, 725},  {true, 770, 2, 815},  {true, 770, 3, 905},
      {true, 770, 4, 995},  {true, 770, 0, 1085}, {true, 805, 1, 760},  {true, 805, 4, 1030},
      {true, 805, 0, 1120},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 3);
    auto a = f.makeArmy(roster({1, 2}), c.npc, c.originY);
    const int front = c.npc ? 1 : 4, step = c.npc ? 1 : -1;
    for (int k = 0, r = front; k < 4; ++k, r += step) {
      bool before = c.aliveFrom == 0 || (c.npc ? r < c.aliveFrom : r > c.aliveFrom);
      // Soldiers ahead of the first living one are set to Going2Die and Dying in turn, so both
      // states are shown to be passed over.
      if (before) a->bingAt(r, 5)->state = k % 2 ? BS.Dying : BS.Going2Die;
    }
    auto [y, target] = a->getBattleFrontPosition(5);
    EXPECT_DOUBLE_EQ(y, c.y) << c.npc << " " << c.originY << " " << c.aliveFrom;
    EXPECT_EQ(target, c.aliveFrom ? a->bingAt(c.aliveFrom, 5) : nullptr);
    a->release();
  }
}

TEST(ArmyMorale, DefeatsCostOnePointEachAndTheLossTestCountsSoldiersOnTheirWayOut) {
  struct Case {
    // Lost means that morale less the soldiers on their way out is 0 or below: 5 - 3 - 2 = 0 is
    // lost, 6 - 3 - 2 = 1 is not.
    int morale, dying, predicted;
    bool going;
  } cases[] = {
      {4, 3, 2, true}, {6, 3, 2, false}, {5, 3, 2, true}, {0, 0, 0, true}, {1, 0, 0, false}};
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 4);
    f.makeArmies(roster({1, 2, 3, 4}), nullptr);
    f.me->cdMorale = c.morale;
    // The first is Dead and the others Dying, as both count in the same way.
    for (int i = 0; i < c.dying; ++i) f.me->bingAt(1, i + 1)->state = i ? BS.Dying : BS.Dead;
    for (int i = 0; i < c.predicted; ++i) f.me->bingAt(2, i + 1)->state = BS.Going2Die;
    EXPECT_EQ(f.me->isGoing2Die(), c.going) << c.morale << " " << c.dying << " " << c.predicted;
  }
}

TEST(ArmyMorale, TheRatioIsClampedToZeroToAHundred) {
  // A morale below 0 reports 0, not a negative percentage.
  struct Case {
    // Whole percent, rounded down: 7 of 9 is 77.7 and gives 77.
    int left, total, ratio;
  } cases[] = {{3, 20, 15}, {20, 20, 100}, {0, 20, 0}, {-1, 20, 0}, {7, 9, 77}};
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 4);
    f.makeArmies(roster({1}, c.total), nullptr);
    f.me->cdMorale = c.left;
    EXPECT_EQ(f.me->getLeftMoraleRatio(), c.ratio) << c.left << "/" << c.total;
  }
}

TEST(ArmyMorale, TheComputersKillsCountForTheComboThePlayersFlashTheScreen) {
  BattleField f;
  f.scriptRules({}, 4);
  f.makeArmies(roster({1, 2}), roster({1, 2}));
  // Running away goes through the whole defeat, so from the 20 points at the start the computer's
  // army drops to 18 and the player's to 19.
  f.npc->bingAt(1, 1)->runAway();
  f.npc->bingAt(1, 2)->runAway();
  f.me->bingAt(4, 1)->runAway();
  EXPECT_EQ(f.npc->cdMorale, 18);
  EXPECT_EQ(f.npc->_skCount, 2);
  EXPECT_EQ(f.me->cdMorale, 19);
  EXPECT_EQ(f.me->_skCount, 0);
  EXPECT_EQ(f.link->count("showMeBeingAttack"), 1u);
}

TEST(ArmyPoints, ASurvivingAttackerFeedsTheFirstSlotOfItsKindAndAHelperOfItsKind) {
  struct Case {
    int kind;
    bool helperLeads;
    // The last entry is not compared, since the tactic is held against its own value from before.
    // Of the two GongBing generals the one in slot 1 takes the point and slot 2 gets nothing,
    // while a matching helper gets a point besides.
    std::vector<double> points;  // helper, slot 1, slot 2, slot 3, tactic
  } cases[] = {
      {BT.GongBing, false, {0, 1, 0, 0, -1}},
      {BT.GongBing, true, {1, 1, 0, 0, -1}},
      {BT.QiBing, true, {1, 0, 0, 0, -1}},
      {BT.BuBing, false, {0, 0, 0, 0, -1}},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 6);
    auto data = roster({1, 2, 3, 4});
    data->helper = jiangCard(jiangLeading(c.helperLeads ? c.kind : BT.YaoShi));
    data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))},
                                         {2, jiangCard(jiangLeading(BT.GongBing))},
                                         {3, jiangCard(jiangLeading(BT.YaoShi))}};
    // The tactic leads the attacker's own kind, so it would gain a point if the kind were all that
    // counted.
    data->tactic = jiangCard(jiangLeading(c.kind));
    f.makeArmies(data, nullptr);
    double tacticPoints = f.me->bingFa->cdLife;
    auto b = f.me->bingAt(1, 1);
    // Overwrites the kind that the grid happened to give, so the case does not depend on the
    // draws.
    b->oType = c.kind;
    f.me->raiseMyJiang(*b);
    // Points arrive after a flight, so the clock has to run before they are read.
    f.run(2);
    EXPECT_DOUBLE_EQ(f.me->yuanJiang->cdLife, c.points[0]) << c.kind << " helper";
    for (int i = 1; i <= 3; ++i) {
      EXPECT_DOUBLE_EQ((*f.me->jiangs)[static_cast<std::size_t>(i)]->cdLife,
                       c.points[static_cast<std::size_t>(i)])
          << c.kind << " slot " << i;
    }
    EXPECT_DOUBLE_EQ(f.me->bingFa->cdLife, tacticPoints) << "the tactic never gets points";
  }
}

TEST(ArmyPoints, EachPointArrivesOnItsOwnAfterItsDrawnFlight) {
  BattleField f;
  f.scriptRules({1, 5}, 6);
  auto data = roster({1, 2});
  data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))}};
  // Built by hand so that the stream of draws can be changed between filling the grid and the two
  // flights. The context must be set before getReady, which draws the grid from it.
  auto a = CArmy::newInstance();
  a->setContext(f.ctx);
  a->nJX = 225;
  a->nJY = 90;
  // The grid's draws come from the seed: script only the two flights.
  f.ctx->setRules(std::make_unique<battle_random::CSeededStream>(1));
  a->getReady(f.lowerLayers, data, false, "d");
  f.scriptRules({1, 5});
  auto j = (*a->jiangs)[1];
  auto b = a->bingAt(1, 1);
  b->oType = BT.GongBing;
  a->raiseMyJiang(*b);  // (1 + 1) x 0.2 s, then 0.1 s
  a->raiseMyJiang(*b);  // (5 + 1) x 0.2 s, then 0.1 s
  // The first point lands at 0.4 + 0.1 = 0.5 s and the second at 1.2 + 0.1 = 1.3 s. Both start
  // together, so the second does not wait for the first.
  f.run(0.49);
  EXPECT_DOUBLE_EQ(j->cdLife, 0);
  f.run(0.01);
  EXPECT_DOUBLE_EQ(j->cdLife, 1);
  f.run(0.79);
  EXPECT_DOUBLE_EQ(j->cdLife, 1);
  f.run(0.01);
  EXPECT_DOUBLE_EQ(j->cdLife, 2);
  a->release();
}

TEST(ArmyMove, SoldiersGoToTheFrontOrBackOfTheirColumnsByExchange) {
  struct Case {
    bool npc, front;
    std::vector<int> given;      // rows of column 2
    // The given soldiers end in as many rows at the chosen end. One that already stands in those
    // rows stays: of rows 1 and 3 moved to the front, 3 stays and 1 changes places with 4.
    // Otherwise they fill up from the bound, so the upper army's 3 goes to 1 and 4 to 2.
    std::vector<int> afterRows;  // where each given soldier stands afterwards
  } cases[] = {
      {false, true, {1, 3}, {4, 3}}, {false, false, {4, 2}, {1, 2}},
      {true, true, {4, 3}, {2, 1}},  // the nearest to the block goes to the bound
      {true, false, {1}, {4}},       {false, true, {4}, {4}},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 8);
    f.makeArmies(roster({1, 2, 3, 4}), roster({1, 2, 3, 4}));
    auto a = c.npc ? f.npc : f.me;
    CBing::BingList given;
    for (int r : c.given) given.push_back(a->bingAt(r, 2));
    auto others = a->allBings();
    if (c.front) {
      a->moveBingToFront(given);
    } else {
      a->moveBingToBack(given);
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
      EXPECT_EQ(given[i]->nRow, c.afterRows[i]) << c.npc << c.front << " given " << c.given[i];
      EXPECT_EQ(a->bingAt(c.afterRows[i], 2), given[i]);
      EXPECT_EQ(a->_bingCols[2][static_cast<std::size_t>(c.afterRows[i])], given[i]);
    }
    f.run(0.2);
    // Checks the whole column, because the soldiers that gave up their places have to slide as
    // well.
    for (int r = 1; r <= 4; ++r) {
      auto [x, y] = a->_getBingPositionByIndex(r, 2);
      EXPECT_FLOAT_EQ(a->bingAt(r, 2)->spIcon->getPositionY(), static_cast<float>(y));
    }
  }
}

TEST(ArmyRoundStart, EachGeneralRunsItsRoundThenBothArmiesRefill) {
  BattleField f;
  f.scriptRules({}, 9);
  auto data = roster({1, 2, 3, 4});
  data->helper = jiangCard(jiangLeading(BT.BuBing));
  // Slot 2 is missing and is passed over, so with the helper three generals have a round, and
  // three pairs of refills follow.
  data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))},
                                       {3, jiangCard(jiangLeading(BT.QiBing), 1, 0, 1, true, 1)}};
  f.makeArmies(data, roster({1, 2}));
  std::vector<std::string> order;
  f.me->shiQiDownCallback = [&] { order.push_back("my refill"); };
  f.npc->shiQiDownCallback = [&] { order.push_back("enemy refill"); };
  int finished = 0;
  f.me->roundStartFinishCallback = [&] { ++finished; };
  auto slot3 = (*f.me->jiangs)[3];
  ASSERT_EQ(slot3->state, JS.Colding);
  EXPECT_EQ(slot3->shownCooldown(), 2);
  // A full grid refills within the call, so without this gap the three rounds would be over before
  // roundStart returns and the waiting could not be seen.
  f.me->bingAt(4, 1)->state = BS.Ascended;  // the first refill has something to do
  f.me->roundStart();
  EXPECT_EQ(order, (std::vector<std::string>{"my refill", "enemy refill"}))
      << "the next general waits for both refills";
  f.run(0.2);
  EXPECT_EQ(order, (std::vector<std::string>{"my refill", "enemy refill", "my refill",
                                             "enemy refill", "my refill", "enemy refill"}));
  EXPECT_EQ(finished, 1);
  // The start of the round takes one off the cooldown, from 2 to 1.
  EXPECT_EQ(slot3->shownCooldown(), 1);
}

TEST(ArmyRoundStart, WithoutAnEnemyTheRoundStartStopsAtItsFirstRefills) {
  BattleField f;
  f.scriptRules({}, 9);
  auto data = roster({1, 2});
  data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))},
                                       {2, jiangCard(jiangLeading(BT.BuBing))}};
  f.makeArmies(data, roster({1}));
  // Cut after both armies are made, so the rest of the setup is that of a normal battle.
  f.me->enemy.reset();
  int refills = 0, finished = 0;
  f.me->shiQiDownCallback = [&] { ++refills; };
  f.me->roundStartFinishCallback = [&] { ++finished; };
  f.me->roundStart();
  f.run(2);
  // There are two generals, so a second refill would show that the round had gone on. It stops
  // after the first one, and a caller waiting for the finish callback would not get it.
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(finished, 0);
}
