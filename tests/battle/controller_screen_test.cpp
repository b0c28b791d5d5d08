#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "battle/army.h"
#include "battle/controller.h"
#include "config/game_config.h"
#include "engine/director.h"
#include "support/battle_fixtures.h"
#include "support/controller_fixtures.h"
#include "support/screen_check.h"
#include "support/screen_pixels.h"

using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using controller_fixtures::ControllerField;
using controller_fixtures::rosterData;
using game_config::BT;
using screen_pixels::lit;

namespace {

// Checks the running scene as the tour checks a screen (support/screen_check.h) and writes it
// as <name>.png into $SANGUO_PICTURES when that is set.
void picture(engine::Headless& app, const std::string& name) {
  SCOPED_TRACE(name);
  if (auto* scene = engine::Director::instance().getRunningScene()) {
    EXPECT_EQ(screen_check::faults(*scene), std::vector<std::string>{});
  }
  const char* dir = std::getenv("SANGUO_PICTURES");
  if (!dir) return;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(app.screenshot((std::filesystem::path(dir) / (name + ".png")).string()));
}

}  // namespace

// A battle in progress on real armies: both grids, both general strips with their empty-slot
// frames, the morale bars with their labels after the enemy lost some, and the automatic
// fighting button. docs/battle-in-progress.png is this picture (SANGUO_PICTURES=docs).
TEST(BattleControllerScreen, BattleInProgressShowsGridsStripsAndMorale) {
  ControllerField f;
  f.battle->setSideFactory(nullptr);
  f.battle->setAutoFightLevel(2);
  auto mine = rosterData(20, {BT.GongBing, BT.BuBing, BT.QiBing, BT.FaShi});
  mine->helper = jiangCard(jiangLeading(BT.BuBing), 3, 2, 10);
  mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing), 2, 1, 5)},
                                       {2, jiangCard(jiangLeading(BT.QiBing), 4, 3, 20)},
                                       {4, jiangCard(jiangLeading(BT.FaShi), 5, 5, 40, true)}};
  auto theirs = rosterData(16, {BT.YaoShi, BT.WuShi, BT.BuBing, BT.FaShi});
  theirs->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.YaoShi), 3)},
                                         {2, jiangCard(jiangLeading(BT.WuShi), 4)}};
  f.myData = mine;
  f.enemyData = theirs;
  ASSERT_TRUE(f.init());
  f.run(0.2);
  f.battle->start();
  auto npc = f.battle->getNPCArmy();
  ASSERT_TRUE(npc);
  npc->cdMorale = 11;
  f.battle->refreshMorale();
  f.run(0.3);
  EXPECT_EQ(f.battle->_lbNpcMorale->getString(), "11/16");
  EXPECT_EQ(f.battle->_lbMyMorale->getString(), "20/20");

  SDL_Surface* s = f.app.renderFrame();
  ASSERT_NE(s, nullptr);
  picture(f.app, "battle-in-progress");
  for (const auto& label : {f.battle->_lbMyMorale, f.battle->_lbNpcMorale}) {
    EXPECT_GT(lit(s, label->getBoundingBox()), 10) << label->getString() << " is drawn";
  }
}
