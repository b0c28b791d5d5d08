// The daily sign-in: which days show and where today's row stands, the rows as built, the
// scroll, the tap that signs only when not signed today, the clock set again after a failure,
// the reminder's shaking, and a sign-in through its animation to the reward window.

#include "activities/uSign.h"

#include <gtest/gtest.h>

#include "activities_fixture.h"
#include "engine/armature.h"

namespace {

using activities_fixture::ActivitiesTest;
using activities_fixture::at;
using activities_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

TEST(SignPlan, SevenDaysAroundTheNextDayAndTodaysRowAmongThem) {
  struct Case {
    int next;
    bool signedToday;
    int first;
    std::optional<int> today, position;
  };
  const std::vector<Case> cases = {
      {1, false, 1, 1, 1},                       // never signed
      {5, false, 2, 5, 4},                       // sign count 4
      {28, false, 24, 28, 5},                    // sign count 27
      {1, true, 1, std::nullopt, std::nullopt},  // day 30 signed today
      {11, true, 8, 10, 3},                      // sign count 10, signed today
      {30, false, 24, 30, 7},
      {2, true, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.next) + (c.signedToday ? " signed" : ""));
    auto p = uSign::plan(c.next, c.signedToday);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.todayDay, c.today);
    EXPECT_EQ(p.position, c.position);
  }
  EXPECT_EQ(uSign::scrollPercent(2), std::nullopt);
  EXPECT_NEAR(*uSign::scrollPercent(4), 67.14, 0.01);
  // Position 7 would be 110 %: held at the end of the range.
  EXPECT_FLOAT_EQ(*uSign::scrollPercent(7), 100);
}

class Sign : public ActivitiesTest {
 protected:
  // A player of that sign count, signed today or yesterday, opens the sign-in.
  void open(int signCount, bool signedToday) {
    setNow(at(2015, 6, 23, 10));
    enter(
        {{"b", {{"exp", 0}, {"sign", signCount}}},
         {"o",
          {{"nb", -1},
           {"last_sign", signedToday ? "2015-06-23T01:00:00.000Z" : "2015-06-22T01:00:00.000Z"}}}});
    events.clear();
    send(MT::UI_CHANGE, UIID.sign);
    app.advance(0);
  }
  // Today's row once the list has scrolled to it.
  std::shared_ptr<engine::Layout> rowToSign() {
    app.runFor(0.7);
    return uSign::testing::rowToSign();
  }
  // A tap on the row beside its award icons (a tap on an icon opens the item's detail).
  void tapRow(const engine::WidgetPtr& row) {
    auto at = row->getWorldPosition();
    engine::injectTap(at.x + 220, at.y);
    app.advance(0.02);
  }
  std::shared_ptr<engine::ListView> list() { return uSign::testing::list(); }
  engine::WidgetPtr row(std::size_t i) { return list()->getItem(i); }
  int dayOf(std::size_t i) { return *row(i)->fieldAs<int>("day"); }
  bool signedRow(std::size_t i) { return row(i)->hasField("isSign"); }
  std::string textOf(std::size_t i) {
    return (*row(i)->fieldAs<std::shared_ptr<engine::Text>>("txt"))->getString();
  }
};

