#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "battle/army.h"
#include "battle/battle.h"
#include "battle/battle_services.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/chapter_config.h"
#include "config/exp_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "config/vip_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/director.h"
#include "support/controller_fixtures.h"

using controller_fixtures::ResultRecorder;
using res_config::RES;

namespace {

// The facade on the virtual clock with a made-up player as the current one.
class FacadeField {
 public:
  FacadeField() {
    static_data::load();
    data_manager::testing::resetLogin();
    data_manager::DFetchUserData(1, [this](int, data_manager::UserPtr u) { user = u; });
    data_manager::gCurrentUser = user;
  }
  ~FacadeField() {
    battle::release();
    battle::turnOffTBMode();
    battle::turnOffNBMode();
    data_manager::testing::resetLogin();
  }
  void setPlayer(int level, int vip) {
    user->userData["exp"] = exp_config::getLevelThreshold(level);
    user->userData["deposit"] = vip > 0 ? *vip_config::getRangeForVIPLevel(vip) : 0;
    user->clearCache();
  }
  void fightStage(int id, bool elite = false) {
    data_manager::setCurrentBarrier(elite ? chapter_config::getJingYingBarrierByID(id)
                                          : chapter_config::getNormalBarrierByID(id));
  }
  void fightOpponent() { data_manager::setPvpUser(battle_services::generateAnEnemy(user)); }
  bool init() {
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    return battle::init(scene, [this] { ++ready; });
  }
  CBattle& c() { return battle::controller(); }

  engine::Headless app;
  ResultRecorder results;
  data_manager::UserPtr user;
  engine::ScenePtr scene;
  int ready = 0;
};

}  // namespace

// A stage battle against a PvP one: background, bar, swap and the main-general rule.
TEST(BattleFacade, StageAndOpponentBattlesTakeTheirOwnInputs) {
  struct Case {
    const char* name;
    std::function<void(FacadeField&)> enemy;
    bool stage, swap;
    std::string bar;
  };
  const Case cases[] = {
      {"campaign stage", [](FacadeField& f) { f.fightStage(1); }, true, false,
       RES["BattleMoraleFT"]},
      {"elite stage", [](FacadeField& f) { f.fightStage(1, true); }, true, false,
       RES["BattleMoraleFTJingYing"]},
      {"opponent", [](FacadeField& f) { f.fightOpponent(); }, false, true, RES["BattleMoraleFT"]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FacadeField f;
    c.enemy(f);
    ASSERT_TRUE(f.init());
    auto& b = f.c();
    EXPECT_EQ(b._canCheckMainJiang, c.stage);
    EXPECT_EQ(b._can2TapChangeBack, c.swap);
    EXPECT_EQ(b._enemyMoraleBarFile, c.bar);
    EXPECT_FALSE(b._backgroundMusic);
    EXPECT_FALSE(b._onTurnFinish);
    if (c.stage) {
      auto stage = data_manager::gCurrentBarrier;
      EXPECT_EQ(controller_fixtures::picturePath(b._spBackground),
                stage->getBattleBackFile().first);
      EXPECT_EQ(b.getNPCArmy()->cdMorale, stage->getMorale());
    } else {
      const int chapter = std::stoi(controller_fixtures::picturePath(b._spBackground)
                                        .substr(std::string("Image/Chapter/bb_").size()));
      EXPECT_GE(chapter, 1);
      EXPECT_LE(chapter, f.user->getMaxChapter());
      EXPECT_TRUE(b._armBackground);
    }
    EXPECT_EQ(b.getMyArmy()->cdMorale, f.user->getMorale());
  }
}

TEST(BattleFacade, NothingOfTheLastBattlesChoiceCarriesOver) {
  FacadeField f;
  f.fightStage(3, true);
  ASSERT_TRUE(f.init());
  f.fightOpponent();
  ASSERT_TRUE(f.init());
  EXPECT_FALSE(f.c()._canCheckMainJiang);
  EXPECT_TRUE(f.c()._can2TapChangeBack);
  EXPECT_EQ(f.c()._enemyMoraleBarFile, RES["BattleMoraleFT"]);
}

// The auto-fight level: the VIP privilege from player level 5, never in the tutorial.
TEST(BattleFacade, AutoFightLevelComesFromTheVipLevelFromPlayerLevelFive) {
  struct Case {
    int level, vip;
    bool tutorial;
    std::optional<int> afLevel;
  };
  for (const auto& c : {Case{4, 6, false, std::nullopt}, Case{5, 0, false, 0}, Case{5, 2, false, 1},
                        Case{5, 3, false, 2}, Case{30, 6, false, 3}, Case{30, 10, false, 3},
                        Case{30, 6, true, std::nullopt}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", VIP " + std::to_string(c.vip));
    FacadeField f;
    f.setPlayer(c.level, c.vip);
    if (c.tutorial) battle::turnOnNBMode({"提示"});
    f.fightOpponent();
    ASSERT_TRUE(f.init());
    EXPECT_EQ(f.c()._afLevel, c.afLevel);
    EXPECT_EQ(f.c()._afButtons.size(), c.afLevel ? static_cast<std::size_t>(*c.afLevel + 1) : 0);
  }
}

TEST(BattleFacade, LevelFourAlwaysStartsInManualPlayAndTurnsTheStoredChoiceOff) {
  FacadeField f;
  f.setPlayer(4, 6);
  data_manager::gRuntimeConfig.IsAutoFight = true;
  data_manager::gRuntimeConfig.AFTimeScale = 3;
  f.fightOpponent();
  ASSERT_TRUE(f.init());
  battle::start();
  EXPECT_FALSE(f.c().isAutoFight());
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  EXPECT_FALSE(data_manager::gRuntimeConfig.IsAutoFight);
}

TEST(BattleFacade, RoundBoundedSwitchMovesTheEnemyGridAndBack) {
  FacadeField f;
  battle::turnOnTBMode(battle_services::getMaxRound());
  EXPECT_DOUBLE_EQ(game_config::BF.TopBingY, 805);
  EXPECT_EQ(f.c()._tbMaxRound, f.user->getMorale()) << "the city-defence limit";
  f.fightOpponent();
  ASSERT_TRUE(f.init());
  EXPECT_DOUBLE_EQ(battle::getNPCArmy()->nBY, 805);
  battle::iAmWin();
  EXPECT_FALSE(f.c()._isTBMode) << "the end clears the flag";
  EXPECT_DOUBLE_EQ(game_config::BF.TopBingY, 805) << "the grid stays until the switch is off";
  battle::turnOffTBMode();  // as the result screen does
  EXPECT_DOUBLE_EQ(game_config::BF.TopBingY, 770);
  ASSERT_TRUE(f.init());
  EXPECT_DOUBLE_EQ(battle::getNPCArmy()->nBY, 770);
}

// The outcome goes to the result screen with the winner's remaining morale in percent.
TEST(BattleFacade, OutcomeHooksReportTheWinnersRemainingMorale) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    FacadeField f;
    f.fightOpponent();
    ASSERT_TRUE(f.init());
    battle::start();
    auto me = battle::getMyArmy();
    auto npc = battle::getNPCArmy();
    const int myTotal = me->data->getMorale(), npcTotal = npc->data->getMorale();
    me->cdMorale = win ? myTotal * 3 / 4 : 0;
    npc->cdMorale = win ? 0 : npcTotal / 2;
    battle::refreshMorale();
    ASSERT_EQ(f.results.shown.size(), 1u);
    EXPECT_EQ(f.results.shown[0].isWin, win);
    EXPECT_EQ(f.results.shown[0].ratio,
              win ? (myTotal * 3 / 4) * 100 / myTotal : (npcTotal / 2) * 100 / npcTotal);
    EXPECT_EQ(battle::getTurnCount(), 1) << "the counters still answer";
  }
}

