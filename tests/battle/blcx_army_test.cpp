/*
 * Plays the march mode, where an enemy block of 12 rows by 8 columns fills from the back and
 * advances on the player one refill at a time. March wires both special blocks into a battle
 * field, and its refill helper forces the recruit flag, starts a refill and runs time until it has
 * settled. The tests then read the columns as strings of occupied rows. Refills depend on what
 * earlier ones left behind, so their order within a test matters.
 */
#include "battle/blcx_army.h"

#include <gtest/gtest.h>

#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::roster;
using game_config::BS;

namespace {

// The two march blocks; the player's morale (the round limit) is 5.
struct March {
  BattleField f;
  std::shared_ptr<CBLCXArmyNpc> npc = CBLCXArmyNpc::newInstance();
  std::shared_ptr<CBLCXArmyUser> me = CBLCXArmyUser::newInstance();

  March() {
    f.scriptRules({}, 4);
    // The ready-made blocks are handed in so that the field fills and links these objects; they
    // must exist before this call.
    f.makeArmies(roster({1, 2, 3, 4}, 5), roster({1, 2, 3, 4}), me, npc);
  }
  // One march refill, run to its end; gives whether its latch was counted.
  bool refill(bool needed = true) {
    // The flag is set on each call because a completed refill clears it; passing false tests the
    // skipped path.
    npc->_needRecruit = needed;
    bool done = false;
    auto bomb = CBomb::newInstance();
    bomb->setBigBang([&] { done = true; });
    npc->_recruit(bomb);
    // Half a second leaves ample room for the 0.1 s march.
    f.run(0.5);
    return done;
  }
  // The rows of a column holding a living soldier, front first ("11 12").
  std::string column(int c) const {
    std::string out;
    for (int r = 1; r <= 12; ++r) {
      auto b = npc->bingAt(r, c);
      if (b && b->state == BS.Alive) out += (out.empty() ? "" : " ") + std::to_string(r);
    }
    return out;
  }
};

}  // namespace

// Rows and columns count from 1, so the factor is one less than the index: enemy cell (3, 2) is at
// x 115 + 70 = 185 and y 430 + 60 * 2 = 550. Enemy rows rise with their number, which puts row 1
// at the front.
TEST(March, BlocksAndTheirGeometry) {
  March m;
  EXPECT_TRUE(m.npc->allBings().empty()) << "the enemy block starts empty";
  EXPECT_EQ(m.me->allBings().size(), 24u);
  auto [x, y] = m.npc->_getBingPositionByIndex(3, 2);
  EXPECT_DOUBLE_EQ(x, 115 + 70);
  EXPECT_DOUBLE_EQ(y, 770 - 340 + 60 * 2);
  auto [ux, uy] = m.me->_getBingPositionByIndex(3, 8);
  EXPECT_DOUBLE_EQ(ux, 115 + 70 * 7);
  EXPECT_DOUBLE_EQ(uy, 345);
}

TEST(March, TheBlockMarchesClosesGapsAndKeepsItsLength) {
  March m;
  ASSERT_TRUE(m.refill());
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(m.column(c), "12") << c;
  EXPECT_DOUBLE_EQ(m.npc->bingAt(12, 1)->getPositionY(), 430 + 60 * 11) << "arrived in 0.1 s";
  ASSERT_TRUE(m.refill());
  EXPECT_EQ(m.column(1), "11 12") << "all survived: one row on, one more at the back";
  m.refill();
  EXPECT_EQ(m.column(1), "10 11 12");
  // Column 1 loses its front soldier, column 2 one behind the front.
  m.npc->bingAt(10, 1)->state = BS.Dead;
  m.npc->bingAt(11, 2)->state = BS.Dead;
  ASSERT_TRUE(m.refill());
  EXPECT_EQ(m.column(1), "10 11 12") << "the rest step forward, a new one at the back";
  EXPECT_EQ(m.column(2), "10 11 12") << "the gap closes and the column does not advance";
  EXPECT_EQ(m.column(3), "9 10 11 12");
  EXPECT_EQ(m.f.link->count("iAmWin"), 0u);
}

