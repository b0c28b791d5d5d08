// The frame bars: the texts they compute, the number-change blink, the power roll, the
// tutorial's power, the recovery requests with their countdowns, the tab gate, the fragment
// dot, the buff strip, and the tick's listener around a battle.

#include "shell/uFrame.h"

#include <gtest/gtest.h>

#include <ctime>

#include "config/exp_config.h"
#include "config/prop_config.h"
#include "engine/button.h"
#include "engine/layout_reader.h"
#include "shell/hall_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

TEST(FrameTexts, CountdownsClockGateDigitsAndTheExperienceBar) {
  struct Countdown {
    long long r;
    const char* text;
  };
  for (const auto& c : std::vector<Countdown>{{-5, "--:--"},
                                              {0, "--:--"},
                                              {1, "00:01"},
                                              {59, "00:59"},
                                              {61, "01:01"},
                                              {3725, "02:05"},
                                              {3600, "00:00"}})
    EXPECT_EQ(uFrame::countdownText(c.r), c.text) << c.r;
  EXPECT_EQ(uFrame::gateText(14), "主公等级14开放！");
  EXPECT_EQ(uFrame::digitsOf(105), (std::vector<int>{1, 0, 5}));
  EXPECT_EQ(uFrame::digitsOf(7), (std::vector<int>{7}));
  struct Exp {
    long long gained, span;
    int percent;
  };
  for (const auto& e : std::vector<Exp>{{0, 200, 0}, {199, 200, 99}, {1, 3, 33}, {0, 0, 100}})
    EXPECT_EQ(uFrame::expPercent(e.gained, e.span), e.percent) << e.gained << "/" << e.span;
  auto old = common_tools::setDeviceClock(std::make_shared<common_tools::FixedClock>(0, 8 * 3600));
  EXPECT_EQ(uFrame::clockText(1435000000), "03:06:40");  // 19:06:40 UTC at UTC+8
  common_tools::setDeviceClock(old);
}

class Frame : public HallTest {
 protected:
  std::shared_ptr<engine::TextBMFont> label(const std::string& name) {
    return std::dynamic_pointer_cast<engine::TextBMFont>(uFrame::testing::label(name));
  }
  std::string text(const std::string& name) { return uFrame::testing::labelText(name); }
  engine::WidgetPtr widget(const std::string& name) {
    return std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(uFrame::testing::root().get(), name));
  }
  void refill() { send(MT::LOAD_USERINFO); }
  // The server's ISO 8601 text of a second.
  static std::string isoOf(long long epoch) {
    std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return buf;
  }
};

