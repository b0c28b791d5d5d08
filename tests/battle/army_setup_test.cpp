/*
 * Checks what an army holds right after getReady: where soldiers and generals stand, which points
 * hit them, which values and states they start with, and which data is refused. The tests that
 * need a grid script the rules of a BattleField first, because filling the grid uses up draws, and
 * then build a CArmy from a roster, through makeArmy or by calling setContext and getReady
 * themselves. Expected numbers are literals or sums worked out from the cards, so a change to the
 * layout or the bonus formulas has to be matched here. The last test needs no army and covers the
 * data adapter of a stage.
 */
#include "battle/army.h"

#include <gtest/gtest.h>

#include "battle/jiang.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::bingCard;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using game_config::BT;

namespace {

// Four kinds, the grid filled row by row with kinds 1, 2, 3, 4 (card places).
using battle_fixtures::kStripes;

struct Pos {
  double x, y;
};

// Reads where the soldier's node really stands, for comparison with the computed centre. The cell
// must be filled, as the pointer is used without a check.
Pos pictureAt(const CArmy& a, int row, int col) {
  auto b = a.bingAt(row, col);
  return {b->getPositionX(), b->getPositionY()};
}

}  // namespace

// Cells step by 80 across and 90 up, counted from 1, and originY is the centre of row 1. The
// player's cell 4,7 is x = 115 + 6 * 80 = 595, y = 245 + 3 * 90 = 515; the computer's rows also
// grow upwards, so 4,2 from origin 805 is 195, 1075.
TEST(ArmySetUp, GridGeometryOfBothSidesAndTheRoundBoundedRaise) {
  struct Case {
    bool npc;
    double originY;
    int row, col;
    Pos centre;
    double outer;
  } cases[] = {
      {false, 245, 1, 1, {115, 245}, 0},    {false, 245, 4, 7, {595, 515}, 0},
      {false, 245, 2, 3, {275, 335}, 0},    {true, 770, 1, 1, {115, 770}, 1280},
      {true, 770, 4, 7, {595, 1040}, 1280}, {true, 805, 1, 1, {115, 805}, 1280},
      {true, 805, 4, 2, {195, 1075}, 1280},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 1);
    auto a = f.makeArmy(roster({1, 2, 3, 4}), c.npc, c.originY);
    // The formula and the picture are checked separately: a soldier drawn somewhere else would
    // pass the first pair and fail the second.
    auto [x, y] = a->_getBingPositionByIndex(c.row, c.col);
    EXPECT_DOUBLE_EQ(x, c.centre.x) << c.row << "," << c.col;
    EXPECT_DOUBLE_EQ(y, c.centre.y) << c.row << "," << c.col;
    Pos p = pictureAt(*a, c.row, c.col);
    EXPECT_DOUBLE_EQ(p.x, c.centre.x);
    EXPECT_DOUBLE_EQ(p.y, c.centre.y);
    EXPECT_DOUBLE_EQ(a->getOuterPosition(), c.outer);
    a->release();
  }
}

TEST(ArmySetUp, TheInitialGridFollowsTheDrawsRowByRowFromTheBottom) {
  BattleField f;
  f.scriptRules(gridDraws({"1234123", "4321432", "1111111", "2222222"}));
  auto a = f.makeArmy(roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi}), false);
  const std::string expect[4] = {"1234123", "4321432", "1111111", "2222222"};
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 7; ++c) {
      auto b = a->bingAt(r, c);
      ASSERT_TRUE(b);
      // The strings count from 0 and the grid from 1, so cell 1,2 reads expect[0][1], which is
      // '2', and must hold kind 2.
      EXPECT_EQ(b->oType, expect[r - 1][static_cast<std::size_t>(c - 1)] - '0') << r << "," << c;
      EXPECT_EQ(b->nRow, r);
      EXPECT_EQ(b->nCol, c);
      // The column table holds the same soldier objects with the indexes swapped, column first, so
      // both tables must agree on each cell.
      EXPECT_EQ(a->_bingCols[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], b);
      EXPECT_TRUE(a->_bingShadows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
      EXPECT_TRUE(b->spIcon) << "every grid soldier has its picture, headless too";
    }
  }
  // 4 rows of 7 cells take one draw each. An extra draw would shift the kinds of the soldiers
  // after it.
  EXPECT_EQ(f.ctx->rules().drawCount(), 28u);
  EXPECT_EQ(a->cdMorale, 20);
}

