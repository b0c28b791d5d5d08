#include "testserver/stage_rules.h"

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using ts_fixture::Json;

class StageRulesTest : public ts_fixture::PlayerTest {
 protected:
  // A player through the tutorial, so that every stage costs its forage.
  void pastTutorial(long long progress = 0) {
    edit([&](Json& d) {
      d["o"]["nb"] = 12;
      d["b"]["progress"] = progress;
    });
  }
};

TEST_F(StageRulesTest, EnteringIsRefusedWithTheReasonAndTakesNothing) {
  pastTutorial(1);
  edit([](Json& d) { d["jy"] = {{"1", 5}}; });
  expectRefused({
      {"unknown stage", 23, {9999, false}, 16},
      {"locked stage", 23, {3, false}, 16},
      {"locked elite stage", 23, {3, true}, 16},
      {"elite runs of the day used", 23, {1, true}, 33},
  });
  edit([](Json& d) { d["b"]["forage"] = 2; });
  expectRefused({{"not enough forage", 23, {2, false}, 5}});
}

TEST_F(StageRulesTest, AStageIsFinishedOnlyAfterItWasEnteredAndPaysByTheOutcome) {
  pastTutorial();
  expectRefused({{"never entered", 24, {1, true, false, 100}, 16},
                 {"morale out of range", 24, {1, true, false, 101}, 34}});
  ASSERT_EQ(status(23, {1, false}), 0);
  EXPECT_EQ(mine()["b"]["forage"], 27);
  expectRefused({{"another stage than entered", 24, {2, true, false, 100}, 16}});
  Json lost = ask(24, {1, false, false, 0});
  ASSERT_EQ(lost.value("s", -1), 0);
  EXPECT_EQ(lost["exp"], 10);  // a quarter of the stage's 40
  EXPECT_EQ(lost["star"], 0);
  EXPECT_FALSE(lost.contains("p"));
  Json after = mine();
  EXPECT_EQ(after["b"]["money"], 10000);
  EXPECT_EQ(after["b"]["progress"], 0);
  EXPECT_EQ(after["b"]["exp"], 10);
}