TEST_F(Sign, TheRowsShowTheDaysSignedTodaysRowAndOnlyItTakesTheTap) {
  struct Case {
    const char* name;
    int count;
    bool signedToday;
    int first;
    int todayAt;  // 0 based, -1 none
    std::string todayText;
    bool tappable;
  };
  const std::vector<Case> cases = {
      {"never signed", 0, false, 1, 0, "点击签到", true},
      {"four signed", 4, false, 2, 3, "点击签到", true},
      {"ten, today too", 10, true, 8, 2, "已签到", false},
      {"thirty, the last today", 30, true, 1, -1, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.count, c.signedToday);
    ASSERT_EQ(list()->getItemCount(), 7u);
    int next = c.count % 30 + 1;
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(dayOf(i), c.first + static_cast<int>(i));
      EXPECT_EQ(signedRow(i), dayOf(i) < next) << i;
      if (static_cast<int>(i) == c.todayAt) {
        EXPECT_EQ(textOf(i), c.todayText);
      } else {
        EXPECT_EQ(textOf(i), "签到 " + std::to_string(dayOf(i)) + " 天");
      }
      EXPECT_EQ(row(i)->isTouchEnabled(), c.tappable && static_cast<int>(i) == c.todayAt) << i;
    }
    EXPECT_EQ(uSign::testing::rowToSign() != nullptr, c.tappable);
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(Sign, TodaysRowLowDownIsScrolledIntoViewOnTheNextFrame) {
  struct Case {
    int count;
    std::optional<float> percent;
  };
  for (const auto& c : std::vector<Case>{{0, std::nullopt},
                                         {1, std::nullopt},
                                         {4, 4.0f / 7 * 100 + 10},
                                         {27, 5.0f / 7 * 100 + 10}}) {
    SCOPED_TRACE(c.count);
    open(c.count, false);
    auto inner = [&] { return list()->getInnerContainerPosition().y; };
    // The inner container's lowest position shows the top of the list; 0 shows its bottom.
    float range = list()->getContentSize().height - list()->getInnerContainerSize().height;
    ASSERT_LT(range, 0);
    EXPECT_FLOAT_EQ(inner(), range);
    app.runFor(0.7);
    EXPECT_NEAR(inner(), range * (1 - c.percent.value_or(0) / 100), 2.0f);
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(Sign, ATapSignsOnlyWhenNotSignedTodayAndAFailureSetsTheClockAgain) {
  open(4, false);
  auto today = rowToSign();
  ASSERT_TRUE(today);
  // Signed meanwhile on another device: the tap sends nothing and the row stays untappable.
  getCurrentUserData()->oprData["last_sign"] =
      common_tools::epochToDbTime(at(2015, 6, 23, 9)).toJson();
  tapRow(today);
  settle();
  EXPECT_EQ(countOf(26), 0u);
  EXPECT_FALSE(today->isTouchEnabled());
  EXPECT_TRUE(uSign::testing::inProgress());

  open(4, false);
  today = rowToSign();
  script(26, {{"s", 25}});
  script(25, {{"d", "2015-06-23T03:00:00.000Z"}});
  tapRow(today);
  EXPECT_EQ(count("LOADING"), 1u);
  ASSERT_TRUE(until([&] { return countOf(25) == 1; }));
  ASSERT_TRUE(until([&] { return game_tools::getServerTimeS() == at(2015, 6, 23, 11); }));
  EXPECT_EQ(toastText(), game_tools::statusText(25));
  EXPECT_EQ(count("LOADING_COMPLETE"), 1u);
  EXPECT_FALSE(today->isTouchEnabled());
  // Untappable and unshaken until the screen opens again.
  send(MT::SYS_TIMER, at(2015, 6, 23, 11, 0, 5));
  EXPECT_EQ(today->getNumberOfRunningActions(), 0u);
}

TEST_F(Sign, TheRowToSignShakesEveryFifthSecondUntilTapped) {
  open(4, false);
  auto today = uSign::testing::rowToSign();
  send(MT::SYS_TIMER, at(2015, 6, 23, 10, 0, 3));
  EXPECT_EQ(today->getNumberOfRunningActions(), 0u);
  auto from = today->getPosition();
  send(MT::SYS_TIMER, at(2015, 6, 23, 10, 0, 5));
  EXPECT_EQ(today->getNumberOfRunningActions(), 1u);
  app.runFor(0.4);
  EXPECT_EQ(today->getPosition(), from);
  EXPECT_EQ(today->getNumberOfRunningActions(), 0u);
}

TEST_F(Sign, ASignInRunsItsAnimationToTheRewardWindow) {
  open(4, false);
  auto today = rowToSign();
  auto txt = *today->fieldAs<std::shared_ptr<engine::Text>>("txt");
  float x = txt->getPositionX(), y = txt->getPositionY();
  script(26, {{"awards", {{"money", 2000}}}, {"d", "2015-06-23T02:00:00.000Z"}});
  double money = getCurrentUserData()->userNumOr("money", 0);
  tapRow(today);
  ASSERT_TRUE(until([&] { return count("LOAD_USERINFO") == 1; }));
  EXPECT_EQ(getCurrentUserData()->userNumOr("money", 0), money + 2000);
  EXPECT_EQ(getCurrentUserData()->userNumOr("sign", 0), 5);
  EXPECT_FALSE(common_tools::isBeforeToday(getCurrentUserData()->oprDate("last_sign")));
  // Out to the right, back as signed, the stamp, the drop and the flight to the bag.
  app.runFor(0.6);
  EXPECT_NEAR(txt->getPositionX(), x + 300, 1);
  EXPECT_EQ(txt->getString(), "点击签到");
  app.runFor(0.55);
  EXPECT_EQ(txt->getString(), uSign::kSigned);
  EXPECT_NEAR(txt->getPositionX(), x, 1);
  // No shaking while it runs.
  send(MT::SYS_TIMER, at(2015, 6, 23, 10, 0, 10));
  EXPECT_EQ(today->getNumberOfRunningActions(), 0u);
  ASSERT_TRUE(runUntil([&] { return shows(hall::frameLayer(), "获得物品"); }));
  EXPECT_NEAR(txt->getPositionY(), y - 60, 1);
  EXPECT_FALSE(uSign::testing::rowToSign());
  EXPECT_FALSE(uSign::testing::inProgress());
  send(MT::SYS_TIMER, at(2015, 6, 23, 10, 0, 15));
  EXPECT_EQ(today->getNumberOfRunningActions(), 0u);
}

}  // namespace
