#include "modules/vipshop_data.h"

#include <gtest/gtest.h>

#include <limits>

#include "config/shop_config.h"
#include "modules/mod_fixture.h"

namespace {

using namespace game_link;
using vipshop_data::Counts;

class VipShopTest : public ModServiceTest {
 protected:
  Counts left() {
    Result<const Counts&> got;
    std::optional<Counts> counts;
    vipshop_data::getTodayLeftCount([&](int s, const Counts& c) {
      got.statusGot = s;
      counts = c;
    });
    EXPECT_TRUE(got.wait());
    return counts.value_or(Counts{});
  }
};

TEST_F(VipShopTest, LeftCountsFollowTheBoughtOnesAndNeverGoBelowZero) {
  user_->userData["deposit"] = 100;  // VIP 4
  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", {{"3004", 1}}}}));
  auto counts = left();
  EXPECT_EQ(lastFrame(), Json::array({1003, 7, 1}));
  EXPECT_EQ(counts[3004], 2);
  EXPECT_EQ(counts[3003], 3);

  vipshop_data::updateCache(3004, 3);
  game_.clearFrames();
  EXPECT_EQ(left()[3004], 0);
  EXPECT_TRUE(game_.frames().empty());
  EXPECT_EQ(vipshop_data::testing::bought()->at(3004), 4);

  // A purchase in the ingot shop counts through the player model.
  answer(32, reply(32, 0, {{"pu", "ingot"}, {"v", 1}}));
  Status bought;
  user_->buyNormalProp(3003, 2, bought.fn());
  ASSERT_TRUE(bought.wait());
  EXPECT_EQ(left()[3003], 1);

  // A higher VIP level recomputes from the counts held.
  user_->_addDeposit(400);  // VIP 6
  EXPECT_EQ(vipshop_data::testing::left()->at(3004), 0);
  EXPECT_EQ(vipshop_data::testing::left()->at(3003), 2);
}

// Counts from the server that no day of purchases gives: a negative count
// would raise the day's limit, and one at the top of the range must not wrap
// when a purchase is added to it.
TEST_F(VipShopTest, BoughtCountsBelowZeroOrAtTheTopOfTheRange) {
  user_->userData["deposit"] = 100;  // VIP 4: 3003 up to 3, 3004 up to 3
  const long long top = std::numeric_limits<long long>::max();
  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", {{"3003", -5}, {"3004", top}}}}));
  auto counts = left();
  EXPECT_EQ(counts[3003], 3);
  EXPECT_EQ(counts[3004], 0);
  EXPECT_EQ(vipshop_data::testing::bought()->at(3003), 0);

  vipshop_data::updateCache(3004, 2);
  EXPECT_EQ(vipshop_data::testing::bought()->at(3004), top);
  EXPECT_EQ(vipshop_data::testing::left()->at(3004), 0);
}

TEST_F(VipShopTest, AVipChangeBeforeAnyFetchLeavesTheCountsUnknown) {
  user_->userData["deposit"] = 0;
  user_->_addDeposit(60);  // VIP 3, nothing fetched yet
  EXPECT_FALSE(vipshop_data::testing::left());
  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", {{"3010", 1}}}}));
  auto counts = left();
  EXPECT_EQ(lastFrame(), Json::array({1003, 7, 1}));
  EXPECT_EQ(counts[3010], 0);
  EXPECT_EQ(counts[3003], 3);

  // Before the bought counts are known a purchase counts nothing.
  vipshop_data::testing::reset();
  vipshop_data::updateCache(3003, 1);
  EXPECT_FALSE(vipshop_data::testing::bought());
}

TEST_F(VipShopTest, LimitsAndPointShopPrices) {
  user_->userData["deposit"] = 0;
  EXPECT_EQ(vipshop_data::getPropVipLevel(3010), 3);
  EXPECT_FALSE(vipshop_data::getPropVipLevel(1001));
  auto row = vipshop_data::getPropLimits();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->at(6009), 0);

  int first = shop_config::SPoint()[0];
  answer(1003, 2, modReply(1003, 2, 0, {{"propIDs", {first, 1001}}, {"propCounts", {1, 2}}}));
  Result<std::vector<data_manager::PropPtr>> got;
  vipshop_data::getPointShopPropsList(got.fn());
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(lastFrame(), Json::array({1003, 7, 2}));
  const auto& items = std::get<0>(*got.got);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->price, shop_config::SPointPrice()[0]);
  EXPECT_EQ(items[1]->price, 0);  // not in the point shop: no price
}

TEST_F(VipShopTest, BoughtCountsCarryTheUserIdAgainAndFillBothCaches) {
  user_->userData["deposit"] = 100;  // VIP 4
  auto bought = [] {
    Result<const Counts&> got;
    std::optional<Counts> counts;
    vipshop_data::getTodayBoughtCount([&](int s, const Counts& c) {
      got.statusGot = s;
      counts = c;
    });
    EXPECT_TRUE(got.wait());
    return std::make_pair(got.statusGot.value_or(999), counts.value_or(Counts{}));
  };
  answer(1003, 1, modReply(1003, 1, 6, {{"bcnt", {{"3003", 2}}}}));
  EXPECT_EQ(bought().first, 6);
  EXPECT_FALSE(vipshop_data::testing::bought());
  EXPECT_FALSE(vipshop_data::testing::left());

  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", {{"3003", 2}}}}));
  auto [status, counts] = bought();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastFrame(), Json::array({1003, 7, 1, 7}));
  EXPECT_EQ(counts[3003], 2);

  // Both are known now: neither query asks again.
  game_.clearFrames();
  EXPECT_EQ(bought().second[3003], 2);
  EXPECT_EQ(left()[3003], 1);
  EXPECT_TRUE(game_.frames().empty());
}

// The counts are one day's of one player: the new day's settlement drops them, and a later
// login (another player bound to the channel) does not see the earlier one's.
TEST_F(VipShopTest, TheCountsGoWithTheNewDayAndWithThePlayerTheyWereAskedFor) {
  user_->userData["deposit"] = 10;  // VIP 1: two of 3003 a day
  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", {{"3003", 2}}}}));
  EXPECT_EQ(left()[3003], 0);

  answer(76, reply(76, 0));
  Status settled;
  user_->initNewDay(settled.fn());
  ASSERT_TRUE(settled.wait());
  EXPECT_FALSE(vipshop_data::testing::bought());
  EXPECT_FALSE(vipshop_data::testing::left());
  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", Json::object()}}));
  EXPECT_EQ(left()[3003], 2);

  // A failed new day keeps them.
  answer(76, reply(76, 3));
  Status refused;
  user_->initNewDay(refused.fn());
  ASSERT_TRUE(refused.wait());
  EXPECT_TRUE(vipshop_data::testing::left());

  // Another login binds another player: the counts are asked for again, under its id.
  auto other = user_fixtures::loggedIn({{"b", {{"id", 8}, {"deposit", 10}}}});
  mods_data::init(other);
  game_.clearFrames();
  answer(1003, 1, modReply(1003, 1, 0, {{"bcnt", {{"3003", 1}}}}));
  EXPECT_EQ(left()[3003], 1);
  EXPECT_EQ(lastFrame(), Json::array({1003, 8, 1}));
  // A purchase counted for it stays with it.
  vipshop_data::updateCache(3003, 1);
  EXPECT_EQ(vipshop_data::testing::left()->at(3003), 0);
  mods_data::init(user_);
}

}  // namespace
