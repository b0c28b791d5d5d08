#include "modules/activeness_data.h"

#include <gtest/gtest.h>

#include "modules/mod_fixture.h"

namespace {

using namespace game_link;
using activeness_data::StatePtr;

class ActivenessTest : public ModServiceTest {
 protected:
  StatePtr query() {
    Result<StatePtr> got;
    activeness_data::queryState(got.fn());
    EXPECT_TRUE(got.wait());
    return got.got ? std::get<0>(*got.got) : nullptr;
  }
};

TEST(ActivenessTables, ScoreTiersAndEvents) {
  EXPECT_EQ(activeness_data::computeScore(Json::array({10, 5, 0, 2})), 30);
  EXPECT_EQ(activeness_data::computeScore(Json::array({9, "5", nullptr})), 10);
  EXPECT_EQ(activeness_data::computeScore(Json()), 0);
  int full = 0;
  for (int s : activeness_data::ActScore) full += s;
  EXPECT_EQ(full, activeness_data::FULL_SCORE);

  const std::pair<int, int> next[] = {{0, 10},   {10, 20},   {49, 50},
                                      {99, 100}, {100, 100}, {150, 100}};
  for (auto [score, tier] : next)
    EXPECT_EQ(activeness_data::getNextAwardsScore(score), tier) << score;

  EXPECT_FALSE(activeness_data::getActAwards(30));
  auto tier = activeness_data::getActAwards(10);
  ASSERT_TRUE(tier && tier->props);
  EXPECT_EQ(tier->props->size(), 2u);
  EXPECT_EQ(activeness_data::getActAwards(10), tier);  // made displayable once

  auto info = activeness_data::getActInfo(activeness_data::Activeness.PVP);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "积分场");
  EXPECT_EQ(info->level, 14);
  EXPECT_EQ(info->count, 10);
  EXPECT_EQ(info->score, 20);
  EXPECT_FALSE(activeness_data::getActInfo(16));
}

TEST_F(ActivenessTest, StateIsCachedUntilItsPush) {
  answer(1001, 1, modReply(1001, 1, 0, {{"de", {10, 5, 0, 2}}}));
  auto state = query();
  ASSERT_TRUE(state);
  EXPECT_EQ(lastFrame(), Json::array({1001, 7, 1}));
  EXPECT_EQ(state->currentScore, 30);
  EXPECT_EQ(state->awardsScore, Json::array());

  game_.clearFrames();
  EXPECT_EQ(query(), state);
  EXPECT_TRUE(game_.frames().empty());

  int raised = 0;
  mods_data::addListener(activeness_data::MDE.StateChange, common::ListenerId(this, "dot"),
                         [&](const common::EventArgs&) { ++raised; });
  // Only the whole number 1 is the state change; the routing fields take no text.
  for (const Json& other : {Json(2), Json("1"), Json(1.5)}) {
    data_manager::onServerPush({{"mt", 39}, {"pt", 1001}, {"_spt", other}});
    EXPECT_TRUE(activeness_data::testing::cached()) << other;
  }
  data_manager::onServerPush({{"mt", 39}, {"pt", 1001}, {"_spt", 1}});
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(activeness_data::testing::cached());
}

TEST_F(ActivenessTest, TakingATierDropsTheStateBeforeTheCallback) {
  answer(1001, 1, modReply(1001, 1, 0, {{"de", {10}}}));
  ASSERT_TRUE(query());
  answer(1001, 2, modReply(1001, 2, 0, {{"money", 50}, {"propIDs", {6002}}, {"propCounts", {5}}}));
  bool droppedInCallback = false;
  Result<data_manager::VisualAwardInfoPtr> got;
  activeness_data::getAwards(10, [&](int s, data_manager::VisualAwardInfoPtr a) {
    droppedInCallback = !activeness_data::testing::cached();
    got.fn()(s, a);
  });
  ASSERT_TRUE(got.wait());
  EXPECT_EQ(lastFrame(), Json::array({1001, 7, 2, 10}));
  EXPECT_TRUE(droppedInCallback);
  EXPECT_EQ(num("money"), 1050);
  EXPECT_EQ(user_->props->at(6002)->count, 8);

  // A refused tier keeps the state.
  ASSERT_TRUE(query());
  answer(1001, 2, modReply(1001, 2, 25));
  Result<data_manager::VisualAwardInfoPtr> refused;
  activeness_data::getAwards(20, refused.fn());
  ASSERT_TRUE(refused.wait());
  EXPECT_EQ(refused.statusGot, 25);
  EXPECT_TRUE(activeness_data::testing::cached());
  EXPECT_EQ(num("money"), 1050);
}

}  // namespace
