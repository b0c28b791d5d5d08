/*
 * Pins the mapping between total experience and level at its edges, through the level lookup, the
 * progress pair and the threshold getter. The first two take either a plain number or a JSON
 * value, and the JSON form has its own answer for values that are not numbers. The shipped
 * thresholds are spelled out once in full; the other expectations are figures from that list, so a
 * change to the shipped numbers has to be made in several tests.
 */
#include "config/exp_config.h"

#include <gtest/gtest.h>

#include <utility>

using common_tools::Json;

namespace {

// A level starts exactly on its threshold: 14250 is already level 21 while 14249 is still 20.
// Totals beyond the last threshold stay at 100.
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

// A number held as a string is refused with -1, which differs from the 0 given to a negative
// total.
TEST(ExpConfig, LevelOfServerValues) {
  EXPECT_EQ(exp_config::getLevelByExp(Json(200)), 2);
  EXPECT_EQ(exp_config::getLevelByExp(Json(0)), 1);
  EXPECT_EQ(exp_config::getLevelByExp(Json("200")), -1);
  EXPECT_EQ(exp_config::getLevelByExp(Json()), -1);
}

TEST(ExpConfig, LevelUpInfo) {
  using P = std::pair<long long, long long>;
  // 250 lies in level 2, which runs from 200 to 450, so the span is 250 and the part gained is 50.
  EXPECT_EQ(exp_config::getLevelUpInfo(250), P(250, 50));
  // An experience of 0 is level 1 like any other total.
  EXPECT_EQ(exp_config::getLevelUpInfo(0), P(200, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(Json(0)), P(200, 0));
  // One point short of level 100: a span of 222600 with 222599 gained.
  EXPECT_EQ(exp_config::getLevelUpInfo(5946849), P(5946850 - 5724250, 5946849 - 5724250));
  // Level 100, a negative total, no experience or no number: nothing to show.
  EXPECT_EQ(exp_config::getLevelUpInfo(5946850), P(0, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(-5), P(0, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(Json()), P(0, 0));
  EXPECT_EQ(exp_config::getLevelUpInfo(Json("250")), P(0, 0));
}

TEST(ExpConfig, ThresholdsAsShipped) {
  const long long expected[100] = {
      0,       200,     450,     750,     1100,    1500,    1950,    2450,    3000,    3600,
      4250,    4950,    5700,    6500,    7350,    8250,    9200,    10200,   11250,   12350,
      14250,   17050,   20750,   25350,   30850,   37250,   44550,   52750,   61850,   71850,
      83850,   96900,   111000,  126150,  142350,  159600,  177900,  197250,  217650,  239100,
      262100,  286700,  312900,  340700,  370100,  401100,  433700,  467900,  503700,  541100,
      580100,  620850,  663350,  707600,  752100,  801350,  850850,  902100,  955100,  1009850,
      1067850, 1127850, 1189850, 1253850, 1319850, 1387850, 1457850, 1529850, 1603850, 1679850,
      1759850, 1843250, 1930050, 2020250, 2113850, 2210850, 2311250, 2415050, 2522250, 2632850,
      2748850, 2869650, 2995250, 3125650, 3260850, 3400850, 3545650, 3695250, 3849650, 4008850,
      4173850, 4345250, 4523050, 4707250, 4897850, 5094850, 5298250, 5508050, 5724250, 5946850,
  };
  // Levels count from 1 and the array from 0, hence lv - 1.
  for (int lv = 1; lv <= 100; ++lv)
    EXPECT_EQ(exp_config::getLevelThreshold(lv), expected[lv - 1]) << lv;
}

TEST(ExpConfig, ThresholdsOfEveryLevel) {
  EXPECT_EQ(exp_config::getLevelThreshold(1), 0);
  EXPECT_EQ(exp_config::getLevelThreshold(100), 5946850);
  // Feeding each threshold back must return its own level, so no two levels can share a threshold.
  for (int lv = 1; lv <= 100; ++lv)
    EXPECT_EQ(exp_config::getLevelByExp(static_cast<double>(exp_config::getLevelThreshold(lv))),
              lv);
  EXPECT_THROW(exp_config::getLevelThreshold(0), std::out_of_range);
  EXPECT_THROW(exp_config::getLevelThreshold(101), std::out_of_range);
}

}  // namespace