// Slots are 85 points apart from 225 on, and a hole keeps its place: slot 3 stays at 225 + 2 * 85
// = 395 instead of closing up to 310. The computer's strip is the same, one point further right.
TEST(ArmySetUp, StripPositionsOfBothSidesWithAHoleInSlotTwo) {
  struct Case {
    bool npc;
    std::vector<double> xs;  // helper, slots 1..4, tactic (drawn)
    double helperTarget, tacticTarget;
  } cases[] = {
      {false, {110, 225, 310, 395, 480, 595}, 140, 565},
      {true, {111, 226, 311, 396, 481, 596}, 141, 566},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 1);
    auto data = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
    data->helper = jiangCard(jiangLeading(BT.GongBing));
    data->tactic = jiangCard(jiangLeading(BT.BuBing));
    data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))},
                                         {3, jiangCard(jiangLeading(BT.QiBing))},
                                         {4, jiangCard(jiangLeading(BT.YaoShi))}};
    auto a = f.makeArmy(data, c.npc);
    ASSERT_TRUE(a->jiangs);
    // The hole stays as a null entry, so xs[2] has nothing to be compared with.
    EXPECT_FALSE((*a->jiangs)[2]);
    EXPECT_DOUBLE_EQ(a->yuanJiang->getPositionX(), c.xs[0]);
    EXPECT_DOUBLE_EQ((*a->jiangs)[1]->getPositionX(), c.xs[1]);
    EXPECT_DOUBLE_EQ((*a->jiangs)[3]->getPositionX(), c.xs[3]);
    EXPECT_DOUBLE_EQ((*a->jiangs)[4]->getPositionX(), c.xs[4]);
    EXPECT_DOUBLE_EQ(a->bingFa->getPositionX(), c.xs[5]);
    EXPECT_DOUBLE_EQ(a->_getJiangPosition(a->yuanJiang.get()).first, c.helperTarget);
    EXPECT_DOUBLE_EQ(a->_getJiangPosition(a->bingFa.get()).first, c.tacticTarget);
    std::vector<int> indexes;
    // nIndex is 0 for the helper, the slot number for a general in a slot and 5 for the tactic.
    // The list keeps that order and leaves the hole out.
    for (const auto& j : a->_allJiangs) indexes.push_back(j->nIndex);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 3, 4, 5}));
    std::string side = c.npc ? "u" : "d";
    // Only filled slots cause a call; the helper and the tactic cause none. Comparing whole
    // vectors fixes the order too.
    EXPECT_EQ(f.link->calls, (std::vector<std::string>{"hideJiangFrame " + side + " 1",
                                                       "hideJiangFrame " + side + " 3",
                                                       "hideJiangFrame " + side + " 4"}));
  }
}

// Kept as the geometry has it: the helper's and the tactic's boxes are centred 30 points
// nearer the slots than their pictures.
TEST(ArmySetUp, HitBoxesOfThePlayersStripAndGrid) {
  BattleField f;
  f.scriptRules({}, 1);
  auto data = roster({1, 2, 3, 4});
  data->helper = jiangCard(jiangLeading(1));
  data->tactic = jiangCard(jiangLeading(2));
  data->jiangs =
      army_data::JiangSlots{{1, jiangCard(jiangLeading(1))}, {2, jiangCard(jiangLeading(2))}};
  auto a = f.makeArmy(data, false);
  struct Case {
    double x, y;
    std::string what;  // "helper", "tactic", "slot N", "cell R,C", "none"
  } cases[] = {
      {80, 90, "none"},       {170, 90, "helper"},    {185, 90, "slot 1"},    {267.5, 90, "slot 1"},
      {268, 90, "slot 2"},    {400, 90, "none"},      {600, 90, "tactic"},    {607.5, 90, "none"},
      {300, 47.5, "none"},    {300, 132, "slot 2"},   {75, 300, "none"},      {76, 201, "cell 1,1"},
      {155, 290, "cell 1,1"}, {156, 291, "cell 2,2"}, {634, 559, "cell 4,7"}, {635, 300, "none"},
      {300, 560, "none"},
  };
  for (const auto& c : cases) {
    auto hit = a->_hitTest(c.x, c.y);
    std::string got = "none";
    // Without the null check, a point that hits nothing would compare equal to an absent helper.
    if (hit.jiang == a->yuanJiang && hit.jiang) {
      got = "helper";
    } else if (hit.jiang && hit.jiang == a->bingFa) {
      got = "tactic";
    } else if (hit.jiang) {
      got = "slot " + std::to_string(hit.jiang->nIndex);
    } else if (hit.bing) {
      got = "cell " + std::to_string(hit.bing->nRow) + "," + std::to_string(hit.bing->nCol);
    }
    EXPECT_EQ(got, c.what) << c.x << "," << c.y;
    EXPECT_EQ(hit.isJiang, static_cast<bool>(hit.jiang));
  }
}

