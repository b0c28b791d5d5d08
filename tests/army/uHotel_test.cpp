// The tavern: the row after the workers by VIP level, the labels, the time labels on the
// server second the tick carries, the reload rule and its in-flight mark (a failed fetch
// included), the retire gate, the chooser and a worker dispatched and retired with time
// advanced.

#include "army/uHotel.h"

#include <gtest/gtest.h>

#include <ctime>

#include "shops_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using shops_fixture::Json;
using shops_fixture::ShopsTest;
namespace MT = event::MessageType;
using res_config::UIID;

std::string hotelIso(long long epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
  return buf;
}

TEST(HotelRules, TheExtraRowTheTickAndTheTexts) {
  struct Extra {
    std::size_t workers;
    int cap;
    uHotel::ExtraRow row;
  };
  using uHotel::ExtraRow;
  for (const auto& e : std::vector<Extra>{{1, 1, ExtraRow::MoreVip},
                                          {0, 1, ExtraRow::Add},
                                          {0, 2, ExtraRow::Add},
                                          {2, 2, ExtraRow::MoreVip},
                                          {2, 3, ExtraRow::Add},
                                          {3, 3, ExtraRow::None}})
    EXPECT_EQ(uHotel::extraRow(e.workers, e.cap), e.row) << e.workers << " of " << e.cap;

  using uHotel::Tick;
  struct Step {
    std::int64_t elapsed;
    Tick tick;
  };
  for (const auto& s : std::vector<Step>{{-5, Tick::Show},
                                         {0, Tick::Show},
                                         {1, Tick::Reload},
                                         {2, Tick::Show},
                                         {1800, Tick::Show},
                                         {1801, Tick::Reload},
                                         {3601, Tick::Reload},
                                         {86400, Tick::Show},
                                         {172800, Tick::Show},
                                         {172801, Tick::Stop}})
    EXPECT_EQ(uHotel::tickOf(s.elapsed), s.tick) << s.elapsed;

  EXPECT_EQ(uHotel::retireTip(1234), "获得打工收入 1234 铜板");
  const std::string rules = uHotel::rulesText();
  EXPECT_EQ(std::count(rules.begin(), rules.end(), '\n'), 12);
  EXPECT_NE(rules.find("5.援将可参与\"征战\"、\"兵临城下\"活动。\n\n6."), std::string::npos);
  EXPECT_EQ(rules.substr(rules.size() - std::string("7.VIP等级越高，可派遣打工武将越多。").size()),
            "7.VIP等级越高，可派遣打工武将越多。");
}

class Hotel : public ShopsTest {
 protected:
  // A player with four generals (ids 101 to 104); `working` of them at work since
  // `started` seconds before now.
  std::shared_ptr<data_manager::CUser> openHotel(int deposit, int working,
                                                 std::int64_t started = 600) {
    Json js = Json::array();
    for (int i = 1; i <= 4; ++i)
      js.push_back(user_fixtures::jiangRecord(100 + i, i == 1 ? 1 : 0, i, 0, 1, 2 + i % 4));
    replies[68] = {{"ws", workRecords(working, started)}};
    auto user = enterAs({{"b", {{"deposit", deposit}, {"money", 100}}}, {"js", js}});
    open(UIID.hotel);
    // The hall's login check asks for the workers too; the tavern asks at its opening.
    EXPECT_TRUE(waitForRequests({68, 68}));
    // Both answers in: a late one would end the wait of a later fetch (one callback waits per
    // message type).
    pump(0.5);
    return user;
  }
  static Json workRecords(int working, std::int64_t started) {
    Json ws = Json::array();
    for (int i = 1; i <= working; ++i)
      ws.push_back({{"id", 100 + i},
                    {"start_time", hotelIso(hall_fixture::kNow - started)},
                    {"hired_count", 3 * i},
                    {"hired_rewards", 100},
                    {"time_salary", 50}});
    return ws;
  }
  std::vector<std::string> rowNames() {
    std::vector<std::string> out;
    for (const auto& row : uHotel::testing::list()->getItems()) out.push_back(row->getName());
    return out;
  }
  std::shared_ptr<engine::Text> timeOf(std::size_t row) {
    return *uHotel::testing::list()->getItem(row)->fieldAs<std::shared_ptr<engine::Text>>(
        "txt_time");
  }
  void tick(std::int64_t elapsedOfTheFirst, std::int64_t started = 600) {
    send(MT::SYS_TIMER,
         static_cast<std::int64_t>(hall_fixture::kNow - started + elapsedOfTheFirst));
  }
};

