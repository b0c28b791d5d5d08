// The growth gifts: their rows as shown, each entry's tile for tables of state replies, the
// claim from a tile and its answers, one claim of the kind at a time, the recharge-gift window,
// and the login checks with the online timer.

#include <gtest/gtest.h>

#include "activities/growgifts_entry.h"
#include "activities/leiji.h"
#include "activities/zaixian.h"
#include "activities_fixture.h"
#include "config/exp_config.h"
#include "data/ws_client.h"
#include "modules/growgifts_data.h"

namespace {

using activities_fixture::ActivitiesTest;
using activities_fixture::at;
using activities_fixture::Json;
using activities_fixture::kGrow;
using growgifts_data::GGCT;
namespace MT = event::MessageType;
using res_config::UIID;

// Packs each prop into one number, pid times a million plus count, keeping the order, so that a
// list can be compared in one go: pid 6004 with count 300 becomes 6004000300. It stays unambiguous
// while counts are below a million.
std::vector<long long> pidsOf(const std::vector<prop_config::PropPtr>& props) {
  std::vector<long long> out;
  for (const auto& p : props) out.push_back(static_cast<long long>(p->pid) * 1000000 + p->count);
  return out;
}

TEST(GrowGiftRows, ShownWithCopperAndIngotsFirstThenTheirItems) {
  EXPECT_EQ(growgifts_data::Rows.size(), 17u);
  // The 17 rows are numbered through the three kinds: five level rows, then recharge 6 to 11, then
  // six online rows from 12. The claim ids expected in the tests below follow from this, such as
  // 13 for the second online row.
  EXPECT_EQ(growgifts_data::idsOf(GGCT.TotalDeposit), (std::vector<int>{6, 7, 8, 9, 10, 11}));
  auto level = growgifts_data::getGrowgiftsInfo(GGCT.UserLevel);
  ASSERT_EQ(level.size(), 5u);
  EXPECT_EQ(level[4].name, "主公等级达到50级，即送300元宝");
  EXPECT_EQ(level[4].value, 50);
  EXPECT_EQ(pidsOf(level[4].props), (std::vector<long long>{6004000300}));
  auto online = growgifts_data::getGrowgiftsInfo(GGCT.TotalOnlineMinutes);
  EXPECT_EQ(online[0].index, 12);
  EXPECT_EQ(pidsOf(online[0].props), (std::vector<long long>{6003000500}));
  EXPECT_EQ(pidsOf(online[5].props), (std::vector<long long>{4308000001}));
  auto recharge = growgifts_data::getGrowgiftsInfo(GGCT.TotalDeposit);
  EXPECT_EQ(recharge[5].name, "累计充值600元");
  EXPECT_EQ(recharge[5].props.size(), 5u);
  EXPECT_EQ(growgifts_data::GGStateName[2], "未达到要求");
}

// Queries and claims share the message type kGrow and differ by sub type: 1 asks for the level
// rows, 2 for recharge, 3 for online time, and 4 claims a row. A reply made with states() holds
// one pair per row, its state and the player's progress. State 1 is not active, 2 not reached, 3
// claimable and 4 claimed.
class GrowGifts : public ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    setNow(at(2015, 6, 8, 12, 30));
  }
  // Null when the row's entry is of another class; the tests use the result unchecked, so pass
  // only growth gift rows.
  std::shared_ptr<growgifts_entry::CGrowEntry> entry(const char* row) {
    return std::dynamic_pointer_cast<growgifts_entry::CGrowEntry>(
        huodong_config::entryOf(*huodong_config::rowNamed(row)));
  }
  // Any name other than "sj" and "lj" counts as the online row, so a mistyped name would script
  // the wrong reply.
  int subOf(const char* row) {
    std::string r = row;
    return r == "sj" ? 1 : r == "lj" ? 2 : 3;
  }
  // The entry's tile for `reply`; none when it was not listed.
  huodong_entry::TilePtr tileFor(const char* row, Json reply) {
    script(kGrow, subOf(row), std::move(reply));
    huodong_entry::TilePtr listed;
    // Counts requests of every sub type, so nothing else may be sending kGrow messages while this
    // waits.
    std::size_t before = subTypes(kGrow).size();
    huodong_config::getEntry(*huodong_config::rowNamed(row),
                             [&](const huodong_entry::TilePtr& t) { listed = t; });
    EXPECT_TRUE(until([&] { return subTypes(kGrow).size() > before; }));
    settle();
    return listed;
  }
  // Reads the props back from the "object" field of the strip's widgets, in child order. A tile
  // without a strip and children without that field add nothing, so a tile with no icons gives an
  // empty list.
  std::vector<long long> iconsOf(const huodong_entry::TilePtr& tile) {
    std::vector<prop_config::PropPtr> props;
    if (auto strip = tile->getChildByName(huodong_entry::kIcons))
      for (const auto& c : strip->getChildren())
        if (auto w = std::dynamic_pointer_cast<engine::Widget>(c))
          if (auto* p = w->fieldAs<prop_config::PropPtr>("object")) props.push_back(*p);
    return pidsOf(props);
  }
  std::size_t claims() const {
    auto subs = subTypes(kGrow);
    return static_cast<std::size_t>(std::count(subs.begin(), subs.end(), 4));
  }
};

