#include <gtest/gtest.h>

#ifdef SANGUO_DEV

#include "battle/battle.h"
#include "battle/battle1.h"
#include "battle/demo.h"
#include "battle/dev_entries.h"
#include "common/common_tools.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/director.h"
#include "support/controller_fixtures.h"

namespace {

// Runs the virtual clock event by event until the entry's battle is over (or the limit).
double runToTheEnd(engine::Headless& app, double limit = 3600) {
  const double begin = app.now();
  while (!dev_entries::isOver() && app.now() - begin < limit) {
    if (!app.advanceToNextEvent(limit)) break;
  }
  return app.now() - begin;
}

}  // namespace

// The showcase plays itself to its end on the real armies: the stand-in cut-scene sets the
// fight type and starts it at level 1, and the end opens the result screen as a win with 0.
TEST(DevEntries, ShowcaseRunsToItsEnd) {
  engine::Headless app;
  static_data::load();
  common_tools::randomSeed(7);
  controller_fixtures::ResultRecorder results;
  dev_entries::_DDemo();
  auto scene = engine::Director::instance().getRunningScenePtr();
  ASSERT_TRUE(scene);
  EXPECT_EQ(demo::module().controller()._rootCont, scene);
  runToTheEnd(app);
  ASSERT_TRUE(dev_entries::isOver());
  EXPECT_EQ(results.fightTypes, std::vector<int>{3});
  ASSERT_EQ(results.shown.size(), 1u);
  EXPECT_TRUE(results.shown[0].isWin);
  EXPECT_EQ(results.shown[0].ratio, 0);
  EXPECT_GT(demo::module().controller().getTurnCount(), 1);
  demo::module().stop();
}

// A made-up player against its city-defence mirror, on either facade, fought automatically.
TEST(DevEntries, CityDefenceBattleOfAMadeUpPlayerRunsToItsEnd) {
  for (bool useCBattle : {false, true}) {
    SCOPED_TRACE(useCBattle ? "battle1" : "battle");
    engine::Headless app;
    static_data::load();
    common_tools::randomSeed(11);
    data_manager::testing::resetLogin();
    controller_fixtures::ResultRecorder results;
    dev_entries::_DBattle(useCBattle, true, 2);
    CBattle& c = useCBattle ? battle1::controller() : battle::controller();
    ASSERT_TRUE(data_manager::gCurrentUser);
    ASSERT_TRUE(data_manager::gPvpUser);
    EXPECT_EQ(c._tbMaxRound, data_manager::gCurrentUser->getMorale());
    EXPECT_DOUBLE_EQ(c.getNPCArmy()->nBY, 805);
    EXPECT_TRUE(c.getMyArmy()->_nbMode);
    runToTheEnd(app);
    EXPECT_TRUE(dev_entries::isOver());
    EXPECT_EQ(results.shown.size(), 1u);
    c.release();
    c.turnOffTBMode();
    c.turnOffNBMode();
    data_manager::testing::resetLogin();
  }
}

#endif
