#include <gtest/gtest.h>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using battle_fixtures::testApp;

namespace {

// One seeded set-up: both grids drawn, three attacks of the player's front row into the
// same column (the first kills, the next two hit the soldier behind, which strikes back),
// then both armies refill. Gives the battle log.
std::vector<std::string> playOnce(std::uint64_t cosmeticSeed) {
  BattleField f;
  f.ctx = battle_context::CBattleContext::create(99);
  f.ctx->setCosmetic(std::make_unique<battle_random::CSeededStream>(cosmeticSeed));
  f.ctx->log().setSink(f.log.sink());
  auto mine = roster({game_config::BT.GongBing, game_config::BT.FaShi});
  mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(game_config::BT.GongBing))},
                                       {2, jiangCard(jiangLeading(game_config::BT.FaShi))}};
  f.makeArmies(mine, roster({game_config::BT.BuBing, game_config::BT.QiBing}, 5));
  auto target = f.npc->bingAt(1, 4);
  target->cdLife = 1;
  f.npc->bingAt(2, 4)->attachJApp(testApp([](skill_app::Handlers& h) {
    h.isStrikeBack = [](skill_app::CSkillApp&, CBing&) { return true; };
  }));
  f.me->_clearBingsFalseAttackCache();
  f.npc->_clearBingsFalseAttackCache();
  for (int r = 4; r >= 2; --r) f.me->bingAt(r, 4)->attack(f.npc);
  f.run(3);
  auto both = CBomb::newInstance();
  both->setBoomCount(2);
  f.npc->_recruit(both);
  f.me->_recruit(both);
  f.run(3);
  return f.log.lines;
}

}  // namespace

TEST(BattleLogReplay, TwoRunsOfOneSeededSetUpWriteTheSameLogWhateverTheCosmetics) {
  auto first = playOnce(1);
  auto second = playOnce(1);
  auto otherLooks = playOnce(2);
  ASSERT_GT(first.size(), 70u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, otherLooks) << "a display draw never moves a rule draw";
  auto has = [&](const std::string& prefix) {
    return std::any_of(first.begin(), first.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  for (const char* step :
       {"draw 1..2 = ", "attack d4,4 -> u1,4", "predict ", "damage u1,4 ", "death u1,4",
        "morale u 4", "strikeback u2,4 -> d3,4", "ascend d4,4", "point d4,4 -> d#1",
        "points d#1 +1 = 1", "refill u moved 2 new 2", "refill d moved 1 new 3"}) {
    EXPECT_TRUE(has(step)) << step;
  }
}