TEST(ArmySetUp, PlusValuesOfTheLaterSlotWinForTheGridTheEarlierKeepsItsHiddenSoldier) {
  BattleField f;
  f.scriptRules(gridDraws(kStripes));
  auto data = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
  int archerLeader = jiangLeading(BT.GongBing);
  auto weak = jiangCard(archerLeader, 1, 0, 1);
  auto strong = jiangCard(archerLeader, 5, 5, 60);
  // Both generals lead the same kind. The grid takes slot 2's bonus alone, not the sum of the two,
  // while each hidden soldier takes the bonus of its own general.
  data->jiangs = army_data::JiangSlots{{1, weak}, {2, strong}};
  auto a = f.makeArmy(data, false);
  auto archer = a->bingAt(1, 1);
  // Row 2 holds kind 2, which neither general leads, so this soldier shows the bare card values.
  auto infantry = a->bingAt(2, 1);
  const auto& card = data->bings[0];
  EXPECT_DOUBLE_EQ(archer->cdAttack, card->getAttack() + strong->getPlusAttack());
  EXPECT_DOUBLE_EQ(archer->rdLife, card->getLife() + strong->getPlusLife());
  EXPECT_DOUBLE_EQ(archer->cdLife, archer->rdLife);
  EXPECT_DOUBLE_EQ(infantry->cdAttack, data->bings[1]->getAttack()) << "no general leads it";
  EXPECT_DOUBLE_EQ(infantry->rdLife, data->bings[1]->getLife());
  auto hidden1 = (*a->jiangs)[1]->jBing();
  auto hidden2 = (*a->jiangs)[2]->jBing();
  ASSERT_TRUE(hidden1 && hidden2);
  EXPECT_DOUBLE_EQ(hidden1->cdAttack, card->getAttack() + weak->getPlusAttack());
  EXPECT_DOUBLE_EQ(hidden2->cdAttack, card->getAttack() + strong->getPlusAttack());
  EXPECT_FALSE(hidden1->spIcon) << "a hidden soldier has no picture";
}

TEST(ArmySetUp, APowerRatioScalesEveryNewSoldierButNotTheHiddenOne) {
  BattleField f;
  f.scriptRules(gridDraws(kStripes), 3);
  auto data = roster({1, 2, 3, 4});
  data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(1))}};
  // Built by hand because the ratio has to be in place before getReady creates the soldiers;
  // makeArmy returns an army whose grid already exists.
  auto a = CArmy::newInstance();
  a->setContext(f.ctx);
  a->setGPAR(1.5);
  a->getReady(f.lowerLayers, data, false, "d");
  double plain = data->bings[0]->getAttack() + data->jiangs->at(1)->getPlusAttack();
  // The bonus is added first, then the sum is scaled and rounded down: a plain attack of 11 would
  // give 16.5 and so 16.
  EXPECT_DOUBLE_EQ(a->bingAt(1, 1)->cdAttack, std::floor(plain * 1.5));
  EXPECT_DOUBLE_EQ((*a->jiangs)[1]->jBing()->cdAttack, plain);
  a->release();
}

