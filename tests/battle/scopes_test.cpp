#include "battle/scopes.h"

#include <gtest/gtest.h>

#include "battle/army.h"
#include "battle/jiang.h"
#include "battle/skill_engine.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using battle_fixtures::testApp;
using game_config::BS;
using game_config::BT;
using game_config::MS;
using game_config::StarValue;

namespace {

// Both armies striped by kind, row 1 GongBing, row 2 BuBing, row 3 QiBing, row 4 YaoShi; each
// soldier's life is 100 + 10 x row + column and its attack 10 x column + row, so every
// soldier has its own numbers.
struct Field {
  BattleField f;
  Field() {
    auto draws = gridDraws({"1111111", "2222222", "3333333", "4444444"});
    auto both = draws;
    both.insert(both.end(), draws.begin(), draws.end());
    f.scriptRules(both);
    auto mine = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
    mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.BuBing))},
                                         {3, jiangCard(jiangLeading(BT.YaoShi))}};
    f.makeArmies(mine, roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi}));
    for (const auto& a : {f.me, f.npc}) {
      for (const auto& b : a->allBings()) {
        b->cdLife = b->rdLife = 100 + 10 * b->nRow + b->nCol;
        b->cdAttack = 10 * b->nCol + b->nRow;
      }
    }
  }
  ArmyPtr army(bool npc) const { return npc ? f.npc : f.me; }
  // Further draws of the rules' stream.
  void draws(std::vector<int> v) { f.moreRules(std::move(v)); }
  std::size_t drawCount() { return f.ctx->rules().drawCount(); }
};

// "r,c r,c ..." in grid numbers, or "none".
std::string cells(const scopes::Result& r) {
  if (!r) return "none";
  std::string out;
  for (const auto& b : *r) {
    auto j = std::dynamic_pointer_cast<CJiang>(b);
    out += (out.empty() ? "" : " ") + (j ? "#" + std::to_string(j->nIndex)
                                         : std::to_string(b->nRow) + "," + std::to_string(b->nCol));
  }
  return out;
}

StarValue list(std::vector<double> v) {
  return StarValue(std::move(v));
}

const StarValue kNull;

std::string rowOf(int r, int from = 1, int to = 7) {
  std::string out;
  for (int c = from; c <= to; ++c)
    out += (out.empty() ? "" : " ") + std::to_string(r) + "," + std::to_string(c);
  return out;
}

std::string colOf(int c, int from = 1, int to = 4) {
  std::string out;
  for (int r = from; r <= to; ++r)
    out += (out.empty() ? "" : " ") + std::to_string(r) + "," + std::to_string(c);
  return out;
}

std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!p.empty()) out += (out.empty() ? "" : " ") + p;
  }
  return out;
}

struct Case {
  std::string_view code;
  bool npc;
  StarValue p, q;
  std::string expect;
};

void check(Field& w, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    auto got = w.army(c.npc)->getBingByScope(c.code, c.p, c.q, nullptr);
    EXPECT_EQ(cells(got), c.expect)
        << c.code << (c.npc ? " on the computer's army" : " on the player's army");
  }
}

}  // namespace

