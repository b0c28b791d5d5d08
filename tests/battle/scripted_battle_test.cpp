#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/army.h"
#include "battle/battle_snapshot.h"
#include "battle/demo.h"
#include "battle/jiang.h"
#include "battle/jiangTeach.h"
#include "battle/newbieShow.h"
#include "battle/scripted_battle.h"
#include "common/scene_tools.h"
#include "config/static_data.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "support/controller_fixtures.h"

using game_config::BT;
using scripted_battle::CScriptedBattle;

namespace {

// A scripted battle built in a fresh running scene, counting its callbacks.
struct ScriptedField {
  explicit ScriptedField(CScriptedBattle& b) : battle(b) {
    static_data::load();
    data_manager::gRuntimeConfig = data_manager::RuntimeConfig{};
  }
  ~ScriptedField() { battle.stop(); }
  bool init() {
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    return battle.init(
        scene, [this] { ++ready; }, [this](int n) { turns.push_back(n); }, [this] { ++finished; });
  }
  CBattle& c() { return battle.controller(); }

  engine::Headless app;
  CScriptedBattle& battle;
  engine::ScenePtr scene;
  int ready = 0, finished = 0;
  std::vector<int> turns;
};

std::vector<int> kinds(const CArmy& a) {
  std::vector<int> out;
  for (const auto& card : a._usingBings) out.push_back(card->oType);
  return out;
}

std::vector<int> slotTypes(const CArmy& a) {
  std::vector<int> out;
  for (int i = 1; i <= 4; ++i) {
    const auto& j = a.jiangs ? (*a.jiangs)[static_cast<std::size_t>(i)] : nullptr;
    out.push_back(j ? j->jdata->oType : 0);
  }
  return out;
}

// Rounds of cooldown left, 0 for a general that is not cooling.
int cooldown(const CJiang& j) {
  return j.state == game_config::JS.Colding ? j.shownCooldown() : 0;
}

std::vector<int> slotColds(const CArmy& a) {
  std::vector<int> out;
  for (int i = 1; i <= 4; ++i) out.push_back(cooldown(*(*a.jiangs)[static_cast<std::size_t>(i)]));
  return out;
}

}  // namespace

