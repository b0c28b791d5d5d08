// The ranking battle headless against the scripted server: the moments of its clock and the
// pick, the targets and their ranks from the reply, the refresh button by rank, the open,
// closing and closed states on the virtual clock (the reload storm of a past hour included),
// the Defeat push, one loading at a time, and the board with its own row and scroll.

#include <gtest/gtest.h>

#include <set>

#include "contest_fixture.h"

namespace {

using contest_fixture::ContestTest;
using contest_fixture::Json;
using contest_fixture::kRanking;
using contest_fixture::kUid;
using contest_fixture::triple;
namespace MT = event::MessageType;

// The device's local moment of the fixture's day (2015-06-23 at UTC+8) as a server second.
std::int64_t localAt(int day, int hour, int min = 0, int sec = 0) {
  common_tools::DateRecord d;
  d.year = 2015;
  d.month = 6;
  d.day = day;
  d.hour = hour;
  d.min = min;
  d.sec = sec;
  return common_tools::deviceClock().fromLocal(d);
}

class RankingTest : public ContestTest {
 protected:
  // Players without cards, so that ten of them fit in one frame of the scripted server.
  static std::vector<Json> players(int n, long long firstId = 400) {
    std::vector<Json> out;
    for (int i = 0; i < n; ++i)
      out.push_back(Json::array({{{"id", firstId + i}, {"name", "玩家" + std::to_string(i)}},
                                 Json::array(),
                                 Json::array()}));
    return out;
  }
  void setServer(std::int64_t second) {
    game_tools::setServerTime(common_tools::epochToDbTime(second));
  }
  // The ranks shown by the target rows, in order.
  static std::vector<int> shownRanks() {
    std::vector<int> out;
    for (const auto& row : itemsOf(paimingzhan::testing::targetList()))
      out.push_back(playerOf(row)->rank);
    return out;
  }
  // Clock ticks of the server clock, one a second.
  void ticks(int n) { pump(n); }
};

TEST_F(RankingTest, TheMomentsTheScrollAndThePick) {
  struct Moment {
    const char* name;
    int hour;
    std::int64_t now, expected;
  };
  const std::vector<Moment> moments = {
      {"the coming midnight", 24, localAt(23, 3, 6), localAt(24, 0)},
      {"later today", 12, localAt(23, 3, 6), localAt(23, 12)},
      {"an hour gone by today", 3, localAt(23, 3, 6), localAt(24, 3)},
      {"the hour itself", 12, localAt(23, 12), localAt(24, 12)},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(paimingzhan::nextOccurrence(m.hour, m.now), m.expected);
  }
  for (auto [place, percent] : {std::pair{6, 70.0f}, {8, 90.0f}, {9, 100.0f}, {10, 100.0f}})
    EXPECT_FLOAT_EQ(paimingzhan::boardScrollPercent(place), percent) << place;
  // Up to four different places, sorted, whatever the draw.
  std::set<std::vector<int>> seen;
  for (int count : {0, 1, 3, 4, 10}) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      common_tools::randomSeed(seed);
      auto p = paimingzhan::pick(count);
      ASSERT_EQ(p.size(), static_cast<std::size_t>(std::min(count, 4))) << count;
      EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
      EXPECT_EQ(std::set<int>(p.begin(), p.end()).size(), p.size());
      for (int place : p) EXPECT_TRUE(place >= 1 && place <= count);
      if (count == 10) seen.insert(p);
    }
  }
  EXPECT_GT(seen.size(), 1u);
}