TEST(March, ARefillIsSkippedUntilThePlayersNextAttack) {
  March m;
  int morale = 0;
  m.npc->shiQiDownCallback = [&] { ++morale; };
  EXPECT_TRUE(m.refill(false)) << "the latch still counts";
  EXPECT_TRUE(m.npc->allBings().empty());
  EXPECT_EQ(morale, 0) << "no morale callback for a skipped refill";
  m.refill();
  EXPECT_EQ(morale, 1);
  EXPECT_FALSE(m.npc->_needRecruit);
  m.me->attackFinishCallback = [] {};
  m.me->_selectedBings = {m.me->bingAt(3, 1)};
  m.me->_bingAttack();
  m.f.run(10);
  EXPECT_EQ(m.column(1).empty(), false);
  // Two refills of one soldier for each of the 8 columns make 16; a second refill after the attack
  // would give 24.
  EXPECT_EQ(m.npc->allBings().size(), 16u) << "the player's attack made the block refill once";
}

// The win needs a refill that can neither add nor move anyone. At turn 5 the limit stops new
// soldiers and an empty block has none to move; at turn 4 it still recruits. A full block has no
// free cell, so it gives the win even at turn 0.
TEST(March, NothingLeftToAddOrMoveGivesThePlayerTheWin) {
  struct Case {
    std::string what;
    int turn;
    bool fill;  // a full block of 96
    std::size_t win;
  } cases[] = {
      {"empty block at the round limit", 5, false, 1},
      {"empty block before it", 4, false, 0},
      {"full block before the limit", 0, true, 1},
  };
  for (const auto& c : cases) {
    March m;
    if (c.fill) {
      // Each refill adds a row of 8, so twelve make 96.
      for (int i = 0; i < 12; ++i) m.refill();
      ASSERT_EQ(m.npc->allBings().size(), 96u);
    }
    // Set after the filling, so the case's turn applies only to the refill under test.
    m.f.link->turnCount = c.turn;
    m.refill();
    EXPECT_EQ(m.f.link->count("iAmWin"), c.win) << c.what;
    if (!c.fill) {
      EXPECT_EQ(m.npc->allBings().empty(), c.turn >= 5) << c.what;
    }
  }
}

TEST(March, TheBlockAttacksWithItsFrontRowOnly) {
  March m;
  int finished = 0;
  m.npc->attackFinishCallback = [&] { ++finished; };
  m.refill();
  m.npc->autoAttack();
  m.f.run(3);
  EXPECT_EQ(finished, 1) << "nobody in row 1: the attack ends at once, the refills follow";
  EXPECT_EQ(m.me->allBings().size(), 24u);
  // One refill came before, so eleven more bring the first soldiers from row 12 to row 1.
  for (int i = 0; i < 11; ++i) m.refill();
  // The trailing space tells row 1 from rows 10, 11 and 12.
  ASSERT_EQ(m.column(1).substr(0, 2), "1 ");
  std::vector<double> lives;
  for (const auto& b : m.me->allBings()) lives.push_back(b->cdLife);
  m.npc->autoAttack();
  m.f.run(10);
  EXPECT_EQ(finished, 2);
  int hit = 0;
  // Counts a soldier once if it lost life or is no longer Alive, each true adding 1.
  for (const auto& b : m.me->allBings()) hit += b->cdLife < b->rdLife || b->state != BS.Alive;
  EXPECT_GT(hit, 0);
  EXPECT_LE(hit, 8 + 8) << "at most one soldier per column and its spread";
}

TEST(March, TheSwitchChoosesTheBlocksForTheRoundBoundedMode) {
  // The switch is global, so its value is kept and put back at the end for the tests that follow.
  auto saved = game_config::EESwitches.BLCXMarchMode;
  game_config::EESwitches.BLCXMarchMode = false;
  // The cast gives null for any other class, which is how the ordinary enemy is told from the
  // march block.
  EXPECT_FALSE(std::dynamic_pointer_cast<CBLCXArmyNpc>(blcx_army::newRoundBoundedEnemy()));
  game_config::EESwitches.BLCXMarchMode = true;
  EXPECT_TRUE(std::dynamic_pointer_cast<CBLCXArmyNpc>(blcx_army::newRoundBoundedEnemy()));
  EXPECT_TRUE(std::dynamic_pointer_cast<CBLCXArmyUser>(blcx_army::newRoundBoundedPlayer()));
  game_config::EESwitches.BLCXMarchMode = saved;
}