TEST(ScriptedBattle, ShowcaseIsBuiltFromItsRosters) {
  ScriptedField f(newbieShow::module());
  engine::Audio::instance().clearRecords();
  ASSERT_TRUE(f.init());
  auto me = f.c().getMyArmy();
  auto npc = f.c().getNPCArmy();
  EXPECT_EQ(me->cdMorale, 99);
  EXPECT_EQ(npc->cdMorale, 28);
  EXPECT_EQ(kinds(*me), (std::vector<int>{BT.QiBing, BT.FaShi, BT.BuBing, BT.GongBing}));
  EXPECT_EQ(kinds(*npc), (std::vector<int>{BT.QiBing, BT.FaShi, BT.BuBing, BT.YaoShi}));
  EXPECT_EQ(me->_usingBings[0]->getColor(), 5);
  EXPECT_EQ(npc->_usingBings[0]->getColor(), 4);
  EXPECT_EQ(slotTypes(*me), (std::vector<int>{233, 34, 232, 230}));
  EXPECT_EQ(slotTypes(*npc), (std::vector<int>{20, 170, 14, 103}));
  ASSERT_TRUE(me->yuanJiang && npc->yuanJiang);
  EXPECT_EQ(me->yuanJiang->jdata->oType, 199);
  EXPECT_EQ(npc->yuanJiang->jdata->oType, 67);
  EXPECT_FALSE(me->bingFa);
  // All start ready; the player's side cools one round longer than its InitCD says.
  EXPECT_EQ(slotColds(*me), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(cooldown(*me->yuanJiang), 2);
  EXPECT_EQ(slotColds(*npc), (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(cooldown(*npc->yuanJiang), 1);

  EXPECT_TRUE(f.c()._afButtons.empty()) << "no automatic-fighting buttons";
  EXPECT_FALSE(f.c()._can2TapChangeBack);
  EXPECT_FALSE(f.c()._canCheckMainJiang);
  EXPECT_EQ(controller_fixtures::picturePath(f.c()._spBackground), "Image/Chapter/bb_1.jpg");
  const auto& music = engine::Audio::instance().records();
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back().path, "Audio/Music/battle3.mp3");
  EXPECT_TRUE(music.back().loop);
}

TEST(ScriptedBattle, ShowcaseStartedAtLevelOneFightsByItselfAtItsSpeed) {
  ScriptedField f(demo::module());
  ASSERT_TRUE(f.init());
  f.app.runFor(0.2);
  EXPECT_EQ(f.ready, 1);
  f.battle.start(1);
  EXPECT_TRUE(f.c().isAutoFight());
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
  EXPECT_TRUE(data_manager::gRuntimeConfig.IsAutoFight) << "level 1 becomes the stored choice";
  EXPECT_DOUBLE_EQ(data_manager::gRuntimeConfig.AFTimeScale, 1);
}

// A lost showcase or lesson ends exactly as a won one.
TEST(ScriptedBattle, FinishComesOnceOnAWinAndOnALoss) {
  for (auto* b : {&newbieShow::module(), &jiangTeach::module()}) {
    for (bool win : {true, false}) {
      SCOPED_TRACE(win ? "won" : "lost");
      ScriptedField f(*b);
      ASSERT_TRUE(f.init());
      f.battle.start();
      (win ? f.c().getNPCArmy() : f.c().getMyArmy())->cdMorale = 0;
      f.c().refreshMorale();
      EXPECT_EQ(f.finished, 1);
      EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1);
    }
  }
}

// The rows are copied into fresh card records: what a battle writes on its cards never
// reaches the module's rosters.
TEST(ScriptedBattle, ABattleNeverWritesTheModulesRows) {
  ScriptedField f(demo::module());
  ASSERT_TRUE(f.init());
  auto me = f.c().getMyArmy();
  (*me->_usingBings[0]->userData)["level"] = 1;
  (*(*me->jiangs)[1]->jdata->userData)["InitEnabled"] = false;
  EXPECT_EQ(demo::module().myBingsData[0]["level"], 40);
  EXPECT_EQ(demo::module().myJiangsData[1]["InitEnabled"], true);
  ASSERT_TRUE(f.init());
  EXPECT_EQ((*f.c().getMyArmy()->_usingBings[0]->userData)["level"], 40);
}

TEST(ScriptedBattle, LessonFightsTheSetGeneralsAgainstTheSetMorale) {
  using scripted_battle::jiangRow;
  ScriptedField f(jiangTeach::module());
  jiangTeach::setJiangData({{1, jiangRow(18, 3, 1, 2, true)},
                            {2, jiangRow(1, 2, 0, 1, false)},
                            {3, jiangRow(6, 3, 0, 1, false)},
                            {4, jiangRow(12, 3, 0, 1, true)}});
  jiangTeach::setEnemyMorale(7);
  f.battle.turnOnNBMode({});
  data_manager::gRuntimeConfig.IsAutoFight = true;  // left by an earlier battle
  data_manager::gRuntimeConfig.AFTimeScale = 2;
  ASSERT_TRUE(f.init());
  auto me = f.c().getMyArmy();
  auto npc = f.c().getNPCArmy();
  EXPECT_EQ(me->cdMorale, 20);
  EXPECT_EQ(f.c()._lbNpcMorale->getString(), "7/7");
  EXPECT_EQ(kinds(*me), (std::vector<int>{BT.GongBing, BT.BuBing, BT.WuShi, BT.FaShi}));
  EXPECT_EQ(slotTypes(*me), (std::vector<int>{18, 1, 6, 12}));
  EXPECT_EQ(slotTypes(*npc), (std::vector<int>{0, 0, 0, 0})) << "no enemy generals";
  EXPECT_FALSE(npc->yuanJiang);
  EXPECT_FALSE(me->yuanJiang);
  EXPECT_TRUE(me->_nbMode) << "the tutorial mode of the lesson";
  f.battle.start();
  EXPECT_FALSE(f.c().isAutoFight()) << "a lesson is played by hand";
  EXPECT_DOUBLE_EQ(scene_tools::getTimeScale(), 1.5);
}

// The lesson's enemy has slots and no general: its snapshot's empty slot table, written as an
// empty list, reads back as the empty table it was.
TEST(ScriptedBattle, TheLessonsSnapshotSurvivesItsJsonText) {
  using scripted_battle::jiangRow;
  ScriptedField f(jiangTeach::module());
  jiangTeach::setJiangData({{1, jiangRow(18, 3, 1, 2, true)}, {2, jiangRow(1, 2, 0, 1, false)}});
  ASSERT_TRUE(f.init());
  f.battle.start();
  f.app.runFor(1);
  common_tools::Json before;
  f.c().saveTo(before);
  const std::string text = common_tools::JSON.encode(before);
  auto out = battle_snapshot::restoreFrom(common_tools::JSON.decode(text), *f.c().getMyArmy(),
                                          *f.c().getNPCArmy());
  ASSERT_TRUE(out.restored) << out.error;
  common_tools::Json after;
  f.c().saveTo(after);
  EXPECT_EQ(common_tools::JSON.encode(after), text);
}
