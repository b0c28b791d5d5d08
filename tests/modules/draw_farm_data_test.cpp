// The draw's and farming's requests: the gate before the bind, what each reply settles (a paid
// visit's price written over the reply's currency, the ten-visit's ingots, a step's forage),
// the state reply read with its times, and the one-at-a-time queue with its logout.

#include <gtest/gtest.h>

#include "common/event.h"
#include "common/global.h"
#include "data/fixtures/request_fixture.h"
#include "modules/farming_data.h"
#include "modules/sgml_data.h"

namespace {

using namespace game_link;

class DrawFarmDataTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    sgml_data::testing::reset();
    farming_data::testing::reset();
  }
  void TearDown() override {
    sgml_data::testing::reset();
    farming_data::testing::reset();
    event::removeAllListener();
    RequestTest::TearDown();
  }
  static Json general(long long id) { return jiangRecord(id, 0); }
};

TEST_F(DrawFarmDataTest, BeforeTheBindEveryRequestAnswersTwelveAndSendsNothing) {
  std::vector<int> got;
  sgml_data::queryState([&](int s, const sgml_data::DrawState*) { got.push_back(s); });
  sgml_data::inviteMyJiang("a", true, [&](int s, auto, auto) { got.push_back(s); });
  sgml_data::tenGuMaoLu([&](int s, auto) { got.push_back(s); });
  farming_data::queryState([&](int s, const farming_data::PlotRecord*) { got.push_back(s); });
  farming_data::moveOn([&](int s, const farming_data::PlotRecord*) { got.push_back(s); });
  EXPECT_EQ(got, std::vector<int>(5, 12));
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_TRUE(game_.frames().empty());
}

TEST_F(DrawFarmDataTest, AVisitSettlesItsGeneralAndAPaidOneItsPriceWhateverTheReplySays) {
  sgml_data::init(user_);
  struct Case {
    const char* name;
    const char* kind;
    bool isFree;
    Json reply;
    double money;
  };
  const std::vector<Case> cases = {
      {"paid B with ingots in the reply", "b", false, {{"ingot", 5}}, 1000},
      {"free A keeps what the reply gives", "a", true, {{"money", 7}}, 1007},
      {"paid A with copper in the reply", "a", false, {{"money", 500}}, 7},
  };
  long long id = 500;
  user_->userData["ingot"] = 100;
  double ingot = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json r = c.reply;
    r["jiang"] = general(++id);
    r["nt"] = "2015-06-23T01:00:00.000Z";
    answer(82, 2, reply(82, 0, r));
    Result<data_manager::VisualAwardInfoPtr, std::optional<common_tools::DateRecord>> got;
    sgml_data::inviteMyJiang(c.kind, c.isFree, got.fn());
    ASSERT_TRUE(got.wait());
    EXPECT_EQ(lastFrame(), Json::array({82, 7, 2, c.kind, c.isFree}));
    EXPECT_TRUE(user_->jiangs->count(id));
    auto& [award, nt] = *got.got;
    ASSERT_TRUE(award && award->jiangs);
    EXPECT_EQ(award->jiangs->size(), 1u);
    EXPECT_TRUE(nt);
    if (std::string(c.kind) == "b") ingot -= 88;
    EXPECT_EQ(num("ingot"), ingot);
    EXPECT_EQ(num("money"), c.money);
  }
  int refused = -1;
  sgml_data::inviteMyJiang("z", true, [&](int s, auto, auto) { refused = s; });
  EXPECT_EQ(refused, 34);

  Json ten = Json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(general(600 + i));
  user_->userData["ingot"] = 2000;
  answer(82, 3, reply(82, 0, {{"jiangs", ten}, {"ingot", 99}}));
  Result<data_manager::VisualAwardInfoPtr> tenGot;
  sgml_data::tenGuMaoLu(tenGot.fn());
  ASSERT_TRUE(tenGot.wait());
  EXPECT_EQ(num("ingot"), 2000 - 1688);
  EXPECT_EQ(std::get<0>(*tenGot.got)->jiangs->size(), 10u);
}

