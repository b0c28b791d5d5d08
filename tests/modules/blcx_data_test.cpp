#include "modules/blcx_data.h"

#include <gtest/gtest.h>

#include <set>

#include "config/exp_config.h"
#include "config/game_config.h"
#include "data/fixtures/request_fixture.h"

namespace {

using namespace game_link;

class BlcxDataTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    blcx_data::testing::reset();
  }
  void TearDown() override {
    blcx_data::testing::reset();
    game_config::EESwitches.BLCXMarchMode = false;
    RequestTest::TearDown();
  }
};

TEST_F(BlcxDataTest, TheThreeRequestsAndWhatTheFinishSettles) {
  answer(67, 0, reply(67, 0, {{"dc", 4}}));
  Result<long long> count;
  blcx_data::getTodayCount(count.fn());
  ASSERT_TRUE(count.wait());
  EXPECT_EQ(lastFrame(), Json::array({67, 7, 0}));
  EXPECT_EQ(std::get<0>(*count.got), 4);

  answer(67, 1, reply(67, 0));
  Status start;
  blcx_data::startBLCX(start.fn());
  ASSERT_TRUE(start.wait());
  EXPECT_EQ(start.got, 0);
  EXPECT_EQ(lastFrame(), Json::array({67, 7, 1}));

  user_->_addProp(blcx_data::kToken, 2);
  answer(67, 2, reply(67, 0, {{"propIDs", {5274, 3004, 1003}}, {"propCounts", {3, 1, 2}}}));
  Result<std::vector<prop_config::PropPtr>, std::vector<prop_config::PropPtr>> finish;
  blcx_data::finishBLCX(23, 15, finish.fn());
  ASSERT_TRUE(finish.wait());
  EXPECT_EQ(lastFrame(), Json::array({67, 7, 2, 23, 15}));
  const auto& [kills, rounds] = *finish.got;
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0]->pid, 5274);
  EXPECT_EQ(kills[0]->count, 3);
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_EQ(rounds[0]->pid, 3004);
  EXPECT_EQ(rounds[1]->pid, 1003);
  EXPECT_EQ(user_->props->at(5274)->count, 3);
  EXPECT_EQ(user_->props->at(blcx_data::kToken)->count, 1);

  // Counts below 0 go as 0.
  blcx_data::finishBLCX(-3, -1, nullptr);
  ASSERT_TRUE(test_support::pollUntil([&] {
    return lastFrame() == Json::array({67, 7, 2, 0, 0});
  }));
}

// A refused finish is tried again after a login again; when that login fails the caller gets
// 1 and nothing of the run is kept.
TEST_F(BlcxDataTest, ARefusedFinishSettlesNothing) {
  user_->_addProp(blcx_data::kToken, 1);
  answer(67, 2, reply(67, 20, {{"propIDs", {5274}}, {"propCounts", {3}}}));
  Result<std::vector<prop_config::PropPtr>, std::vector<prop_config::PropPtr>> finish;
  blcx_data::finishBLCX(5, 5, finish.fn());
  ASSERT_TRUE(finish.wait());
  EXPECT_EQ(finish.statusGot, 1);
  EXPECT_EQ(user_->props->at(blcx_data::kToken)->count, 1);
  EXPECT_FALSE(user_->props->count(5274));
}

TEST_F(BlcxDataTest, TheRoundLimitIsThePlayersMorale) {
  for (auto [level, rounds] : {std::pair{19, 15}, std::pair{20, 18}, std::pair{50, 25}}) {
    user_->userData["exp"] = exp_config::getLevelThreshold(level);
    user_->clearCache();
    EXPECT_EQ(blcx_data::getMaxRound(), rounds) << level;
  }
  // The player the screen set stands before the current one.
  auto other = user_fixtures::loggedIn({{"b", {{"exp", exp_config::getLevelThreshold(30)}}}});
  blcx_data::init(other);
  EXPECT_EQ(blcx_data::getMaxRound(), 20);
}

// The mirror copies the soldiers in order and draws other generals of the same kinds into
// slots 1 to n; with the march variant it fields no generals.
TEST_F(BlcxDataTest, TheMirrorCopiesTheSoldiersAndSwapsTheGenerals) {
  for (int draw = 0; draw < 10; ++draw) {
    auto mirror = blcx_data::generateAnEnemy(user_);
    ASSERT_TRUE(mirror);
    EXPECT_FALSE(mirror->hasUserData());
    EXPECT_EQ(mirror->getMorale(), 15);
    auto mine = user_->getUsingBings(), theirs = mirror->getUsingBings();
    ASSERT_EQ(theirs.size(), mine.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
      EXPECT_EQ(theirs[i]->oType, mine[i]->oType);
      for (const char* f : {"color", "number", "level"})
        EXPECT_EQ(theirs[i]->whole(f), mine[i]->whole(f)) << f;
    }
    auto generals = mirror->getUsingJiangs();
    std::set<int> slots;
    std::multiset<int> kinds, myKinds;
    for (const auto& [slot, j] : generals) {
      slots.insert(slot);
      kinds.insert(j->config->oBType);
    }
    for (const auto& [slot, j] : user_->getUsingJiangs()) myKinds.insert(j->config->oBType);
    EXPECT_EQ(slots, (std::set<int>{1, 2}));
    EXPECT_EQ(kinds, myKinds);
    EXPECT_FALSE(mirror->yuanJiang);
    EXPECT_FALSE(mirror->bingFa);
  }
  game_config::EESwitches.BLCXMarchMode = true;
  EXPECT_TRUE(blcx_data::generateAnEnemy(user_)->getUsingJiangs().empty());
  EXPECT_FALSE(blcx_data::generateAnEnemy(nullptr));
}

TEST_F(BlcxDataTest, TheAwardItemsShown) {
  EXPECT_EQ(blcx_data::getKillAwardProp()->pid, 5274);
  EXPECT_EQ(blcx_data::getFinishTurnAwardProp()->pid, 3004);
}

}  // namespace