TEST_F(StageRulesTest, StarsFollowTheMoraleLeftAndOnlyRise) {
  struct Case {
    double ratio;
    int stars;
  };
  for (auto c : {Case{100, 3}, Case{70, 3}, Case{69, 2}, Case{40, 2}, Case{39, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(stage_rules::starsOf(c.ratio), c.stars);
  }
  for (double ratio : {50.0, 100.0, 10.0}) {
    ASSERT_EQ(status(23, {1, false}), 0);
    ASSERT_EQ(status(24, {1, true, false, ratio}), 0);
  }
  Json stars = ask(1002, {1, 1, 3, false});
  EXPECT_EQ(stars["_smt"], 1);
  EXPECT_EQ(stars["stars"], Json({3, 0, 0}));
}

TEST_F(StageRulesTest, DoubleExperienceDoublesAFightAndCountsItself) {
  edit([](Json& d) { d["lm"]["sbjys_count"] = 2; });
  ASSERT_EQ(status(23, {1, false}), 0);
  Json won = ask(24, {1, true, false, 100});
  EXPECT_EQ(won["exp"], 80);
  EXPECT_EQ(mine()["lm"]["sbjys_count"], 1);
}

TEST_F(StageRulesTest, ARepeatOfALostAnswerGetsTheSameAnswerAndChangesNothingMore) {
  pastTutorial();
  ASSERT_EQ(status(23, {1, false}), 0);
  ASSERT_EQ(status(23, {1, false}), 0);
  EXPECT_EQ(mine()["b"]["forage"], 27);  // one entry's forage
  Json first = ask(24, {1, true, false, 100});
  Json money = mine()["b"]["money"];
  Json repeat = ask(24, {1, true, false, 100});
  EXPECT_EQ(repeat, first);
  EXPECT_EQ(mine()["b"]["money"], money);
  // After the window, or for other values, a finish without an entry is refused.
  expectRefused({{"other values", 24, {1, false, false, 100}, 16}});
  advanceClock(game_world::kRepeatWindow + 1);
  expectRefused({{"too late", 24, {1, true, false, 100}, 16}});
}

TEST_F(StageRulesTest, SweepingNeedsThreeStarsAndATokenAndPaysAsAWin) {
  expectRefused({{"no stars yet", 1002, {2, 1, false}, 16}});
  ASSERT_EQ(status(23, {1, false}), 0);
  ASSERT_EQ(status(24, {1, true, false, 100}), 0);
  edit([](Json& d) { d["ps"].erase("6002"); });
  expectRefused({{"no sweep token", 1002, {2, 1, false}, 36}});
  edit([](Json& d) { d["ps"]["6002"] = 1; });
  Json before = mine();
  Json swept = ask(1002, {2, 1, false});
  ASSERT_EQ(swept.value("s", -1), 0);
  Json after = mine();
  EXPECT_FALSE(after["ps"].contains("6002"));
  EXPECT_EQ(after["b"]["money"].get<long long>(), before["b"]["money"].get<long long>() + 270);
  EXPECT_EQ(swept["exp"], 40);
}

// Every stage of a kind costs what its row prints, late chapters too: 3 normal, 5 elite.
TEST_F(StageRulesTest, ASweepTakesTheForageItsStageRowPrints) {
  pastTutorial(90);
  edit([](Json& d) {
    d["stars"] = {{"n", {{"85", 3}}}, {"e", {{"44", 3}}}};
    d["ps"]["6002"] = 5;
    d["b"]["forage"] = 4;
  });
  ASSERT_EQ(ask(1002, {2, 85, false}).value("s", -1), 0);
  EXPECT_EQ(mine()["b"]["forage"], 1);
  edit([](Json& d) { d["b"]["forage"] = 4; });
  expectRefused({{"an elite stage needs 5", 1002, {2, 44, true}, 5}});
  edit([](Json& d) { d["b"]["forage"] = 5; });
  ASSERT_EQ(ask(1002, {2, 44, true}).value("s", -1), 0);
  EXPECT_EQ(mine()["b"]["forage"], 0);
}

TEST_F(StageRulesTest, AStarBoxOpensOnceAtItsStars) {
  expectRefused({{"too few stars", 1002, {4, 1, 1}, 29}, {"no such box", 1002, {4, 1, 4}, 34}});
  edit([](Json& d) {
    for (int bid = 1; bid <= 7; ++bid) d["stars"]["n"][std::to_string(bid)] = 3;
  });
  Json award = ask(1002, {4, 1, 1});
  ASSERT_EQ(award.value("s", -1), 0);
  EXPECT_EQ(award["money"], 2000);
  EXPECT_EQ(ask(1002, {3, 1})["status"], Json({1, 0, 0}));
  expectRefused({{"taken already", 1002, {4, 1, 1}, 25}});
}

TEST_F(StageRulesTest, CityDefenceTakesATokenAtTheEndAndRewardsKillsAndRounds) {
  expectRefused({{"below level 8", 67, {1}, 9}});
  edit([](Json& d) { d["b"]["exp"] = 3000; });  // level 9
  expectRefused({{"finish without a start", 67, {2, 10, 15}, 24}});
  ASSERT_EQ(status(67, {1}), 0);
  Json reply = ask(67, {2, 25, 15});
  ASSERT_EQ(reply.value("s", -1), 0);
  EXPECT_FALSE(reply.contains("_smt"));
  EXPECT_EQ(reply["propIDs"], Json({5274, 3004}));
  EXPECT_EQ(reply["propCounts"], Json({3, 1}));
  Json after = mine();
  EXPECT_FALSE(after["ps"].contains("6001"));
  EXPECT_EQ(after["ps"]["5274"], 3);
  expectRefused({{"no token left", 67, {1}, 36}});
  EXPECT_EQ(ask(67, {0})["dc"], 1);
}

}  // namespace
