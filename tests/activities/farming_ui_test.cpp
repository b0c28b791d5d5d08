// Forage farming: the plot data from each record, the drawing of each plot state with its
// buttons, progress and countdown (capped when drawn, its look changing below 300 seconds),
// the login check's red dot, sowing, the wait and the harvest on the virtual clock with the
// forage it gives, the query after the countdown with the screen closed, a query held behind
// a step, the screen without plot data, and what nothing to act on does.

#include "activities/farming_ui.h"

#include <gtest/gtest.h>

#include "draw_shop_farm_fixture.h"

namespace {

using draw_shop_farm_fixture::DrawShopFarmTest;
using draw_shop_farm_fixture::isoIn;
using draw_shop_farm_fixture::Json;
using farming_ui::ButtonLook;
namespace MT = event::MessageType;
using res_config::UIID;

farming_ui::Plot zlTestPlot(int state, std::optional<std::int64_t> left = std::nullopt) {
  farming_ui::Plot p;
  p.state = state;
  p.left = left;
  return p;
}

TEST(FarmingPlots, ARecordGivesEachPlotItsStateAndTheGrowingOneItsSeconds) {
  const auto& PRG = farming_data::PRG;
  farming_data::PlotRecord record;
  record.State = {PRG.Harvest, PRG.Planted, PRG.NotPlant};
  record.NextHarvest = common_tools::epochToDbTime(hall_fixture::kNow + 120);
  auto plots = farming_ui::takeRecord(record, hall_fixture::kNow);
  EXPECT_EQ(plots[0].state, PRG.Harvest);
  EXPECT_FALSE(plots[0].left);
  EXPECT_EQ(plots[1].left, 120);
  EXPECT_TRUE(plots[1].ripeAt);
  EXPECT_FALSE(plots[2].left);
  record.NextHarvest.reset();  // a growing plot without a ripening time has no countdown
  EXPECT_FALSE(farming_ui::takeRecord(record, hall_fixture::kNow)[1].left);

  struct Case {
    const char* name;
    Json reply;
    std::optional<std::array<int, 3>> states;
  };
  const std::vector<Case> cases = {
      {"the first plot", {{"i", 1}, {"p", 0}}, {{0, 0, 0}}},
      {"the second growing", {{"i", 2}, {"p", 1}}, {{3, 1, 0}}},
      {"the third ripe", {{"i", 3}, {"p", 2}}, {{3, 3, 2}}},
      {"all harvested", {{"i", 4}, {"p", 3}}, {{3, 3, 3}}},
      {"no plot at all", {{"p", 0}}, {{3, 3, 3}}},
      {"a state of no kind", {{"i", 1}, {"p", 9}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = farming_data::makeRecord(c.reply);
    ASSERT_EQ(got.has_value(), c.states.has_value());
    if (got) {
      EXPECT_EQ(got->State, *c.states);
    }
  }
}

TEST(FarmingPlots, TheWalkDrawsEachPlotUpToTheFirstThatIsNotHarvested) {
  const auto& PRG = farming_data::PRG;
  using farming_ui::Plots;
  struct Case {
    const char* name;
    Plots plots;
    std::array<std::string, 3> crops;
    std::array<int, 3> harvested;
    std::string countdown;  // of the plot the walk stopped at
    int progress;
    ButtonLook plant, harvest;
    bool weather;
  };
  const std::vector<Case> cases = {
      {"empty field",
       {zlTestPlot(PRG.NotPlant), zlTestPlot(PRG.NotPlant), zlTestPlot(PRG.NotPlant)},
       {"guang", "", ""},
       {0, 0, 0},
       "",
       0,
       ButtonLook::Active,
       ButtonLook::Off,
       true},
      {"the second growing, capped when drawn",
       {zlTestPlot(PRG.Harvest), zlTestPlot(PRG.Planted, 700), zlTestPlot(PRG.NotPlant)},
       {"", "planted1", ""},
       {1, 0, 0},
       "00:10:00",
       33,
       ButtonLook::Off,
       ButtonLook::Grey,
       true},
      {"the third nearly ripe",
       {zlTestPlot(PRG.Harvest), zlTestPlot(PRG.Harvest), zlTestPlot(PRG.Planted, 299)},
       {"", "", "planted2"},
       {1, 2, 0},
       "00:04:59",
       66,
       ButtonLook::Off,
       ButtonLook::Grey,
       true},
      {"growing without a ripening time",
       {zlTestPlot(PRG.Planted), zlTestPlot(PRG.NotPlant), zlTestPlot(PRG.NotPlant)},
       {"planted1", "", ""},
       {0, 0, 0},
       "",
       0,
       ButtonLook::Off,
       ButtonLook::Grey,
       true},
      {"the first ripe",
       {zlTestPlot(PRG.Ripe), zlTestPlot(PRG.NotPlant), zlTestPlot(PRG.NotPlant)},
       {"planted3", "", ""},
       {0, 0, 0},
       "",
       0,
       ButtonLook::Off,
       ButtonLook::Active,
       false},
      {"all harvested",
       {zlTestPlot(PRG.Harvest), zlTestPlot(PRG.Harvest), zlTestPlot(PRG.Harvest)},
       {"", "", ""},
       {1, 2, 3},
       "",
       100,
       ButtonLook::Grey,
       ButtonLook::Off,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = farming_ui::fieldLook(c.plots);
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(f.plots[k].crop, c.crops[k]);
      EXPECT_EQ(f.plots[k].harvested, c.harvested[k]);
      EXPECT_EQ(f.plots[k].visited, !c.crops[k].empty() || c.harvested[k] != 0);
      if (!c.crops[k].empty()) {
        EXPECT_EQ(f.plots[k].countdown, c.countdown);
      }
    }
    EXPECT_EQ(f.progress, c.progress);
    EXPECT_EQ(f.plant, c.plant);
    EXPECT_EQ(f.harvest, c.harvest);
    EXPECT_EQ(f.weather, c.weather);
  }
  EXPECT_EQ(farming_ui::fieldLook(cases[2].plots).plots[2].lookStage, 2);
  EXPECT_EQ(farming_ui::fieldLook(cases[1].plots).plots[1].lookStage, 1);
}

class Farming : public DrawShopFarmTest {
 protected:
  std::shared_ptr<data_manager::CUser> enterFarm(Json plots, Json data = Json::object()) {
    scriptLoginChecks({{"aFT", 0}}, {{"ps", Json::array()}, {"t", isoIn(7000)}}, std::move(plots));
    if (!data.contains("b")) data["b"] = {{"forage", 20}};
    return enterAs(std::move(data));
  }
  static std::string crop(int plot) {
    auto a = farming_ui::testing::crop(plot);
    return a ? a->getArmatureName() + ":" + a->getCurrentMovementID() : "";
  }
  static ButtonLook lookOf(const std::shared_ptr<engine::Button>& b) {
    if (!b->isEnabled()) return ButtonLook::Off;
    return b->isTouchEnabled() && b->isBright() ? ButtonLook::Active : ButtonLook::Grey;
  }
  static std::string countdown(int plot) {
    return farming_ui::testing::countdown(plot)->getString();
  }
};

TEST_F(Farming, TheLoginCheckRaisesTheDotForAPlotToSowOrReapButNotForOneGrowing) {
  struct Case {
    const char* name;
    Json plots;
    bool dot;
  };
  const std::vector<Case> cases = {
      {"the first to sow", {{"i", 1}, {"p", 0}}, true},
      {"the second ripe", {{"i", 2}, {"p", 2}}, true},
      {"the first growing", {{"i", 1}, {"p", 1}, {"t", isoIn(300)}}, false},
      {"all harvested", {{"i", 4}, {"p", 3}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    draw_shop_farm_fixture::resetDrawShopFarm();
    events.clear();
    serve();
    enterFarm(c.plots);
    EXPECT_EQ(framesOf(38), std::vector<Json>{Json::array({38, 7, 0})});
    EXPECT_EQ(redDots(UIID.zl) > 0, c.dot);
    EXPECT_TRUE(farming_ui::testing::counting());
  }
}

TEST_F(Farming, ALogoutWithTheScreenOpenForgetsItAndReachesEveryListener) {
  enterFarm({{"i", 1}, {"p", 0}});
  open(UIID.zl);
  ASSERT_TRUE(farming_ui::testing::plantButton());
  EXPECT_TRUE(logoutReachesALaterListener());
  EXPECT_FALSE(farming_ui::testing::plantButton());
}

TEST_F(Farming, PlantWaitAndHarvestOnTheVirtualClock) {
  auto me = enterFarm({{"i", 1}, {"p", 0}});
  open(UIID.zl);
  EXPECT_TRUE(framesOf(38).size() == 1u);  // the opening asks nothing
  EXPECT_EQ(crop(1), "zlbz:guang");
  EXPECT_EQ(lookOf(farming_ui::testing::plantButton()), ButtonLook::Active);
  EXPECT_EQ(lookOf(farming_ui::testing::harvestButton()), ButtonLook::Off);
  EXPECT_EQ(farming_ui::testing::progress()->getPercent(), 0);

  script(38, farming_data::Sub.MoveOn, {{"i", 1}, {"p", 1}, {"t", isoIn(600)}});
  tapMid(farming_ui::testing::plantButton());
  ASSERT_TRUE(waitForRequests({38, 38}));
  EXPECT_EQ(framesOf(38)[1], Json::array({38, 7, 1}));
  EXPECT_EQ(crop(1), "zlbz:bozhong");
  EXPECT_TRUE(farming_ui::testing::marked());
  app.advance(1.2);  // the sowing ends
  EXPECT_FALSE(farming_ui::testing::marked());
  EXPECT_EQ(crop(1), "zlbz:planted1");
  EXPECT_EQ(countdown(1), "00:10:00");
  EXPECT_EQ(lookOf(farming_ui::testing::harvestButton()), ButtonLook::Grey);
  EXPECT_EQ(lookOf(farming_ui::testing::plantButton()), ButtonLook::Off);
  EXPECT_TRUE(farming_ui::testing::weather(1));

  tick(301);
  EXPECT_EQ(countdown(1), "00:04:59");
  EXPECT_EQ(crop(1), "zlbz:planted2");  // nearly ripe, and no query for it
  EXPECT_EQ(framesOf(38).size(), 2u);
  tick(299);
  EXPECT_EQ(countdown(1), "00:00:00");
  EXPECT_EQ(framesOf(38).size(), 2u);
  script(38, farming_data::Sub.QueryState, {{"i", 1}, {"p", 2}});
  tick();
  ASSERT_TRUE(waitForRequests({38, 38, 38}));
  EXPECT_EQ(framesOf(38)[2], Json::array({38, 7, 0}));
  EXPECT_EQ(crop(1), "zlbz:planted3");
  EXPECT_EQ(lookOf(farming_ui::testing::harvestButton()), ButtonLook::Active);

  script(38, farming_data::Sub.MoveOn, {{"i", 2}, {"p", 0}, {"f", 6}});
  events.clear();
  tapMid(farming_ui::testing::harvestButton());
  ASSERT_TRUE(waitForRequests({38, 38, 38, 38}));
  EXPECT_EQ(me->userNumOr("forage", 0), 26);
  ASSERT_TRUE(last(std::string(MT::LOAD_USERINFO)));
  EXPECT_EQ(toast(), farming_ui::kHarvested);
  EXPECT_EQ(crop(1), "zlsh:1");
  EXPECT_NEAR(farming_ui::testing::crop(1)->getPositionX(), 140, 0.5);
  EXPECT_EQ(crop(2), "zlbz:guang");
  EXPECT_EQ(farming_ui::testing::progress()->getPercent(), 33);
  EXPECT_EQ(lookOf(farming_ui::testing::plantButton()), ButtonLook::Active);
  EXPECT_FALSE(named(farming_ui::testing::root(), "harvest_target"));
}

TEST_F(Farming, TheDrawnCountdownIsCappedAndTheNextTickShowsTheRealSeconds) {
  enterFarm({{"i", 1}, {"p", 1}, {"t", isoIn(700)}});
  open(UIID.zl);
  EXPECT_EQ(countdown(1), "00:10:00");
  tick();
  EXPECT_EQ(countdown(1), "00:11:39");
}

TEST_F(Farming, WithTheScreenClosedTheCountdownAsksAndARipeAnswerRaisesTheDot) {
  enterFarm({{"i", 2}, {"p", 1}, {"t", isoIn(2)}});
  EXPECT_EQ(redDots(UIID.zl), 0u);
  tick(2);
  EXPECT_EQ(framesOf(38).size(), 1u);
  script(38, farming_data::Sub.QueryState, {{"i", 2}, {"p", 2}});
  tick();
  ASSERT_TRUE(waitForRequests({38, 38}));
  EXPECT_EQ(redDots(UIID.zl), 1u);
  EXPECT_EQ((*farming_ui::testing::plots())[1].state, farming_data::PRG.Ripe);
}

TEST_F(Farming, AQueryMeetingAWaitingStepIsSentAfterTheStepsReply) {
  auto me = enterFarm({{"i", 3}, {"p", 2}});
  open(UIID.zl);
  hold(38, farming_data::Sub.MoveOn);
  script(38, farming_data::Sub.MoveOn, {{"i", 4}, {"p", 3}, {"f", 15}});
  tapMid(farming_ui::testing::harvestButton());
  ASSERT_TRUE(waitForRequests({38, 38}));
  send(MT::DATA_REFRESH_COMPLETE);
  pump(0.2);
  EXPECT_EQ(framesOf(38).size(), 2u);  // the query waits for the step
  EXPECT_EQ(farming_data::testing::held(), 1u);
  script(38, farming_data::Sub.QueryState, {{"i", 4}, {"p", 3}});
  release(38, farming_data::Sub.MoveOn);
  ASSERT_TRUE(waitForRequests({38, 38, 38}));
  pump(0.2);
  EXPECT_EQ(framesOf(38)[2], Json::array({38, 7, 0}));
  EXPECT_EQ(me->userNumOr("forage", 0), 35);  // the step's forage reached the player
  EXPECT_EQ(farming_ui::testing::progress()->getPercent(), 100);
  EXPECT_EQ(lookOf(farming_ui::testing::plantButton()), ButtonLook::Grey);
  EXPECT_EQ(lookOf(farming_ui::testing::harvestButton()), ButtonLook::Off);
  EXPECT_EQ(countdown(3), "");
}

TEST_F(Farming, WithoutPlotDataTheScreenOpensWithBothButtonsOffAndAsks) {
  enterFarm({{"s", 1}});
  EXPECT_FALSE(farming_ui::testing::plots());
  EXPECT_FALSE(farming_ui::testing::counting());  // a failed login query starts no countdown
  script(38, farming_data::Sub.QueryState, {{"i", 1}, {"p", 0}});
  hold(38);
  open(UIID.zl);
  EXPECT_EQ(lookOf(farming_ui::testing::plantButton()), ButtonLook::Off);
  EXPECT_EQ(lookOf(farming_ui::testing::harvestButton()), ButtonLook::Off);
  ASSERT_TRUE(waitForRequests({38, 38}));
  release(38);
  pump(0.2);
  EXPECT_EQ(lookOf(farming_ui::testing::plantButton()), ButtonLook::Active);
  EXPECT_EQ(crop(1), "zlbz:guang");
}

TEST_F(Farming, AFailedQueryWhileOpenSaysSoAndStopsTheCountdown) {
  enterFarm({{"i", 1}, {"p", 1}, {"t", isoIn(100)}});
  open(UIID.zl);
  script(38, farming_data::Sub.QueryState, {{"s", 1}});
  send(MT::DATA_REFRESH_COMPLETE);
  ASSERT_TRUE(waitForRequests({38, 38}));
  EXPECT_TRUE(shows(engine::Director::instance().getRunningScenePtr(), farming_ui::kQueryFailed));
  EXPECT_TRUE(farming_ui::testing::marked());
  tick(3);
  EXPECT_EQ(countdown(1), "00:01:40");  // stands still
}

TEST_F(Farming, NothingToSowOrReapDoesNothingAndAClosedSowingFreesTheCountdown) {
  enterFarm({{"i", 4}, {"p", 3}});
  open(UIID.zl);
  for (const auto& b : {farming_ui::testing::plantButton(), farming_ui::testing::harvestButton()}) {
    b->setEnabled(true);
    b->setTouchEnabled(true);
    tapMid(b);
  }
  pump(0.1);
  EXPECT_EQ(framesOf(38).size(), 1u);

  draw_shop_farm_fixture::resetDrawShopFarm();
  serve();
  enterFarm({{"i", 1}, {"p", 0}});
  open(UIID.zl);
  script(38, farming_data::Sub.MoveOn, {{"i", 1}, {"p", 1}, {"t", isoIn(600)}});
  tapMid(farming_ui::testing::plantButton());
  ASSERT_TRUE(waitForRequests({38, 38}));
  EXPECT_TRUE(farming_ui::testing::marked());
  send(MT::UI_CHANGE, UIID.home);  // before the sowing ends
  app.advance(1.5);
  EXPECT_FALSE(farming_ui::testing::marked());
  tick();
  EXPECT_EQ((*farming_ui::testing::plots())[0].left, 599);
}

}  // namespace
