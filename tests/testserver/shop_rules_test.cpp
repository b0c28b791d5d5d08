#include "testserver/shop_rules.h"

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using ts_fixture::Json;

class ShopRulesTest : public ts_fixture::PlayerTest {};

TEST_F(ShopRulesTest, TheIngotShopChecksSaleVipLevelCapsAndPurse) {
  expectRefused({
      {"not sold", 32, {5001, 1}, 23},
      {"no count", 32, {6002, 0}, 21},
      {"VIP row below its level", 32, {3003, 1}, 9},
      {"above today's cap", 32, {1004, 2}, 33},
  });
  Json bought = ask(32, {1004, 1});
  ASSERT_EQ(bought.value("s", -1), 0);
  EXPECT_EQ(bought["pu"], "ingot");
  EXPECT_EQ(bought["v"], 200 - 150);
  Json after = mine();
  EXPECT_EQ(after["ps"]["1004"], 1);
  EXPECT_EQ(after["lm"]["d_buygjlcb"], 1);
  expectRefused({{"the cap reached", 32, {1004, 1}, 33}, {"too few ingots", 32, {7001, 1}, 7}});
}

TEST_F(ShopRulesTest, VipRowsCountAgainstTheirDailyLimit) {
  edit([](Json& d) {
    d["b"]["deposit"] = 10;  // VIP 1: two of item 3003 a day
    d["b"]["ingot"] = 1000;
  });
  ASSERT_EQ(status(32, {3003, 2}), 0);
  expectRefused({{"limit reached", 32, {3003, 1}, 33}});
  EXPECT_EQ(ask(1003, {1})["bcnt"]["3003"], 2);
}

TEST_F(ShopRulesTest, ThePointsExchangeSellsTodaysListForPoints) {
  Json list = ask(1003, {2});
  ASSERT_EQ(list.value("_smt", 0), 2);
  ASSERT_EQ(list["propIDs"].size(), shop_rules::kPointShopItems);
  int pid = list["propIDs"][0].get<int>();
  EXPECT_EQ(ask(1003, {2})["propIDs"], list["propIDs"]);  // the same all day
  expectRefused({{"not enough points", 33, {pid, 1}, 6}});
  edit([](Json& d) { d["b"]["point"] = 1000; });
  Json bought = ask(33, {pid, 1});
  ASSERT_EQ(bought.value("s", -1), 0);
  EXPECT_EQ(bought["pu"], "point");
  EXPECT_LT(bought["v"].get<long long>(), 1000);
  int other = 0;
  for (int candidate : {5178, 5117, 5148, 5241, 5084, 5114, 5036, 5208, 5176, 5239})
    if (std::find(list["propIDs"].begin(), list["propIDs"].end(), Json(candidate)) ==
        list["propIDs"].end())
      other = candidate;
  ASSERT_NE(other, 0);
  expectRefused({{"not on today's list", 33, {other, 1}, 23}});
}

TEST_F(ShopRulesTest, TheMysteriousShopSellsEachPieceOnceAndRenewsEveryTwoHours) {
  Json shop = ask(36, {true});
  ASSERT_EQ(shop["ps"].size(), shop_rules::kMysteryStock * 2);
  // At noon the next stock comes at 14:00 local (06:00 UTC).
  EXPECT_EQ(shop["t"], "2024-06-15T06:00:00.000Z");
  int pid = shop["ps"][0].get<int>();
  ASSERT_EQ(status(34, {pid, 1}), 0);
  EXPECT_EQ(ask(36, {true})["ps"][1], 1);
  expectRefused({{"bought already", 34, {pid, 1}, 23}, {"two at once", 34, {pid, 2}, 21}});
  advanceClock(2 * 3600);
  Json renewed = ask(36, {true});
  EXPECT_EQ(renewed["t"], "2024-06-15T08:00:00.000Z");
  for (std::size_t i = 1; i < renewed["ps"].size(); i += 2) EXPECT_EQ(renewed["ps"][i], 0);
}

TEST_F(ShopRulesTest, APaidRefreshCostsByTheDaysCountWithinTheVipAllowance) {
  edit([](Json& d) {
    d["b"]["deposit"] = 2000;  // VIP 10: fifteen refreshes a day
    d["b"]["ingot"] = 1000;
  });
  const std::vector<long long> prices = {10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 50, 50};
  long long ingots = 1000;
  for (std::size_t n = 0; n < prices.size(); ++n) {
    SCOPED_TRACE("refresh " + std::to_string(n + 1));
    Json refreshed = ask(37);
    ASSERT_EQ(refreshed.value("s", -1), 0);
    ingots -= prices[n];
    EXPECT_EQ(refreshed["i"], ingots);
    EXPECT_EQ(refreshed["ps"].size(), shop_rules::kMysteryStock * 2);
  }
  EXPECT_EQ(mine()["lm"]["d_msrefresh"], 12);
  edit([](Json& d) {
    d["b"]["deposit"] = 0;
    d["b"]["ingot"] = 9;
    d["lm"]["d_msrefresh"] = 0;
  });
  expectRefused({{"nine ingots for a price of ten", 37, Json::array(), 7}});
  edit([](Json& d) { d["lm"]["d_msrefresh"] = 5; });
  expectRefused({{"refreshes of the day used", 37, Json::array(), 33}});
}

