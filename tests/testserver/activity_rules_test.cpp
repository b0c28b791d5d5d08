#include "testserver/activity_rules.h"

#include <gtest/gtest.h>

#include <fstream>

#include "config/exp_config.h"
#include "server_fixture.h"
#include "support/test_server.h"

namespace {

using ts_fixture::Json;

constexpr int kGrow = 2002;
constexpr int kMeals = 2003;
// 2015-06-08 12:30 at UTC+8: inside the deposit event.
constexpr std::int64_t kInDepositEvent = 1433737800;

class ActivityRulesTest : public ts_fixture::PlayerTest {
 protected:
  Json states(int sub, const std::vector<int>& ids) {
    Json r = ask(kGrow, {sub, ids});
    EXPECT_EQ(r.value("s", -1), 0);
    return r.value("states", Json());
  }
  void setLevel(int level) {
    edit([&](Json& doc) { doc["b"]["exp"] = exp_config::getLevelThreshold(level); });
  }
  void moveTo(std::int64_t second) { advanceClock(static_cast<double>(second) - now_); }
  void writeCodes(const Json& codes) { std::ofstream(dir_ / "giftcodes.json") << codes.dump(); }
};

TEST_F(ActivityRulesTest, LevelRowsAreAvailableFromTheirLevelAndClaimedOnce) {
  EXPECT_EQ(states(1, {1, 2}), Json::parse("[[2,1],[2,1]]"));
  setLevel(20);
  EXPECT_EQ(states(1, {1, 2, 3}), Json::parse("[[3,20],[3,20],[2,20]]"));

  double ingot = mine()["b"]["ingot"].get<double>();
  Json claim = ask(kGrow, {4, 1});
  ASSERT_EQ(claim.value("s", -1), 0);
  EXPECT_EQ(claim["gifts"], Json({{"ingot", 50}}));
  EXPECT_EQ(mine()["b"]["ingot"].get<double>(), ingot + 50);
  EXPECT_EQ(states(1, {1})[0][0], 4);

  // A refusal answers 0 without gifts and with the row's state, and changes nothing.
  Json before = mine();
  for (auto [id, state] : {std::pair{1, 4}, std::pair{3, 2}}) {
    Json again = ask(kGrow, {4, id});
    EXPECT_EQ(again.value("s", -1), 0);
    EXPECT_FALSE(again.contains("gifts"));
    EXPECT_EQ(again["state"], Json::array({state}));
  }
  EXPECT_EQ(mine()["b"], before["b"]);
  expectRefused({{"an unknown row", kGrow, {4, 18}, 34},
                 {"an unknown row asked", kGrow, {1, {1, 0}}, 34},
                 {"no ids", kGrow, {1, "1"}, 34}});
}

TEST_F(ActivityRulesTest, RechargeRowsRunOnlyDuringTheDepositEvent) {
  edit([](Json& doc) { doc["b"]["deposit"] = 40; });
  EXPECT_EQ(states(2, {6, 7, 8}), Json::parse("[[1,40],[1,40],[1,40]]"));
  EXPECT_EQ(ask(kGrow, {4, 6})["state"], Json::array({1}));

  moveTo(kInDepositEvent);
  EXPECT_EQ(states(2, {6, 7, 8}), Json::parse("[[3,40],[3,40],[2,40]]"));
  Json claim = ask(kGrow, {4, 6});
  ASSERT_EQ(claim.value("s", -1), 0);
  EXPECT_EQ(claim["gifts"], Json::parse(R"({"propIDs":[1003,9001],"propCounts":[3,10]})"));
  EXPECT_EQ(mine()["ps"]["9001"], 10);
}

TEST_F(ActivityRulesTest, MinutesOnlineCountOnlyWhileConnected) {
  advanceClock(6 * 60 + 10);
  EXPECT_EQ(states(3, {12, 13}), Json::parse("[[3,6],[2,6]]"));
  // Offline time counts for nothing; the minutes stay with the player.
  me_.reset();
  ASSERT_TRUE(test_support::pollUntil([&] { return mine()["online"].value("secs", 0) >= 370; }));
  advanceClock(3600);
  me_ = std::make_unique<ts_fixture::RawClient>(ports_.game);
  ASSERT_EQ(loginRaw(*me_, "player").value("s", -1), 0);
  EXPECT_EQ(states(3, {12})[0][1], 6);
  advanceClock(4 * 60);
  EXPECT_EQ(states(3, {13})[0], Json::parse("[3,10]"));
  Json claim = ask(kGrow, {4, 13});
  EXPECT_EQ(claim["gifts"], Json({{"money", 1000}}));
}

TEST_F(ActivityRulesTest, AMealIsClaimedOnceInsideItsWindowOfToday) {
  auto meals = [&] { return ask(kMeals, {1})["states"]; };
  EXPECT_EQ(meals(), Json::parse("[false,false,false]"));
  // 12:00:00 sharp is not inside the window yet.
  expectRefused({{"at the opening second", kMeals, {2}, 19}});
  advanceClock(1800);
  Json claim = ask(kMeals, {2});
  ASSERT_EQ(claim.value("s", -1), 0);
  EXPECT_EQ(claim["gifts"], Json({{"forage", activity_rules::kMealForage}}));
  EXPECT_EQ(meals(), Json::parse("[true,false,false]"));
  expectRefused({{"taken", kMeals, {2}, 25}});
  advanceClock(3600);
  expectRefused({{"between windows", kMeals, {2}, 19}});
  // The next local day starts with nothing taken.
  advanceClock(12 * 3600);
  EXPECT_EQ(meals(), Json::parse("[false,false,false]"));
}

TEST_F(ActivityRulesTest, GiftCodesAnswerByTheirStateInBothFileForms) {
  writeCodes({{"A1", 1001},
              {"B1", 1001},
              {"C1", {{"item", 1003}, {"kind", "vip"}}},
              {"C2", {{"item", 1004}, {"kind", "vip"}}},
              {"BAD", "1001"},
              {"NOITEM", 1}});
  Json taken = ask(80, {"A1"});
  ASSERT_EQ(taken.value("s", -1), 0);
  EXPECT_EQ(taken["propid"], 1001);
  EXPECT_EQ(ask(80, {"C1"})["propid"], 1003);
  expectRefused({{"unknown", 80, {"ZZZ"}, 34},
                 {"an entry of neither form", 80, {"BAD"}, 34},
                 {"an item no catalogue has", 80, {"NOITEM"}, 34},
                 {"used by this player", 80, {"A1"}, 38},
                 {"a kind taken (the item)", 80, {"B1"}, 25},
                 {"a kind taken (named)", 80, {"C2"}, 25}});

  // Another player finds the code used, and may take a code of the same kind.
  ts_fixture::RawClient other(ports_.game);
  Json data = loginRaw(other, "other");
  long long otherId = data["b"]["id"].get<long long>();
  EXPECT_EQ(other.ask({80, otherId, "A1"}).value("s", -1), 38);
  EXPECT_EQ(other.ask({80, otherId, "B1"}).value("s", -1), 0);
  // The used codes outlive the server.
  restartServer();
  ts_fixture::RawClient again(ports_.game);
  Json third = loginRaw(again, "third");
  EXPECT_EQ(again.ask({80, third["b"]["id"], "B1"}).value("s", -1), 38);
}

}  // namespace
