#include "tutorial/jiesuo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tutorial/jiesuo_fixture.h"
#include "widgets/iUImgr.h"

namespace {

using jiesuo_fixture::GuideHall;
using jiesuo_fixture::Json;
using jiesuo_fixture::Sent;
using res_config::UIID;
namespace MT = event::MessageType;

const std::vector<std::string_view> kWalkEvents = {
    MT::UI_CHANGE,    MT::SHOW_UNLOCK, MT::OPEN_ZHENGZHAN, MT::OPEN_ZHENGZB,
    MT::SGML_BAIFANG, MT::BLCX_FIGHT,  MT::SMSD_XUAN,      MT::SMSD_BUY,
    MT::JFC_TARGET,   MT::JFC_START,   MT::LOAD_USERINFO};

// ---- which walk runs ----

TEST_F(GuideHall, AWalkRunsOnlyAtItsExactLevelAndBelowItsDoneStep) {
  struct Case {
    const char* name;
    int level;
    Json step;  // what the server answers; null: status 5 instead
    bool asks, walks;
  };
  const std::vector<Case> cases = {
      {"the draw, not done", 6, 0, true, true},
      {"the draw, done", 6, 1, true, false},
      {"a level without a walk", 7, 0, false, false},
      {"a level passed by", 9, 0, false, false},
      {"the city defence, not done", 8, 0, true, true},
      {"the shop, award shown", 11, 1, true, true},
      {"the shop, done", 11, 2, true, false},
      {"the contest, not done", 14, 0, true, true},
      {"a step that is no whole number", 6, "x", true, false},
      {"a refused answer", 8, nullptr, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve();
    if (c.step.is_null()) {
      script(jiesuo_fixture::kGuide, jiesuo_fixture::kGetStep, {{"s", 5}});
    } else {
      guideAnswers(c.step);
    }
    enterAt(c.level);
    settle();
    EXPECT_EQ(guideRequests().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(guideRequests().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(jiesuo::testing::level() != 0, c.walks);
    EXPECT_EQ(static_cast<bool>(jiesuo::testing::layer()), c.walks);
    // A walk holds the hall's touch; anything else leaves it alone and shows nothing.
    EXPECT_EQ(hall::testing::touchHold().value_or(false), c.walks);
    EXPECT_FALSE(shows(hall::frameLayer(), jiesuo::kUnlockText));
    send(MT::LOGOUT);
    app.advance(0);
  }
}

TEST_F(GuideHall, TheLevelUpShowsThePanelOfItsLevelThenStartsTheWalk) {
  enterAt(7);
  settle();
  // A level without a row: no panel, no question.
  send(MT::LEVELUP_OK_CLICK, 7);
  app.runFor(0.5);
  EXPECT_FALSE(shows(hall::frameLayer(), jiesuo::kUnlockText));
  EXPECT_TRUE(guideRequests().empty());

  auto me = getCurrentUserData();
  me->userData["exp"] = exp_config::getLevelThreshold(8);
  me->clearCache();
  guideAnswers(0);
  send(MT::UI_CHANGE, UIID.tent);
  send(MT::LEVELUP_OK_CLICK, 8);
  app.runFor(0.5);
  EXPECT_TRUE(shows(hall::frameLayer(), jiesuo::kUnlockText));
  EXPECT_TRUE(guideRequests().empty());  // the walk waits for the panel
  events.clear();
  tapMid(find(hall::frameLayer(), "btn_ok"));
  app.runFor(0.3);
  EXPECT_EQ(sent(kWalkEvents), (std::vector<Sent>{{"UI_CHANGE", "1"}, {"SHOW_UNLOCK", ""}}));
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  ASSERT_TRUE(walkStarts());
  EXPECT_EQ(jiesuo::testing::level(), 8);
  EXPECT_EQ(guideRequests(), std::vector<std::string>{"get"});
}

// ---- the four walks ----

struct ExpectStep {
  jiesuo::StepKind kind;
  engine::Vec2 hole;  // centre
  engine::Size size;
  std::optional<engine::Vec2> finger;  // where the finger shows once the hole takes taps
  const char* text;                    // the bubble's text shown in the step; "" none
  bool atOnce;                         // the hole takes a tap before its fade ends
  std::vector<Sent> events;            // what the step's tap sends
  bool fingerLate = false;             // the finger shows only when the fade ends
};

struct WalkCase {
  const char* name;
  int level;
  int step;
  Json award;
  std::vector<ExpectStep> steps;
  Sent final;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

using K = jiesuo::StepKind;
const engine::Vec2 kOff = jiesuo::kOffScreen;

std::vector<WalkCase> walkCases() {
  // The shop walk's shop part: the whole of a walk resumed after its award.
  const std::vector<ExpectStep> shopPart = {
      {K::Talk,
       kOff,
       {250, 250},
       {},
       "神秘商店可以购买到稀有碎片，\n每隔两小时刷新一次!",
       false,
       {}},
      {K::Talk,
       kOff,
       {250, 250},
       {},
       "您也可以使用手动刷新，\n随着您的VIP等级提升，可刷新\n神秘商店次数也随之增加。",
       false,
       {}},
      {K::Pointing,
       {194, 870},
       {185, 200},
       engine::Vec2{220, 855},
       "",
       true,
       {{"SMSD_XUAN", ""}},
       true},
      {K::Pointing, {365, 495}, {210, 85}, engine::Vec2{390, 455}, "", false, {}}};
  std::vector<WalkCase> cases = {
      {"the draw",
       6,
       0,
       nullptr,
       {{K::Talk,
         kOff,
         {140, 140},
         {},
         "禀报主公，三顾茅庐功能开放啦，\n您可以从这里招募牛掰武将！",
         false,
         {}},
        {K::Pointing,
         {224, 245},
         {140, 140},
         engine::Vec2{250, 220},
         "",
         false,
         {{"UI_CHANGE", "15"}}},
        {K::Talk,
         kOff,
         {800, 210},
         {},
         "主公~每隔一段时间可以免费\n拜访一次呢!快试试吧",
         false,
         {}},
        {K::QuickPointing, {360, 673}, {800, 210}, engine::Vec2{380, 640}, "", true, {}}},
       {"SGML_BAIFANG", "b"}},
      {"the city defence",
       8,
       0,
       nullptr,
       {{K::Pointing,
         {310, 75},
         {115, 140},
         engine::Vec2{335, 55},
         "禀报主公，兵临城下功能开放啦，\n参与兵临城下可以获得各类士兵！",
         true,
         {{"UI_CHANGE", "3"}}},
        {K::Pointing,
         {360, 737},
         {800, 200},
         engine::Vec2{380, 735},
         "",
         false,
         // (the campaign hub, open already, switches to itself on its way to the mode)
         {{"OPEN_ZHENGZHAN", "blcx"}, {"UI_CHANGE", "3"}}},
        {K::Talk,
         kOff,
         {800, 200},
         {},
         "参与兵临城下需要消耗\"守城令\"，\n主公您可以通过签到领取或\n在商城购买!",
         false,
         {}},
        {K::Talk,
         kOff,
         {800, 200},
         {},
         "随着您的VIP等级提升，您可以\n购买守城令的数量更多，\n参与该功能次数也随之增加。",
         false,
         {}},
        {K::QuickPointing, {360, 186}, {275, 100}, engine::Vec2{380, 170}, "", true, {}}},
       {"BLCX_FIGHT", ""}},
      {"the mysterious shop, with its award",
       11,
       0,
       {{"money", 6000}},
       {{K::Talk,
         kOff,
         {140, 140},
         {},
         "禀报主公，神秘商店功能开放啦，\n您可以从这里购买武将碎片！",
         false,
         {{"LOAD_USERINFO", ""}}},
        {K::Pointing,
         {110, 245},
         {140, 140},
         engine::Vec2{150, 220},
         "",
         false,
         {{"UI_CHANGE", "16"}}}},
       {"SMSD_BUY", ""}},
      {"the mysterious shop, resumed after its award", 11, 1, nullptr, shopPart, {"SMSD_BUY", ""}},
      {"the contest",
       14,
       0,
       nullptr,
       {{K::Pointing,
         {420, 75},
         {115, 140},
         engine::Vec2{440, 55},
         "禀报主公，争霸功能开放啦，\n您可以从这里挑战其他玩家，\n彰显主公威名的时候到了！",
         true,
         {{"UI_CHANGE", "4"}}},
        {K::Pointing,
         {360, 928},
         {800, 200},
         engine::Vec2{380, 905},
         "",
         false,
         {{"OPEN_ZHENGZB", "jfz"}, {"UI_CHANGE", "4"}}},
        {K::Talk,
         kOff,
         {800, 200},
         {},
         "可通过在积分场战斗，累积积分\n兑换奖励。主公凑他!",
         false,
         {}},
        {K::QuickPointing,
         {360, 720},
         {750, 190},
         engine::Vec2{380, 705},
         "",
         true,
         {{"JFC_TARGET", ""}}},
        {K::QuickPointing, {360, 210}, {275, 100}, engine::Vec2{380, 185}, "", true, {}}},
       {"JFC_START", ""}},
  };
  // The fresh shop walk goes on into the same part.
  for (auto& c : cases)
    if (c.level == 11 && c.step == 0)
      c.steps.insert(c.steps.end(), shopPart.begin(), shopPart.end());
  return cases;
}

class Walks : public GuideHall, public ::testing::WithParamInterface<WalkCase> {};

// Each walk played step by step: where each hole stands and how big it is, the finger and the
// bubble's text, a tap beside the hole doing nothing, what each tap sends, and the one ending
// (the layer gone and the touch free before the final event).
TEST_P(Walks, EachStepShowsItsHoleAndTextAndSendsItsEventsInOrder) {
  const WalkCase& c = GetParam();
  guideAnswers(c.step, c.award);
  enterAt(c.level);
  ASSERT_TRUE(walkStarts());
  // The final event finds the walk gone and the hall's touch free.
  std::optional<bool> layerAtEnd, touchAtEnd, holdAtEnd;
  gUIEventMgr().addListener(c.final.name, common::ListenerId(&layerAtEnd, "end"),
                            [&](const common::EventArgs&) {
                              layerAtEnd = static_cast<bool>(jiesuo::testing::layer());
                              touchAtEnd = hall::testing::touchEnabled();
                              holdAtEnd = hall::testing::touchHold().value_or(false);
                            });
  EXPECT_EQ(hall::testing::touchHold(), std::optional<bool>(true));
  if (c.step == 1) {
    // Resumed: the shop opens at once.
    EXPECT_EQ(sent({MT::UI_CHANGE}), (std::vector<Sent>{{"UI_CHANGE", "16"}}));
  }
  settle(0.3);  // a store sent first (the shop's) is answered
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const ExpectStep& e = c.steps[i];
    const bool last = i + 1 == c.steps.size();
    SCOPED_TRACE("step " + std::to_string(i + 1));
    events.clear();
    if (e.kind == K::Pointing && !e.atOnce) {
      // While the hole fades in, it takes no tap.
      tapHole();
      EXPECT_TRUE(sent(kWalkEvents).empty());
    }
    if (!e.atOnce) app.runFor(0.45);
    auto h = hole();
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->origin.x + h->size.width / 2, e.hole.x, 0.01);
    EXPECT_NEAR(h->origin.y + h->size.height / 2, e.hole.y, 0.01);
    EXPECT_NEAR(h->size.width, e.size.width, 0.01);
    EXPECT_NEAR(h->size.height, e.size.height, 0.01);
    auto finger = jiesuo::testing::finger();
    ASSERT_TRUE(finger);
    if (e.fingerLate) {
      EXPECT_FALSE(finger->isVisible());
      app.runFor(0.45);
    }
    EXPECT_EQ(finger->isVisible(), e.finger.has_value());
    if (e.finger) {
      EXPECT_EQ(finger->getPosition(), *e.finger);
    }
    auto bubble = jiesuo::testing::bubble();
    if (*e.text) {
      ASSERT_TRUE(bubble);
      EXPECT_TRUE(bubble->isEnabled());
      EXPECT_EQ(bubble->textLabel()->getString(), e.text);
    } else {
      EXPECT_FALSE(bubble && bubble->isEnabled());
    }
    if (e.kind == K::Talk) {
      tapAt({360, 700});  // on the bubble: a tap anywhere
    } else {
      tapBeside();  // the dimmed screen: nothing
      EXPECT_TRUE(sent(kWalkEvents).empty());
      tapHole();
    }
    if (c.award.is_object() && i == 0) {
      // The award's copper in the received-items window over the walk's panel.
      app.runFor(0.3);
      auto panel = jiesuo::testing::panel();
      ASSERT_TRUE(shows(panel, "获得物品"));
      auto strip = find(panel, "list_props");
      ASSERT_TRUE(strip);
      EXPECT_FLOAT_EQ(strip->getPositionX(), 300);  // one tile: the row centred
      EXPECT_TRUE(shows(panel, "6,000"));
      tapMid(find(panel, "btn_ok"));
      app.runFor(0.2);
    }
    // The last tap's events come with the store's answer, after the walk ended.
    if (!last) {
      EXPECT_EQ(sent(kWalkEvents), e.events);
    }
  }
  settle();
  EXPECT_EQ(sent(kWalkEvents), std::vector<Sent>{c.final});
  EXPECT_EQ(layerAtEnd, std::optional<bool>(false));
  EXPECT_EQ(touchAtEnd, std::optional<bool>(true));
  EXPECT_EQ(holdAtEnd, std::optional<bool>(false));
  EXPECT_EQ(jiesuo::testing::level(), 0);
  EXPECT_FALSE(zhezhao::overlay().clip());
  const std::string done = c.level == 11 ? "set 2" : "set 1";
  std::vector<std::string> expected = {"get"};
  if (c.level == 11 && c.step == 0) expected.push_back("set 1");
  expected.push_back(done);
  EXPECT_EQ(guideRequests(), expected);
  gUIEventMgr().removeListenersOf(&layerAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Guide, Walks, ::testing::ValuesIn(walkCases()),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(GuideHall, TheShopWalkWithoutCopperGoesOnToTheButtonAtOnce) {
  guideAnswers(0, {{"money", 0}, {"ingot", 10}});
  enterAt(11);
  ASSERT_TRUE(walkStarts());
  settle(0.1);
  tapAt({360, 700});
  app.advance(0.02);
  EXPECT_FALSE(shows(jiesuo::testing::panel(), "获得物品"));
  EXPECT_EQ(jiesuo::testing::stepIndex(), 1);
  EXPECT_EQ(count("LOAD_USERINFO"), 0u);
}

// ---- endings ----

TEST_F(GuideHall, EveryEndingFreesTheTouchBeforeTheFinalEventWhateverTheStoreAnswers) {
  enum class Answer { Accepted, Refused, LinkLost };
  for (Answer answer : {Answer::Accepted, Answer::Refused, Answer::LinkLost}) {
    SCOPED_TRACE(static_cast<int>(answer));
    serve();
    guideAnswers(0);
    enterAt(6);
    ASSERT_TRUE(walkStarts());
    hold(jiesuo_fixture::kGuide, jiesuo_fixture::kSetStep);
    for (const auto& step : jiesuo::walkFor(6)->steps) {
      app.runFor(0.45);
      if (step.kind == K::Talk) {
        tapBeside();
      } else {
        tapHole();
      }
    }
    ASSERT_TRUE(runUntil([&] { return heldCount() == 1u; }));
    // Waiting for the store: the walk stands and the touch stays held.
    EXPECT_TRUE(jiesuo::testing::layer());
    EXPECT_EQ(hall::testing::touchHold(), std::optional<bool>(true));
    events.clear();
    std::optional<bool> touchAtVisit, holdAtVisit;
    gUIEventMgr().addListener(MT::SGML_BAIFANG, common::ListenerId(&touchAtVisit, "visit"),
                              [&](const common::EventArgs&) {
                                touchAtVisit = hall::testing::touchEnabled();
                                holdAtVisit = hall::testing::touchHold().value_or(false);
                              });
    if (answer == Answer::LinkLost) {
      server->latest().close();
    } else {
      if (answer == Answer::Refused) held.back().second["s"] = 34;
      release(jiesuo_fixture::kGuide, jiesuo_fixture::kSetStep);
    }
    ASSERT_TRUE(runUntil([] { return !jiesuo::testing::layer(); }));
    // The walk's last two acts: the touch freed, then the free visit (which the draw's busy
    // overlay follows with touch switches of its own).
    auto order = sent({MT::TOUCH_ENABLED, MT::SGML_BAIFANG});
    auto visit = std::find(order.begin(), order.end(), Sent{"SGML_BAIFANG", "b"});
    ASSERT_NE(visit, order.end());
    ASSERT_NE(visit, order.begin());
    EXPECT_EQ(*(visit - 1), (Sent{"TOUCH_ENABLED", "true"}));
    EXPECT_EQ(touchAtVisit, std::optional<bool>(true));
    EXPECT_EQ(holdAtVisit, std::optional<bool>(false));
    gUIEventMgr().removeListenersOf(&touchAtVisit);
    send(MT::LOGOUT);
    app.advance(0);
  }
}

TEST_F(GuideHall, DuringAWalkTheBackKeyAndTheScreensTakeNothing) {
  guideAnswers(0);
  enterAt(8);
  ASSERT_TRUE(walkStarts());
  app.runFor(0.5);
  back();
  back();
  EXPECT_FALSE(hall::testing::exitPromptShowing());
  // A screen's own unlock (a switch) does not end the hold.
  send(MT::UI_CHANGE, UIID.bag);
  app.advance(0);
  EXPECT_EQ(hall::testing::touchHold(), std::optional<bool>(true));
  EXPECT_FALSE(hall::testing::touchEnabled());
}

TEST_F(GuideHall, ALogoutEndsTheWalkWhereItStandsAndTheNextLoginStartsClean) {
  guideAnswers(0);
  enterAt(8);
  ASSERT_TRUE(walkStarts());
  app.runFor(0.5);
  tapHole();
  auto layer = jiesuo::testing::layer();
  ASSERT_TRUE(layer);
  std::weak_ptr<engine::Layer> weakLayer = layer;
  layer = nullptr;
  events.clear();
  send(MT::LOGOUT);
  app.advance(0);
  EXPECT_FALSE(weakLayer.lock() && weakLayer.lock()->getParent());
  EXPECT_FALSE(zhezhao::overlay().clip());
  EXPECT_FALSE(zhezhao::overlay().finger());
  EXPECT_EQ(sent({MT::TOUCH_ENABLED}), (std::vector<Sent>{{"TOUCH_ENABLED", "true"}}));
  EXPECT_EQ(jiesuo::testing::level(), 0);

  // The next login at the same level: the walk from its beginning, nothing of the old one.
  serve();
  guideAnswers(0);
  enterAt(8);
  ASSERT_TRUE(walkStarts());
  EXPECT_EQ(jiesuo::testing::stepIndex(), 0);
  EXPECT_EQ(hall::testing::touchHold(), std::optional<bool>(true));
}

TEST_F(GuideHall, AnAnswerOfTheLoginBeforeALogoutStartsNothing) {
  hold(jiesuo_fixture::kGuide, jiesuo_fixture::kGetStep);
  guideAnswers(0);
  enterAt(6);
  // The login's check is out (a loaded machine may take longer than a few frames to send it).
  ASSERT_TRUE(runUntil([&] { return heldCount() == 1u; }));
  send(MT::LOGOUT);
  app.advance(0);
  release(jiesuo_fixture::kGuide, jiesuo_fixture::kGetStep);
  settle();
  EXPECT_EQ(jiesuo::testing::level(), 0);
  EXPECT_FALSE(jiesuo::testing::asking());
}

TEST_F(GuideHall, TheUnlockPanelClosedByALogoutStartsNothing) {
  enterAt(6);
  settle();
  guideAnswers(0);
  send(MT::LEVELUP_OK_CLICK, 6);
  app.runFor(0.5);
  ASSERT_TRUE(shows(hall::frameLayer(), jiesuo::kUnlockText));
  events.clear();
  send(MT::LOGOUT);
  app.runFor(0.5);
  EXPECT_TRUE(sent({MT::SHOW_UNLOCK}).empty());
  EXPECT_EQ(guideRequests().size(), 1u);  // the login's own check only
}

}  // namespace