TEST_F(ShopRulesTest, UsingAnItemGivesWhatItHoldsAndTakesItAsTheGameDoes) {
  expectRefused({{"not held", 35, {1001}, 36}, {"unknown item", 35, {99999}, 17}});
  Json used = ask(35, {1003});  // a forage pack: 15 forage
  ASSERT_EQ(used.value("s", -1), 0);
  EXPECT_EQ(used["forage"], 15);
  Json after = mine();
  EXPECT_EQ(after["b"]["forage"], 45);
  EXPECT_EQ(after["ps"]["1003"], 1);
  ASSERT_EQ(status(35, {1003}), 0);
  EXPECT_FALSE(mine()["ps"].contains("1003"));

  edit([](Json& d) {
    d["ps"]["7001"] = 1;
    d["ps"]["9002"] = 1;
  });
  ASSERT_EQ(status(35, {7001}), 0);
  EXPECT_EQ(mine()["lm"]["sbjys_count"], 10);
  expectRefused({{"a box without its key", 35, {9002}, 41}});
  edit([](Json& d) { d["ps"]["6006"] = 1; });
  Json opened = ask(35, {9002});
  ASSERT_EQ(opened.value("s", -1), 0);
  EXPECT_EQ(opened["__ppID"], 6006);
  EXPECT_FALSE(mine()["ps"].contains("6006"));
  EXPECT_FALSE(mine()["ps"].contains("9002"));
}

TEST_F(ShopRulesTest, ARechargeIsCreditedOnceToTheAccountThatOrderedIt) {
  // A new channel session of the account; the game connection stays logged in.
  Json session = channelLogin("player");
  ASSERT_EQ(status(25), 0);
  auto order = Json::parse(
      ts_fixture::http(
          ports_.http, "POST", "/channel/deposit",
          Json{{"sid", session["sid"]}, {"uid", session["uid"]}, {"amount", 50}, {"ext", "{}"}}
              .dump())
          .body);
  ASSERT_EQ(order.value("state", 0), 1);
  EXPECT_EQ(order["amount"], 50);
  std::string trans = order["transID"];
  // Another account's order is refused to this player.
  Json otherSession = channelLogin("someone_else");
  auto otherOrder = Json::parse(ts_fixture::http(ports_.http, "POST", "/channel/deposit",
                                                 Json{{"sid", otherSession["sid"]},
                                                      {"uid", otherSession["uid"]},
                                                      {"amount", 50},
                                                      {"ext", "{}"}}
                                                     .dump())
                                    .body);
  ASSERT_EQ(otherOrder.value("state", 0), 1);
  expectRefused({{"another amount", 79, {4, trans, 100, "local"}, 34},
                 {"unknown order", 79, {4, "T000", 50, "local"}, 34},
                 {"another player's order", 79, {4, otherOrder["transID"], 50, "local"}, 34},
                 {"another channel", 79, {5, trans, 50, "local"}, 37}});
  // Each order that can't be credited is told to the player (DepositError), nothing else.
  ASSERT_EQ(me_->pushes.size(), 3u);
  for (const auto& p : me_->pushes) EXPECT_EQ(p.value("pt", 0), 9);
  me_->pushes.clear();
  EXPECT_EQ(ask(79, {4, trans, 50, "local"}).value("s", -1), 0);
  Json push = me_->pushes.empty() ? me_->next() : me_->pushes.back();
  EXPECT_EQ(push.value("pt", 0), 8);
  EXPECT_EQ(push["ingot"], 500);
  EXPECT_EQ(push["deposit"], 50);
  EXPECT_EQ(push["propIDs"], Json({10031, 10032, 10033}));  // VIP 1 to 3 reached
  Json after = mine();
  EXPECT_EQ(after["b"]["ingot"], 700);
  EXPECT_EQ(after["b"]["deposit"], 50);
  expectRefused({{"credited already", 79, {4, trans, 50, "local"}, 25}});

  auto refused = [&](Json body) {
    return Json::parse(ts_fixture::http(ports_.http, "POST", "/channel/deposit", body.dump()).body);
  };
  EXPECT_EQ(refused({{"sid", "forged"}, {"uid", session["uid"]}, {"amount", 50}}),
            Json({{"state", -1}}));
  EXPECT_EQ(refused({{"sid", session["sid"]}, {"uid", session["uid"]}, {"amount", 7}}),
            Json({{"state", -1}}));
}

TEST_F(ShopRulesTest, TheMonthCardGivesItsGiftOncePerDay) {
  expectRefused({{"no month card", 27, {1}, 20}, {"no such pack", 27, {4}, 18}});
  edit([](Json& d) { d["o"]["yinhu_end"] = ts_fixture::kNoon + 5 * 86400; });
  Json gift = ask(27, {1});
  ASSERT_EQ(gift.value("s", -1), 0);
  EXPECT_EQ(gift["gifts"]["propIDs"], Json({3001, 9001, 1001}));
  EXPECT_EQ(mine()["ps"]["9001"], 5);
  expectRefused({{"taken today", 27, {1}, 25}});
  advanceClock(86400);
  EXPECT_EQ(status(27, {1}), 0);
}

}  // namespace