TEST(BattleFacade, SnapshotRightAfterInitHasThePlayersTurnAndNoPeace) {
  FacadeField f;
  f.fightOpponent();
  ASSERT_TRUE(f.init());
  common_tools::Json snap = common_tools::Json::object();
  battle::saveTo(snap);
  EXPECT_EQ(snap["_gIsMyTurn"], true);
  EXPECT_EQ(snap["_gIsPeaceful"], false);
  EXPECT_TRUE(snap.contains("myInfo"));
  EXPECT_TRUE(snap.contains("npcInfo"));
}

// The power ratio applies to the next battle only: its end clears it.
TEST(BattleFacade, PowerRatioIsClearedByTheEndOfABattle) {
  FacadeField f;
  f.fightOpponent();
  battle::setGlobalPowerAdjustmentRatio(1.5);
  ASSERT_TRUE(f.init());
  EXPECT_EQ(battle::getMyArmy()->_gpar, 1.5);
  battle::iAmWin();
  EXPECT_FALSE(f.c()._GPAR);
  ASSERT_TRUE(f.init());  // a ranking battle sets none
  EXPECT_FALSE(battle::getMyArmy()->_gpar);
}

TEST(BattleFacade, WithNeitherStageNorOpponentInitFailsAndBuildsNothing) {
  FacadeField f;
  controller_fixtures::LogLines log;
  EXPECT_FALSE(f.init());
  EXPECT_TRUE(log.has("_enemyData can't be nil!"));
  EXPECT_EQ(f.scene->getChildrenCount(), 0u);
  f.app.runFor(1);
  EXPECT_EQ(f.ready, 0);
}

// Leaving the session in the middle of a battle leaves the battle: no screen after it runs
// fast, and no outcome is reported for it.
TEST(BattleFacade, LogoutOrReloginInTheMiddleOfABattleSetsTheSpeedBackToOne) {
  for (bool relogin : {false, true}) {
    SCOPED_TRACE(relogin ? "re-login" : "logout");
    FacadeField f;
    f.setPlayer(30, 6);
    f.fightOpponent();
    ASSERT_TRUE(f.init());
    f.c().start(3);
    ASSERT_DOUBLE_EQ(scene_tools::getTimeScale(), 2.5);
    if (relogin) {
      data_manager::eventBus().dispatchEvent(data_manager::DE.ReLogin);
    } else {
      gUIEventMgr().dispatchEvent(event::MessageType::LOGOUT);
    }
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
    EXPECT_TRUE(f.c()._isPeaceful);
    f.app.runFor(5);
    EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
    EXPECT_TRUE(f.results.shown.empty());
  }
}