TEST(Scopes, RowsAndColumnsInArmyAndGridNumbers) {
  Field w;
  check(w, {
               {MS.All, false, kNull, kNull, join({rowOf(1), rowOf(2), rowOf(3), rowOf(4)})},
               {MS.None, false, kNull, kNull, "none"},
               {MS.COL_Specific, false, 1, kNull, colOf(1)},
               {MS.COL_Specific, true, list({1, 2}), kNull, join({colOf(7), colOf(6)})},
               {MS.COL_Specific, false, list({2, 2}), kNull, join({colOf(2), colOf(2)})},
               {MS.COL_Specific, false, list({9}), kNull, colOf(7)},
               {MS.COL_Specific, false, kNull, kNull, "none"},
               {MS.COL_Center, false, 2, kNull, join({colOf(3), colOf(4)})},
               {MS.COL_Center, true, 2, kNull, join({colOf(3), colOf(4)})},
               {MS.ROW_Center, true, 1, kNull, rowOf(2)},
               {MS.ROW_Center, false, 3, kNull, join({rowOf(1), rowOf(2), rowOf(3)})},
               {MS.ROW_Specific, false, 1, kNull, rowOf(1)},
               {MS.ROW_Specific, true, 1, kNull, rowOf(4)},
               {MS.COL_Range, false, 5, 3, "none"},
               {MS.COL_Range, true, 2, 3, join({colOf(5), colOf(6)})},
               {MS.COL_Range, false, 6, 12, join({colOf(6), colOf(7)})},
               {MS.ROW_Range, true, 1, 2, join({rowOf(3), rowOf(4)})},
               {MS.ROWCOL_Range, false, list({3, 1}), list({2, 2}), colOf(2)},
               {MS.ROWCOL_Specific, false, 4, 7, join({colOf(7, 1, 3), rowOf(4)})},
               {MS.ROWCOL_Center, false, 9, 1, join({rowOf(1), rowOf(2), rowOf(3), rowOf(4)})},
               {MS.ROWCOL_Center, false, 1, 1, join({colOf(4, 1, 1), colOf(4, 3, 4), rowOf(2)})},
           });
}

TEST(Scopes, RectanglesCrossesAndGroupsAtGivenCells) {
  Field w;
  check(w, {
               {MS.RECT_Specific, false, list({3, 6}), list({3, 3}), "3,6 3,7 4,6 4,7"},
               {MS.RECT_Specific, true, list({1, 1}), list({2, 2}), "3,6 3,7 4,6 4,7"},
               {MS.RECT_Specific, false, 3, list({3, 3}), "none"},
               {MS.CROSS_Specific, false, 1, 1, "1,1 2,1 1,2"},
               {MS.CROSS_Specific, true, 1, 1, "4,7 4,6 3,7"},
               {MS.CROSS_Specific, false, 2, 4, "2,4 3,4 2,3 2,5 1,4"},
               {MS.GROUP_Specific, false, 2, 7, "2,7 2,6 2,5 2,4 2,3 2,2 2,1"},
               {MS.GROUP_Specific, true, 0, 3, "none"},
           });
}

TEST(Scopes, KindsAndTheKindsGeneralsLead) {
  Field w;
  w.f.me->bingAt(1, 3)->disguiseTo(BT.FaShi);
  auto led = [&](int slot) {
    return static_cast<double>((*w.f.me->jiangs)[static_cast<std::size_t>(slot)]->jdata->oType);
  };
  check(w, {
               {MS.BTYPE_Specific, false, BT.QiBing, kNull, rowOf(3)},
               {MS.BTYPE_Specific, false, BT.FaShi, kNull, "1,3"},
               {MS.BTYPE_Specific, false, kNull, kNull, "none"},
               {MS.JTYPE_Specific, false, led(1), kNull, rowOf(2)},
               {MS.JTYPE_Specific, true, led(3), kNull, rowOf(4)},
               {MS.JTYPE_Specific, false, 99999, kNull, "none"},
           });
  w.f.me->currentJiang = (*w.f.me->jiangs)[3];
  check(w, {{MS.JTYPE_Self, false, kNull, kNull, rowOf(4)}});
}