// The players above come with ranks from `ur` (the last directly above the player); without it
// they have none; a record that can't be read is left out and the others keep their ranks.
TEST_F(RankingTest, TheTargetsRanksComeFromTheOwnRank) {
  struct Case {
    const char* name;
    std::vector<Json> above;
    std::optional<long long> ur;
    std::vector<int> ranks;
  };
  auto withJunk = players(3);
  withJunk[1] = Json::array({"nobody"});
  const std::vector<Case> cases = {
      {"three above the ninth", players(3), 9, {6, 7, 8}},
      {"an unreadable one", withJunk, 10, {7, 9}},
      {"no place", players(2), std::nullopt, {0, 0}},
      {"nobody above", {}, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    enterContest();
    server->clearFrames();
    openRanking(c.above, c.ur);
    EXPECT_EQ(framesOf(kRanking, 2), std::vector<Json>{Json::array({kRanking, kUid, 2, 10})});
    EXPECT_EQ(shownRanks(), c.ranks);
    auto rows = itemsOf(paimingzhan::testing::targetList());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool ranked = c.ranks[i] > 0;
      EXPECT_EQ(static_cast<bool>(engine::findNodeByName(rows[i].get(), "img_rank")), ranked);
      EXPECT_EQ(static_cast<bool>(engine::findNodeByName(rows[i].get(), "img_unranked")), !ranked);
      if (ranked) {
        EXPECT_TRUE(shows(rows[i], std::to_string(c.ranks[i])));
      }
    }
    back();
  }
}