TEST_F(DrawFarmDataTest, TheStateReplyIsReadWithItsTimesAndAbsentOrNullOnesStayNone) {
  sgml_data::init(user_);
  answer(82, 1, reply(82, 0, {{"aFT", 3}, {"aNT", "null"}, {"bNT", "2015-06-23T01:00:00.000Z"}}));
  std::optional<sgml_data::DrawState> got;
  sgml_data::queryState([&](int s, const sgml_data::DrawState* st) {
    if (s == 0 && st) got = *st;
  });
  ASSERT_TRUE(pollUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->aFT, 3);
  EXPECT_FALSE(got->aNT);
  EXPECT_FALSE(got->cNT);
  ASSERT_TRUE(got->bNT);
  EXPECT_EQ(common_tools::dbTimeToEpoch(*got->bNT), 1435021200);
  auto bad = sgml_data::readState({{"aFT", 2.5}, {"cNT", 12}});
  EXPECT_FALSE(bad.aFT);
  EXPECT_FALSE(bad.cNT);
  EXPECT_TRUE(logged("aFT is no count"));
}

TEST_F(DrawFarmDataTest, AStepAddsItsForageAtOnceAndAQueryDoesNot) {
  farming_data::init(user_);
  answer(38, 1, reply(38, 0, {{"i", 2}, {"p", 0}, {"f", 6}}));
  std::optional<farming_data::PlotRecord> step;
  farming_data::moveOn([&](int s, const farming_data::PlotRecord* r) {
    if (s == 0 && r) step = *r;
    // Settled before the callback, so the bars it refreshes show it.
    EXPECT_EQ(user_->userNumOr("forage", 0), 46);
  });
  ASSERT_TRUE(pollUntil([&] { return step.has_value(); }));
  EXPECT_EQ(lastFrame(), Json::array({38, 7, 1}));
  EXPECT_EQ(step->AddedForage, 6);
  answer(38, 0, reply(38, 0, {{"i", 2}, {"p", 0}, {"f", 6}}));
  Status query;
  farming_data::queryState([&](int s, const farming_data::PlotRecord*) { query.got = s; });
  ASSERT_TRUE(query.wait());
  EXPECT_EQ(num("forage"), 46);
  answer(38, 0, reply(38, 0, {{"i", 1}, {"p", "ripe"}}));
  Status bad;
  farming_data::queryState([&](int s, const farming_data::PlotRecord*) { bad.got = s; });
  ASSERT_TRUE(bad.wait());
  EXPECT_EQ(bad.got, 1);  // no plot state: a data error
}

TEST_F(DrawFarmDataTest, RequestsOfATypeGoOneAtATimeAndALogoutForgetsThem) {
  farming_data::init(user_);
  // The server answers only when told.
  std::vector<Json> waiting;
  game_.onFrame([&](TestServer::Connection&, const std::string& frame) {
    waiting.push_back(Json::parse(frame));
  });
  std::vector<std::string> order;
  farming_data::moveOn([&](int s, const farming_data::PlotRecord* r) {
    order.push_back("step " + std::to_string(s) + (r ? std::to_string(r->State[0]) : ""));
  });
  farming_data::queryState([&](int s, const farming_data::PlotRecord* r) {
    order.push_back("query " + std::to_string(s) + (r ? std::to_string(r->State[0]) : ""));
  });
  ASSERT_TRUE(pollUntil([&] { return waiting.size() == 1; }));
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_EQ(waiting.size(), 1u);
  EXPECT_EQ(farming_data::testing::held(), 1u);
  game_.latest().sendJson(reply(38, 0, {{"i", 1}, {"p", 1}}));
  ASSERT_TRUE(pollUntil([&] { return waiting.size() == 2; }));
  EXPECT_EQ(waiting[1], Json::array({38, 7, 0}));
  game_.latest().sendJson(reply(38, 0, {{"i", 1}, {"p", 2}}));
  ASSERT_TRUE(pollUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"step 01", "query 02"}));

  // At a logout what waits goes without an answer, and a late reply calls nothing.
  farming_data::moveOn([&](int, const farming_data::PlotRecord*) { order.push_back("late"); });
  farming_data::queryState([&](int, const farming_data::PlotRecord*) { order.push_back("held"); });
  ASSERT_TRUE(pollUntil([&] { return waiting.size() == 3; }));
  gUIEventMgr().dispatchEvent(event::MessageType::LOGOUT);
  EXPECT_FALSE(farming_data::testing::waiting());
  EXPECT_EQ(farming_data::testing::held(), 0u);
  game_.latest().sendJson(reply(38, 0, {{"i", 1}, {"p", 0}}));
  test_support::pollFor(std::chrono::milliseconds(50));
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(waiting.size(), 3u);
}

}  // namespace
