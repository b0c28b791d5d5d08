#include "tutorial/mNewBieShow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "tutorial/guide_fixture.h"
#include "tutorial/tutorial_modules.h"
#include "zhengzhan/uFightResult.h"

namespace {

using guide_fixture::GuideTest;

class PortraitBox : public GuideTest {
 protected:
  static engine::Vec2 world(const engine::Node& n, engine::Vec2 local) {
    return n.convertToWorldSpace(local);
  }
};

// Each side's box: where it starts, how it slides in (ease-in: slow at first), where it rests,
// where its frame, portrait and text stand, and where its release takes it before it goes.
TEST_F(PortraitBox, EachSideSlidesInRestsAndSlidesOn) {
  struct Case {
    const char* side;
    engine::Vec2 start, halfway, rest, portrait, textInFrame, gone;
  };
  const std::vector<Case> cases = {
      {"up", {1000, 750}, {936.25f, 750}, {-20, 750}, {-110, 750}, {280, -30}, {-1040, 750}},
      {"down", {-1000, 150}, {-936.25f, 150}, {20, 150}, {360, 180}, {50, -30}, {1040, 150}},
      {"any other side",
       {-1000, 150},
       {-936.25f, 150},
       {20, 150},
       {360, 180},
       {50, -30},
       {1040, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    auto box = mNewBieShow::getNPCDialog(panel, "乐进", "来将何人？", c.side);
    ASSERT_EQ(box->getParent(), panel.get());
    EXPECT_EQ(box->getContentSize(), engine::Size(720, 400));
    EXPECT_EQ(box->getPosition(), c.start);
    run(0.15);
    EXPECT_NEAR(box->getPositionX(), c.halfway.x, 0.01);
    run(0.15);
    EXPECT_EQ(box->getPosition(), c.rest);
    EXPECT_EQ(box->restPosition(), c.rest);
    EXPECT_EQ(world(*box->frame(), {0, 0}), c.rest + engine::Vec2(30, 50));
    EXPECT_EQ(box->frame()->getLocalZOrder(), 1);
    EXPECT_EQ(world(*box->portrait(), {0, 0}), c.portrait);
    EXPECT_FLOAT_EQ(box->portrait()->getScale(), 1.2f);
    EXPECT_EQ(box->text()->getPosition(), c.textInFrame);
    EXPECT_EQ(box->text()->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(box->arrow()->getLocalZOrder(), 4);
    box->release();
    box->release();  // a second call does not carry it further
    run(0.29);
    EXPECT_EQ(box->getParent(), panel.get());
    run(0.02);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(box->getPosition(), c.gone);
  }
}

// The one-second gate: the arrow pulses all along but shows, and `next` is set, only a second
// after the box came or its speaker changed; a second change starts the second again.
TEST_F(PortraitBox, TheArrowAndNextWaitOneSecondAfterEachSpeaker) {
  auto box = mNewBieShow::getNPCDialog(panel, "曹彰", "区区残兵", "up");
  run(0.1);
  EXPECT_NEAR(box->arrow()->getScale(), 0.95f, 0.001);  // pulsing while hidden
  run(0.89);
  EXPECT_FALSE(box->next);
  EXPECT_FALSE(box->arrow()->isVisible());
  run(0.02);
  EXPECT_TRUE(box->next);
  EXPECT_TRUE(box->arrow()->isVisible());

  box->changeJiang("段煨");
  box->changeText("将军且慢");
  EXPECT_FALSE(box->next);
  EXPECT_FALSE(box->arrow()->isVisible());
  EXPECT_EQ(box->text()->getString(), "将军且慢");
  EXPECT_EQ(box->portrait()->getTextureName(), mNewBieShow::portraitFile(14));
  EXPECT_EQ(box->getPosition(), engine::Vec2(-20, 750));  // it stays where it rests
  run(0.5);
  box->changeJiang("曹彰");
  run(0.9);
  EXPECT_FALSE(box->next);
  run(0.11);
  EXPECT_TRUE(box->next);
  EXPECT_EQ(box->portrait()->getTextureName(), mNewBieShow::portraitFile(67));
}

// The speakers are the ten generals of the two showcase armies, by name; a name the table does
// not hold shows no portrait.
TEST_F(PortraitBox, SpeakersAreTheShowcaseGeneralsByName) {
  std::vector<int> types;
  for (const char* name :
       {"步骘", "曹彰", "虞翻", "孔融", "郝萌", "曹纯", "乐进", "段煨", "华佗", "蔡中"}) {
    auto t = mNewBieShow::speakerType(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(game_config::getJiangConfigByType(*t)->sName, name);
    types.push_back(*t);
  }
  EXPECT_EQ(types, (std::vector<int>{233, 67, 230, 232, 103, 34, 20, 14, 199, 170}));
  EXPECT_EQ(mNewBieShow::portraitFile(20),
            "Image/Jiang/" + game_config::getJiangConfigByType(20)->sAbbr + "_2.png");
  auto box = mNewBieShow::getNPCDialog(panel, "无名氏", "……", "down");
  EXPECT_FALSE(box->portrait()->isVisible());
}

// The script: six lines, the enemy's up, each speaker in the table.
TEST_F(PortraitBox, TheScriptsSidesAndSpeakers) {
  std::vector<std::pair<std::string, int>> lines;
  for (const auto& l : mNewBieShow::script()) {
    auto t = mNewBieShow::speakerType(l.speaker);
    ASSERT_TRUE(t) << l.speaker;
    EXPECT_FALSE(l.text.empty());
    lines.emplace_back(l.side, *t);
  }
  EXPECT_EQ(lines,
            (std::vector<std::pair<std::string, int>>{
                {"up", 20}, {"down", 233}, {"up", 67}, {"up", 14}, {"down", 199}, {"down", 232}}));
}

// The cut-scene over a recording battle: what it asks of the battle and when.
class CutScene : public GuideTest {
 protected:
  void SetUp() override {
    GuideTest::SetUp();
    uFightResult::setFightType(uFightResult::FT.pve);
    battle.setJiangsVisible = [this](bool v) { visible.push_back(v); };
    battle.start = [this](std::optional<int> level) { started.push_back(level); };
  }
  void TearDown() override {
    uFightResult::testing::reset();
    battle_services::resetForTests();
    GuideTest::TearDown();
  }
  // One tap anywhere on the cut-scene's panel, and what the box up is then.
  std::shared_ptr<mNewBieShow::CPortraitDialog> tapOn() {
    tap({360, 640});
    return mNewBieShow::testing::box();
  }

  battle_services::ShowcaseBattle battle;
  std::vector<bool> visible;
  std::vector<std::optional<int>> started;
};

// The dialogue: a tap moves on only once the box's arrow shows; lines 3 and 4, and 5 and 6,
// share a box; the tap after line 6 ends the dialogue and the panel takes no more touches.
TEST_F(CutScene, TheDialogueMovesOnOneTapAtATimeOnceTheArrowShows) {
  mNewBieShow::start(scene, battle);
  EXPECT_EQ(visible, std::vector<bool>{false});
  auto showPanel = mNewBieShow::testing::panel();
  ASSERT_TRUE(showPanel);
  EXPECT_EQ(showPanel->getContentSize(), engine::Size(720, 1280));
  EXPECT_EQ(showPanel->getBackGroundColor(), (engine::Color3B{20, 20, 20}));
  EXPECT_EQ(showPanel->getBackGroundColorOpacity(), 200);
  EXPECT_TRUE(showPanel->isTouchEnabled());
  EXPECT_EQ(mNewBieShow::testing::layer()->getParent(), scene.get());

  auto box = mNewBieShow::testing::box();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isUp());
  std::vector<std::shared_ptr<mNewBieShow::CPortraitDialog>> boxes = {box};
  double shownFor = 0;  // since the box up came or changed its speaker
  for (std::size_t line = 2; line <= 6; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    run(0.9 - shownFor);
    EXPECT_EQ(tapOn(), boxes.back());  // too early: nothing
    run(0.11);
    auto next = tapOn();
    const bool shared = line == 4 || line == 6;
    EXPECT_EQ(next == boxes.back(), shared);
    EXPECT_EQ(next->isUp(), mNewBieShow::script()[line - 1].side == "up");
    EXPECT_EQ(next->text()->getString(), mNewBieShow::script()[line - 1].text);
    shownFor = 0;
    if (!shared) {
      auto left = boxes.back();
      run(0.31);
      shownFor = 0.31;
      EXPECT_EQ(left->getParent(), nullptr);  // the one before slid out and went
    } else {
      EXPECT_EQ(next->getPosition(), next->restPosition());
    }
    boxes.push_back(next);
  }
  run(1.01);
  auto last = boxes.back();
  tapOn();
  EXPECT_FALSE(mNewBieShow::testing::box());
  EXPECT_FALSE(showPanel->isTouchEnabled());
  run(0.31);
  EXPECT_EQ(last->getParent(), nullptr);
  EXPECT_EQ(mNewBieShow::testing::portraits().size(), 10u);
  EXPECT_EQ(visible, std::vector<bool>{false});
}

// The line-up after the last line: every portrait on its spot and then at its place, the
// generals hidden until it ends, the panel gone at 4 s with the fight type 3, the battle
// started a second later at level 1.
TEST_F(CutScene, TheLineUpsTimelineAndTheBattlesStart) {
  mNewBieShow::start(scene, battle);
  for (int line = 1; line <= 6; ++line) {
    run(1.01);
    tap({360, 640});
  }
  auto ps = mNewBieShow::testing::portraits();
  ASSERT_EQ(ps.size(), 10u);
  const std::vector<int> types = {67, 20, 170, 14, 103, 199, 230, 232, 34, 233};
  for (std::size_t i = 0; i < ps.size(); ++i) {
    EXPECT_EQ(ps[i]->getTextureName(), mNewBieShow::portraitFile(types[i]));
    EXPECT_FLOAT_EQ(ps[i]->getScale(), 0.6f);
    EXPECT_EQ(ps[i]->getPosition(), i < 5 ? engine::Vec2(1000, 820) : engine::Vec2(-1000, 570));
  }
  // Portrait k leaves its start at k × 0.2 s.
  run(0.19);
  EXPECT_EQ(ps[0]->getPosition(), engine::Vec2(1000, 820));
  EXPECT_EQ(ps[5]->getPosition(), engine::Vec2(-1000, 570));
  run(0.06);
  EXPECT_NE(ps[5]->getPosition(), engine::Vec2(-1000, 570));
  EXPECT_EQ(ps[6]->getPosition(), engine::Vec2(-1000, 570));

  run(2.75 - 0.25);  // all on their spots
  const std::vector<engine::Vec2> spots = {{120, 820}, {250, 820}, {380, 820}, {510, 820},
                                           {640, 820}, {620, 570}, {490, 570}, {360, 570},
                                           {230, 570}, {100, 570}};
  for (std::size_t i = 0; i < ps.size(); ++i) {
    EXPECT_NEAR(ps[i]->getPositionX(), spots[i].x, 0.01) << i;
    EXPECT_EQ(ps[i]->getPositionY(), spots[i].y) << i;
  }
  tap({360, 640});  // the panel takes no touch during the line-up
  EXPECT_EQ(visible, std::vector<bool>{false});

  // From 3 s + k × 0.1 s to the places, at a third of the size.
  run(3.09 - 2.75);
  EXPECT_FLOAT_EQ(ps[0]->getScale(), 0.6f);
  run(3.81 - 3.09);
  const std::vector<engine::Vec2> places = {{90, 1230},  {230, 1230}, {315, 1230}, {400, 1230},
                                            {485, 1230}, {90, 95},    {485, 95},   {400, 95},
                                            {315, 95},   {230, 95}};
  for (std::size_t i = 0; i < ps.size(); ++i) {
    EXPECT_NEAR(ps[i]->getPositionX(), places[i].x, 0.01) << i;
    EXPECT_NEAR(ps[i]->getPositionY(), places[i].y, 0.01) << i;
    EXPECT_FLOAT_EQ(ps[i]->getScale(), 0.3f) << i;
  }
  EXPECT_EQ(uFightResult::getFightType(), uFightResult::FT.pve);
  EXPECT_TRUE(mNewBieShow::testing::layer());

  run(0.2);  // 4 s after the line-up began
  EXPECT_FALSE(mNewBieShow::testing::layer());
  EXPECT_EQ(uFightResult::getFightType(), uFightResult::FT.newbie);
  EXPECT_EQ(visible, (std::vector<bool>{false, true}));
  EXPECT_TRUE(started.empty());
  run(0.98);
  EXPECT_TRUE(started.empty());
  run(0.03);
  EXPECT_EQ(started, std::vector<std::optional<int>>{1});
  run(5);
  EXPECT_EQ(started.size(), 1u);
}

// The player's slot portraits move for 0.3 s, the helpers for 0.2 s.
TEST_F(CutScene, SlotPortraitsOfThePlayerMoveLongerThanTheHelpers) {
  mNewBieShow::start(scene, battle);
  for (int line = 1; line <= 6; ++line) {
    run(1.01);
    tap({360, 640});
  }
  auto ps = mNewBieShow::testing::portraits();
  // Player k = 2 starts at 3.2 s: after 0.2 s the helper-like move would be over.
  run(3.405);
  EXPECT_FLOAT_EQ(ps[6]->getScale(), 0.3f);
  EXPECT_GT(ps[6]->getPositionY(), 96.f);
  EXPECT_NEAR(ps[1]->getPositionY(), 1230, 0.01);  // the enemy's k = 2, 0.2 s
  EXPECT_NEAR(ps[5]->getPositionY(), 95, 0.01);    // the player's helper, 0.2 s
}

// A scene that went before the battle's start never starts it.
TEST_F(CutScene, NoBattleStartsOnASceneThatWent) {
  {
    auto showScene = engine::Scene::create();
    engine::Director::instance().replaceScene(showScene);
    mNewBieShow::start(showScene, battle);
    for (int line = 1; line <= 6; ++line) {
      run(1.01);
      tap({360, 640});
    }
    run(4.1);
    EXPECT_EQ(visible, (std::vector<bool>{false, true}));
    engine::Director::instance().replaceScene(scene);
  }
  run(3);
  EXPECT_TRUE(started.empty());
}

// Loaded, the cut-scene is the battle's showcase: the stand-in's immediate fight type gives way
// to the dialogue.
TEST_F(CutScene, ItIsTheBattlesShowcaseOnceLoaded) {
  tutorial_modules::load();
  battle_services::startShowcase(scene, battle);
  EXPECT_EQ(visible, std::vector<bool>{false});
  EXPECT_TRUE(mNewBieShow::testing::panel());
  EXPECT_EQ(uFightResult::getFightType(), uFightResult::FT.pve);
  run(2);
  EXPECT_TRUE(started.empty());
}

}  // namespace
