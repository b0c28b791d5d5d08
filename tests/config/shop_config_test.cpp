/*
 * Checks what the ingot, point and mysterious shops sell, at what price and in which unit, and how
 * the server's stock list becomes items. The ingot and point lists are compared in order, because
 * ids and prices sit in parallel lists matched by index. The getters hand out shared objects, so a
 * mark set on an item in one test is still there in the next.
 */
#include "config/shop_config.h"

#include <gtest/gtest.h>

#include <set>

using common_tools::Json;
using namespace shop_config;

namespace {

TEST(ShopConfig, IngotShopInStoredOrder) {
  std::vector<std::pair<int, long long>> expected = {
      {1001, 60},  {1002, 200}, {1004, 150}, {1005, 50}, {3003, 25}, {3004, 80},
      {3010, 150}, {3011, 280}, {6001, 75},  {6002, 2},  {6006, 2},  {6007, 10},
      {6008, 25},  {6009, 50},  {7001, 80},  {9001, 5}};
  const auto& list = getNormalProps();
  // The sizes are asserted before the loop, which indexes all three lists with the same i.
  ASSERT_EQ(list.size(), expected.size());
  ASSERT_EQ(SNormal().size(), expected.size());
  ASSERT_EQ(SNormalPrice().size(), expected.size());
  EXPECT_EQ(SNormalPU(), PU.Ingot);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->pid, expected[i].first);
    EXPECT_EQ(list[i]->price, expected[i].second) << list[i]->pid;
    EXPECT_EQ(list[i]->priceUnit, PU.Ingot);
    EXPECT_EQ(SNormal()[i], expected[i].first);
    EXPECT_EQ(SNormalPrice()[i], expected[i].second);
  }
  // Built once: the same list and objects, and marks set on them stay.
  EXPECT_EQ(&getNormalProps(), &list);
  list[0]->att = true;
  EXPECT_TRUE(getNormalPropByID(1001)->att);
  // Compares pointers: the search by id returns the very object in the list, not an equal copy.
  EXPECT_EQ(getNormalPropByID(1004), list[2]);
  // The plain forage item is not sold, its advanced form is.
  EXPECT_EQ(getNormalPropByID(1003), nullptr);
}

TEST(ShopConfig, PointShopTiers) {
  ASSERT_EQ(SPoint().size(), 43u);
  ASSERT_EQ(SPointPrice().size(), 43u);
  // The tiers are runs of positions: 19 items at 100, 9 at 250 and 15 at 400, which makes 43.
  // Inserting an id into the list therefore moves the prices of those after it unless the price
  // list changes too.
  for (std::size_t i = 0; i < 43; ++i)
    EXPECT_EQ(SPointPrice()[i], i < 19 ? 100 : i < 28 ? 250 : 400) << i;
  EXPECT_EQ(SPoint(), (std::vector<int>{
                          5178, 5117, 5148, 5241, 5084, 5114, 5036, 5208, 5176, 5239,
                          5206, 5054, 5082, 5034, 5055, 5112, 5146, 5272, 5222,  // 100 points
                          5179, 5118, 5149, 5242, 5085, 5115, 5043, 5209, 5223,  // 250
                          5038, 5039, 5110, 5128, 5174, 5199, 5204, 5136, 5224, 5273,
                          5235, 5257, 5270, 5262, 5265,  // 400
                      }));
  const auto& list = getPointProps();
  ASSERT_EQ(list.size(), 43u);
  EXPECT_EQ(list[28]->pid, 5038);
  EXPECT_EQ(list[28]->price, 400);
  EXPECT_EQ(list[28]->priceUnit, PU.Point);
  EXPECT_EQ(&getPointProps(), &list);
  EXPECT_EQ(getPointPrice(5273), 400);
  EXPECT_EQ(getPointPrice(5001), std::nullopt);
}