TEST_F(Hotel, TheRowAfterTheWorkersAndTheLabelsFollowTheVipLevel) {
  struct Case {
    const char* name;
    int deposit, working;
    std::vector<std::string> rows;
    std::string count, cap;
  };
  const std::vector<Case> cases = {
      {"VIP 0, one worker", 0, 1, {"", "row_vip"}, "1", "1"},
      {"VIP 10, three workers", 2000, 3, {"", "", ""}, "3", "3"},
      {"VIP 5, none at work", 200, 0, {"row_add"}, "0", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFrames();
    openHotel(c.deposit, c.working);
    EXPECT_EQ(rowNames(), c.rows);
    EXPECT_EQ(uHotel::testing::countLabel()->getString(), c.count);
    EXPECT_EQ(uHotel::testing::capLabel()->getString(), c.cap);
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(Hotel, TheTimeLabelsTickOnTheSecondTheTickCarries) {
  openHotel(0, 1, 600);
  // Read from the tick, not the clock after it: the clock here stands still.
  tick(1200);
  EXPECT_EQ(timeOf(0)->getString(), "00:20:00");
  tick(86400);
  EXPECT_EQ(timeOf(0)->getString(), "24:00:00");
  tick(172800);
  EXPECT_EQ(timeOf(0)->getString(), "48:00:00");
  tick(172801);
  EXPECT_EQ(timeOf(0)->getString(), uHotel::kStopped);
  EXPECT_EQ(timeOf(0)->getTextColor(), engine::Color4B(widget_tools::color("red")));
  tick(172900);  // stopped: the label stays
  EXPECT_EQ(timeOf(0)->getString(), uHotel::kStopped);
}

TEST_F(Hotel, AStintAtItsReloadMarkFetchesTheListOnceAndAFailedFetchEndsTheWait) {
  openHotel(0, 1, 600);
  const std::size_t asked = framesOf(68).size();
  hold(68);
  script(68, {{"s", 3}});
  tick(1801);  // the mark: the label keeps its text, the list is asked for
  ASSERT_TRUE(runUntil([&] { return framesOf(68).size() == asked + 1; }));
  EXPECT_TRUE(uHotel::testing::fetching());
  tick(1802);
  tick(3601);  // skipped while the fetch runs
  pump(0.2);
  EXPECT_EQ(framesOf(68).size(), asked + 1);
  // The fetch fails: its text shows, the list stays, and the labels tick again.
  release(68);
  pump(0.2);
  EXPECT_FALSE(uHotel::testing::fetching());
  EXPECT_EQ(toast(), game_tools::statusText(3));
  tick(1900);
  EXPECT_EQ(timeOf(0)->getString(), "00:31:40");
  tick(3601);  // the next mark asks again
  ASSERT_TRUE(runUntil([&] { return framesOf(68).size() == asked + 2; }));
}

TEST_F(Hotel, AWorkerComesBackOnlyAfterThirtyMinutes) {
  struct Case {
    std::int64_t worked;
    bool canRetire;
  };
  for (const auto& c : std::vector<Case>{{1799, false}, {1800, true}}) {
    SCOPED_TRACE(c.worked);
    openHotel(0, 1, c.worked);
    tapAndSettle(uHotel::testing::list()->getItem(0));
    ASSERT_TRUE(uHotel::testing::settlement()->isVisible());
    EXPECT_EQ(uHotel::testing::retireButton()->isEnabled(), c.canRetire);
    EXPECT_EQ(shows(uHotel::testing::settlement(), uHotel::kTooEarly), !c.canRetire);
    EXPECT_TRUE(shows(uHotel::testing::settlement(), uHotel::kSettlementTitle));
    EXPECT_EQ(textOf(uHotel::testing::settlement(), "txt_sum"), "150");
    EXPECT_EQ(iUImgr::size(), 1u);
    back();
    EXPECT_FALSE(uHotel::testing::settlement()->isVisible());
    EXPECT_FALSE(shows(uHotel::testing::settlement(), uHotel::kSettlementTitle));
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(Hotel, AGeneralIsDispatchedFromTheChooserAndRetiredWithItsPay) {
  auto user = openHotel(0, 0);
  ASSERT_EQ(rowNames(), (std::vector<std::string>{"row_add"}));
  tapAndSettle(uHotel::testing::list()->getItem(0));
  ASSERT_TRUE(uHotel::testing::chooser()->isVisible());
  EXPECT_EQ(iUImgr::size(), 1u);
  // Without a choice the dispatch button does nothing; nor after a choice undone.
  tapMid(uHotel::testing::dispatchButton());
  EXPECT_TRUE(uHotel::testing::chooser()->isVisible());
  auto first = std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(uHotel::testing::chooserList().get(), "cell1"));
  ASSERT_TRUE(first);
  tapMid(first);
  ASSERT_TRUE(uHotel::testing::chosen());
  tapMid(first);
  EXPECT_FALSE(uHotel::testing::chosen());
  tapMid(first);
  const long long jid = static_cast<long long>(uHotel::testing::chosen()->num("id"));
  EXPECT_EQ(jid, 101);  // deployed first

  script(69, {{"dt", hotelIso(hall_fixture::kNow)}});
  script(68, {{"ws", Json::array({{{"id", jid},
                                   {"start_time", hotelIso(hall_fixture::kNow)},
                                   {"hired_count", 0},
                                   {"hired_rewards", 0},
                                   {"time_salary", 0}}})}});
  const std::size_t asked = framesOf(68).size();
  tapMid(uHotel::testing::dispatchButton());
  EXPECT_FALSE(uHotel::testing::chooser()->isVisible());
  EXPECT_EQ(iUImgr::size(), 0u);
  ASSERT_TRUE(runUntil([&] { return framesOf(68).size() == asked + 1; }));
  pump(0.1);
  EXPECT_EQ(framesOf(69).back(), Json::array({69, 7, jid}));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"", "row_vip"}));
  EXPECT_EQ(uHotel::testing::countLabel()->getString(), "1");

  // An hour later the general comes back with its pay.
  game_tools::setServerTime(common_tools::epochToDbTime(hall_fixture::kNow + 3600));
  tapAndSettle(uHotel::testing::list()->getItem(0));
  ASSERT_TRUE(uHotel::testing::retireButton()->isEnabled());
  script(70, {{"ts", 180}});
  script(68, {{"ws", Json::array()}});
  tapMid(uHotel::testing::retireButton());
  ASSERT_TRUE(runUntil([&] { return framesOf(68).size() == asked + 2; }));
  pump(0.1);
  EXPECT_EQ(framesOf(70).back(), Json::array({70, 7, jid}));
  EXPECT_EQ(toast(), "获得打工收入 180 铜板");
  EXPECT_EQ(user->userNumOr("money", 0), 280);
  EXPECT_FALSE(uHotel::testing::settlement()->isVisible());
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"row_add"}));
  EXPECT_GE(count(std::string(MT::LOAD_USERINFO)), 1u);
}

