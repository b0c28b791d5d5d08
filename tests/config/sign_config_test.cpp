/*
 * Checks the 30-day sign-in cycle: which day comes next, what each day awards and which items are
 * displayed. Award lists are built once and shared, while the displayed list is a separate one
 * with currency added as items.
 */
#include "config/sign_config.h"

#include <gtest/gtest.h>

using namespace sign_config;

namespace {

std::vector<std::pair<int, long long>> items(int day) {
  std::vector<std::pair<int, long long>> out;
  for (const auto& p : getSignProps(day)) out.emplace_back(p->pid, p->count);
  return out;
}

TEST(SignConfig, TheCycleStartsAgainAfterDay30) {
  EXPECT_EQ(nextSignDay(0), 1);
  // The results fit n % 30 + 1: 61 leaves 1, which gives day 2.
  EXPECT_EQ(nextSignDay(29), 30);
  EXPECT_EQ(nextSignDay(30), 1);
  EXPECT_EQ(nextSignDay(61), 2);
}

TEST(SignConfig, DaysAsGiven) {
  using V = std::vector<std::pair<int, long long>>;
  EXPECT_EQ(items(1), (V{{6001, 1}}));
  EXPECT_EQ(items(2), (V{{7001, 1}, {1003, 1}, {6001, 1}, {4035, 1}}));
  EXPECT_EQ(items(3), (V{{9001, 5}, {3001, 2}, {3002, 1}, {6001, 1}}));
  EXPECT_EQ(items(30), (V{{6001, 1}, {3011, 1}, {3010, 1}}));
  EXPECT_EQ(getSignAwardInfo(1)->ingot, 50);
  EXPECT_EQ(getSignAwardInfo(1)->money, 500);
  EXPECT_EQ(getSignAwardInfo(26)->ingot, 100);
  EXPECT_EQ(getSignAwardInfo(26)->money, 1000);
}

TEST(SignConfig, EveryDayGivesADefenceTokenEveryFifthCurrency) {
  for (int day = 1; day <= TOTAL_SIGN_DAY; ++day) {
    const SignRow* row = getSignAwardInfo(day);
    ASSERT_NE(row, nullptr);
    int tokens = 0;
    // Adds up the counts of all matching entries, so a token listed twice would be noticed.
    for (std::size_t i = 0; i < row->propIDs.size(); ++i)
      if (row->propIDs[i] == 6001) tokens += static_cast<int>(row->propCounts[i]);
    EXPECT_EQ(tokens, 1) << day;
    // True on days 1, 6, 11, 16, 21 and 26.
    bool payDay = day % 5 == 1;
    EXPECT_EQ(row->ingot > 0, payDay) << day;
    EXPECT_EQ(row->money > 0, payDay) << day;
    // Equal sizes show that no listed id was dropped for lack of an item.
    EXPECT_EQ(getSignProps(day).size(), row->propIDs.size()) << day;
  }
}

TEST(SignConfig, ListsAreBuiltOnceAndShared) {
  EXPECT_EQ(&getSignProps(3), &getSignProps(3));
  EXPECT_EQ(getSignProps(3)[0], getSignProps(3)[0]);
}

TEST(SignConfig, ShownListAddsCurrencyItems) {
  auto day1 = getSignShowProps(1);
  ASSERT_EQ(day1.size(), 3u);
  EXPECT_EQ(day1[0]->pid, 6001);
  // Money comes before ingots, both after the day's own items.
  EXPECT_EQ(day1[1]->pid, prop_config::PID_MONEY);
  EXPECT_EQ(day1[1]->count, 500);
  EXPECT_EQ(day1[2]->pid, prop_config::PID_INGOT);
  EXPECT_EQ(day1[2]->count, 50);
  EXPECT_EQ(getSignProps(1).size(), 1u);  // the shared list is left as it was
  EXPECT_EQ(getSignShowProps(2).size(), 4u);
}

TEST(SignConfig, DaysOutsideTheCycle) {
  // Outside the cycle the row is null but the item list is merely empty, so only the row needs a
  // null check.
  EXPECT_EQ(getSignAwardInfo(0), nullptr);
  EXPECT_EQ(getSignAwardInfo(31), nullptr);
  EXPECT_TRUE(getSignProps(0).empty());
  EXPECT_TRUE(getSignProps(31).empty());
}

}  // namespace
