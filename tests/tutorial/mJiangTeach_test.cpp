#include "tutorial/mJiangTeach.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "battle/jiangTeach.h"
#include "engine/director.h"
#include "tutorial/jiesuo_fixture.h"

namespace {

using jiesuo_fixture::GuideHall;
using jiesuo_fixture::Json;
using jiesuo_fixture::Sent;
using res_config::UIID;
using user_fixtures::bingRecord;
using user_fixtures::jiangRecord;
namespace MT = event::MessageType;

const std::vector<std::string_view> kLessonEvents = {MT::UI_CHANGE, MT::OPEN_MODULE,
                                                     MT::NEWBIE_CLICK_ZX_WJ, MT::NEWBIE_CHUZHAN,
                                                     MT::JIANG_TEACH_OVER};

// A lord of level 5 with soldiers of kinds 1, 2, 5 and 6 in slots 1 to 4, general 21 (type 18)
// in slot 1 and the level's two new generals, 31 (type 6, who leads kind 5) and 32 (type 12,
// kind 6), in the camp.
class Lesson : public GuideHall {
 protected:
  void SetUp() override {
    GuideHall::SetUp();
    Json data = {{"bs", Json::array()}, {"js", Json::array()}};
    for (const auto& b :
         {bingRecord(1, 1, 1), bingRecord(2, 2, 2), bingRecord(3, 3, 5), bingRecord(4, 4, 6)})
      data["bs"].push_back(b);
    for (const auto& j : {jiangRecord(21, 1, 18), jiangRecord(31, 0, 6), jiangRecord(32, 0, 12)})
      data["js"].push_back(j);
    enterAt(5, data);
    settle(0.2);
    // Every formation change is accepted as sent.
    replies[81] = Json::object();
  }