TEST(Scopes, AveragesOfRowsAndColumnsByLifeAndAttack) {
  Field w;
  // Column averages of life: 125 + c; of attack: 10 c + 2.5. Row averages of life: 104 + 10 r.
  check(w, {
               {MS.COL_AverageLife, false, -1, kNull, colOf(1)},
               {MS.COL_AverageLife, false, 1, 2, join({colOf(6), colOf(7)})},
               {MS.COL_AverageLife, true, 1, 9,
                join({colOf(1), colOf(2), colOf(3), colOf(4), colOf(5), colOf(6), colOf(7)})},
               {MS.COL_AverageLife, false, 0, 1, "none"},
               {MS.COL_AverageLife, false, 1, 0, "none"},
               {MS.COL_AverageAttack, false, -1, 2, join({colOf(1), colOf(2)})},
               {MS.ROW_AverageLife, false, 1, kNull, rowOf(4)},
               {MS.ROW_AverageAttack, true, -1, 3, join({rowOf(1), rowOf(2), rowOf(3)})},
           });
  // Equal averages keep the grid order.
  for (const auto& b : w.f.me->allBings()) b->cdLife = 50;
  check(w, {{MS.COL_AverageLife, false, -1, 2, join({colOf(1), colOf(2)})}});
}

TEST(Scopes, LinesWithoutSoldiersTakeNoPartInAnAverage) {
  Field w;
  for (int r = 1; r <= 4; ++r) w.f.me->bings[static_cast<std::size_t>(r)][1] = nullptr;
  check(w, {{MS.COL_AverageLife, false, -1, 1, colOf(2)},
            {MS.COL_AverageAttack, false, -1, 7,
             join({colOf(2), colOf(3), colOf(4), colOf(5), colOf(6), colOf(7)})}});
}

TEST(Scopes, GroupsAndKindsBySizeAndAverage) {
  Field w;
  // Row 1 of the player's army: kinds 1 1 1 2 2 3 3 over the stripes.
  w.f.me->bingAt(1, 4)->disguiseTo(BT.BuBing);
  w.f.me->bingAt(1, 5)->disguiseTo(BT.BuBing);
  w.f.me->bingAt(1, 6)->disguiseTo(BT.QiBing);
  w.f.me->bingAt(1, 7)->disguiseTo(BT.QiBing);
  check(w, {
               {MS.GROUP_Count, false, 1, 1, "1,4 1,5 2,4 2,5 2,3 2,6 2,2 2,7 2,1"},
               {MS.GROUP_Count, false, 0, 1, "1,6 1,7"},
               {MS.GROUP_Count, true, 0, 2, join({rowOf(2), rowOf(1)})},
               {MS.GROUP_AverageLife, true, 1, kNull, rowOf(4)},
               {MS.GROUP_AverageAttack, true, -1, kNull, rowOf(1)},
               {MS.BTYPE_Count, false, -1, 1, "1,1 1,2 1,3"},
               {MS.BTYPE_Count, false, 1, 2, join({"1,6 1,7", rowOf(3), "1,4 1,5", rowOf(2)})},
               {MS.BTYPE_AverageLife, true, 1, 2, join({rowOf(4), rowOf(3)})},
               {MS.BTYPE_AverageAttack, true, -1, 1, rowOf(1)},
           });
}

TEST(Scopes, SingleSoldiersByLifeAttackAndState) {
  Field w;
  auto weakest = w.f.me->bingAt(1, 1);
  weakest->state = BS.Going2Die;
  w.f.me->bingAt(3, 3)->attachJApp(testApp({}, "ZJiaGong"));
  w.f.me->bingAt(2, 5)->attachJApp(testApp({}, "JJianGong"));
  check(w, {
               {MS.BING_Life, false, -1, 1, "1,2"},
               {MS.BING_Life, false, 1, 2, "4,7 4,6"},
               {MS.BING_Life, false, 1, kNull, "none"},
               {MS.BING_Attack, false, -1, 1, "1,1"},
               {MS.BING_State, false, 0, kNull, "3,3"},
               {MS.BING_State, false, -1, kNull, "2,5"},
           });
  EXPECT_EQ(w.f.me->getBingOfMinLifeInAll(), w.f.me->bingAt(1, 2));
  EXPECT_EQ(w.f.me->getBingByScope(MS.BING_Attack, 1, 30, nullptr)->size(), 28u)
      << "all, whatever their state";
}