TEST_F(GrowGifts, EachEntryChoosesItsTileByTheFirstDecidingRow) {
  enterHall();
  const std::string end = std::string(huodong_entry::kEndLabel) + growgifts_data::getEndTime();
  // Rows that expect no tile stop after `listed`; the remaining members are then empty and the
  // loop does not reach them.
  struct Case {
    const char* name;
    const char* row;
    Json reply;
    bool listed;
    std::string status, countdown;
    std::vector<long long> icons;
    bool red;
    std::optional<int> claim;
    std::string endLine;
  };
  // Claimed rows are passed over and the first other row decides. With {4, 20}, {3, 20} the second
  // level row is claimable, so the claim id is 2. A first row in state 1 hides the entry even when
  // the rows after it are in state 2. Four minutes online leave 1 of the 5 that the first online
  // row needs. When every row is claimed the level and online entries disappear, while the
  // recharge entry stays listed without a dot.
  const std::vector<Case> cases = {
      {"level ahead",
       "sj",
       states({{2, 5}, {2, 5}, {2, 5}, {2, 5}, {2, 5}}),
       true,
       "主公等级达到10级，即送50元宝",
       "",
       {},
       false,
       std::nullopt,
       ""},
      {"level claimable after a claimed one",
       "sj",
       states({{4, 20}, {3, 20}, {2, 20}, {2, 20}, {2, 20}}),
       true,
       huodong_entry::kClaim,
       "",
       {},
       true,
       2,
       ""},
      {"level all claimed", "sj", states({{4, 60}, {4, 60}, {4, 60}, {4, 60}, {4, 60}}), false},
      {"level not active", "sj", states({{1, 5}, {2, 5}, {2, 5}, {2, 5}, {2, 5}}), false},
      {"level unreadable", "sj", {{"states", "x"}}, false},
      {"level refused", "sj", {{"s", 12}}, false},
      {"online four minutes in",
       "zx",
       states({{2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}}),
       true,
       "",
       std::string("1") + growgifts_entry::kMinutesLater,
       {6003000500},
       false,
       std::nullopt,
       ""},
      {"online claimable",
       "zx",
       states({{4, 12}, {3, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12}}),
       true,
       huodong_entry::kClaim,
       "",
       {6003001000},
       true,
       13,
       ""},
      {"online all claimed", "zx",
       states({{4, 200}, {4, 200}, {4, 200}, {4, 200}, {4, 200}, {4, 200}}), false},
      {"recharge ahead",
       "lj",
       states({{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}),
       true,
       "",
       "",
       {},
       false,
       std::nullopt,
       end},
      {"recharge claimable",
       "lj",
       states({{4, 50}, {3, 50}, {2, 50}, {2, 50}, {2, 50}, {2, 50}}),
       true,
       "",
       "",
       {},
       true,
       7,
       end},
      {"recharge all claimed",
       "lj",
       states({{4, 900}, {4, 900}, {4, 900}, {4, 900}, {4, 900}, {4, 900}}),
       true,
       "",
       "",
       {},
       false,
       std::nullopt,
       end},
      {"recharge not active", "lj", states({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tile = tileFor(c.row, c.reply);
    ASSERT_EQ(tile != nullptr, c.listed);
    // Also holds for the refused and unreadable replies: a query that fails while the tile is
    // being built stays silent.
    EXPECT_FALSE(items::testing::toastShowing());
    if (!tile) continue;
    EXPECT_EQ(huodong_entry::textOf(*tile, huodong_entry::kStatus), c.status);
    EXPECT_EQ(huodong_entry::textOf(*tile, huodong_entry::kCountdown), c.countdown);
    EXPECT_EQ(iconsOf(tile), c.icons);
    EXPECT_EQ(huodong_entry::has(*tile, huodong_entry::kRedDot), c.red);
    // The recharge tile opens a window in which each row is claimed by itself, so the claim id is
    // compared for the level and online entries only.
    if (std::string(c.row) != "lj") {
      EXPECT_EQ(entry(c.row)->claimId(), c.claim);
    }
    EXPECT_EQ(huodong_entry::textOf(*tile, huodong_entry::kEndLine), c.endLine);
  }
}

TEST_F(GrowGifts, AClaimFromTheTileShowsItsAnswerAndClaimsNothingMoreUntilRedrawn) {
  enterHall();
  struct Case {
    const char* name;
    Json reply;
    std::string toast;
    bool rewards;
  };
  // A refusal gives its state inside a list: {2} is looked up among the state names, while 9 has
  // no name and falls back to the general text, as does a bare 0. A failed status shows the status
  // text instead.
  const std::vector<Case> cases = {
      {"gifts", {{"gifts", {{"ingot", 100}}}}, "", true},
      {"refused without a reason", {{"state", 0}}, growgifts_entry::kUnknownRefusal, false},
      {"refused for its state", {{"state", {2}}}, "未达到要求", false},
      {"an unknown state", {{"state", {9}}}, growgifts_entry::kUnknownRefusal, false},
      {"failed", {{"s", 12}}, game_tools::statusText(12), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.runFor(2);  // the last case's toast and windows are gone
    events.clear();
    auto tile = tileFor("sj", states({{4, 20}, {3, 20}, {2, 20}, {2, 20}, {2, 20}}));
    ASSERT_TRUE(tile);
    double ingot = getCurrentUserData()->userNumOr("ingot", 0);
    script(kGrow, 4, c.reply);
    // The tile asked again after gifts: the next row ahead.
    if (c.rewards) script(kGrow, 1, states({{4, 20}, {4, 20}, {2, 20}, {2, 20}, {2, 20}}));
    // Taken after tileFor, so that its query is not counted among the requests of the claim.
    std::size_t sent = subTypes(kGrow).size();
    // The call a tap on the tile comes down to: for the level entry it sends the claim of the row
    // chosen when the tile was drawn.
    huodong_config::getLayout(*huodong_config::rowNamed("sj"), nullptr);
    EXPECT_FALSE(huodong_entry::has(*tile, huodong_entry::kRedDot));
    // Gifts lead to two requests, the claim and the query that redraws the tile; a refusal or a
    // failure leads to the claim alone.
    ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == sent + (c.rewards ? 2 : 1); }));
    ASSERT_TRUE(until([&] { return !huodong_entry::growGiftsGate()->waiting(); }));
    settle();
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_EQ(count("LOAD_USERINFO"), c.rewards ? 1u : 0u);
    // Gifts are announced by the reward window and not by a toast, so the toast text expected for
    // that case is empty.
    EXPECT_EQ(shows(hall::frameLayer(), "获得物品"), c.rewards);
    EXPECT_EQ(getCurrentUserData()->userNumOr("ingot", 0), ingot + (c.rewards ? 100 : 0));
    if (c.rewards) {
      // The second reply has rows one and two claimed, so the third one, level 30, gives the text.
      EXPECT_EQ(huodong_entry::textOf(*tile, huodong_entry::kStatus),
                "主公等级达到30级，即送150元宝");
      // The reward window would otherwise still be open in the next case.
      iUImgr::closeAll();
      continue;
    }
    // Nothing remembered: a second tap sends nothing.
    huodong_config::getLayout(*huodong_config::rowNamed("sj"), nullptr);
    // Gives a second claim time to reach the server before the count rules it out.
    settle();
    EXPECT_EQ(subTypes(kGrow).size(), sent + 1);
  }
}

TEST_F(GrowGifts, OneClaimOfTheKindWaitsAtATimeAndTheWaitEndsWithItsSocket) {
  enterHall();
  auto level = tileFor("sj", states({{3, 20}, {3, 20}, {2, 20}, {2, 20}, {2, 20}}));
  auto online = tileFor("zx", states({{3, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12}}));
  ASSERT_TRUE(level && online);
  // Withholds the answer to the claim, so the gate is still waiting when the online entry tries
  // its own.
  hold(kGrow, 4);
  huodong_config::getLayout(*huodong_config::rowNamed("sj"), nullptr);
  huodong_config::getLayout(*huodong_config::rowNamed("zx"), nullptr);
  ASSERT_TRUE(waitForRequests({kGrow}, true));
  settle();
  EXPECT_EQ(claims(), 1u);
  // The online claim was turned away at the gate but not used up: the entry keeps id 12 and can
  // send it once the gate opens.
  EXPECT_EQ(entry("zx")->claimId(), 12);

  // The socket is lost before the answer: the close calls no waiting callback, the gate opens.
  server->latest().close();
  ASSERT_TRUE(until([] { return !ws_client::isServerConnected(); }));
  EXPECT_FALSE(huodong_entry::growGiftsGate()->waiting());
  serve();
  script(kGrow, 4, {{"gifts", {{"money", 500}}}});
  script(kGrow, 3, states({{4, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12}, {2, 12}}));
  huodong_config::getLayout(*huodong_config::rowNamed("zx"), nullptr);
  // The count starts afresh with the new server, hence 1 again and not 2. The frame check below
  // would fail on the earlier claim, which was for row 1.
  ASSERT_TRUE(until([&] { return claims() == 1; }));
  // The size is tested first because shorter frames have no sub type at index 2. In a claim the
  // last element is the row's id.
  for (const auto& f : server->jsonFrames())
    if (f.size() > 2 && f[0] == kGrow && f[2] == 4) {
      EXPECT_EQ(f, Json::array({kGrow, 7, 4, 12}));
    }

  // A logout closes the socket on purpose: the gate opens there too.
  ASSERT_TRUE(until([] { return !huodong_entry::growGiftsGate()->waiting(); }));
  hold(kGrow, 4);
  // The first level claim got no answer, so its row is still there to claim and this call makes
  // the gate wait again.
  huodong_config::getLayout(*huodong_config::rowNamed("sj"), nullptr);
  EXPECT_TRUE(huodong_entry::growGiftsGate()->waiting());
  send(MT::LOGOUT);
  // Checked without waiting: the gate opens while the logout event is being sent.
  EXPECT_FALSE(huodong_entry::growGiftsGate()->waiting());
}

TEST_F(GrowGifts, TheRechargeGiftWindowShowsTheRowsAndClaimsAClaimableOne) {
  enterHall({{"deposit", 1200}});
  auto tile = tileFor("lj", states({{4, 50}, {3, 50}, {2, 50}, {2, 50}, {2, 50}, {2, 50}}));
  ASSERT_TRUE(tile);
  // Taken after the tile's own query, so the counts below show what the window adds.
  std::size_t queries = subTypes(kGrow).size();
  huodong_config::getLayout(*huodong_config::rowNamed("lj"), nullptr);
  app.runFor(0.3);
  // Opening the window is enough to remove the dot, although nothing has been claimed yet.
  EXPECT_FALSE(huodong_entry::has(*tile, huodong_entry::kRedDot));
  auto window = hall::uiLayer()->getChildByName(leiji::kWindow);
  ASSERT_TRUE(window);
  // The kept states: no new query.
  EXPECT_EQ(subTypes(kGrow).size(), queries);
  EXPECT_TRUE(shows(window, "1,200"));
  auto list = std::dynamic_pointer_cast<engine::ListView>(window->getChildByName(leiji::kRows));
  ASSERT_EQ(list->getItemCount(), 6u);
  auto name = [&](std::size_t i) {
    return std::dynamic_pointer_cast<engine::Text>(
               list->getItem(i)->getChildByName(leiji::kRowName))
        ->getString();
  };
  // The stamp marks a claimed row; a row that is claimable or not yet reached has none.
  auto stamped = [&](std::size_t i) {
    return list->getItem(i)->getChildByName(leiji::kRowStamp) != nullptr;
  };
  EXPECT_EQ(name(0), "累计充值10元");
  EXPECT_TRUE(stamped(0));
  EXPECT_EQ(name(1), std::string("累计充值40元\n") + leiji::kClaimable);
  EXPECT_FALSE(stamped(1));
  // Only the claimable row takes touches, so a tap on a claimed row or one still ahead cannot send
  // a claim.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(list->getItem(i)->isTouchEnabled(), i == 1) << i;

  script(kGrow, 4, {{"gifts", {{"propIDs", {1004, 7001}}, {"propCounts", {1, 2}}}}});
  tap(list->getItem(1));
  // The row is redrawn in the same list once the gifts are in: the stamp appears, the claimable
  // line leaves the name and the row stops taking touches.
  ASSERT_TRUE(until([&] { return stamped(1); }));
  EXPECT_EQ(name(1), "累计充值40元");
  EXPECT_FALSE(list->getItem(1)->isTouchEnabled());
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
  EXPECT_TRUE(shows(hall::frameLayer(), "获得物品"));
  // The reward window over it, then the window's own entry.
  EXPECT_EQ(iUImgr::size(), 2u);
  // Closes the reward window on top; the recharge window below it remains as the one entry.
  iUImgr::close();
  app.runFor(0.3);
  EXPECT_EQ(iUImgr::size(), 1u);

  // Closed through its button; the next opening asks again (the states were dropped), and a
  // failed query shows no rows.
  tap(std::dynamic_pointer_cast<engine::Widget>(window->getChildByName(leiji::kClose)));
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_FALSE(hall::uiLayer()->getChildByName(leiji::kWindow));
  script(kGrow, 2, {{"s", 12}});
  huodong_config::getLayout(*huodong_config::rowNamed("lj"), nullptr);
  // Two more than at the start: the claim made above, which is also a kGrow request, and the new
  // query for the states.
  ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == queries + 2; }));
  settle();
  auto again = hall::uiLayer()->getChildByName(leiji::kWindow);
  ASSERT_TRUE(again);
  // The failed query leaves the window open with an empty list.
  EXPECT_EQ(std::dynamic_pointer_cast<engine::ListView>(again->getChildByName(leiji::kRows))
                ->getItemCount(),
            0u);
}

