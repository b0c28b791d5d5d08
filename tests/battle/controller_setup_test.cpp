#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/army.h"
#include "battle/blcx_army.h"
#include "battle/controller.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/audio.h"
#include "engine/progress_timer.h"
#include "support/battle_fixtures.h"
#include "support/controller_fixtures.h"

using controller_fixtures::ControllerField;
using controller_fixtures::LogLines;
using controller_fixtures::picturePath;
using controller_fixtures::rosterData;
using game_config::BT;
using res_config::RES;

namespace {

std::vector<engine::Vec2> positions(const std::vector<std::shared_ptr<engine::Sprite>>& list) {
  std::vector<engine::Vec2> out;
  for (const auto& s : list) out.push_back(s->getPosition());
  return out;
}

}  // namespace

// The scene in drawing order, bottom to top, and the generals' layer inside it.
TEST(BattleScene, LayersStandInTheirDrawingOrder) {
  ControllerField f;
  f.battle->setAutoFightLevel(1);
  ASSERT_TRUE(f.init());
  auto& b = *f.battle;
  const auto& mine = *b._myLayers;
  const auto& theirs = *b._npcLayers;
  const std::vector<engine::NodePtr> expected{b._lyBottom,
                                              b._armBackground,
                                              b._spHuiHeTip,
                                              b._spRedBack,
                                              b._afMenu,
                                              mine.BottomLayer,
                                              mine.BloodstainBatch,
                                              mine.BingBackBatch,
                                              theirs.ArmyLayer,
                                              mine.ArmyLayer,
                                              mine.JiangLayer,
                                              mine.ZengYi->getParentPtr(),
                                              nullptr /* empty */,
                                              mine.SkillContainer->getParentPtr(),
                                              mine.JBSContainer->getParentPtr(),
                                              mine.TopLayer,
                                              b._touchLayer};
  const auto& children = f.scene->getChildren();
  ASSERT_EQ(children.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i]) {
      EXPECT_EQ(children[i], expected[i]) << "child " << i;
    }
  }
  EXPECT_EQ(children[12]->getChildrenCount(), 0u) << "the layer that stays empty";
  EXPECT_EQ(b._lyTop, mine.TopLayer);
  EXPECT_EQ(mine.Container, f.scene);

  // Shared entries hold one node in both tables; the kind containers are the army's own.
  EXPECT_EQ(theirs.JiangContainer, mine.JiangContainer);
  EXPECT_EQ(theirs.TopLayer, mine.TopLayer);
  for (int bt = 1; bt <= 6; ++bt) EXPECT_NE(theirs.kind(bt), mine.kind(bt));

  const auto& jl = mine.JiangLayer->getChildren();
  ASSERT_GE(jl.size(), 15u);
  EXPECT_EQ(jl[0], mine.JiangBackBatch);
  EXPECT_EQ(picturePath(jl[1]), RES["JiangAreaBack"]);
  EXPECT_EQ(jl[1]->getPosition(), engine::Vec2(360, 1268));
  EXPECT_EQ(picturePath(jl[2]), RES["JiangAreaBack"]);
  EXPECT_EQ(jl[2]->getPosition(), engine::Vec2(360, 12));
  EXPECT_FLOAT_EQ(jl[2]->getRotation(), 180);
  EXPECT_EQ(jl[3]->getChildrenCount(), 8u) << "the empty-slot frames";
  EXPECT_EQ(picturePath(jl[4]), RES["BattleMoraleBG"]);
  EXPECT_EQ(jl[4]->getPosition(), engine::Vec2(358, 1135));
  EXPECT_EQ(picturePath(jl[5]), RES["BattleMoraleBG"]);
  EXPECT_EQ(jl[6], b._prgMyMorale.timer);
  EXPECT_EQ(jl[7], b._spJianXueContainer);
  EXPECT_EQ(jl[8], b._lbMyMorale);
  EXPECT_EQ(jl[9], b._prgNpcMorale.timer);
  EXPECT_EQ(jl[10], b._lbNpcMorale);
  EXPECT_EQ(jl[11], mine.JiangFireContainer);
  EXPECT_EQ(jl[12], mine.JiangContainer);
  EXPECT_EQ(jl[13], mine.JiangFlagBatch);
  EXPECT_EQ(jl[14], mine.JiangCDNBatch);
}