TEST(Scopes, GeneralsByPointsAndAtRandom) {
  Field w;
  auto& js = *w.f.me->jiangs;
  js[1]->addLife(5);
  js[3]->addLife(2);
  check(w, {
               {MS.JIANG_Life, false, 1, kNull, "#1"},
               {MS.JIANG_Life, false, -1, 5, "#3 #1"},
               {MS.JIANG_Life, false, 0, 0, ""},
               {MS.JIANG_Life, true, 1, 1, "none"},
           });
  auto other = w.f.me->getBingByScope(MS.JIANG_OtherLife, -1, 2, js[3].get());
  EXPECT_EQ(cells(other), "#1");
  EXPECT_EQ(w.f.me->getJiangOfMinLifeExceptThis(js[3].get()), js[1]);
  w.draws({2});
  EXPECT_EQ(cells(w.f.me->getBingByScope(MS.JIANG_Random, 1, kNull, nullptr)), "#3");
}

TEST(Scopes, RandomPicksDrawExactlyTheirNumbersFromTheRulesStream) {
  struct RandomCase {
    std::string_view code;
    bool npc;
    StarValue p, q;
    std::vector<int> script;
    std::string expect;
    std::size_t draws;
  } cases[] = {
      {MS.COL_Random, false, 2, kNull, {7, 1}, join({colOf(1), colOf(7)}), 2},
      {MS.COL_Random, true, 1, kNull, {1}, colOf(7), 1},
      {MS.ROW_Random,
       false,
       9,
       kNull,
       {1, 1, 1},
       join({rowOf(2), rowOf(3), rowOf(4), rowOf(1)}),
       3},
      {MS.ROWCOL_Random, false, 1, 1, {4, 2}, join({colOf(2, 1, 3), rowOf(4)}), 2},
      {MS.RECT_Random, false, 2, 2, {1, 1, 1, 1, 3, 6}, "3,6 3,7 4,6 4,7 1,1 1,2 2,1 2,2", 6},
      {MS.RECT_Random, false, 5, 1, {}, "none", 0},
      {MS.CROSS_Random, false, 1, kNull, {1, 1}, "1,1 2,1 1,2", 2},
      {MS.GROUP_Random, false, 1, kNull, {3}, rowOf(3), 1},
      {MS.GROUP_Random, false, 0, kNull, {}, "none", 0},
      {MS.BTYPE_Random, false, kNull, kNull, {2}, rowOf(2), 1},
      {MS.JTYPE_Random, false, kNull, kNull, {2}, rowOf(4), 1},
      {MS.RANDOM_InAll, false, 2, kNull, {28, 1}, "1,1 4,7", 2},
      {MS.RANDOM_InRect, false, 1, list({1, 1, 2, 2}), {4}, "2,2", 1},
      {MS.RANDOM_InRect, false, 1, 3, {}, "none", 0},
      {MS.RANDOM_InCross, false, 1, list({4, 1}), {1}, "1,1", 1},
  };
  for (const auto& c : cases) {
    Field w;
    w.draws(c.script);
    std::size_t before = w.drawCount();
    auto got = w.army(c.npc)->getBingByScope(c.code, c.p, c.q, nullptr);
    EXPECT_EQ(cells(got), c.expect) << c.code;
    EXPECT_EQ(w.drawCount() - before, c.draws) << c.code;
  }
}

