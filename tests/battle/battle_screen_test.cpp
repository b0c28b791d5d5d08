#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "engine/label.h"
#include "support/battle_fixtures.h"
#include "support/screen_check.h"
#include "support/screen_pixels.h"

using battle_fixtures::BattleField;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using battle_fixtures::testApp;
using game_config::BT;
using screen_pixels::lit;

// The field in the middle of an attack: both grids, the strips, life bars, state marks and the
// floating words of a miss, a strike back and a hit. Set SANGUO_BATTLE_SCREEN to a PNG path to
// look at it.
TEST(BattleScreen, FloatingWordsAndNumbersAreDrawnOverTheField) {
  BattleField f;
  f.scriptRules({}, 42);
  auto mine = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.FaShi});
  mine->helper = jiangCard(jiangLeading(BT.BuBing), 3, 2, 10);
  mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing), 2, 1, 5)},
                                       {2, jiangCard(jiangLeading(BT.QiBing), 4, 3, 20)},
                                       {4, jiangCard(jiangLeading(BT.FaShi), 5, 5, 40, true)}};
  auto theirs = roster({BT.YaoShi, BT.WuShi, BT.BuBing, BT.FaShi});
  theirs->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.YaoShi))}};
  f.makeArmies(mine, theirs);
  auto striker = f.npc->bingAt(1, 3);
  striker->attachJApp(testApp(
      [](skill_app::Handlers& h) {
        h.isStrikeBack = [](skill_app::CSkillApp&, CBing&) { return true; };
      },
      "ZFanJi"));
  auto misser = f.me->bingAt(4, 5);
  misser->attachJApp(testApp(
      [](skill_app::Handlers& h) {
        h.isLoseFocus = [](skill_app::CSkillApp&, CBing&) { return true; };
      },
      "JJianGong"));
  f.me->bingAt(4, 3)->attack(f.npc);
  misser->attack(f.npc);
  f.run(0.75);  // the hits have landed; the words are half way
  std::vector<std::shared_ptr<engine::Label>> words;
  for (const auto& child : f.lowerLayers->JiangContainer->getChildren()) {
    if (auto l = std::dynamic_pointer_cast<engine::Label>(child)) words.push_back(l);
  }
  ASSERT_GE(words.size(), 3u);
  SDL_Surface* s = f.app.renderFrame();
  ASSERT_NE(s, nullptr);
  // Half way up, the words of one soldier pass over one another; none leaves the screen.
  EXPECT_EQ(screen_check::placementFaults(*f.scene), std::vector<std::string>{});
  if (const char* out = std::getenv("SANGUO_BATTLE_SCREEN")) {
    EXPECT_TRUE(f.app.screenshot(out));
  }
  for (const auto& w : words) {
    auto box = w->getBoundingBox();
    EXPECT_GT(lit(s, box), 10) << w->getString() << " is drawn";
  }
}

// A general's use half way through its opening: the back animation, the big portrait and the
// skill's name over the field. Set SANGUO_BATTLE_SKILL_SCREEN to a PNG path to look at it.
TEST(BattleScreen, TheOpeningOfAUseStandsOverTheField) {
  BattleField f;
  f.scriptRules({}, 43);
  auto mine = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.FaShi});
  mine->jiangs = army_data::JiangSlots{{2, jiangCard(jiangLeading(BT.QiBing), 5, 5, 40, true)}};
  f.makeArmies(mine, roster({BT.YaoShi, BT.WuShi, BT.BuBing, BT.FaShi}));
  auto j = (*f.me->jiangs)[2];
  auto top = f.lowerLayers->TopLayer->getChildrenCount();
  ASSERT_TRUE(j->onUsing(CBomb::newInstance()));
  f.run(0.6);
  SDL_Surface* s = f.app.renderFrame();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(screen_check::faults(*f.scene), std::vector<std::string>{});
  if (const char* out = std::getenv("SANGUO_BATTLE_SKILL_SCREEN")) {
    EXPECT_TRUE(f.app.screenshot(out));
  }
  ASSERT_EQ(f.lowerLayers->TopLayer->getChildrenCount(), top + 3);
  // The portrait has arrived at the player's anchor and is drawn there.
  auto portrait = f.lowerLayers->TopLayer->getChildren()[top + 1];
  EXPECT_NEAR(portrait->getPositionY(), 400, 1e-3);
  EXPECT_GT(lit(s, portrait->getBoundingBox()), 100);
}
