// The timed meal gifts: the tile for a table of times and taken flags, the login check and its
// timer at the windows' openings, and a claim inside its window from the hub.

#include "activities/food.h"

#include <gtest/gtest.h>

#include "activities_fixture.h"

namespace {

using activities_fixture::ActivitiesTest;
using activities_fixture::at;
using activities_fixture::Json;
using activities_fixture::kMeals;
namespace MT = event::MessageType;
using res_config::UIID;

// Runs the meal entry "fd" against scripted server replies, with the clock set by each test. Sub
// type 1 of kMeals answers with the taken flags and sub type 2 answers a claim. A reply has to be
// scripted before the call that asks for it; a test then waits for the request to be counted and
// settles, so that the answer has been handled before it looks at the tile.
class Meals : public ActivitiesTest {
 protected:
  const huodong_config::HDRow& row() { return *huodong_config::rowNamed("fd"); }
  // The cast gives null both for a missing badge and for a child that is no image view, so either
  // one reads as an empty name.
  std::string badgeOf(const huodong_entry::TilePtr& tile) {
    auto badge =
        std::dynamic_pointer_cast<engine::ImageView>(tile->getChildByName(huodong_entry::kBadge));
    return badge ? badge->getTextureName() : "";
  }
  // The meal tile for the flags at the server clock's second now; none when not listed.
  huodong_entry::TilePtr tileFor(Json taken) {
    script(kMeals, 1, {{"states", std::move(taken)}});
    huodong_entry::TilePtr listed;
    std::size_t before = countOf(kMeals);
    // The callback writes to a local by reference, so it has to run before this returns: the wait
    // sees the request go out and settle() lets the answer come in. A callback that is not called
    // leaves `listed` null.
    huodong_config::getEntry(row(), [&](const huodong_entry::TilePtr& t) { listed = t; });
    EXPECT_TRUE(until([&] { return countOf(kMeals) > before; }));
    settle();
    return listed;
  }
  // The clock and the event carry the same second, so code reading either one sees the same time.
  void tick(std::int64_t second) {
    setNow(second);
    send(MT::SYS_TIMER, second);
    settle();
  }
};

TEST_F(Meals, TheTileShowsTheFirstWindowOfTodayNotTakenThatIsOpenOrToCome) {
  enterHall();
  const std::string waits = res_config::RES["ComShijianweidao"];
  const std::string claim = res_config::RES["ComKeyilingqu"];
  struct Case {
    const char* name;
    int h, m, s;
    Json taken;
    const char* art;  // none: not listed
    bool claimable;
  };
  // At 12:30 with no flag set the first window is open, giving EntryFD1 with the claim badge. With
  // the first flag set it is skipped and the second window, still to come, gives EntryFD2 with the
  // waiting badge. At 23:00 the third flag decides: set, the first meal's art comes back as
  // waiting; not set, there is no tile. Two flags instead of three give no tile either.
  const std::vector<Case> cases = {
      {"before the first", 11, 0, 0, {false, false, false}, "EntryFD1", false},
      {"inside the first", 12, 30, 0, {false, false, false}, "EntryFD1", true},
      // The opening second is not inside the window, and it is no more to come.
      {"the first's opening second", 12, 0, 0, {false, false, false}, "EntryFD2", false},
      {"the first taken", 12, 30, 0, {true, false, false}, "EntryFD2", false},
      {"between the first two", 14, 0, 0, {false, false, false}, "EntryFD2", false},
      {"inside the third", 21, 30, 0, {true, true, false}, "EntryFD3", true},
      {"the third taken", 23, 0, 0, {false, false, true}, "EntryFD1", false},
      {"the third passed", 23, 0, 0, {false, false, false}, nullptr, false},
      {"flags given as numbers", 12, 30, 0, {0, 0, 0}, "EntryFD1", true},
      {"unreadable flags", 12, 30, 0, {false, false}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setNow(at(2015, 6, 22, c.h, c.m, c.s));
    auto tile = tileFor(c.taken);
    // An assertion, because the lines below use the tile and look up the art by name, which is
    // null in the rows without a tile.
    ASSERT_EQ(tile != nullptr, c.art != nullptr);
    if (!tile) continue;
    EXPECT_EQ(artOf(tile), huodong_config::RES[c.art]);
    EXPECT_EQ(badgeOf(tile), c.claimable ? claim : waits);
    EXPECT_EQ(huodong_entry::has(*tile, huodong_entry::kRedDot), c.claimable);
  }
}

TEST_F(Meals, TheTimerLooksAgainTwoSecondsAfterEachOpeningOnly) {
  // One minute before the first opening no window is open, so the login check asks once and raises
  // no dot.
  setNow(at(2015, 6, 22, 11, 59));
  enterHall();
  script(kMeals, 1, {{"states", {false, false, false}}});
  huodong_config::entryOf(row())->loginCheck();
  ASSERT_TRUE(until([&] { return countOf(kMeals) == 1; }));
  settle();
  EXPECT_TRUE(ids("LOGIN_CHECK_NEW").empty());
  struct Case {
    int h, m, s;
    bool asks;
  };
  // Hour, minute and second must all fit: 13:00:02 has the right minute and second but no opening
  // hour, and 18:01:02 is a minute late.
  for (const auto& c : std::vector<Case>{{12, 0, 0, false},
                                         {12, 0, 1, false},
                                         {12, 0, 2, true},
                                         {13, 0, 2, false},
                                         {18, 1, 2, false},
                                         {21, 0, 2, true}}) {
    SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
    std::size_t before = countOf(kMeals);
    events.clear();
    // Scripted only where a request is expected, so that no unused reply is left for a later case.
    if (c.asks) script(kMeals, 1, {{"states", {false, false, false}}});
    tick(at(2015, 6, 22, c.h, c.m, c.s));
    if (c.asks) {
      ASSERT_TRUE(until([&] { return countOf(kMeals) == before + 1; }));
    }
    // Settling before the count gives an unwanted request time to show in the cases that must not
    // ask.
    settle();
    EXPECT_EQ(countOf(kMeals), before + (c.asks ? 1 : 0));
    // Without a tile the check raises the activity button's dot for the open window.
    EXPECT_EQ(ids("LOGIN_CHECK_NEW"), c.asks ? std::vector<int>{UIID.huodong} : std::vector<int>{});
  }
  // With a tile held the timer draws it again and raises no dot.
  setNow(at(2015, 6, 22, 17, 0));
  // At 17:00 with the first meal taken the tile is for the second window, still to come, hence no
  // dot.
  auto tile = tileFor({true, false, false});
  ASSERT_TRUE(tile);
  EXPECT_FALSE(huodong_entry::has(*tile, huodong_entry::kRedDot));
  events.clear();
  // The flags stay the same and only the time moves on. The dot is looked for on the tile fetched
  // at 17:00, so the redraw has to change that tile in place.
  script(kMeals, 1, {{"states", {true, false, false}}});
  tick(at(2015, 6, 22, 18, 0, 2));
  ASSERT_TRUE(until([&] { return huodong_entry::has(*tile, huodong_entry::kRedDot); }));
  EXPECT_TRUE(ids("LOGIN_CHECK_NEW").empty());
}

TEST_F(Meals, AMealClaimedInsideItsWindowFromTheHub) {
  setNow(at(2015, 8, 3, 12, 30));
  enterHall();
  script(kMeals, 1, {{"states", {false, false, false}}});
  openHub();
  ASSERT_TRUE(until([&] { return tileCount() == 3; }));
  // The position depends on what the hub lists at this date; the art check confirms it is the meal
  // tile before it is tapped.
  auto tile = tiles()[2];
  ASSERT_EQ(artOf(tile), huodong_config::RES["EntryFD1"]);
  double forage = getCurrentUserData()->userNumOr("forage", 0);
  // Both replies are queued before the tap: the claim's, then the one for the query that follows
  // it by itself. That gives the order 1, 2, 1 checked below.
  script(kMeals, 2, {{"gifts", {{"forage", 30}}}});
  script(kMeals, 1, {{"states", {true, false, false}}});
  tap(tile);
  // Checked right after the tap, before any waiting: the dot goes when the claim starts, not when
  // it is answered.
  EXPECT_FALSE(has(tile, huodong_entry::kRedDot));
  ASSERT_TRUE(until([&] { return artOf(tile) == huodong_config::RES["EntryFD2"]; }));
  EXPECT_EQ(subTypes(kMeals), (std::vector<int>{1, 2, 1}));
  EXPECT_FALSE(has(tile, huodong_entry::kRedDot));
  EXPECT_EQ(getCurrentUserData()->userNumOr("forage", 0), forage + 30);
  EXPECT_EQ(toastText(), " 粮草 +30");
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
  // The tile to come claims nothing.
  std::size_t sent = countOf(kMeals);
  tap(tile);
  settle();
  EXPECT_EQ(countOf(kMeals), sent);
}

TEST_F(Meals, ARefusedClaimKeepsTheClaimableLookWithoutItsDotAndMayBeSentAgain) {
  setNow(at(2015, 6, 22, 12, 30));
  enterHall();
  auto tile = tileFor({false, false, false});
  ASSERT_TRUE(tile);
  // The hub left open past the window: the server refuses.
  setNow(at(2015, 6, 22, 13, 5));
  script(kMeals, 2, {{"s", 19}});
  huodong_config::getLayout(row(), nullptr);
  // The gate stops waiting once the claim is answered, so the toast and the tile are looked at
  // after that.
  ASSERT_TRUE(until([&] { return !huodong_entry::mealGiftsGate()->waiting(); }));
  settle();
  EXPECT_EQ(toastText(), game_tools::statusText(19));
  EXPECT_EQ(artOf(tile), huodong_config::RES["EntryFD1"]);
  EXPECT_FALSE(huodong_entry::has(*tile, huodong_entry::kRedDot));
  std::size_t sent = countOf(kMeals);
  // The clock still says 13:05, yet the claim goes out again: the entry keeps its claimable state
  // after a refusal and leaves the decision to the server.
  huodong_config::getLayout(row(), nullptr);
  ASSERT_TRUE(until([&] { return countOf(kMeals) == sent + 1; }));
}

}  // namespace
