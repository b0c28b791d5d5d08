#include <gtest/gtest.h>

#include "config/buff_config.h"
#include "config/gift_config.h"
#include "config/res_config.h"

using buff_config::CBuff;
using namespace gift_config;

namespace {

TEST(BuffConfig, RowsAndBadges) {
  EXPECT_EQ(CBuff::newInstance1(3), nullptr);
  EXPECT_EQ(CBuff::newInstance1(0), nullptr);
  auto month = CBuff::newInstance1(1);
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->name, "月卡");
  EXPECT_EQ(month->unit, "天");
  EXPECT_EQ(month->path, res_config::RES["ComBuff1"]);
  auto exp = CBuff::newInstance1(buff_config::BUFF_SBJY_INDEX);
  EXPECT_EQ(exp->bid, 2);
  EXPECT_EQ(exp->name, "双倍经验");
  EXPECT_EQ(exp->unit, "次");
  EXPECT_EQ(exp->getSPIconFile(), res_config::RES["ComBuff4"]);
  EXPECT_EQ(exp->count, 0);
  EXPECT_EQ(exp->getBadgeText(), "");  // the picture alone
  exp->count = 7;
  EXPECT_EQ(exp->getBadgeText(), "7次");
  EXPECT_EQ(buff_config::BFS()[1].id, 4);
}

TEST(GiftConfig, PacksByKind) {
  EXPECT_EQ(GT.YinHu, 1);
  EXPECT_EQ(GT["YuLong"], 3);
  EXPECT_THROW(GT["TieNiu"], common_tools::FrozenTableError);
  struct Case {
    int gt;
    const char* stem;
    long long price;
    std::vector<std::pair<int, long long>> items;
    std::size_t droits;
  } cases[] = {
      {GT.YinHu, "yinhu", 300, {{3001, 1}, {9001, 5}, {1001, 2}}, 1},
      {GT.JinFeng, "jinfeng", 2000, {{3002, 1}, {9001, 10}, {1001, 5}, {7001, 2}, {1003, 2}}, 2},
      {GT.YuLong, "yulong", 10000, {{3002, 5}, {9001, 20}, {1002, 2}, {1004, 1}, {7001, 2}}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getNameByGT(c.gt), c.stem);
    EXPECT_EQ(getGiftLevelByGT(c.gt), c.gt);
    EXPECT_EQ(getGLPPByGT(c.gt).price, c.price);
    EXPECT_EQ(getGLPPByGT(c.gt).last, 30);
    EXPECT_EQ(getGLPPByGT(c.gt).PU, shop_config::PU.Ingot);
    EXPECT_EQ(getDroitByGT(c.gt).size(), c.droits);
    EXPECT_EQ(getDroitByGT(c.gt)[0], "礼包特权: 可以使用自动战斗功能");
    std::vector<std::pair<int, long long>> items;
    for (const auto& p : getPropsByGT(c.gt)) items.emplace_back(p->pid, p->count);
    EXPECT_EQ(items, c.items) << c.stem;
    EXPECT_EQ(getGiftByGT(c.gt).money, 0);
    EXPECT_EQ(getGiftByGT(c.gt).ingot, 0);
  }
  EXPECT_EQ(getDroitByGT(GT.YuLong)[1], "礼包特权: 战斗中可以使用速度×3功能");
  EXPECT_EQ(&getYinHuProps(), &getPropsByGT(GT.YinHu));
  EXPECT_THROW(getGLPPByGT(4), common_tools::FrozenTableError);
}

}  // namespace