TEST(BattleScene, StripsBarsAndLabelsStandWhereTheBattleScreenPutsThem) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  auto& b = *f.battle;
  EXPECT_EQ(positions({b._topJiangFrames.begin(), b._topJiangFrames.end()}),
            (std::vector<engine::Vec2>{{226, 1210}, {311, 1210}, {396, 1210}, {481, 1210}}));
  EXPECT_EQ(positions({b._bottomJiangFrames.begin(), b._bottomJiangFrames.end()}),
            (std::vector<engine::Vec2>{{225, 90}, {310, 90}, {395, 90}, {480, 90}}));
  EXPECT_FLOAT_EQ(b._topJiangFrames[0]->getScaleX(), 85.0f / 120);
  EXPECT_FLOAT_EQ(b._topJiangFrames[0]->getScaleY(), 85.0f / 130);
  EXPECT_EQ(b._prgMyMorale->getPosition(), engine::Vec2(355, 150));
  EXPECT_EQ(b._prgNpcMorale->getPosition(), engine::Vec2(358, 1135));
  EXPECT_EQ(b._lbMyMorale->getPosition(), engine::Vec2(355, 150));
  EXPECT_EQ(b._lbMyMorale->getFontFile(), res_config::FONT["DH"]);
  EXPECT_FLOAT_EQ(b._lbMyMorale->getFontSize(), 20);
  EXPECT_EQ(b._lbMyMorale->getTextColor(), (engine::Color4B{255, 255, 102, 255}));
  EXPECT_TRUE(b._lbMyMorale->hasOutline());
  EXPECT_EQ(b._spHuiHeTip->getPosition(), engine::Vec2(360, 645));
  EXPECT_FALSE(b._spHuiHeTip->isVisible());
  EXPECT_EQ(b._spRedBack->getOpacity(), 0);
}

