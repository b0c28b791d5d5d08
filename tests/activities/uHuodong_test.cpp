// The activity hub: the order of its tiles (at once, then as the replies come), a tile that
// comes after the hub was released, a row's Index, the list locked while the gift-code window
// is open, OPEN_HUODONG, and the login checks run twice.

#include "activities/uHuodong.h"

#include <gtest/gtest.h>

#include "activities/growgifts_entry.h"
#include "activities_fixture.h"
#include "data/ws_client.h"

namespace {

using activities_fixture::ActivitiesTest;
using activities_fixture::at;
using activities_fixture::Json;
using activities_fixture::kGrow;
using activities_fixture::kMeals;
namespace MT = event::MessageType;
using res_config::UIID;

class Hub : public ActivitiesTest {
 protected:
  // Answers every entry that asks: a meal window to come, a level row ahead, an online row
  // ahead, and the recharge rows ahead in their event.
  void answerAll() {
    script(kMeals, 1, {{"states", {false, false, false}}});
    script(kGrow, 3, states({{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}));
    script(kGrow, 1, states({{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}));
    script(kGrow, 2, states({{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}));
  }
};

TEST_F(Hub, TilesWithoutARequestComeFirstThenTheOthersAsTheirRepliesArrive) {
  setNow(at(2015, 6, 8, 11));
  enterHall();
  hold(kGrow);
  hold(kMeals);
  answerAll();
  openHub();
  ASSERT_TRUE(waitForRequests({kMeals, kGrow, kGrow, kGrow}, true));
  EXPECT_EQ(tileKeys(), (std::vector<std::string>{"EntryQD", "EntryCZ", "EntryDH"}));
  // The requests left in row order: meals, online, level, recharge.
  EXPECT_EQ(subTypes(kGrow), (std::vector<int>{3, 1, 2}));
  // Replies in another order list their tiles in that order.
  std::size_t n = tileCount();
  for (auto [mt, sub] : {std::pair{kGrow, 1}, {kMeals, 1}, {kGrow, 2}, {kGrow, 3}}) {
    release(mt, sub);
    ASSERT_TRUE(until([&] { return tileCount() == n + 1; }));
    ++n;
  }
  EXPECT_EQ(tileKeys(), (std::vector<std::string>{"EntryQD", "EntryCZ", "EntryDH", "EntrySJ",
                                                  "EntryFD1", "EntryLJ", "EntryZX"}));
}

TEST_F(Hub, TheDatedTilesAtOnceInTheirPeriodsOnly) {
  struct Case {
    const char* name;
    std::int64_t now;
    std::vector<std::string> atOnce;
  };
  const std::vector<Case> cases = {
      {"deposit event", at(2015, 6, 8, 11), {"EntryQD", "EntryCZ", "EntryDH"}},
      {"festival", at(2015, 6, 21, 11), {"EntryQD", "EntryZY", "EntryDH"}},
      {"neither", at(2015, 8, 1, 11), {"EntryQD", "EntryDH"}},
  };
  enterHall();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setNow(c.now);
    openHub();
    EXPECT_EQ(tileKeys(), c.atOnce);
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(Hub, WithTheLinkDownOnlyTheTilesWithoutARequestAreListed) {
  setNow(at(2015, 6, 21, 11));
  enterHall();
  ws_client::closeServer();
  openHub();
  settle();
  EXPECT_EQ(tileKeys(), (std::vector<std::string>{"EntryQD", "EntryZY", "EntryDH"}));
  EXPECT_FALSE(items::testing::toastShowing());
}

TEST_F(Hub, ATileAnsweredAfterTheHubWasReleasedGoesNowhere) {
  setNow(at(2015, 8, 1, 11));
  enterHall();
  hold(kGrow, 1);
  script(kGrow, 1, states({{3, 10}, {2, 10}, {2, 10}, {2, 10}, {2, 10}}));
  openHub();
  ASSERT_TRUE(waitForRequests({kGrow}, true));
  send(MT::UI_CHANGE, UIID.home);
  release(kGrow, 1);
  auto level = std::dynamic_pointer_cast<growgifts_entry::CGrowEntry>(
      huodong_config::entryOf(*huodong_config::rowNamed("sj")));
  ASSERT_TRUE(until([&] { return level->listed(); }));
  EXPECT_FALSE(uHuodong::testing::list());
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  // A new hub asks again and lists the answer it gets.
  script(kGrow, 1, states({{3, 10}, {2, 10}, {2, 10}, {2, 10}, {2, 10}}));
  openHub();
  ASSERT_TRUE(until([&] { return tileCount() == 3; }));
  EXPECT_EQ(tileKeys(), (std::vector<std::string>{"EntryQD", "EntryDH", "EntrySJ"}));
}

TEST_F(Hub, ARowWithAnIndexGoesThereOnceTheListHoldsATile) {
  setNow(at(2015, 8, 1, 11));
  enterHall();
  for (auto& row : huodong_config::HD()) {
    if (row.Name == "dh") row.Index = 0;
    // The first tile has no list to go into yet: its Index is passed over.
    if (row.Name == "qd") row.Index = 5;
    if (row.Name == "fd") row.Index = 1;
  }
  hold(kMeals);
  script(kMeals, 1, {{"states", {false, false, false}}});
  openHub();
  EXPECT_EQ(tileKeys(), (std::vector<std::string>{"EntryDH", "EntryQD"}));
  ASSERT_TRUE(waitForRequests({kMeals}, true));
  release(kMeals);
  ASSERT_TRUE(until([&] { return tileCount() == 3; }));
  EXPECT_EQ(tileKeys(), (std::vector<std::string>{"EntryDH", "EntryFD1", "EntryQD"}));
}

TEST_F(Hub, TheGiftCodeWindowLocksTheListUntilItClosesThroughTheBackStack) {
  setNow(at(2015, 8, 1, 11));
  enterHall();
  openHub();
  const std::string hubTitle = res_config::RES["TitleHd"];
  ASSERT_EQ(tileKeys(), (std::vector<std::string>{"EntryQD", "EntryDH"}));
  auto qd = tiles()[0], dh = tiles()[1];
  // Held down a tile shrinks and shows the selected border; a drag gives both back.
  press(qd);
  EXPECT_FLOAT_EQ(qd->getScale(), uHuodong::kPressedScale);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(qd)->getBackGroundImageName(),
            res_config::RES["BorderDefaultSel"]);
  auto p = qd->getWorldPosition();
  engine::injectTouch(engine::TouchPhase::Moved, 0, p.x + 30, p.y);
  app.advance(0.02);
  EXPECT_FLOAT_EQ(qd->getScale(), 1);
  engine::injectTouch(engine::TouchPhase::Cancelled, 0, p.x + 30, p.y);
  app.advance(0.02);

  tap(dh);
  ASSERT_TRUE(duihuan_ui::testing::root());
  EXPECT_FALSE(uHuodong::testing::listTouchable());
  EXPECT_EQ(borderTitle(), res_config::RES["TitleDuihuan"]);
  EXPECT_EQ(border::current()->getBackGroundImageName(), huodong_config::RES["BackDH"]);
  events.clear();
  tap(qd);
  EXPECT_EQ(count("UI_CHANGE"), 0u);
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());

  // The back key closes the window, not the hub; a second press leaves for the home screen.
  back();
  EXPECT_FALSE(duihuan_ui::testing::root());
  EXPECT_EQ(count("ACTIVITY_CLOSE"), 1u);
  EXPECT_TRUE(uHuodong::testing::listTouchable());
  EXPECT_EQ(borderTitle(), hubTitle);
  EXPECT_EQ(border::current()->getBackGroundImageName(), res_config::RES["BackHuodong"]);
  tap(qd);
  EXPECT_EQ(hall::testing::currentScreen(), uSign::module());
  back();
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());
  back();
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
}

TEST_F(Hub, ASwitchAwayClosesTheGiftCodeWindowFirst) {
  setNow(at(2015, 8, 1, 11));
  enterHall();
  openHub();
  tap(tiles()[1]);
  ASSERT_TRUE(duihuan_ui::testing::root());
  send(MT::UI_CHANGE, UIID.home);
  EXPECT_FALSE(duihuan_ui::testing::root());
  EXPECT_EQ(count("ACTIVITY_CLOSE"), 1u);
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(Hub, OpenHuodongOpensTheHubAndTheRowOrRefusesADisabledOne) {
  setNow(at(2015, 8, 1, 11));
  enterHall();
  send(MT::OPEN_HUODONG, std::string("dh"));
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());
  EXPECT_TRUE(duihuan_ui::testing::root());
  EXPECT_FALSE(uHuodong::testing::listTouchable());
  back();
  for (auto& row : huodong_config::HD())
    if (row.Name == "qd") row.Enabled = false;
  events.clear();
  send(MT::OPEN_HUODONG, std::string("qd"));
  EXPECT_EQ(toastText(), uHuodong::kNotOpen);
  EXPECT_EQ(count("UI_CHANGE"), 1u);  // its own switch, to the hub already shown
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());
}

TEST_F(Hub, RunningTheLoginChecksAgainAddsNoListener) {
  setNow(at(2015, 6, 8, 11));
  enterHall();
  auto listeners = [] {
    return std::vector<std::size_t>{
        gUIEventMgr().listenerCount(MT::SYS_TIMER),
        gUIEventMgr().listenerCount(MT::LEVELUP_OK_CLICK),
        data_manager::eventBus().listenerCount(data_manager::DE.DepositOK)};
  };
  auto before = listeners();
  huodong_config::loginCheckAll();
  auto once = listeners();
  // The meal and online timers, the level-up check and the deposit check.
  EXPECT_EQ(once, (std::vector<std::size_t>{before[0] + 2, before[1] + 1, before[2] + 1}));
  huodong_config::loginCheckAll();
  EXPECT_EQ(listeners(), once);
}

}  // namespace
