// The battle launch, one row of its four-mode table at a time: the enemy and the fight type,
// the start animation and touch, the start request once "Start" has played, the battle scene
// with the controller's mode and power ratio, the closing movement and the order of the
// controller's start and SCENE_CHANGE; and each row's failure road.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/armature.h"
#include "engine/layer.h"

namespace {

using battle_launch::Mode;
using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kUid;
using campaign_fixture::startAnimation;
namespace MT = event::MessageType;
using FT = uFightResult::FTTable;

constexpr long long kOpponent = 99;

class LaunchTest : public CampaignTest {
 protected:
  struct Row {
    const char* name;
    Mode mode;
    double ratio;
    int fightType;
    bool touchOff;
    Json request;  // the start request's body
    int mt, smt;   // how the server is told to answer it
    bool roundLimited;
    std::optional<double> powerRatio;
    const char* closing;
    bool startBeforeScene;
    std::optional<int> recovery;  // the request a failure sends
  };
  static std::vector<Row> rows() {
    return {
        {"campaign", Mode::Campaign, 1, FT::pve, true, Json::array({23, kUid, 1, false}), 23, -1,
         false, 1.0, battle_launch::kNormalEnd, true, 30},
        {"city defence", Mode::CityDefence, 1, FT::blcx, true, Json::array({67, kUid, 1}), 67, 1,
         true, 1.0, battle_launch::kNormalEnd, false, std::nullopt},
        {"points", Mode::Points, 1, FT::pvp, false, Json::array({44, kUid, kOpponent, 1}), 44, -1,
         false, 1.0, battle_launch::kNormalEnd, true, 31},
        {"points at full power", Mode::Points, 1.5, FT::pvp, false,
         Json::array({44, kUid, kOpponent, 3}), 44, -1, false, 1.5, battle_launch::kStrongEnd, true,
         31},
        {"ranking", Mode::Ranking, 1, FT::paiming, false, Json::array({2001, kUid, 3, kOpponent}),
         2001, 3, false, std::nullopt, battle_launch::kNormalEnd, true, 31},
    };
  }

  battle_launch::Launch launchOf(const Row& r) {
    battle_launch::Launch l;
    l.mode = r.mode;
    if (r.mode == Mode::Campaign) l.stage = chapter_config::getNormalBarrierByID(1);
    if (r.mode == Mode::Points || r.mode == Mode::Ranking) {
      auto opponent = blcx_data::generateAnEnemy(getCurrentUserData());
      opponent->id = kOpponent;
      opponent->userData = {{"id", kOpponent}, {"name", "袁绍"}};
      l.opponent = opponent;
    }
    l.writs = r.ratio > 1 ? 3 : 1;
    l.powerRatio = r.ratio;
    l.onStarted = [this] { journal.push_back("started"); };
    l.onFailed = [this](int s) { journal.push_back("failed " + std::to_string(s)); };
    l.beforeInit = [this] { journal.push_back("beforeInit"); };
    return l;
  }

  void answer(const Row& r, Json reply) {
    if (r.smt >= 0) {
      script(r.mt, r.smt, std::move(reply));
    } else {
      script(r.mt, std::move(reply));
    }
  }

  void SetUp() override {
    CampaignTest::SetUp();
    gUIEventMgr().addListener(
        MT::SCENE_CHANGE, common::ListenerId(this, "launch"), [this](const common::EventArgs& a) {
          journal.push_back(a.getOr<std::string>(0, "") +
                            (battle::controller()._isAutoFight ? " started" : " waiting"));
        });
  }

  // A case of the table on a fresh hall; the hall's scene.
  engine::ScenePtr startCase() {
    forgetScripts();
    journal.clear();
    battle_launch::testing::reset();
    enterAs(10, 20);
    return engine::Director::instance().getRunningScenePtr();
  }