TEST(BattleScene, EmptySlotFramesHideForOccupiedSlotsOnly) {
  ControllerField f;
  f.battle->setSideFactory(nullptr);  // real armies
  auto mine = rosterData(20, {BT.GongBing, BT.BuBing});
  mine->jiangs = army_data::JiangSlots{
      {1, battle_fixtures::jiangCard(battle_fixtures::jiangLeading(BT.GongBing))},
      {3, battle_fixtures::jiangCard(battle_fixtures::jiangLeading(BT.BuBing))}};
  f.myData = mine;
  ASSERT_TRUE(f.init());
  std::vector<bool> bottom, top;
  for (const auto& s : f.battle->_bottomJiangFrames) bottom.push_back(s->isVisible());
  for (const auto& s : f.battle->_topJiangFrames) top.push_back(s->isVisible());
  EXPECT_EQ(bottom, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(top, (std::vector<bool>{true, true, true, true}));
  // Sides or slots that are not a strip's change nothing.
  f.battle->hideJiangFrame(common_tools::DIR["Up"], 5);
  f.battle->hideJiangFrame(common_tools::DIR["Left"], 2);
  f.battle->hideJiangFrame(common_tools::DIR["Up"], 0);
  for (const auto& s : f.battle->_topJiangFrames) EXPECT_TRUE(s->isVisible());
}

TEST(BattleScene, BackgroundIsTheFirstChaptersUnlessOneIsGiven) {
  {
    ControllerField f;
    ASSERT_TRUE(f.init());
    EXPECT_EQ(picturePath(f.battle->_spBackground), "Image/Chapter/bb_1.jpg");
    EXPECT_EQ(f.battle->_spBackground->getPosition(), engine::Vec2(360, 640));
    ASSERT_TRUE(f.battle->_armBackground);
    EXPECT_EQ(f.battle->_armBackground->getArmatureName(), "01");
    EXPECT_EQ(f.battle->_armBackground->getCurrentMovementID(), "Default");
    EXPECT_TRUE(f.battle->_armBackground->isLooping());
    EXPECT_EQ(f.battle->_2TapChangeBackImage->currentImage, "Image/Chapter/bb_1.jpg");
  }
  {
    ControllerField f;
    f.battle->setBackground("Image/Chapter/bb_4.jpg", res_config::ARMATURE["BattleBack4"]);
    ASSERT_TRUE(f.init());
    EXPECT_EQ(picturePath(f.battle->_spBackground), "Image/Chapter/bb_4.jpg");
    ASSERT_TRUE(f.battle->_armBackground);
    EXPECT_EQ(f.battle->_armBackground->getArmatureName(), "04");
    EXPECT_EQ(f.scene->getChildren()[1], f.battle->_armBackground) << "above the bottom layer";
  }
  {
    ControllerField f;
    f.battle->setBackground("Image/Chapter/bb_4.jpg",
                            game_config::ArmatureCfg{"nothing", "Armature/None/"});
    ASSERT_TRUE(f.init()) << "a missing background animation is no fault";
    EXPECT_FALSE(f.battle->_armBackground);
  }
}

TEST(BattleScene, MusicIsARandomBattleTuneUnlessOneIsGiven) {
  auto lastMusic = [] {
    const engine::AudioRecord* last = nullptr;
    for (const auto& r : engine::Audio::instance().records()) {
      if (r.kind == engine::AudioRecord::Kind::PlayMusic) last = &r;
    }
    return last ? *last : engine::AudioRecord{};
  };
  {
    ControllerField f;
    ASSERT_TRUE(f.init());
    auto m = lastMusic();
    EXPECT_EQ(m.path.rfind("Audio/Music/battle", 0), 0u) << m.path;
    EXPECT_TRUE(m.loop);
  }
  {
    ControllerField f;
    f.battle->setBackgroundMusic("Audio/Music/battle3.mp3");
    ASSERT_TRUE(f.init());
    EXPECT_EQ(lastMusic().path, "Audio/Music/battle3.mp3");
  }
}

TEST(BattleScene, ReadyCallComesAfterTheSetUpDelayNeverAtOnce) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  EXPECT_EQ(f.readyCalls, 0);
  f.run(0.19);
  EXPECT_EQ(f.readyCalls, 0);
  f.run(0.02);
  EXPECT_EQ(f.readyCalls, 1);
  EXPECT_EQ(f.npc->calls[1], "setEnemy");
  EXPECT_EQ(f.npc->calls[2], "getReady npc u") << "the enemy's army first";
  EXPECT_EQ(f.me->calls[2], "getReady me d");
}