TEST_F(Hotel, TheChooserClosesByCancelATapBesideItAndTheBackKey) {
  openHotel(0, 0);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    tapAndSettle(uHotel::testing::list()->getItem(0));
    ASSERT_TRUE(uHotel::testing::chooser()->isVisible());
    if (way == 0) {
      tapMid(std::dynamic_pointer_cast<engine::Widget>(
          engine::findNodeByName(uHotel::testing::chooser().get(), "btn_cancel")));
    } else if (way == 1) {
      engine::injectTap(360, 140);  // the dimmed screen below the chooser's window
      app.advance(0.02);
    } else {
      back();
    }
    EXPECT_FALSE(uHotel::testing::chooser()->isVisible());
    EXPECT_EQ(uHotel::testing::chooserList()->getItemCount(), 0u);
    EXPECT_EQ(iUImgr::size(), 0u);
  }
}

TEST_F(Hotel, AListArrivingAfterTheTavernClosedSettlesThePlayerOnly) {
  hold(68);
  Json js = Json::array({user_fixtures::jiangRecord(101, 0)});
  replies[68] = {{"ws", workRecords(1, 600)}};
  auto user = enterAs({{"js", js}});
  open(UIID.hotel);
  ASSERT_TRUE(waitForRequests({68}, true));
  send(MT::UI_CHANGE, UIID.home);
  release(68);
  pump(0.2);
  EXPECT_FALSE(uHotel::testing::root());
  EXPECT_TRUE(data_manager::workInfoOf(*user->jiangs->at(101)));
  send(MT::SYS_TIMER, static_cast<std::int64_t>(hall_fixture::kNow));  // no listener left
}

}  // namespace