TEST_F(GrowGifts, APlayerWithoutRechargeSeesNoughtInTheWindow) {
  enterHall();
  // No tile was fetched before, so the window has no kept states and asks for them itself; the
  // reply must be there before it opens.
  script(kGrow, 2, states({{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}));
  huodong_config::getLayout(*huodong_config::rowNamed("lj"), nullptr);
  auto window = hall::uiLayer()->getChildByName(leiji::kWindow);
  ASSERT_TRUE(window);
  EXPECT_TRUE(shows(window, "0"));
  // The window and its total are there at once, but the rows come only with the answer, so they
  // are waited for.
  ASSERT_TRUE(until([&] {
    return std::dynamic_pointer_cast<engine::ListView>(window->getChildByName(leiji::kRows))
               ->getItemCount() == 6;
  }));
}

TEST_F(GrowGifts, TheOnlineTimerActsOnlyOnMultiplesOfThirtyWhileMinutesAreMissing) {
  enterHall();
  // Sends the timer event alone; the clock stays where SetUp put it, so the second in the event is
  // what counts here.
  auto tick = [&](std::int64_t second) {
    send(MT::SYS_TIMER, second);
    settle();
  };
  // Before the check has stored missing minutes, no tick asks.
  tick(60);
  // 60 is a multiple of thirty, so the silence comes from the missing minutes not being known yet.
  EXPECT_TRUE(subTypes(kGrow).empty());
  // Four minutes online leave the first row one short, which is what makes the later ticks ask.
  script(kGrow, 3, states({{2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}}));
  entry("zx")->loginCheck();
  ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == 1; }));
  settle();
  struct Case {
    std::int64_t second;
    bool asks;
  };
  // 31, 59 and 75 are not multiples of thirty and send nothing. 60 and 90 do ask, the latter
  // although the answer at 60 had a claimable row.
  for (const auto& c :
       std::vector<Case>{{31, false}, {59, false}, {60, true}, {75, false}, {90, true}}) {
    SCOPED_TRACE(c.second);
    std::size_t before = subTypes(kGrow).size();
    // With the hub closed a claimable row raises the activity button's dot, a row not active
    // does nothing.
    script(kGrow, 3, states({{c.second == 60 ? 3 : 1, 5}, {2, 5}, {2, 5}, {2, 5}, {2, 5}, {2, 5}}));
    events.clear();
    tick(c.second);
    if (c.asks) {
      ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == before + 1; }));
    }
    settle();
    EXPECT_EQ(subTypes(kGrow).size(), before + (c.asks ? 1 : 0));
    // Only the answer at 60 has its first row in state 3. At 90 the first row is in state 1, so
    // the query goes out but no dot is raised.
    EXPECT_EQ(ids("LOGIN_CHECK_NEW"),
              c.second == 60 ? std::vector<int>{UIID.huodong} : std::vector<int>{});
    // A tick that asked nothing leaves its reply queued. Without this the query at 60 would read
    // the one scripted for 31, with state 1, and raise no dot.
    if (!c.asks) scripted.clear();
  }
}

