#include "config/exp_config.h"

#include <gtest/gtest.h>

#include <utility>

using common_tools::Json;

namespace {

TEST(ExpConfig, LevelFollowsTheThresholdRule) {
  struct Case {
    double exp;
    int level;
  } cases[] = {
      {-1, 0},  // below the first threshold
      {0, 1},      {199, 1},    {200, 2},      {449, 2},       {450, 3},
      {14250, 21}, {14249, 20}, {5946849, 99}, {5946850, 100}, {99999999, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(exp_config::getLevelByExp(c.exp), c.level) << c.exp;
}

TEST(ExpConfig, LevelOfServerValues) {
  EXPECT_EQ(exp_config::getLevelByExp(Json(200)), 2);
  EXPECT_EQ(exp_config::getLevelByExp(Json(0)), 1);
  EXPECT_EQ(exp_config::getLevelByExp(Json("200")), -1);
  EXPECT_EQ(exp_config::getLevelByExp(Json()), -1);
}

TEST(ExpConfig, LevelUpInfo) {
  using P = std::pair<long long, long long>;
  EXPECT_EQ(exp_config::getLevelUpInfo(250), P(250, 50));
  // An experience of 0 is level 1 like any other total.
  EXPECT_EQ(exp_config::getLevelUpInfo(0), P(200, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(Json(0)), P(200, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(5946849), P(5946850 - 5724250, 5946849 - 5724250));
  // Level 100, a negative total, no experience or no number: nothing to show.
  EXPECT_EQ(exp_config::getLevelUpInfo(5946850), P(0, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(-5), P(0, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(Json()), P(0, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(Json("250")), P(0, 0));
}

TEST(ExpConfig, ThresholdsOfEveryLevel) {
  EXPECT_EQ(exp_config::getLevelThreshold(1), 0);
  EXPECT_EQ(exp_config::getLevelThreshold(100), 5946850);
  for (int lv = 1; lv <= 100; ++lv)
    EXPECT_EQ(exp_config::getLevelByExp(static_cast<double>(exp_config::getLevelThreshold(lv))),
              lv);
  EXPECT_THROW(exp_config::getLevelThreshold(0), std::out_of_range);
  EXPECT_THROW(exp_config::getLevelThreshold(101), std::out_of_range);
}

}  // namespace