TEST(Scopes, DirectQueriesAroundBehindAndBesideASoldier) {
  Field w;
  auto me = w.f.me, npc = w.f.npc;
  EXPECT_EQ(me->getBingBy2PhaseSource(game_config::M2.SamePosition, *npc->bingAt(1, 3)),
            me->bingAt(4, 3));
  EXPECT_EQ(me->getBingBy2PhaseSource(2, *npc->bingAt(1, 3)), nullptr);
  w.draws({8, 1});
  EXPECT_EQ(cells(me->getBingFromSround(me->bingAt(2, 2), 2)), "1,1 3,3");
  w.draws({1, 1});
  EXPECT_EQ(cells(me->getBingFromSround(me->bingAt(1, 1), 9)), "2,1 2,2 1,2");
  EXPECT_EQ(cells(me->getBingFromSround(me->bingAt(1, 1), 0)), "none");
  EXPECT_EQ(cells(me->getBingFromBackContinous(me->bingAt(4, 2), 2)), "2,2 3,2");
  EXPECT_EQ(cells(npc->getBingFromBackContinous(npc->bingAt(1, 2), 9)), "2,2 3,2 4,2");
  EXPECT_EQ(cells(me->getBingFromBackContinous(me->bingAt(1, 2), 2)), "none");
  EXPECT_EQ(cells(me->getBingFromBackContinous(me->bingAt(3, 2), 0)), "");
  EXPECT_EQ(cells(me->getBingFromLRContinuous(me->bingAt(2, 7), 2)), "2,6");
  EXPECT_EQ(cells(me->getBingFromLRContinuous(me->bingAt(2, 1), 2)), "2,2 2,3");
  EXPECT_EQ(cells(me->getBingFromLRContinuous(me->bingAt(2, 4), 3)), "2,3 2,5 2,6");
  me->bingAt(1, 5)->cdLife = 1;
  me->bingAt(1, 5)->state = BS.Dying;
  me->bingAt(3, 5)->cdLife = 1;
  EXPECT_EQ(me->getBingOfMinLifeInCol(me->bingAt(4, 5)), me->bingAt(3, 5));
  me->bingAt(3, 5)->cdLife = me->bingAt(2, 5)->cdLife;
  EXPECT_EQ(me->getBingOfMinLifeInCol(me->bingAt(4, 5)), me->bingAt(2, 5))
      << "the lowest row wins a tie";
  me->bingAt(2, 6)->cdLife = 3;
  me->bingAt(4, 4)->cdLife = 500;
  EXPECT_EQ(cells(me->getBingInjured()), "2,6 3,5");
  auto pair = CBing::BingList{me->bingAt(2, 2), me->bingAt(2, 3)};
  EXPECT_EQ(cells(me->getBingAndItsCross(pair, false)), "3,2 2,1 2,3 1,2 2,2 3,3 2,4 1,3");
  EXPECT_EQ(cells(me->getBingAndItsCross(pair, true)), "3,2 2,1 2,3 1,2 2,2 3,3 2,2 2,4 1,3 2,3");
  EXPECT_EQ(cells(me->getBingAndItsCross({}, true)), "none");
}

TEST(Scopes, GroupsInBreadthFirstOrderAndTheLargestOfThem) {
  BattleField f;
  // A plus of kind 1 in a chessboard of kinds 3 and 4.
  f.scriptRules(gridDraws({"3431343", "4311134", "3431343", "4343434"}));
  f.makeArmies(roster({1, 2, 3, 4}), nullptr);
  auto groups = f.me->getAllGroups();
  ASSERT_EQ(groups.size(), 24u);
  std::size_t singles = 0;
  for (const auto& g : groups) {
    if (g.size() == 1) {
      ++singles;
    } else {
      EXPECT_EQ(cells(g), "1,4 2,4 2,3 2,5 3,4") << "the seed, then breadth first";
    }
  }
  EXPECT_EQ(singles, 23u);
  EXPECT_EQ(cells(f.me->getBingInMaxGroup()), "1,4 2,4 2,3 2,5 3,4");
  // A soldier on its way out belongs to the group it touches but seeds none.
  f.me->bingAt(2, 4)->state = BS.Dying;
  groups = f.me->getAllGroups();
  EXPECT_EQ(cells(groups[3]), "1,4 2,4 2,3 2,5 3,4");
  EXPECT_EQ(f.me->bingAt(3, 4)->_mark, "4");
  EXPECT_EQ(cells(f.me->getBingByScope(MS.GROUP_Specific, 2, 4, nullptr)), "2,4 2,3 2,5 3,4 1,4");
}

