// Forage farming on the server: sowing, ripening after ten minutes, the three harvests of
// the day with their forage and the events they count, the steps refused, and the new day
// that clears what was left.

#include "testserver/farming_rules.h"

#include <gtest/gtest.h>

#include "modules/farming_data.h"
#include "server_fixture.h"
#include "testserver/server_clock.h"

namespace {

using ts_fixture::Json;

class FarmingRulesTest : public ts_fixture::PlayerTest {
 protected:
  Json query() { return ask(38, {0}); }
  Json step() { return ask(38, {1}); }
};

TEST_F(FarmingRulesTest, ThreePlotsAreSownRipenAndHarvestedForTheirForage) {
  EXPECT_EQ(query(), (Json{{"mt", 38}, {"s", 0}, {"i", 1}, {"p", 0}}));  // no _smt
  double forage = mine()["b"]["forage"].get<double>();
  const int gains[] = {6, 9, 15};
  for (int plot = 1; plot <= 3; ++plot) {
    SCOPED_TRACE(plot);
    Json sown = step();
    ASSERT_EQ(sown.value("s", -1), 0);
    EXPECT_EQ(sown["i"], plot);
    EXPECT_EQ(sown["p"], 1);
    EXPECT_EQ(sown["t"], server_clock::isoTime(now_ + farming_data::kGrowSeconds));
    expectRefused({{"harvested while it grows", 38, {1}, 19}});
    advanceClock(farming_data::kGrowSeconds);
    EXPECT_EQ(query()["p"], 2);
    Json harvested = step();
    ASSERT_EQ(harvested.value("s", -1), 0);
    EXPECT_EQ(harvested["f"], gains[plot - 1]);
    EXPECT_FALSE(harvested.contains("t"));
    forage += gains[plot - 1];
    EXPECT_EQ(mine()["b"]["forage"], forage);
  }
  EXPECT_EQ(query(), (Json{{"mt", 38}, {"s", 0}, {"i", 4}, {"p", 3}}));
  expectRefused({{"all three harvested", 38, {1}, 33}});
  Json after = mine();
  EXPECT_EQ(after["act"]["de"][8], 3);        // ActFarming, event 9
  EXPECT_EQ(after["tasks"]["daily"][11], 1);  // 汗滴禾下土: one harvest finishes it
}

TEST_F(FarmingRulesTest, MidnightStartsThreeNewPlotsAndClearsWhatGrew) {
  ASSERT_EQ(step().value("s", -1), 0);
  advanceClock(farming_data::kGrowSeconds);
  ASSERT_EQ(query()["p"], 2);
  advanceClock(12 * 3600);  // past local midnight, unharvested
  EXPECT_EQ(query(), (Json{{"mt", 38}, {"s", 0}, {"i", 1}, {"p", 0}}));
}

}  // namespace
