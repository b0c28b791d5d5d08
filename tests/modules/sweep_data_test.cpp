#include "modules/sweep_data.h"

#include <gtest/gtest.h>

#include "common/event.h"
#include "common/global.h"
#include "modules/mod_fixture.h"
#include "modules/newbie_data.h"

namespace {

using namespace game_link;

class SweepTest : public ModServiceTest {
 protected:
  std::vector<Json> stars(int from, int to, bool elite = false) {
    Result<std::vector<Json>> got;
    sweep_data::getBarrierStar(from, to, elite, got.fn());
    EXPECT_TRUE(got.wait());
    return got.got ? std::get<0>(*got.got) : std::vector<Json>{};
  }
};

TEST_F(SweepTest, StarsAreCachedPerKind) {
  answer(1002, 1, modReply(1002, 1, 0, {{"stars", {3, 2, 1, 0, 2, 3, 3, 1, 0, 0}}}));
  auto got = stars(1, 10);
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 1, 1, 10, false}));
  ASSERT_EQ(got.size(), 10u);

  game_.clearFrames();
  EXPECT_EQ(stars(3, 7), (std::vector<Json>{1, 0, 2, 3, 3}));
  EXPECT_TRUE(game_.frames().empty());
  stars(1, 12);
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 1, 1, 12, false}));
  stars(3, 7, true);  // the elite cache is another
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 1, 3, 7, true}));
}

// A reply longer than the stages asked caches only those stages: the extra
// entries must not answer a later query of stages never fetched.
TEST_F(SweepTest, StarsPastTheAskedStagesAreNotCached) {
  answer(1002, 1, modReply(1002, 1, 0, {{"stars", {3, 2, 1, 3, 3}}}));
  EXPECT_EQ(stars(1, 3), (std::vector<Json>{3, 2, 1, 3, 3}));  // the reply's list
  EXPECT_EQ(sweep_data::testing::cachedStar(3, false), 1);
  EXPECT_FALSE(sweep_data::testing::cachedStar(4, false));
  EXPECT_FALSE(sweep_data::testing::cachedStar(5, false));

  game_.clearFrames();
  answer(1002, 1, modReply(1002, 1, 0, {{"stars", {0, 1}}}));
  EXPECT_EQ(stars(4, 5), (std::vector<Json>{0, 1}));
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 1, 4, 5, false}));
}

TEST_F(SweepTest, WonFightsRaiseCachedStarsOnly) {
  answer(1002, 1, modReply(1002, 1, 0, {{"stars", {1, 2, 3}}}));
  stars(4, 6);  // stage 5 holds 2, stage 6 holds 3
  sweep_data::updateBStarCache(5, false, 3);
  sweep_data::updateBStarCache(6, false, 2);
  sweep_data::updateBStarCache(9, false, 3);
  sweep_data::updateBStarCache(4, false, "x");
  sweep_data::updateBStarCache(4, true, 3);
  EXPECT_EQ(sweep_data::testing::cachedStar(5, false), 3);
  EXPECT_EQ(sweep_data::testing::cachedStar(6, false), 3);
  EXPECT_FALSE(sweep_data::testing::cachedStar(9, false));
  EXPECT_EQ(sweep_data::testing::cachedStar(4, false), 1);

  // The player model's finished fight reaches the cache, before it settles.
  answer(24, reply(24, 0, {{"star", 3}}));
  std::optional<int> status;
  user_->finishBarrier(4, false, true, 90, [&](int s, auto) { status = s; });
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(sweep_data::testing::cachedStar(4, false), 3);
}

TEST_F(SweepTest, SweepUsesATokenAndSettlesAWonStage) {
  double money = num("money");
  answer(1002, 2, modReply(1002, 2, 0, {{"exp", 0}}));
  std::optional<int> status;
  sweep_data::sweep(3, false, [&](int s, const data_manager::BarrierResult* r) {
    status = s;
    EXPECT_TRUE(r);
  });
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 2, 3, false}));
  EXPECT_EQ(user_->props->at(sweep_data::PROP_TFL)->count, 2);
  EXPECT_EQ(num("progress"), 3);
  EXPECT_GT(num("money"), money);

  std::string before = snapshot(*user_);
  answer(1002, 2, modReply(1002, 2, 5));
  status.reset();
  sweep_data::sweep(3, false, [&](int s, auto) { status = s; });
  ASSERT_TRUE(pollUntil([&] { return status.has_value(); }));
  EXPECT_EQ(status, 5);
  EXPECT_EQ(snapshot(*user_), before);
}

TEST_F(SweepTest, StarBoxes) {
  answer(1002, 3, modReply(1002, 3, 0, {{"status", {"1", 0, 2}}}));
  Result<std::vector<double>> info;
  sweep_data::getBSAwardsInfo(2, info.fn());
  ASSERT_TRUE(info.wait());
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 3, 2}));
  EXPECT_EQ(std::get<0>(*info.got), (std::vector<double>{1, 0, 2}));

  answer(1002, 4, modReply(1002, 4, 0, {{"ingot", 5}}));
  Result<data_manager::VisualAwardInfoPtr> box;
  sweep_data::getBSAwards(2, 1, box.fn());
  ASSERT_TRUE(box.wait());
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 4, 2, 1}));
  EXPECT_EQ(num("ingot"), 55);
}

TEST_F(SweepTest, FeatureUnlockGuide) {
  answer(1004, 1, modReply(1004, 1, 0, {{"lnb", 1}, {"aws", {{"money", 7}}}}));
  std::optional<Json> lnb;
  data_manager::VisualAwardInfoPtr aws;
  newbie_data::getLevelNewbie([&](int, const Json& l, data_manager::VisualAwardInfoPtr a) {
    lnb = l;
    aws = a;
  });
  ASSERT_TRUE(pollUntil([&] { return lnb.has_value(); }));
  EXPECT_EQ(lastFrame(), Json::array({1004, 7, 1}));
  EXPECT_EQ(*lnb, 1);
  EXPECT_TRUE(aws);
  EXPECT_EQ(num("money"), 1007);

  answer(1004, 2, modReply(1004, 2));
  Status set;
  newbie_data::setLevelNewbie(2, set.fn());
  ASSERT_TRUE(set.wait());
  EXPECT_EQ(set.got, 0);
  EXPECT_EQ(lastFrame(), Json::array({1004, 7, 2, 2}));
}

}  // namespace

// The stars are one login's: the next player asks again.
namespace {
TEST_F(SweepTest, TheStarCacheGoesWithTheLogout) {
  answer(1002, 1, modReply(1002, 1, 0, {{"stars", {3, 2}}}));
  stars(1, 2);
  stars(1, 2, true);
  ASSERT_TRUE(sweep_data::testing::cachedStar(1, false));
  gUIEventMgr().dispatchEvent(event::MessageType::LOGOUT);
  EXPECT_FALSE(sweep_data::testing::cachedStar(1, false));
  EXPECT_FALSE(sweep_data::testing::cachedStar(1, true));
  game_.clearFrames();
  stars(1, 2);
  EXPECT_EQ(lastFrame(), Json::array({1002, 7, 1, 1, 2, false}));
}
}  // namespace
