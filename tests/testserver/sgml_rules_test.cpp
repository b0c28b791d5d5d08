// The recruiting draw on the server: the free visits of each kind and their waits, paid
// visits that leave the waits alone, the day's five kind-A visits, the camp's limits, the
// qualities each kind draws and the activeness it counts.

#include "testserver/sgml_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "server_fixture.h"
#include "testserver/server_clock.h"

namespace {

using ts_fixture::Json;

class SgmlRulesTest : public ts_fixture::PlayerTest {
 protected:
  Json visit(const char* kind, bool isFree) { return ask(82, {2, kind, isFree}); }
  std::string in(double seconds) const { return server_clock::isoTime(now_ + seconds); }
  // The camp holds exactly `n` generals.
  void generals(int n) {
    edit([n](Json& d) {
      d["js"] = Json::object();
      for (int i = 1; i <= n; ++i)
        d["js"][std::to_string(1000 + i)] = {{"id", 1000 + i}, {"jtype", 1}, {"color", 1},
                                             {"star", 0},      {"level", 1}, {"exp", 0},
                                             {"chuzhan", 0}};
    });
  }
};

TEST_F(SgmlRulesTest, AFreeVisitStartsItsKindsWaitAndIsRefusedUntilItEnds) {
  Json state = ask(82, {1});
  EXPECT_EQ(state, (Json{{"mt", 82}, {"s", 0}, {"aFT", 5}}));  // every time passed, no _smt
  struct Case {
    const char* kind;
    double wait;
  };
  for (const auto& c : {Case{"a", sgml_rules::kFreeWaitA}, Case{"b", sgml_rules::kFreeWaitB},
                        Case{"c", sgml_rules::kFreeWaitC}}) {
    SCOPED_TRACE(c.kind);
    Json before = mine();
    Json got = visit(c.kind, true);
    ASSERT_EQ(got.value("s", -1), 0);
    EXPECT_EQ(got["nt"], in(c.wait));
    ASSERT_TRUE(got["jiang"].is_object());
    EXPECT_TRUE(mine()["js"].contains(std::to_string(got["jiang"]["id"].get<long long>())));
    EXPECT_FALSE(got.contains("money") || got.contains("ingot"));
    EXPECT_EQ(mine()["b"], before["b"]);  // a free visit costs nothing
    expectRefused({{"free again while it waits", 82, {2, c.kind, true}, 19}});
  }
  state = ask(82, {1});
  EXPECT_EQ(state["aFT"], 4);
  EXPECT_EQ(state["aNT"], in(sgml_rules::kFreeWaitA));
  EXPECT_EQ(state["bNT"], in(sgml_rules::kFreeWaitB));
  EXPECT_EQ(state["cNT"], in(sgml_rules::kFreeWaitC));
  advanceClock(sgml_rules::kFreeWaitA);
  state = ask(82, {1});
  EXPECT_FALSE(state.contains("aNT"));  // passed: absent
  EXPECT_EQ(state["bNT"], in(sgml_rules::kFreeWaitB - sgml_rules::kFreeWaitA));
}

TEST_F(SgmlRulesTest, PaidVisitsCostTheirPriceAndLeaveTheWaitsAlone) {
  ASSERT_EQ(visit("b", true).value("s", -1), 0);
  const Json waits = ask(82, {1});
  edit([](Json& d) {
    d["b"]["money"] = 1500;
    d["b"]["ingot"] = 300;
  });
  struct Case {
    const char* kind;
    const char* field;
    double left;
  };
  for (const auto& c : {Case{"a", "money", 500}, Case{"b", "ingot", 212}, Case{"c", "ingot", 24}}) {
    SCOPED_TRACE(c.kind);
    Json got = visit(c.kind, false);
    ASSERT_EQ(got.value("s", -1), 0);
    EXPECT_FALSE(got.contains(c.field));  // the game writes the price in itself
    EXPECT_EQ(mine()["b"][c.field], c.left);
  }
  Json after = ask(82, {1});
  EXPECT_EQ(after["aFT"], waits["aFT"]);
  EXPECT_EQ(after["bNT"], waits["bNT"]);
  expectRefused({{"copper short", 82, {2, "a", false}, 4},
                 {"ingots short", 82, {2, "c", false}, 7},
                 {"no such kind", 82, {2, "d", true}, 34},
                 {"no flag", 82, {2, "a"}, 34}});
}

TEST_F(SgmlRulesTest, KindAHasFiveFreeVisitsADayFromMidnight) {
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(visit("a", true).value("s", -1), 0) << i;
    advanceClock(sgml_rules::kFreeWaitA);
  }
  EXPECT_EQ(ask(82, {1})["aFT"], 0);
  expectRefused({{"none left today", 82, {2, "a", true}, 33}});
  advanceClock(12 * 3600);  // past local midnight
  EXPECT_EQ(ask(82, {1})["aFT"], 5);
  EXPECT_EQ(visit("a", true).value("s", -1), 0);
}

TEST_F(SgmlRulesTest, TheCampHoldsFortyGenerals) {
  edit([](Json& d) { d["b"]["ingot"] = 5000; });
  generals(39);
  EXPECT_EQ(visit("b", true).value("s", -1), 0);
  expectRefused({{"forty in the camp", 82, {2, "a", false}, 26}});
  generals(31);
  expectRefused({{"ten with thirty-one", 82, {3}, 26}});
  generals(30);
  Json ten = ask(82, {3});
  ASSERT_EQ(ten.value("s", -1), 0);
  ASSERT_EQ(ten["jiangs"].size(), 10u);
  EXPECT_FALSE(ten.contains("ingot"));
  EXPECT_EQ(mine()["b"]["ingot"], 5000 - 1688);
  EXPECT_EQ(mine()["js"].size(), 40u);
}

TEST_F(SgmlRulesTest, EachKindDrawsItsQualitiesAndCountsActiveness) {
  edit([](Json& d) {
    d["b"]["money"] = 100000;
    d["b"]["ingot"] = 10000;
  });
  struct Case {
    const char* kind;
    std::set<int> colours;
  };
  int visits = 0;
  for (const auto& c : {Case{"a", {1, 2, 3}}, Case{"b", {2, 3, 4}}, Case{"c", {3, 4, 5}}}) {
    SCOPED_TRACE(c.kind);
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
      generals(0);
      Json got = visit(c.kind, false);
      ASSERT_EQ(got.value("s", -1), 0);
      seen.insert(got["jiang"]["color"].get<int>());
      ++visits;
    }
    for (int colour : seen) EXPECT_TRUE(c.colours.count(colour)) << colour;
    EXPECT_GE(seen.size(), 2u);
  }
  EXPECT_EQ(mine()["act"]["de"][12], visits);  // ActSGML, event 13
}

}  // namespace