  // The hole's centre and size now.
  static std::pair<engine::Vec2, engine::Size> where() {
    auto h = hole();
    if (!h) return {};
    return {{h->origin.x + h->size.width / 2, h->origin.y + h->size.height / 2}, h->size};
  }
  bool battleScene() const {
    return engine::Director::instance().getRunningScenePtr() != hall::gameScene();
  }
  // From the end of the formation walk (or a talk after a battle) to the pre-battle talk.
  bool reachTheTalk(int battle) {
    return runUntil([battle] {
      return mJiangTeach::testing::battle() == battle && mJiangTeach::testing::line() == 0;
    });
  }
};

// The formation walk: each step's hole, a tap beside the hole doing nothing, and what each tap
// sends; the camp and the editor it opens and the two generals it deploys.
TEST_F(Lesson, TheFormationWalkDeploysTheTwoNewGeneralsStepByStep) {
  events.clear();
  send(MT::USER_LV_5);
  EXPECT_FALSE(hall::testing::backKeyEnabled());
  ASSERT_TRUE(mJiangTeach::testing::running());
  struct Expect {
    bool talk;
    engine::Vec2 hole;
    engine::Size size;
    const char* text;  // a talk's bubble
    std::vector<Sent> events;
  };
  const std::vector<Expect> steps = {
      {true, {-1000, 1000}, {50, 50}, mJiangTeach::kOpening, {}},
      {false, {195, 75}, {115, 135}, "", {{"UI_CHANGE", "2"}}},
      {false, {355, 193}, {275, 100}, "", {{"OPEN_MODULE", "51"}}},
      {false, {447, 770}, {170, 310}, "", {{"NEWBIE_CLICK_ZX_WJ", "2"}}},
      {false, {180, 880}, {315, 175}, "", {{"NEWBIE_CHUZHAN", "1"}}},
      {true, {-1540, 880}, {310, 175}, "还有一个武将，咱们也让他上阵吧!", {}},
      {false, {620, 770}, {170, 310}, "", {{"NEWBIE_CLICK_ZX_WJ", "3"}}},
      {false, {180, 880}, {315, 175}, "", {{"NEWBIE_CHUZHAN", "1"}, {"UI_CHANGE", "1"}}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Expect& e = steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    app.runFor(0.45);
    settle(0.1);
    EXPECT_EQ(mJiangTeach::testing::step(), static_cast<int>(i));
    auto [at, size] = where();
    EXPECT_NEAR(at.x, e.hole.x, 0.01);
    EXPECT_NEAR(at.y, e.hole.y, 0.01);
    EXPECT_NEAR(size.width, e.size.width, 0.01);
    EXPECT_NEAR(size.height, e.size.height, 0.01);
    auto bubble = mJiangTeach::testing::bubble();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->isEnabled(), e.talk);
    if (e.talk) {
      EXPECT_EQ(bubble->textLabel()->getString(), e.text);
    }
    events.clear();
    if (e.talk) {
      tapAt({360, 300});
    } else {
      tapBeside();
      EXPECT_TRUE(sent(kLessonEvents).empty());
      tapHole();
    }
    EXPECT_EQ(sent(kLessonEvents), e.events);
  }
  // The generals went where the walk pointed.
  settle(0.3);
  EXPECT_EQ(jiang(31)->num("chuzhan"), 3);
  EXPECT_EQ(jiang(32)->num("chuzhan"), 4);
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  // Step 9: the talk that proposes the first pair, dark from clear.
  app.runFor(0.45);
  EXPECT_EQ(mJiangTeach::testing::step(), 8);
  const std::string first = mJiangTeach::formationWalk()[8].speech;
  EXPECT_NE(first.find(game_config::getJiangConfigByType(6)->sName), std::string::npos);
  EXPECT_NE(first.find(game_config::getJiangConfigByType(12)->sName), std::string::npos);
  EXPECT_EQ(mJiangTeach::testing::bubble()->textLabel()->getString(), first);
  EXPECT_FALSE(hall::testing::backKeyEnabled());
}

// The three battles: each one's general rows and enemy morale, its pre-battle talk over the
// battle scene (a tap within a second of a line does nothing), a battle lost as good as won,
// SCENE_CHANGE("battle") passed over, the back key off to the end, then JIANG_TEACH_OVER.
TEST_F(Lesson, ThreeBattlesEachWithItsGeneralsTalkAndResultThenTheLessonEnds) {
  send(MT::USER_LV_5);
  for (int i = 0; i < 8; ++i) {
    app.runFor(0.45);
    settle(0.05);
    if (mJiangTeach::formationWalk()[static_cast<std::size_t>(i)].kind ==
            mJiangTeach::StepKind::TalkFading ||
        mJiangTeach::formationWalk()[static_cast<std::size_t>(i)].kind ==
            mJiangTeach::StepKind::TalkDark) {
      tapAt({360, 300});
    } else {
      tapHole();
    }
  }
  app.runFor(0.45);
  events.clear();
  tapAt({360, 300});  // the talk of step 9: battle 1

  struct Expect {
    std::vector<bool> ready;  // InitEnabled of slots 1 to 4
    int morale;
    std::vector<std::pair<engine::Vec2, engine::Size>> holes;
    bool lose;
  };
  const engine::Vec2 off{-1000, 1000};
  const std::vector<Expect> battles = {
      {{false, false, true, true},
       3,
       {{{395, 70}, {100, 130}}, {{480, 70}, {100, 130}}, {off, {50, 50}}},
       false},
      {{true, false, false, true}, 7, {{{223, 70}, {100, 130}}, {off, {50, 50}}}, true},
      {{true, true, false, false}, 5, {{{310, 70}, {100, 130}}, {off, {50, 50}}}, false},
  };
  for (std::size_t n = 1; n <= battles.size(); ++n) {
    const Expect& e = battles[n - 1];
    SCOPED_TRACE("battle " + std::to_string(n));
    ASSERT_TRUE(reachTheTalk(static_cast<int>(n)));
    EXPECT_EQ(uFightResult::getFightType(), uFightResult::FT.newbie);
    const auto& rows = jiangTeach::module().myJiangsData;
    ASSERT_EQ(rows.size(), 4u);
    for (int slot = 1; slot <= 4; ++slot)
      EXPECT_EQ(rows.at(slot).value("InitEnabled", false),
                e.ready[static_cast<std::size_t>(slot - 1)])
          << slot;
    EXPECT_EQ(rows.at(1).value("jtype", 0), 18);
    EXPECT_EQ(rows.at(2).value("jtype", 0), 1);
    EXPECT_EQ(rows.at(3).value("jtype", 0), 6);
    EXPECT_EQ(rows.at(4).value("jtype", 0), 12);
    EXPECT_EQ(jiangTeach::module().enemyMorale, e.morale);
    // Another screen's launch says "battle": the lesson does not move on.
    send(MT::SCENE_CHANGE, std::string("battle"));
    EXPECT_EQ(mJiangTeach::testing::line(), 0);

    for (std::size_t i = 0; i < e.holes.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      EXPECT_EQ(mJiangTeach::testing::line(), static_cast<int>(i));
      auto [at, size] = where();
      EXPECT_NEAR(at.x, e.holes[i].first.x, 0.01);
      EXPECT_NEAR(at.y, e.holes[i].first.y, 0.01);
      EXPECT_NEAR(size.width, e.holes[i].second.width, 0.01);
      EXPECT_NEAR(size.height, e.holes[i].second.height, 0.01);
      app.runFor(0.5);
      tapAt({360, 300});  // too early: the line stays
      EXPECT_EQ(mJiangTeach::testing::line(), static_cast<int>(i));
      app.runFor(0.55);
      tapAt({360, 300});
    }
    EXPECT_FALSE(mJiangTeach::testing::talkPanel());
    EXPECT_FALSE(jiangTeach::module().controller().getMyArmy() &&
                 jiangTeach::module().controller().isAutoFight());
    app.runFor(0.6);
    auto& controller = jiangTeach::module().controller();
    if (e.lose) {
      auto mine = controller.getMyArmy();
      ASSERT_TRUE(mine);
      mine->cdMorale = 0;
      mine->shiQiDownCallback();
    } else {
      controller.iAmWin();
    }
    ASSERT_TRUE(runUntil([] {
      auto ok = uFightResult::testing::okButton();
      return ok && ok->isVisible();
    }));
    EXPECT_EQ(std::string(uFightResult::testing::panel()->getName()), "pal_newBie");
    EXPECT_FALSE(hall::testing::backKeyEnabled());
    app.runFor(1.5);
    tapMid(uFightResult::testing::okButton());
    ASSERT_TRUE(runUntil([this] { return !battleScene(); }));
    // Back on the hall scene: the talk after the battle.
    app.runFor(0.45);
    auto bubble = mJiangTeach::testing::bubble();
    ASSERT_TRUE(bubble && bubble->isEnabled());
    EXPECT_EQ(bubble->textLabel()->getString(), mJiangTeach::battles()[n - 1].after);
    tapAt({360, 300});
  }
  // The closing talk's second line, then the end.
  EXPECT_EQ(mJiangTeach::testing::bubble()->textLabel()->getString(), mJiangTeach::kClosing2);
  EXPECT_EQ(count("JIANG_TEACH_OVER"), 0u);
  EXPECT_FALSE(hall::testing::backKeyEnabled());
  tapAt({360, 300});
  EXPECT_EQ(sent({MT::JIANG_TEACH_OVER}), (std::vector<Sent>{{"JIANG_TEACH_OVER", ""}}));
  EXPECT_TRUE(hall::testing::backKeyEnabled());
  EXPECT_FALSE(mJiangTeach::testing::running());
  EXPECT_FALSE(mJiangTeach::testing::panel());
  EXPECT_FALSE(zhezhao::overlay().clip());
}

TEST_F(Lesson, ALevelFiveReachedInTheTutorialWaitsForItsEnd) {
  // A player in the tutorial (step 8) on a login of its own; the tutorial runs until the test
  // ends it, and the hall's unlock checks are counted.
  int checks = 0;
  tutorial_entry::Entries entries;
  entries.newbie = [](const engine::NodePtr&, int) {};
  entries.jiesuoCheck = [&checks](const engine::ScenePtr&) { ++checks; };
  tutorial_entry::install(std::move(entries));
  send(MT::LOGOUT);
  app.advance(0);
  serve();
  enterAt(5, {{"o", {{"nb", 8}}}});
  settle(0.2);
  ASSERT_TRUE(hall::tutorialLayer());
  checks = 0;
  send(MT::USER_LV_5);
  app.runFor(0.5);
  EXPECT_FALSE(mJiangTeach::testing::running());
  send(MT::NEWBIE_OVER);
  app.advance(0);
  EXPECT_TRUE(mJiangTeach::testing::running());
  EXPECT_FALSE(hall::testing::backKeyEnabled());
  EXPECT_FALSE(hall::tutorialLayer());
  // The unlock check of NEWBIE_OVER waits for the lesson's end: the two never share the overlay.
  EXPECT_EQ(checks, 0);
  send(MT::JIANG_TEACH_OVER);
  app.advance(0);
  EXPECT_TRUE(hall::testing::backKeyEnabled());
  EXPECT_EQ(checks, 1);
}

TEST_F(Lesson, ALogoutEndsTheLessonWhereItStandsWithoutItsEndEvent) {
  send(MT::USER_LV_5);
  app.runFor(0.45);
  tapAt({360, 300});
  auto panel = mJiangTeach::testing::panel();
  ASSERT_TRUE(panel);
  std::weak_ptr<engine::Layout> weakPanel = panel;
  panel = nullptr;
  events.clear();
  send(MT::LOGOUT);
  app.runFor(0.5);
  EXPECT_FALSE(mJiangTeach::testing::running());
  EXPECT_FALSE(weakPanel.lock() && weakPanel.lock()->getParent());
  EXPECT_FALSE(zhezhao::overlay().clip());
  EXPECT_EQ(count("JIANG_TEACH_OVER"), 0u);
  // A later level 5 starts it again from its beginning.
  serve();
  enterAt(5);
  send(MT::USER_LV_5);
  EXPECT_TRUE(mJiangTeach::testing::running());
  EXPECT_EQ(mJiangTeach::testing::step(), 0);
}

}  // namespace
