#include "battle/fairy.h"

#include <gtest/gtest.h>

#include "engine/particle.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::roster;

namespace {

// The player's army (archers in a 2 x 2 block at rows 1-2, columns 1-2, and a 4-long row at
// row 4) and the computer's with singletons, each with an outline effect attached.
struct Outline {
  BattleField f;
  std::shared_ptr<CFairy> mine = CFairy::newInstance(), theirs = CFairy::newInstance();
  Outline() {
    auto me = gridDraws({"1123434", "1134343", "4343434", "2222343"});
    auto npc = gridDraws({"1234123", "2341234", "3412341", "4123412"});
    npc.insert(npc.end(), me.begin(), me.end());
    f.scriptRules(npc, 2);
    f.makeArmies(roster({1, 2, 3, 4}), roster({1, 2, 3, 4}));
    mine->addToArmy(f.me);
    theirs->addToArmy(f.npc);
  }
  // The path as corner labels of the grid ("r,c": lower-left corner of cell (r, c)).
  std::vector<std::string> corners(const CFairy::Path& p, const ArmyPtr& a) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      auto [x0, y0] = a->_getBingPositionByIndex(1, 1);
      int c = static_cast<int>(std::lround((p[i] - x0 + 38) / 80.0)) + 1;
      int r = static_cast<int>(std::lround((p[i + 1] - y0 + 38) / 90.0)) + 1;
      out.push_back(std::to_string(r) + "," + std::to_string(c));
    }
    return out;
  }
  std::size_t particles() const {
    std::size_t n = 0;
    for (const auto& c : f.lowerLayers->TopLayer->getChildren())
      n += std::dynamic_pointer_cast<engine::ParticleSystem>(c) != nullptr;
    return n;
  }
};

using Labels = std::vector<std::string>;

}  // namespace

TEST(Outline, PathsOfOneSoldierABlockAndAPinch) {
  Outline o;
  auto one = o.mine->_getMaxBingGroupPath({o.f.me->bingAt(3, 1)});
  ASSERT_EQ(one.size(), 10u) << "four corners and the start again";
  auto [x, y] = o.f.me->_getBingPositionByIndex(3, 1);
  EXPECT_EQ(one, (CFairy::Path{x - 38, y + 38, x - 38, y - 38, x + 38, y - 38, x + 38, y + 38,
                               x - 38, y + 38}));
  auto block = o.mine->_getMaxBingGroupPath(
      {o.f.me->bingAt(1, 1), o.f.me->bingAt(1, 2), o.f.me->bingAt(2, 1), o.f.me->bingAt(2, 2)});
  EXPECT_EQ(o.corners(block, o.f.me),
            (Labels{"3,1", "2,1", "1,1", "1,2", "1,3", "2,3", "3,3", "3,2", "3,1"}))
      << "the inner corner is dropped";
  EXPECT_EQ(o.corners(CFairy::_simplifyPath(block), o.f.me),
            (Labels{"3,1", "1,1", "1,3", "3,3", "3,1"}));
  auto pinch = o.mine->_getMaxBingGroupPath({o.f.me->bingAt(1, 1), o.f.me->bingAt(2, 2)});
  EXPECT_EQ(o.corners(pinch, o.f.me), (Labels{"3,2", "2,2", "2,3", "3,3", "3,2"}))
      << "around one of them only";
  // The upper army starts at its own front-left corner and walks the other way round.
  auto up = o.theirs->_getMaxBingGroupPath({o.f.npc->bingAt(2, 2)});
  EXPECT_EQ(o.corners(up, o.f.npc), (Labels{"2,3", "3,3", "3,2", "2,2", "2,3"}));
}

TEST(Outline, AnAttackingGroupShowsOnceAndOnlyFromFourSoldiers) {
  Outline o;
  CFairy::BingList three = {o.f.me->bingAt(2, 3), o.f.me->bingAt(1, 3), o.f.me->bingAt(2, 4)};
  o.mine->_onBingToAttack(three);
  EXPECT_EQ(o.particles(), 0u);
  CFairy::BingList row = {o.f.me->bingAt(4, 1), o.f.me->bingAt(4, 2), o.f.me->bingAt(4, 3),
                          o.f.me->bingAt(4, 4)};
  o.mine->_onBingToAttack(row);
  const auto shown = o.particles();
  EXPECT_EQ(shown, 4u) << "one per side of the simplified outline";
  CFairy::BingList sameCells = {row[3], row[2], row[1], row[0]};
  o.mine->_onBingToAttack(sameCells);
  EXPECT_EQ(o.particles(), shown) << "the same cells show no second effect";
  EXPECT_TRUE(CFairy::_isTheSame(&row, &sameCells));
  EXPECT_FALSE(CFairy::_isTheSame(&row, nullptr));
}

TEST(Outline, ShowsOfTheLargestGroupAndOfRefills) {
  Outline o;
  o.mine->_onRecruitFinish(false);
  EXPECT_EQ(o.particles(), 0u);
  o.mine->_onRecruitFinish(true);
  EXPECT_EQ(o.particles(), 8u) << "the 2 x 2 block and the row of four";
  o.f.run(3);
  EXPECT_EQ(o.particles(), 0u) << "every particle removes itself";
  for (const auto& b : o.f.me->allBings()) b->state = game_config::BS.Dead;
  o.mine->_actShowBingGroup_Explode();
  o.mine->_actShowBingGroup_Round();
  EXPECT_EQ(o.particles(), 0u) << "no group, nothing shown";
}