// The player's cooldown starts one higher than the record: 0 shows 1 and 2 shows 3. The computer's
// starts at the recorded number, so with 0 it does not cool at all and is Ready when enabled,
// Waiting otherwise.
TEST(ArmySetUp, StartingStateOfGeneralsFromTheirRecords) {
  struct Case {
    bool npc;
    std::optional<bool> enabled;
    std::optional<int> cd;
    int state;
    int shown;  // cooldown shown while cooling
  } cases[] = {
      {true, {}, 0, game_config::JS.Waiting, 0},    {false, {}, 0, game_config::JS.Colding, 1},
      {true, true, {}, game_config::JS.Ready, 0},   {true, true, 0, game_config::JS.Ready, 0},
      {false, true, 0, game_config::JS.Colding, 1}, {true, true, 2, game_config::JS.Colding, 2},
      {false, true, 2, game_config::JS.Colding, 3},
  };
  for (const auto& c : cases) {
    BattleField f;
    f.scriptRules({}, 2);
    auto data = roster({1, 2, 3, 4});
    data->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(1), 1, 0, 1, c.enabled, c.cd)}};
    auto a = f.makeArmy(data, c.npc);
    const auto& j = (*a->jiangs)[1];
    EXPECT_EQ(j->state, c.state) << c.npc << " " << c.enabled.value_or(false) << " "
                                 << c.cd.value_or(-1);
    if (c.state == game_config::JS.Colding) {
      EXPECT_EQ(j->shownCooldown(), c.shown);
    }
    // This covers the cooling cases too: an enabled general still holds at least its cost in
    // points while it cools down.
    if (c.enabled) {
      EXPECT_GE(j->cdLife, j->cost()) << "made ready first, keeping its points";
    }
  }
}

TEST(ArmySetUp, BadArmyDataIsRefusedWithAnErrorInsteadOfAnEmptyGrid) {
  std::vector<std::string> errors;
  logger::addMedium([&](const std::string& line) {
    // Keeps only lines that begin with the error mark, so other logging cannot disturb the count
    // of one below.
    if (line.rfind("ERROR|", 0) == 0) errors.push_back(line);
  });
  struct Case {
    std::vector<int> kinds;
    int morale;
    std::string why;
  } cases[] = {{{}, 20, "no soldier card"}, {{1, 2}, 0, "morale is 0"}, {{3}, -4, "morale is -4"}};
  for (const auto& c : cases) {
    BattleField f;
    // Drops the previous case's line and anything logged while the field was built.
    errors.clear();
    auto a = CArmy::newInstance();
    a->setContext(f.ctx);
    EXPECT_FALSE(a->getReady(f.lowerLayers, roster(c.kinds, c.morale), false, "d"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    EXPECT_TRUE(a->bings.empty());
    EXPECT_TRUE(a->_allJiangs.empty());
    // Must be a plain 0 even where the morale itself is 0; a NaN would fail this comparison.
    EXPECT_EQ(a->getLeftMoraleRatio(), 0);
  }
  logger::testing::clearMedia();
}

TEST(ArmySetUp, ArmyDataOfAStageAndOfThePlayerModel) {
  auto stage = std::make_shared<chapter_config::CBarrier>();
  stage->dMorale = 12;
  stage->bings = std::vector<game_config::BingPtr>{bingCard(1), bingCard(5)};
  // The stage's list counts from 0 with null for an empty place, while the slot table counts from
  // 1 and leaves empty places out. The general at list index 1 therefore becomes slot 2, the
  // single entry.
  stage->jiangs =
      std::vector<game_config::JiangPtr>{nullptr, jiangCard(jiangLeading(5)), nullptr, nullptr};
  auto data = army_data::fromBarrier(stage);
  EXPECT_EQ(data->getMorale(), 12);
  EXPECT_EQ(data->getUsingBings().size(), 2u);
  auto slots = data->getUsingJiangs();
  ASSERT_TRUE(slots);
  EXPECT_EQ(slots->size(), 1u);
  EXPECT_TRUE(slots->count(2));
  EXPECT_FALSE(data->yuanJiang());
  // A false result from check means usable data; a true one means the data is refused.
  EXPECT_FALSE(army_data::check(*data));
  // The adapter reads the stage when asked instead of keeping a copy, so clearing the lists now
  // changes the answers of the same data object.
  stage->jiangs.reset();
  stage->bings.reset();
  EXPECT_FALSE(data->getUsingJiangs()) << "a stage before its line-up has no slot table";
  EXPECT_TRUE(army_data::check(*data)) << "nor soldiers: it makes no army";
}
