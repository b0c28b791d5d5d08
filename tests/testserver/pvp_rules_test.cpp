#include "testserver/pvp_rules.h"

#include <gtest/gtest.h>

#include "server_fixture.h"
#include "testserver/bot_players.h"

namespace {

using ts_fixture::Json;

class PvpRulesTest : public ts_fixture::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    edit([](Json& d) { d["b"]["exp"] = 4950; });  // level 12: the contest is open
  }
};

TEST_F(PvpRulesTest, ThreeOpponentsAreOfferedAndEachIsFoughtOnce) {
  Json list = ask(41, {false});
  ASSERT_EQ(list.value("s", -1), 0);
  ASSERT_EQ(list["ts"].size(), 3u);
  ASSERT_EQ(list["us"].size(), 3u);
  for (const auto& t : list["ts"]) EXPECT_EQ(t[1], 0);
  long long target = list["ts"][0][0].get<long long>();
  EXPECT_EQ(list["us"][0][0]["id"], target);
  EXPECT_EQ(ask(41, {false})["ts"], list["ts"]);  // kept until all are fought

  expectRefused({{"not offered", 44, {424242, 1}, 13},
                 {"two writs", 44, {target, 2}, 34},
                 {"finish before a start", 45, {target, true, 50}, 13}});
  ASSERT_EQ(status(44, {target, 3}), 0);
  EXPECT_EQ(mine()["b"]["writ"], 0);
  Json won = ask(45, {target, true, 80});
  ASSERT_EQ(won.value("s", -1), 0);
  EXPECT_EQ(won["p"], pvp_rules::pointsOf(true, 3));
  EXPECT_EQ(won["r"], pvp_rules::reputeOf(true));
  Json after = mine();
  EXPECT_EQ(after["b"]["point"], won["p"]);
  EXPECT_EQ(after["b"]["totalpoint"], won["p"]);
  EXPECT_EQ(after["b"]["straightwin"], 1);
  EXPECT_EQ(ask(41, {false})["ts"][0][1], -1);  // the opponent lost
  edit([](Json& d) { d["b"]["writ"] = 3; });
  expectRefused({{"fought already", 44, {target, 1}, 13}});
}

// A target whose player is gone leaves both lists, so the results still pair with the players.
TEST_F(PvpRulesTest, AGoneTargetLeavesBothLists) {
  Json list = ask(41, {false});
  ASSERT_EQ(list["ts"].size(), 3u);
  edit([](Json& d) { d["pvp"]["targets"][1][0] = 424242; });
  Json again = ask(41, {false});
  ASSERT_EQ(again["ts"].size(), 2u);
  ASSERT_EQ(again["us"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(again["us"][i][0]["id"], again["ts"][i][0]);
}

TEST_F(PvpRulesTest, APaidRefreshCostsTenIngots) {
  Json first = ask(41, {false});
  Json paid = ask(41, {true});
  ASSERT_EQ(paid.value("s", -1), 0);
  EXPECT_EQ(paid["pp"], pvp_rules::kRefreshPrice);
  EXPECT_EQ(mine()["b"]["ingot"], 200 - pvp_rules::kRefreshPrice);
  edit([](Json& d) { d["b"]["ingot"] = 5; });
  expectRefused({{"too few ingots", 41, {true}, 7}});
}

TEST_F(PvpRulesTest, TheRankListsPlaceThePlayerAmongThePlayers) {
  ts_fixture::RawClient a(ports_.game), b(ports_.game);
  long long aid = loginRaw(a, "strong")["b"]["id"].get<long long>();
  loginRaw(b, "middle");
  edit(aid, [](Json& d) { d["b"]["totalpoint"] = 500; });
  edit([](Json& d) { d["b"]["totalpoint"] = 100; });
  Json lists = ask(42, {3, 2});
  ASSERT_EQ(lists.value("s", -1), 0);
  EXPECT_EQ(lists["tv"], Json({500, 100, 0}));
  EXPECT_EQ(lists["udst"][0][0]["id"], aid);
  // The player is second: its own place in the around list is my - as + 1.
  long long as = lists["as"], my = lists["my"];
  EXPECT_EQ(my, 1);
  EXPECT_EQ(lists["udsa"][my - as][0]["id"], id_);
}

TEST_F(PvpRulesTest, TheRankingBattleExchangesPlacesOnAWinWhileItIsOpen) {
  Json above = ask(2001, {2, 10});
  ASSERT_EQ(above.value("_smt", 0), 2);
  long long mine0 = above["ur"];
  EXPECT_EQ(mine0, static_cast<long long>(pvp_rules::kBoardBots) + 1);
  ASSERT_EQ(above["uds"].size(), 10u);
  long long target = above["uds"][9][0]["id"];  // directly above
  EXPECT_TRUE(bot_players::isBot(target));
  expectRefused({{"not above", 2001, {3, id_}, 13}});
  ASSERT_EQ(status(2001, {3, target}), 0);
  Json done = ask(2001, {4, true, 60});
  ASSERT_EQ(done.value("s", -1), 0);
  EXPECT_EQ(done["rf"], mine0);
  EXPECT_EQ(done["rt"], mine0 - 1);
  EXPECT_EQ(ask(2001, {5})["rank"], mine0 - 1);
  EXPECT_EQ(mine()["b"]["writ"], 2);

  advanceClock(12 * 3600 + 60);  // 00:01: the battlefield rests until noon
  Json closed = ask(2001, {6});
  EXPECT_EQ(closed["av"], false);
  EXPECT_EQ(closed["nh"], 12);
  expectRefused({{"closed", 2001, {3, target}, 19}});
}

TEST_F(PvpRulesTest, ALostPlaceIsToldToThePlayerWhoHeldIt) {
  ts_fixture::RawClient rival(ports_.game);
  long long rid = loginRaw(rival, "rival")["b"]["id"].get<long long>();
  // The rival joins the board first, so stands directly above.
  ASSERT_EQ(rival.ask({2001, rid, 5}).value("s", -1), 0);
  ASSERT_EQ(status(2001, {5}), 0);
  ASSERT_EQ(status(2001, {3, rid}), 0);
  ASSERT_EQ(status(2001, {4, true, 100}), 0);
  Json push = rival.next();
  EXPECT_EQ(push.value("pt", 0), 2001);
  EXPECT_EQ(push.value("_spt", 0), 1);
}

}  // namespace