TEST(Scopes, AGridOfOneKindIsOneGroupAndAChessboardIsAllSingletons) {
  BattleField f;
  // The computer's grid is drawn first.
  f.scriptRules(gridDraws(
      {"1212121", "2121212", "1212121", "2121212", "1111111", "1111111", "1111111", "1111111"}));
  f.makeArmies(roster({1, 2}), roster({1, 2}));
  auto one = f.me->getAllGroups();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 28u);
  EXPECT_EQ(one[0].front(), f.me->bingAt(1, 1));
  std::set<CBing*> seen;
  for (const auto& b : one[0]) seen.insert(b.get());
  EXPECT_EQ(seen.size(), 28u) << "each soldier once";
  auto singles = f.npc->getAllGroups();
  EXPECT_EQ(singles.size(), 28u);
  EXPECT_EQ(cells(f.npc->getBingInMaxGroup()), "1,1");
  EXPECT_EQ(cells(f.npc->_getGROUP_BTypeCount(1, 2)), "1,2");
  EXPECT_TRUE(f.npc->_getGROUP_BTypeCount(1, 5).empty());
}

TEST(Scopes, UnsoundArgumentsAndUnknownCodesSelectNothingAndAreLoggedOnce) {
  Field w;
  std::vector<std::string> warnings;
  logger::addMedium([&](const std::string& line) {
    if (line.rfind("WARN|", 0) == 0) warnings.push_back(line);
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cells(w.f.me->getBingByScope(MS.RANDOM_InCross, 2, 4, nullptr)), "none");
  }
  EXPECT_EQ(cells(w.f.me->getBingByScope("4_1", 1, 1, nullptr)), "none");
  logger::testing::clearMedia();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("10_2"), std::string::npos);
  EXPECT_NE(warnings[1].find("4_1"), std::string::npos);
}

TEST(Scopes, EveryCodeTheCatalogueUsesHasItsBuilderAndSelector) {
  EXPECT_NO_THROW(skill_engine::checkCatalogue());
  for (const auto& [name, code] : MS) EXPECT_TRUE(scopes::selectors().contains(code)) << name;
  for (const auto& [name, code] : game_config::MT)
    EXPECT_TRUE(skill_engine::builders().contains(code)) << name;
}

TEST(Scopes, TheArmysLineHelpersSortByTheirFactorAndAverageAsTheScopesDo) {
  Field w;
  auto a = w.army(false);
  // Row 2's life is lowered below row 1's: the rows come back in ascending order of their
  // floored average life, each row from column 1.
  for (const auto& b : a->allBings()) {
    if (b->nRow == 2) b->cdLife = 50 + b->nCol;
  }
  std::vector<std::string> rows, lives;
  for (const auto& line : a->_getSortedRows(&CArmy::_getAverageLife)) {
    rows.push_back(cells(line));
    lives.push_back(std::to_string(static_cast<int>(CArmy::_getAverageLife(line))));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{rowOf(2), rowOf(1), rowOf(3), rowOf(4)}));
  EXPECT_EQ(lives, (std::vector<std::string>{"54", "114", "134", "144"})) << "floored";
  auto cols =
      a->_getSortedCols([](const CArmy::BingList& l) { return -CArmy::_getAverageAttack(l); });
  ASSERT_EQ(cols.size(), 7u);
  EXPECT_EQ(cells(cols.front()), colOf(7)) << "the highest attack first under a negated factor";
  EXPECT_DOUBLE_EQ(CArmy::_getAverageAttack(cols.front()), 72.5) << "not rounded";
  auto one = a->bingAt(1, 1), two = a->bingAt(1, 2), three = a->bingAt(2, 1);
  EXPECT_EQ(cells(CArmy::_concatBingArray({one, two}, {three, one})), "2,1 1,1 1,2")
      << "the second list's newcomers first, then all of the first";
}