// Missing or unusable army data: the error line, a failure the caller sees, nothing in the
// scene and no ready call, so the caller can leave at once.
TEST(BattleScene, InitWithoutUsableArmyDataFailsAndBuildsNothing) {
  struct Case {
    const char* name;
    std::function<void(ControllerField&)> spoil;
    const char* line;
  };
  const Case cases[] = {
      {"no player data", [](ControllerField& f) { f.myData = nullptr; }, "_myData can't be nil!"},
      {"no enemy data", [](ControllerField& f) { f.enemyData = nullptr; },
       "_enemyData can't be nil!"},
      {"no soldier cards", [](ControllerField& f) { f.myData->bings.clear(); },
       "_myData can't make an army"},
      {"no morale", [](ControllerField& f) { f.enemyData->morale = 0; },
       "_enemyData can't make an army"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerField f;
    c.spoil(f);
    LogLines log;
    EXPECT_FALSE(f.init());
    EXPECT_TRUE(log.has(c.line));
    EXPECT_EQ(f.scene->getChildrenCount(), 0u);
    EXPECT_FALSE(f.me);
    f.run(1);
    EXPECT_EQ(f.readyCalls, 0);
  }
}

TEST(BattleScene, AnArmyRefusingItsDataTakesTheWholeBattleBackDown) {
  ControllerField f;
  f.sidesReady = false;
  EXPECT_FALSE(f.init());
  EXPECT_EQ(f.scene->getChildrenCount(), 0u);
  EXPECT_TRUE(f.me->called("release"));
  EXPECT_TRUE(f.npc->called("release"));
  EXPECT_FALSE(f.battle->mySide());
  f.run(1);
  EXPECT_EQ(f.readyCalls, 0);
}

TEST(BattleScene, RoundBoundedModeRaisesTheEnemyAndCountsInsteadOfItsBar) {
  ControllerField f;
  f.battle->setSideFactory(nullptr);  // real armies
  f.battle->turnOnTBMode(15);
  ASSERT_TRUE(f.init());
  auto& b = *f.battle;
  auto npc = b.getNPCArmy();
  ASSERT_TRUE(npc);
  EXPECT_DOUBLE_EQ(npc->nBY, 805);
  EXPECT_FLOAT_EQ(npc->bingAt(1, 1)->getPositionY(), 805);
  EXPECT_FLOAT_EQ(npc->bingAt(4, 1)->getPositionY(), 1075);
  EXPECT_FALSE(b._prgNpcMorale);
  EXPECT_FALSE(b._lbNpcMorale);
  int morale_backs = 0;
  for (const auto& n : b._myLayers->JiangLayer->getChildren()) {
    if (picturePath(n) == RES["BattleMoraleBG"]) ++morale_backs;
  }
  EXPECT_EQ(morale_backs, 1) << "only the player's bar keeps its back";
  ASSERT_TRUE(b._lbTurnCount && b._lbKillCount);
  EXPECT_EQ(b._lbTurnCount->getString(), "1");
  EXPECT_EQ(b._lbTurnCount->getPosition(), engine::Vec2(220, 695));
  EXPECT_EQ(b._lbKillCount->getString(), "0");
  EXPECT_EQ(b._lbKillCount->getPosition(), engine::Vec2(466, 695));
  EXPECT_EQ(b._lbKillCount->getParentPtr(), b._lyTop);
  EXPECT_EQ(b._orgNpcMorale, npc->cdMorale);
}

// The march blocks take the field only in the round-bounded mode with the switch on.
TEST(BattleScene, MarchBlocksTakeTheFieldOnlyInTheRoundBoundedModeWithTheSwitchOn) {
  struct Case {
    bool roundBounded, march, blocks;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  const bool saved = game_config::EESwitches.BLCXMarchMode;
  for (const auto& c : cases) {
    game_config::EESwitches.BLCXMarchMode = c.march;
    ControllerField f;
    f.battle->setSideFactory(nullptr);
    if (c.roundBounded) f.battle->turnOnTBMode(15);
    ASSERT_TRUE(f.init());
    auto npc = f.battle->getNPCArmy();
    auto my = f.battle->getMyArmy();
    const std::string what = std::string(c.roundBounded ? "round-bounded" : "ordinary") +
                             (c.march ? ", switch on" : ", switch off");
    EXPECT_EQ(std::dynamic_pointer_cast<CBLCXArmyNpc>(npc) != nullptr, c.blocks) << what;
    EXPECT_EQ(std::dynamic_pointer_cast<CBLCXArmyUser>(my) != nullptr, c.blocks) << what;
    if (c.blocks) {
      EXPECT_EQ(npc->_getRowCount(), 12) << what;
      EXPECT_DOUBLE_EQ(npc->nBY, 805 - 340) << what;
      EXPECT_DOUBLE_EQ(my->nBY, game_config::BF.BottomBingY - 40) << what;
    }
  }
  game_config::EESwitches.BLCXMarchMode = saved;
}

TEST(BattleScene, TutorialModeHasNoAutoFightMenuAndHandsTheTipsToThePlayer) {
  ControllerField f;
  f.battle->setAutoFightLevel(3);
  f.battle->turnOnNBMode({"一", "二"});
  ASSERT_TRUE(f.init());
  EXPECT_FALSE(f.battle->_afMenu);
  EXPECT_TRUE(f.battle->_afButtons.empty());
  EXPECT_TRUE(f.me->called("turnNBModeOn 2"));
  EXPECT_FALSE(f.npc->called("turnNBModeOn"));
}

TEST(BattleScene, BannerHidesWhenItsMovementEnds) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->start();
  ASSERT_TRUE(f.battle->_spHuiHeTip->isVisible());
  f.runGame(1.19);
  EXPECT_TRUE(f.battle->_spHuiHeTip->isVisible());
  f.runGame(0.02);
  EXPECT_FALSE(f.battle->_spHuiHeTip->isVisible());
}

TEST(BattleScene, RedFlashFadesInThenOut) {
  ControllerField f;
  ASSERT_TRUE(f.init());
  f.battle->showMeBeingAttack();
  f.run(0.2);
  EXPECT_EQ(f.battle->_spRedBack->getOpacity(), 255);
  f.run(1.5);
  EXPECT_EQ(f.battle->_spRedBack->getOpacity(), 0);
}

// The morale-loss animation covers exactly the lost part of the bar and goes when played.
TEST(BattleScene, MoraleLossAnimationCoversTheLostPartOfTheBar) {
  struct Case {
    const char* name;
    bool elite;
    int to;  // of 20
    const char* movement;
  };
  for (const auto& c : {Case{"campaign bar", false, 15, "jianxue"},
                        Case{"elite bar", true, 15, "jianxue2"}, Case{"emptied", false, 0, ""}}) {
    SCOPED_TRACE(c.name);
    ControllerField f;
    if (c.elite) f.battle->setEnemyMoraleBarFile(RES["BattleMoraleFTJingYing"]);
    ASSERT_TRUE(f.init());
    f.battle->start();
    f.me->cdMorale = c.to;
    f.me->refill();
    const auto& box = f.battle->_spJianXueContainer->getChildren();
    if (!*c.movement) {
      EXPECT_TRUE(box.empty()) << "nothing left to show a loss on";
      continue;
    }
    ASSERT_EQ(box.size(), 1u);
    auto anim = std::dynamic_pointer_cast<engine::Armature>(box[0]);
    ASSERT_TRUE(anim);
    const float w = f.battle->_prgMyMorale->getContentSize().width;
    const float left = 355 - w / 2;
    EXPECT_FLOAT_EQ(anim->getPositionX(), left + w * 0.75f);
    EXPECT_FLOAT_EQ(anim->getPositionY(), 135);
    EXPECT_EQ(anim->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(anim->getScaleX(), w * 0.25f / anim->getContentSize().width);
    EXPECT_EQ(anim->getLocalZOrder(), 4);
    EXPECT_EQ(anim->getCurrentMovementID(), c.movement);
    f.runGame(0.61);
    EXPECT_TRUE(f.battle->_spJianXueContainer->getChildren().empty());
  }
}

TEST(BattleScene, MoraleLossAnimationStartsAtLeastSixPointsIntoTheBar) {
  ControllerField f;
  f.myData->morale = 100;
  ASSERT_TRUE(f.init());
  f.battle->start();
  f.me->cdMorale = 1;
  f.me->refill();
  const auto& box = f.battle->_spJianXueContainer->getChildren();
  ASSERT_EQ(box.size(), 1u);
  const float w = f.battle->_prgMyMorale->getContentSize().width;
  ASSERT_LT(w * 0.01f, 6) << "the bar is too wide for this case";
  EXPECT_FLOAT_EQ(box[0]->getPositionX(), 355 - w / 2 + 6);
}