TEST_F(Frame, TheFirstFillShowsEveryNumberAndALaterChangeBlinks) {
  enter({{"b", {{"money", 1200}, {"ingot", 30}, {"forage", 12}, {"writ", 2}}}});
  EXPECT_EQ(text("txt_tongban"), "1,200");
  EXPECT_EQ(text("txt_yuanbao"), "30");
  EXPECT_EQ(text("txt_name"), "曹操");
  EXPECT_EQ(text("txt_jl"), "2/3");
  EXPECT_EQ(text("txt_lcCD"), "--:--");  // no recovery moment known yet
  EXPECT_EQ(label("txt_tongban")->getNumberOfRunningActions(), 0u);

  auto copper = label("txt_tongban");
  auto user = getCurrentUserData();
  user->userData["money"] = 1500;
  refill();
  EXPECT_EQ(text("txt_tongban"), "1,500");
  app.advance(0);
  EXPECT_EQ(copper->getColor(), widget_tools::color("green"));
  // Three times hidden and shown, 0.18 s each way, then the resting colour.
  int hides = 0;
  bool wasVisible = true;
  for (int i = 0; i < 120; ++i) {
    app.advance(0.01);
    if (wasVisible && !copper->isVisible()) ++hides;
    wasVisible = copper->isVisible();
  }
  EXPECT_EQ(hides, 3);
  EXPECT_EQ(copper->getColor(), engine::Color3B::white());
  EXPECT_TRUE(copper->isVisible());
  // Down is red; an unchanged value changes nothing.
  user->userData["money"] = 900;
  refill();
  app.advance(0);
  EXPECT_EQ(copper->getColor(), widget_tools::color("red"));
  app.runFor(1.2);
  auto ingot = label("txt_yuanbao");
  refill();
  EXPECT_EQ(ingot->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(copper->getNumberOfRunningActions(), 0u);
}

TEST_F(Frame, CountsBeyondAnyRealOneStandAtTheBoundInsteadOfWrapping) {
  enter({{"b", {{"money", 1e30}, {"ingot", -1e30}, {"forage", 1e300}, {"writ", 1e19}}}});
  EXPECT_EQ(text("txt_tongban"), "9,000,000,000,000,000");
  EXPECT_EQ(text("txt_yuanbao"), "-9,000,000,000,000,000");
  EXPECT_EQ(text("txt_jl"), "9000000000000000/3");
  EXPECT_EQ(text("txt_lc").substr(0, 17), "9000000000000000/");
}

TEST_F(Frame, ThePowerRollsItsGainColumnByColumnFromTheRight) {
  Json bing = user_fixtures::bingRecord(21, 1, 1, 2, 1, 1);
  enter({{"bs", {bing}}});
  auto user = getCurrentUserData();
  long long before = std::stoll(text("txt_power"));
  EXPECT_EQ(before, user->getPower());
  // A stronger soldier raises the power.
  (*user->bings->at(21)->userData)["level"] = 40;
  user->clearCache();
  long long after = user->getPower();
  ASSERT_GT(after, before);
  refill();
  auto roll = uFrame::testing::powerRoll();
  ASSERT_TRUE(roll);
  EXPECT_TRUE(roll->isClippingEnabled());
  EXPECT_EQ(roll->getContentSize(), engine::Size(350, 60));
  std::vector<int> digits = uFrame::digitsOf(after - before);
  // The plus, then one column per digit holding the images 0 to the digit.
  ASSERT_EQ(roll->getChildrenCount(), digits.size() + 1);
  for (std::size_t i = 0; i < digits.size(); ++i)
    EXPECT_EQ(roll->getChildren()[i + 1]->getChildrenCount(),
              static_cast<std::size_t>(digits[i] + 1));
  // The rightmost column moves first.
  app.advance(0.06);
  const auto& columns = roll->getChildren();
  EXPECT_GT(columns.back()->getPositionY(), 30);
  EXPECT_EQ(columns[1]->getPositionY(), 30);
  app.runFor(1.0);
  EXPECT_FALSE(uFrame::testing::powerRoll());
  EXPECT_EQ(text("txt_power"), std::to_string(after));
  // A drop shows no roll.
  (*user->bings->at(21)->userData)["level"] = 1;
  user->clearCache();
  refill();
  EXPECT_FALSE(uFrame::testing::powerRoll());
  EXPECT_EQ(text("txt_power"), std::to_string(user->getPower()));
}

TEST_F(Frame, TheTutorialsFirstStepsShowItsPower) {
  // -1 is a tutorial finished early: that player's own power, not the lesson's.
  for (auto [nb, lesson] :
       std::vector<std::pair<int, bool>>{{0, true}, {3, true}, {4, false}, {-1, false}}) {
    SCOPED_TRACE(nb);
    player({{"o", {{"nb", nb}}}, {"bs", {user_fixtures::bingRecord(21, 1)}}});
    hall::initGame();
    EXPECT_EQ(text("txt_power"), lesson ? "736" : std::to_string(getCurrentUserData()->getPower()));
  }
}

TEST_F(Frame, AtTheTopLevelTheExperienceBarIsFullAndReadsZeroOfZero) {
  enter({{"b", {{"exp", exp_config::getLevelThreshold(exp_config::MAX_PLAYER_LEVEL) + 10}}}});
  EXPECT_EQ(text("txt_expPer"), "0/0");
  auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(widget("prg_exp"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->getPercent(), 100);
}

TEST_F(Frame, RecoveryIsAskedOnlyOnceTheMomentHasPassedAndOneAtATime) {
  replies[30] = {{"f", 13}, {"t", isoOf(hall_fixture::kNow + 3725)}};
  serve();
  // The next point of forage comes now: the countdown waits, nothing is sent.
  enter({{"b", {{"forage", 12}}}, {"o", {{"nb", -1}, {"next_forage", isoOf(hall_fixture::kNow)}}}});
  ASSERT_TRUE(waitForRequests({56, 68, 54}, true));
  server->clearFrames();
  EXPECT_EQ(text("txt_lcCD"), "--:--");
  EXPECT_TRUE(requestTypes().empty());
  // One second later it has passed: one request, and none more while it waits.
  app.runFor(1.0);
  app.runFor(1.0);
  ASSERT_TRUE(waitForRequests({30}));
  EXPECT_EQ(requestTypes(), std::vector<int>{30});
  // The answer sets the forage and the next moment; LOAD_USERINFO shows it.
  EXPECT_EQ(text("txt_lc"),
            "13/" + std::to_string(getCurrentUserData()->getVIPPrivils()->MaxForage));
  EXPECT_FALSE(uFrame::testing::recovering(true));
  app.runFor(1.0);
  auto cd = text("txt_lcCD");
  EXPECT_EQ(cd.substr(0, 3), "02:");
}

TEST_F(Frame, AFailedRecoveryKeepsItsMarkUntilTheNextLogin) {
  replies[31] = {{"s", 5}};
  serve();
  enter({{"b", {{"writ", 0}}}, {"o", {{"nb", -1}, {"next_writ", isoOf(hall_fixture::kNow - 10)}}}});
  ASSERT_TRUE(waitForRequests({56, 68, 54, 31}));
  EXPECT_TRUE(uFrame::testing::recovering(false));
  server->clearFrames();
  app.runFor(3);
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_TRUE(requestTypes().empty());
  EXPECT_EQ(text("txt_jlCD"), "--:--");
  // A logout forgets the mark.
  send(MT::LOGOUT);
  EXPECT_FALSE(uFrame::testing::recovering(false));
}

TEST_F(Frame, AtTheCapTheCountdownReadsNothingEvenWithAMomentAhead) {
  player();
  long long cap = static_cast<long long>(getCurrentUserData()->getVIPPrivils()->MaxForage);
  enter({{"b", {{"forage", cap}, {"writ", 3}}},
         {"o",
          {{"nb", -1},
           {"next_forage", isoOf(hall_fixture::kNow + 100)},
           {"next_writ", isoOf(hall_fixture::kNow + 100)}}}});
  EXPECT_EQ(text("txt_lcCD"), "--:--");
  EXPECT_EQ(text("txt_jlCD"), "--:--");
  enter({{"b", {{"forage", cap - 1}, {"writ", 2}}},
         {"o", {{"nb", -1}, {"next_forage", isoOf(hall_fixture::kNow + 100)}}}});
  EXPECT_EQ(text("txt_lcCD"), "01:40");
}

TEST_F(Frame, TheContestTabOpensAtLevelFourteen) {
  struct Case {
    int level;
    bool opens;
  };
  for (const auto& c : std::vector<Case>{{13, false}, {14, true}}) {
    SCOPED_TRACE(c.level);
    events.clear();
    enter({{"b", {{"exp", exp_config::getLevelThreshold(c.level)}}}});
    tap(widget("btn_zhengba"));
    EXPECT_EQ(count("UI_CHANGE") == 1, c.opens);
    auto toast = items::testing::toast();
    EXPECT_EQ(!c.opens, toast && shows(toast, uFrame::gateText(14)));
    hall::testing::reset();
    items::reset();
    items::load();
  }
}

TEST_F(Frame, CompleteFragmentsPutADotOnTheCampTabUntilItIsTapped) {
  const auto& materials = prop_config::PD()[prop_config::PT.Material - 1];
  const prop_config::PropRow* fragment = nullptr;
  for (const auto& row : materials)
    if (row.count > 0 && row.target > 0) fragment = &row;
  ASSERT_TRUE(fragment);
  enter();
  EXPECT_FALSE(uFrame::testing::hasRedDot("btn_tent"));
  auto user = getCurrentUserData();
  user->_addProp(fragment->pid, fragment->count - 1);
  EXPECT_FALSE(uFrame::testing::hasRedDot("btn_tent"));
  user->_addProp(fragment->pid, 1);  // the model sends PROP_CHANGE
  EXPECT_TRUE(uFrame::testing::hasRedDot("btn_tent"));
  tap(widget("btn_tent"));
  EXPECT_EQ(hall::testing::currentScreen(), hall::screenFor(UIID.tent));
  EXPECT_FALSE(uFrame::testing::hasRedDot("btn_tent"));
}

TEST_F(Frame, TheBuffStripShowsForAWhileAndIgnoresTapsMeanwhile) {
  enter({{"o", {{"nb", -1}, {"yinhu_end", isoOf(hall_fixture::kNow + 3 * 86400)}}}});
  auto strip = widget("buff_list");
  ASSERT_TRUE(strip);
  auto list = std::dynamic_pointer_cast<engine::ListView>(strip);
  ASSERT_EQ(list->getItemCount(), 1u);
  EXPECT_TRUE(shows(list, "3天"));
  float y = strip->getPositionY();
  auto top = widget("pal_top");
  tap(top);
  EXPECT_TRUE(uFrame::testing::stripMoving());
  tap(top);  // ignored
  app.runFor(0.35);
  EXPECT_TRUE(uFrame::testing::stripShown());
  EXPECT_FLOAT_EQ(strip->getPositionY(), y - 50);
  tap(top);  // ignored
  app.runFor(3.3);
  EXPECT_FALSE(uFrame::testing::stripShown());
  EXPECT_FALSE(uFrame::testing::stripMoving());
  EXPECT_FLOAT_EQ(strip->getPositionY(), y);
}

TEST_F(Frame, DuringABattleTheClockStandsAndTheRefreshAfterItPutsItBack) {
  enter();
  app.runFor(1.1);
  std::string before = text("txt_time");
  EXPECT_EQ(before.size(), 8u);
  auto battle = engine::Scene::create();
  engine::Director::instance().replaceScene(battle);
  app.advance(0);
  app.runFor(3.1);
  EXPECT_EQ(text("txt_time"), before);
  send(MT::BATTLE_RETURN);
  app.runFor(1.0);
  EXPECT_NE(text("txt_time"), before);
}

TEST_F(Frame, TheTapsOfTheTopBar) {
  enter();
  tap(widget("btn_pay"));
  ASSERT_TRUE(last("OPEN_MODULE"));
  EXPECT_EQ(last("OPEN_MODULE")->args.get<int>(0), UIID.pay);
  EXPECT_EQ(last("OPEN_MODULE")->args.get<int>(1), 1);
  iUImgr::closeAll();
  app.runFor(0.3);
  tap(widget("img_vip"));
  EXPECT_EQ(last("OPEN_MODULE")->args.get<int>(1), 2);
}

}  // namespace