TEST(ShopConfig, MysteriousShopHolds5001To5272) {
  const auto& shop = getMysteriousProps();
  EXPECT_EQ(&SMysteriousProps(), &shop);
  // 5001 to 5272 spans 272 ids, so this size together with the first and last key proves that
  // there are no gaps.
  EXPECT_EQ(shop.size(), 272u);
  EXPECT_EQ(shop.begin()->first, 5001);
  EXPECT_EQ(shop.rbegin()->first, 5272);
  EXPECT_EQ(shop.count(5273), 0u);
  std::map<long long, int> tiers;
  for (const auto& [pid, price] : shop) {
    EXPECT_EQ(price.unit, PU.Money) << pid;
    ++tiers[price.price];
  }
  // The tier counts add up to the whole shop: 95 + 110 + 53 + 14 = 272.
  EXPECT_EQ(tiers, (std::map<long long, int>{{100, 95}, {200, 110}, {500, 53}, {1000, 14}}));
  std::set<int> dearest;
  for (const auto& [pid, price] : shop)
    if (price.price == 1000) dearest.insert(pid);
  // These are the ids of the 400 point tier without 5273, which this shop does not sell.
  EXPECT_EQ(dearest, (std::set<int>{5038, 5039, 5110, 5128, 5136, 5174, 5199, 5204, 5224, 5235,
                                    5257, 5262, 5265, 5270}));
  for (int pid : {5040, 5041, 5042, 5043, 5269}) EXPECT_EQ(shop.at(pid).price, 500) << pid;
  for (int pid : {5001, 5013, 5015, 5266}) EXPECT_EQ(shop.at(pid).price, 100) << pid;
  // 5014 stands alone between 5013 and 5015, which both cost 100, so prices can't be filled in by
  // range here.
  EXPECT_EQ(shop.at(5014).price, 200);
  EXPECT_EQ(shop.at(5040).price, 500);
  EXPECT_EQ(shop.at(5270).price, 1000);
  EXPECT_EQ(shop.at(5271).price, 100);
}

// The pair says whether the point shop and then the mysterious shop sells the item. The ingot shop
// is not covered, so 1001 gives false twice although it is sold there.
TEST(ShopConfig, WhichShopSellsAnItem) {
  using P = std::pair<bool, bool>;
  EXPECT_EQ(getPropShop(5273), P(true, false));
  EXPECT_EQ(getPropShop(5001), P(false, true));
  EXPECT_EQ(getPropShop(5178), P(true, true));
  EXPECT_EQ(getPropShop(1001), P(false, false));
}

TEST(ShopConfig, MysteriousStockFromTheServer) {
  // The list is flat, an id followed by its bought flag. 5273 and 99999 are dropped as they are
  // not in the mysterious shop, while the id written as a string is accepted, which leaves two
  // items.
  auto stock = makeMysteriousStock(Json::parse("[5001, 0, 5273, 0, \"5040\", 1, 99999, 0]"));
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_EQ(stock[0]->pid, 5001);
  EXPECT_FALSE(stock[0]->bought);
  // The count follows the flag: one while unbought, zero once bought.
  EXPECT_EQ(stock[0]->count, 1);
  EXPECT_EQ(stock[0]->price, 100);
  EXPECT_EQ(stock[0]->priceUnit, PU.Money);
  EXPECT_EQ(stock[1]->pid, 5040);
  EXPECT_TRUE(stock[1]->bought);
  EXPECT_EQ(stock[1]->count, 0);
  EXPECT_EQ(stock[1]->price, 500);
  EXPECT_TRUE(makeMysteriousStock(Json()).empty());
  // 5003 has no flag after it, so the incomplete pair is dropped and only 5002 remains.
  EXPECT_EQ(makeMysteriousStock(Json::parse("[5002, 0, 5003]")).size(), 1u);
  // An id past the range of an int is no fragment, not the one it wraps to
  // (4294972297 is 2^32 + 5001).
  EXPECT_TRUE(makeMysteriousStock(Json::parse("[4294972297, 0, 1e30, 0]")).empty());
}

TEST(ShopConfig, ShortfallTexts) {
  EXPECT_EQ(shortfallText(PU.Ingot), "元宝不足!");
  EXPECT_EQ(shortfallText(PU.Point), "积分不足!");
  EXPECT_EQ(shortfallText(PU.Money), "铜板不足!");
  EXPECT_THROW(shortfallText(0), std::invalid_argument);
}

}  // namespace