// The refresh button stands for a player placed below 5 only; a tap picks again from the kept
// players, sends nothing, and hides the button for a second.
TEST_F(RankingTest, TheRefreshIsForPlayersBelowTheFifth) {
  struct Case {
    std::optional<long long> rank;
    std::string label;
    bool refresh;
  };
  const std::vector<Case> cases = {
      {3, "3", false}, {5, "5", false}, {6, "6", true}, {std::nullopt, "未上榜", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    forgetScripts();
    enterContest();
    openRanking(players(8), c.rank);
    EXPECT_EQ(paimingzhan::testing::rankText(), c.label);
    auto refresh = paimingzhan::testing::button("btn_shuaxin");
    EXPECT_EQ(refresh->isVisible(), c.refresh);
    if (c.refresh) {
      server->clearFrames();
      tap(refresh);
      app.advance(0.1);
      EXPECT_FALSE(refresh->isVisible());
      EXPECT_EQ(itemsOf(paimingzhan::testing::targetList()).size(), 4u);
      EXPECT_TRUE(framesOf(kRanking).empty());
      app.advance(1);
      EXPECT_TRUE(refresh->isVisible());
    }
    back();
  }
}

// Open until the closing moment: the warning 300 s before it (once), then the closed display
// with the next opening hour when the reload says closed, and open again when the countdown
// of ticks has run and the reload says open.
TEST_F(RankingTest, TheFieldClosesAndOpensOnTheClock) {
  enterContest();
  setServer(localAt(23, 23, 54, 0));
  openRanking(players(6), 9);
  EXPECT_EQ(paimingzhan::testing::closingMoment(), localAt(24, 0));
  EXPECT_TRUE(paimingzhan::testing::targetList()->isVisible());
  tap(itemsOf(paimingzhan::testing::targetList()).front());
  run(0.3);
  EXPECT_FALSE(contest_parts::parked(paimingzhan::testing::panel("pal_config")));
  ticks(55);
  EXPECT_TRUE(paimingzhan::testing::info().empty());
  ticks(8);
  EXPECT_EQ(paimingzhan::testing::info(), std::vector<std::string>{paimingzhan::kWarning});
  EXPECT_FALSE(paimingzhan::testing::targetList()->isVisible());
  EXPECT_FALSE(paimingzhan::testing::button("btn_shuaxin")->isVisible());
  EXPECT_TRUE(contest_parts::parked(paimingzhan::testing::panel("pal_config")));
  EXPECT_FALSE(contest_parts::parked(paimingzhan::testing::panel("pal_main")));
  EXPECT_EQ(paimingzhan::testing::loadings(), 1);

  // Midnight: one reload, which finds the field closed until noon.
  script(kRanking, 6, {{"av", false}, {"nh", 12}});
  script(kRanking, 5, {{"rank", 9}});
  ticks(300);
  run(0.2);
  EXPECT_EQ(paimingzhan::testing::loadings(), 2);
  EXPECT_EQ(paimingzhan::testing::info(),
            (std::vector<std::string>{paimingzhan::kClosed, "今日", "点开放", "12"}));
  EXPECT_FALSE(paimingzhan::testing::closingMoment());
  auto countdown = paimingzhan::testing::countdown();
  ASSERT_TRUE(countdown);
  EXPECT_NEAR(static_cast<double>(*countdown), 12 * 3600.0, 3);

  back();

  // The countdown counts ticks; at its end a reload that finds the field open shows targets.
  setServer(localAt(24, 11, 59, 50));
  openRanking({}, 9, false, 12);
  const auto left = paimingzhan::testing::countdown().value_or(0);
  EXPECT_TRUE(left == 9 || left == 10) << left;
  ticks(static_cast<int>(left) - 2);
  EXPECT_EQ(paimingzhan::testing::loadings(), 1);
  script(kRanking, 6, {{"av", true}, {"nh", 24}});
  script(kRanking, 5, {{"rank", 9}});
  script(kRanking, 2, aboveReply(players(2), 9));
  ticks(3);
  run(0.2);
  EXPECT_EQ(paimingzhan::testing::loadings(), 2);
  EXPECT_FALSE(paimingzhan::testing::countdown());
  EXPECT_TRUE(paimingzhan::testing::targetList()->isVisible());
  EXPECT_TRUE(paimingzhan::testing::info().empty());
  EXPECT_EQ(shownRanks(), (std::vector<int>{7, 8}));
}

// A field that stays closed past the hour it gave, or closes at an hour already gone on this
// device, reloads at the next occurrence of that hour, not at every tick.
TEST_F(RankingTest, AnHourAlreadyPastDoesNotReloadEverySecond) {
  struct Case {
    const char* name;
    bool open;
    int hour;
    std::int64_t now;
  };
  const std::vector<Case> cases = {
      {"closed after its opening hour", false, 12, localAt(23, 13)},
      {"open past its closing hour", true, 3, localAt(23, 3, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    enterContest();
    setServer(c.now);
    script(kRanking, 6, {{"av", c.open}, {"nh", c.hour}});
    for (int i = 0; i < 30; ++i) script(kRanking, 6, {{"av", c.open}, {"nh", c.hour}});
    openRanking(players(3), 9, c.open, c.hour);
    server->clearFrames();
    ticks(30);
    run(0.1);
    EXPECT_TRUE(framesOf(kRanking, 6).empty());
    EXPECT_EQ(paimingzhan::testing::loadings(), 1);
    const auto next = paimingzhan::nextOccurrence(c.hour, c.now);
    EXPECT_GT(next, c.now + 3600);
    back();
  }
}

// A Defeat push reloads the state and the rank and picks again from the players already
// fetched; pushes while a loading is out make one more loading when it lands.
TEST_F(RankingTest, ADefeatReloadsOneLoadingAtATime) {
  enterContest();
  openRanking(players(6), 9);
  server->clearFrames();
  script(kRanking, 6, {{"av", true}, {"nh", 24}});
  script(kRanking, 5, {{"rank", 12}});
  script(kRanking, 6, {{"av", true}, {"nh", 24}});
  script(kRanking, 5, {{"rank", 12}});
  hold(kRanking, 6);
  auto push = Json{{"mt", 39}, {"pt", kRanking}, {"_spt", 1}};
  server->latest().sendJson(push);
  run(0.2);
  server->latest().sendJson(push);
  server->latest().sendJson(push);
  run(0.2);
  EXPECT_EQ(framesOf(kRanking, 6).size(), 1u);
  EXPECT_EQ(paimingzhan::testing::loadings(), 2);
  release(kRanking, 6);
  run(0.3);
  EXPECT_EQ(framesOf(kRanking, 6).size(), 2u);
  EXPECT_EQ(paimingzhan::testing::loadings(), 3);
  EXPECT_EQ(paimingzhan::testing::rankText(), "12");
  EXPECT_TRUE(framesOf(kRanking, 2).empty());
  EXPECT_EQ(itemsOf(paimingzhan::testing::targetList()).size(), 4u);
}

// The board of the first ten: the own row marked; at place 6 to 10 the board scrolls to it
// (never past its end); off the board the own row with the own rank stands below the list, and
// a player without a place gets none.
TEST_F(RankingTest, TheBoardShowsThePlayersOwnRow) {
  struct Case {
    const char* name;
    std::optional<int> place;  // of the player on the board
    std::optional<long long> rank;
    bool extra;
  };
  const std::vector<Case> cases = {
      {"third", 3, 3, false},
      {"seventh", 7, 7, false},
      {"tenth", 10, 10, false},
      {"off the board", std::nullopt, 40, true},
      {"without a place", std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    enterContest();
    openRanking(players(2), c.rank);
    auto top = players(10, 500);
    if (c.place)
      top[static_cast<std::size_t>(*c.place - 1)] =
          Json::array({{{"id", kUid}, {"name", "曹操"}}, Json::array(), Json::array()});
    script(kRanking, 1, {{"uds", top}});
    server->clearFrames();
    tap(paimingzhan::testing::button("btn_pm"));
    run(0.2);
    EXPECT_EQ(framesOf(kRanking, 1), std::vector<Json>{Json::array({kRanking, kUid, 1, 10})});
    EXPECT_EQ(itemsOf(paimingzhan::testing::boardList()).size(), 10u);
    run(1.2);
    // The rows shown (the player's among them once scrolled to) carry the mark on its own only.
    auto items = boardRows(paimingzhan::testing::boardList());
    ASSERT_EQ(items.size(), 10u);
    if (c.place) {
      ASSERT_TRUE(items[static_cast<std::size_t>(*c.place - 1)]);
    }
    // Rows far below the view are not built while the board stands at its top.
    if (!c.place || *c.place <= 5) {
      EXPECT_FALSE(items.back());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) continue;
      const bool mine = c.place && static_cast<int>(i) + 1 == *c.place;
      EXPECT_EQ(static_cast<bool>(engine::findNodeByName(items[i].get(), "img_me")), mine) << i;
    }
    auto list = paimingzhan::testing::boardList();
    const auto scrolled = list->getInnerContainerPosition();
    list->jumpToTop();
    const auto top_ = list->getInnerContainerPosition();
    list->jumpToBottom();
    const auto bottom = list->getInnerContainerPosition();
    if (c.place && *c.place == 10) {
      EXPECT_FLOAT_EQ(scrolled.y, bottom.y);
    } else if (c.place && *c.place == 7) {
      EXPECT_GT(scrolled.y, top_.y);
      EXPECT_LT(scrolled.y, bottom.y);
    } else {
      EXPECT_FLOAT_EQ(scrolled.y, top_.y);
    }
    auto extra = paimingzhan::testing::extraRow();
    EXPECT_EQ(static_cast<bool>(extra), c.extra);
    if (extra) {
      EXPECT_TRUE(shows(extra, "40"));
      EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(extra)->getBackGroundImageName(),
                "Image/Border/rank_5.png");
      EXPECT_TRUE(engine::findNodeByName(extra.get(), "img_me"));
    }
    // A second drawing leaves no second own row.
    script(kRanking, 1, {{"uds", top}});
    back();
    tap(paimingzhan::testing::button("btn_pm"));
    run(0.2);
    std::size_t extras = 0;
    for (const auto& child :
         paimingzhan::testing::panel("pal_show")->getChildren().front()->getChildren())
      extras += child == paimingzhan::testing::extraRow();
    EXPECT_EQ(extras, c.extra ? 1u : 0u);
    back();
    back();
  }
}

}  // namespace