  std::vector<std::string> journal;
};

TEST_F(LaunchTest, EachModeStartsItsBattleInItsOwnWay) {
  for (const auto& r : rows()) {
    SCOPED_TRACE(r.name);
    auto hallScene = startCase();
    answer(r, Json::object());
    server->clearFrames();

    ASSERT_TRUE(battle_launch::launch(launchOf(r)));
    EXPECT_FALSE(battle_launch::launch(launchOf(r))) << "a second launch while one runs";
    EXPECT_EQ(uFightResult::getFightType(), r.fightType);
    if (r.mode == Mode::Campaign) {
      EXPECT_TRUE(data_manager::gCurrentBarrier);
      EXPECT_FALSE(data_manager::gPvpUser);
    } else {
      EXPECT_FALSE(data_manager::gCurrentBarrier);
      EXPECT_TRUE(data_manager::gPvpUser);
    }
    EXPECT_EQ(battle::controller()._isTBMode, r.mode == Mode::CityDefence);
    if (r.mode == Mode::CityDefence) {
      EXPECT_EQ(battle::controller()._tbMaxRound, getCurrentUserData()->getMorale());
    }
    EXPECT_EQ(hall::testing::touchEnabled(), !r.touchOff);
    auto anim = startAnimation(hallScene);
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->getLocalZOrder(), battle_launch::kAnimZ);

    // The request goes only once "Start" has played.
    app.advance(0.02);
    EXPECT_EQ(anim->getCurrentMovementID(), battle_launch::kStart);
    const std::optional<int> sub = r.smt >= 0 ? std::optional<int>(r.smt) : std::nullopt;
    run(0.9);
    EXPECT_TRUE(framesOf(r.mt, sub).empty());
    run(0.2);
    EXPECT_EQ(framesOf(r.mt, sub), std::vector<Json>{r.request});

    // The battle scene with the animation moved into its holder at z 2.
    auto scene = engine::Director::instance().getRunningScenePtr();
    ASSERT_NE(scene, hallScene);
    ASSERT_TRUE(anim->getParent());
    EXPECT_EQ(anim->getParent()->getLocalZOrder(), battle_launch::kHolderZ);
    EXPECT_EQ(anim->getParent()->getParent(), scene.get());
    EXPECT_EQ(battle::controller()._isTBMode, r.mode == Mode::CityDefence);
    EXPECT_EQ(battle::controller()._GPAR, r.powerRatio);
    EXPECT_TRUE(hall::testing::touchEnabled());

    run(0.3);
    EXPECT_EQ(anim->getCurrentMovementID(), r.closing);
    run(1.3);
    const std::string scene_ = std::string(msgTS::SceneID.battle);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"started", "beforeInit",
                                        scene_ + (r.startBeforeScene ? " started" : " waiting")}));
    EXPECT_TRUE(battle::controller()._isAutoFight);
    EXPECT_FALSE(battle_launch::isLaunching());
    battle::release();
    battle::turnOffTBMode();
  }
}

TEST_F(LaunchTest, AFailedStartShowsItsStatusRecoversAndStaysWhereItWas) {
  for (const auto& r : rows()) {
    SCOPED_TRACE(r.name);
    auto hallScene = startCase();
    // A refusal is answered the same after the login again that the replay makes.
    for (int i = 0; i < 2; ++i) answer(r, {{"s", 5}});
    replies[78] = {{"b", {{"id", kUid}}}};
    server->clearFrames();
    ASSERT_TRUE(battle_launch::launch(launchOf(r)));
    run(1.1);
    run(0.5);
    EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hallScene);
    EXPECT_FALSE(startAnimation(hallScene));
    EXPECT_EQ(toastText(), game_tools::statusText(5));
    EXPECT_EQ(journal, std::vector<std::string>{"failed 5"});
    EXPECT_EQ(framesOf(30).size(), r.recovery == 30 ? 1u : 0u);
    EXPECT_EQ(framesOf(31).size(), r.recovery == 31 ? 1u : 0u);
    // Sent once more after a login again, but the ranking's start.
    const std::optional<int> sub = r.smt >= 0 ? std::optional<int>(r.smt) : std::nullopt;
    EXPECT_EQ(framesOf(r.mt, sub).size(), r.mode == Mode::Ranking ? 1u : 2u);
    EXPECT_TRUE(hall::testing::touchEnabled());
    EXPECT_FALSE(battle_launch::isLaunching());
  }
}

TEST_F(LaunchTest, ALaunchNeedsItsEnemy) {
  enterAs(10, 20);
  battle_launch::Launch campaign;
  campaign.mode = Mode::Campaign;
  EXPECT_FALSE(battle_launch::launch(campaign));
  battle_launch::Launch ranking;
  ranking.mode = Mode::Ranking;
  EXPECT_FALSE(battle_launch::launch(ranking));
  EXPECT_FALSE(battle_launch::isLaunching());
}

}  // namespace
