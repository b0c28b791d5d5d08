#include "config/vip_config.h"

#include <gtest/gtest.h>

#include <set>

using common_tools::Json;

namespace {

TEST(VipConfig, LevelOfATotalRecharge) {
  struct Case {
    double deposit;
    int level;
  } cases[] = {{0, 0},   {9, 0},    {10, 1},    {29, 1},    {30, 2}, {99.5, 3},
               {100, 4}, {1999, 9}, {2000, 10}, {2500, 10}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(vip_config::getVIPLevel(c.deposit), c.level) << c.deposit;
  EXPECT_EQ(vip_config::getVIPLevel(Json("abc")), -1);
  EXPECT_EQ(vip_config::getVIPLevel(Json()), -1);
  EXPECT_EQ(vip_config::getVIPLevel(Json(50)), 3);
}

TEST(VipConfig, RangeForVipLevel) {
  EXPECT_FALSE(vip_config::getRangeForVIPLevel(0));
  EXPECT_FALSE(vip_config::getRangeForVIPLevel(11));
  EXPECT_EQ(vip_config::getRangeForVIPLevel(1), 10);
  EXPECT_EQ(vip_config::getRangeForVIPLevel(10), 2000);
  for (int lv = 1; lv <= 10; ++lv)
    EXPECT_EQ(vip_config::getVIPLevel(static_cast<double>(*vip_config::getRangeForVIPLevel(lv))),
              lv);
}

TEST(VipConfig, PrivilegeRowsAndOutOfRangeLevels) {
  const auto& vip0 = vip_config::getVIPPrivils(0);
  EXPECT_EQ(&vip_config::getVIPPrivils(-1), &vip0);
  EXPECT_EQ(&vip_config::getVIPPrivils(11), &vip0);
  EXPECT_EQ(&vip_config::getVIPPrivils(Json(-1)), &vip0);
  EXPECT_EQ(&vip_config::getVIPPrivils(Json("x")), &vip0);
  EXPECT_EQ(&vip_config::getVIPPrivils(Json()), &vip0);
  EXPECT_EQ(&vip_config::getVIPPrivils(Json("3")), &vip_config::getVIPPrivils(3));

  const auto& vip3 = vip_config::getVIPPrivils(3);
  EXPECT_EQ(vip3.MaxAutoFight, 2);
  EXPECT_EQ(vip3.DailyMSRefresh, 8);
  EXPECT_EQ(vip3.DailyBuySCL, 3);
  EXPECT_EQ(vip3.MaxForage, 45);
  const auto& vip10 = vip_config::getVIPPrivils(10);
  EXPECT_EQ(vip10.MaxWorkers, 3);
  EXPECT_EQ(vip10.DailyBuyTFL, 65);
  EXPECT_EQ(vip0.DailyPVEJingYing, 5);
  EXPECT_EQ(vip0.MaxForage, 30);
}

TEST(VipConfig, EveryPrivilegeRowAsGiven) {
  // VIP, MaxAutoFight, MaxWorkers, DailyPVEJingYing, DailyMSRefresh, DailyUseYJ,
  // DailyBuyGJLCB, DailyBuySBJYS, DailyBuySCL, DailyBuyTFL, MaxForage.
  const int rows[11][11] = {
      {0, 0, 1, 5, 5, 10, 1, 2, 1, 25, 30},    {1, 1, 1, 6, 6, 12, 2, 3, 2, 35, 35},
      {2, 1, 1, 7, 7, 12, 2, 3, 2, 37, 40},    {3, 2, 1, 7, 8, 14, 2, 3, 3, 39, 45},
      {4, 2, 1, 8, 9, 14, 3, 3, 3, 41, 50},    {5, 2, 2, 8, 10, 16, 3, 4, 4, 43, 50},
      {6, 3, 2, 9, 11, 16, 4, 4, 4, 45, 50},   {7, 3, 2, 9, 12, 18, 4, 4, 4, 50, 50},
      {8, 3, 2, 10, 13, 18, 5, 5, 5, 55, 50},  {9, 3, 2, 10, 14, 20, 5, 5, 5, 60, 50},
      {10, 3, 3, 10, 15, 20, 6, 6, 5, 65, 50},
  };
  const auto& order = vip_config::getVIPVIPExplainOrder();
  ASSERT_EQ(vip_config::VIPPrivils().size(), 11u);
  for (const auto& r : rows) {
    const auto& row = vip_config::getVIPPrivils(r[0]);
    EXPECT_EQ(&row, &vip_config::VIPPrivils()[r[0]]);
    // The first ten shown fields are the numeric ones, in the table's order.
    for (int f = 0; f < 10; ++f)
      EXPECT_EQ(row.value(order[f]), r[f + 1]) << r[0] << " " << order[f];
  }
}

TEST(VipConfig, ColumnsReadByOtherScreens) {
  int elite[] = {5, 6, 7, 7, 8, 8, 9, 9, 10, 10, 10};
  int gjlcb[] = {1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6};
  int autoFight[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3};
  for (int lv = 0; lv <= 10; ++lv) {
    const auto& row = vip_config::getVIPPrivils(lv);
    EXPECT_EQ(row.DailyPVEJingYing, elite[lv]) << lv;
    EXPECT_EQ(row.DailyBuyGJLCB, gjlcb[lv]) << lv;
    EXPECT_EQ(row.MaxAutoFight, autoFight[lv]) << lv;
    EXPECT_EQ(row.DailyMSRefresh, 5 + lv) << lv;
  }
}

TEST(VipConfig, ReachAwardsAndDiscounts) {
  EXPECT_TRUE(vip_config::getVIPPrivils(0).ReachAwards.propIDs.empty());
  EXPECT_TRUE(vip_config::getVIPPrivils(0).ReachAwards.propCounts.empty());
  for (int lv = 0; lv <= 10; ++lv) {
    const auto& row = vip_config::getVIPPrivils(lv);
    EXPECT_TRUE(row.ReachDiscounts.propIDs.empty());
    EXPECT_TRUE(row.ReachDiscounts.propPrices.empty());
    if (lv > 0) {
      EXPECT_EQ(row.ReachAwards.propIDs, std::vector<int>{10030 + lv});
      EXPECT_EQ(row.ReachAwards.propCounts, std::vector<int>{1});
    }
  }
}

TEST(VipConfig, ExplainTablesAndFieldAccess) {
  const auto& order = vip_config::getVIPVIPExplainOrder();
  ASSERT_EQ(order.size(), 11u);
  EXPECT_EQ(order.front(), "MaxAutoFight");
  EXPECT_EQ(order.back(), "ReachAwards");
  const auto& explain = vip_config::getVIPVIPExplain();
  EXPECT_EQ(explain.size(), 12u);
  EXPECT_EQ(explain["DailyPVEJingYing"], "精英关卡每日挑战次数: ");
  EXPECT_EQ(explain["ReachDiscounts"], "可购打折礼包(限购一次): ");
  EXPECT_THROW(explain["Nothing"], common_tools::FrozenTableError);
  const auto& vip7 = vip_config::getVIPPrivils(7);
  for (const auto& field : order) {
    if (field == "ReachAwards") continue;
    EXPECT_NO_THROW(vip7.value(field)) << field;
  }
  EXPECT_EQ(vip7.value("DailyBuyTFL"), 50);
  EXPECT_THROW(vip7.value("ReachAwards"), std::invalid_argument);
}

TEST(VipConfig, LimitsPayListAndMonthCard) {
  EXPECT_EQ(vip_config::LimitField["DailyPVEJingYing"], "d_pvejingying");
  EXPECT_EQ(vip_config::LimitField["SBJYSCount"], "sbjys_count");
  EXPECT_EQ(vip_config::LimitBuyProp, (std::vector<int>{1004, 7001, 6001, 6002}));

  const auto& pay = vip_config::getPayList();
  ASSERT_EQ(pay.size(), 11u);
  EXPECT_EQ(pay[0].price, 5);
  EXPECT_EQ(pay[0].gift, 0);
  EXPECT_EQ(pay[5].gift, 300);
  EXPECT_EQ(pay[10].num, 20000);
  EXPECT_EQ(pay[10].gift, 5000);
  EXPECT_EQ(&vip_config::getPayList(), &pay);

  const auto& cards = vip_config::getMCardList();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].id, 10001);
  EXPECT_EQ(cards[0].name, "300元宝月卡");
  EXPECT_EQ(cards[0].price, 30);
}

}  // namespace