TEST_F(GrowGifts, LoginChecksRaiseTheDotAndTheirNotActiveTakesTheirListenerOff) {
  enterHall();
  // The two listeners sit on different buses: the level-up OK on the UI event manager, the deposit
  // on the data manager's own bus.
  auto counts = [] {
    return std::vector<std::size_t>{
        gUIEventMgr().listenerCount(MT::LEVELUP_OK_CLICK),
        data_manager::eventBus().listenerCount(data_manager::DE.DepositOK)};
  };
  // Others may already listen to these events once the hall is open, so the checks compare with
  // this count and not with zero.
  const auto before = counts();
  auto listening = [&] {
    auto now = counts();
    return std::vector<bool>{now[0] > before[0], now[1] > before[1]};
  };
  script(kGrow, 1, states({{4, 20}, {3, 20}, {2, 20}, {2, 20}, {2, 20}}));
  script(kGrow, 2, states({{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}));
  entry("sj")->loginCheck();
  entry("lj")->loginCheck();
  ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == 2; }));
  settle();
  // Both entries were checked but one dot was raised: the second level row is claimable, while the
  // recharge rows are all unreached.
  EXPECT_EQ(ids("LOGIN_CHECK_NEW"), std::vector<int>{UIID.huodong});
  EXPECT_EQ(listening(), (std::vector<bool>{true, true}));
  // The level-up pop-up's OK and a confirmed deposit ask again; a NotActive answer stops them.
  script(kGrow, 1, states({{1, 20}, {2, 20}, {2, 20}, {2, 20}, {2, 20}}));
  script(kGrow, 2, states({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}));
  send(MT::LEVELUP_OK_CLICK, 20);
  fire(data_manager::DE.DepositOK);
  ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == 4; }));
  settle();
  EXPECT_EQ(listening(), (std::vector<bool>{false, false}));
  // The events were not cleared in between, so still having one entry means the second round added
  // none.
  EXPECT_EQ(ids("LOGIN_CHECK_NEW"), std::vector<int>{UIID.huodong});
}

}  // namespace

namespace {

TEST_F(GrowGifts, ALevelUpToAGiftLevelRaisesTheDotAndTheHubClaimsIt) {
  setNow(at(2015, 8, 3, 10));
  // Set before the hall is entered, because the hall's delayed check runs through it.
  screen_registry::setHubLoginCheck(huodong_config::loginCheckAll);
  // The hall's checks a second after its own: nothing to claim yet at level 9.
  script(activities_fixture::kMeals, 1, {{"states", {true, true, true}}});
  script(kGrow, 1, states({{2, 9}, {2, 9}, {2, 9}, {2, 9}, {2, 9}}));
  script(kGrow, 3, states({{4, 150}, {4, 150}, {4, 150}, {4, 150}, {4, 150}, {4, 150}}));
  script(kGrow, 2, states({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}));
  // Enters with exactly the experience level 9 needs, one level below the first gift.
  enterHall({{"exp", exp_config::getLevelThreshold(9)}});
  app.runFor(1.2);
  // One query each for the level, online and recharge rows.
  ASSERT_TRUE(until([&] { return subTypes(kGrow).size() == 3; }));
  settle();
  // None of the replies has anything to claim: the meals are taken, the level rows unreached, the
  // online rows claimed and the recharge rows not active.
  EXPECT_FALSE(uHome::testing::hasRedDot("btn_huodong"));

  // Level 10: the pop-up's OK asks again and the activity button gets its dot.
  auto user = getCurrentUserData();
  user->userData["exp"] = exp_config::getLevelThreshold(10);
  // The experience was written straight into the user's data, so the cache is cleared before the
  // pop-up and the checks read the level.
  user->clearCache();
  send(MT::OPEN_MODULE, UIID.levelup);
  app.runFor(0.3);
  // Has to be queued before the OK is tapped, since the tap sends the query.
  script(kGrow, 1, states({{3, 10}, {2, 10}, {2, 10}, {2, 10}, {2, 10}}));
  tap(mLevelUp::testing::okButton());
  ASSERT_TRUE(runUntil([&] { return uHome::testing::hasRedDot("btn_huodong"); }));

  // The hub lists the level tile claimable; its tap claims the row.
  script(activities_fixture::kMeals, 1, {{"states", {true, true, true}}});
  // The reply scripted for the OK is used up, so the hub's own query needs another.
  script(kGrow, 1, states({{3, 10}, {2, 10}, {2, 10}, {2, 10}, {2, 10}}));
  tap(uHome::testing::button("btn_huodong"));
  ASSERT_TRUE(until([&] {
    auto keys = tileKeys();
    return std::count(keys.begin(), keys.end(), "EntrySJ") == 1;
  }));
  auto keys = tileKeys();
  // The keys and the tiles come in the same order, so the key's position finds the tile. The wait
  // above made sure the key is there, so the search cannot end past the last one.
  auto tile = tiles()[std::find(keys.begin(), keys.end(), "EntrySJ") - keys.begin()];
  EXPECT_EQ(textOf(tile, huodong_entry::kStatus), huodong_entry::kClaim);
  double ingot = user->userNumOr("ingot", 0);
  script(kGrow, 4, {{"gifts", {{"ingot", 50}}}});
  script(kGrow, 1, states({{4, 10}, {2, 10}, {2, 10}, {2, 10}, {2, 10}}));
  // Drops what was sent up to here, so the one LOAD_USERINFO counted below belongs to the claim.
  events.clear();
  tap(tile);
  // With row one claimed the same tile is redrawn for row two, level 20 with 100 ingots.
  ASSERT_TRUE(until(
      [&] { return textOf(tile, huodong_entry::kStatus) == "主公等级达到20级，即送100元宝"; }));
  EXPECT_EQ(user->userNumOr("ingot", 0), ingot + 50);
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
  EXPECT_FALSE(has(tile, huodong_entry::kRedDot));
}

}  // namespace
