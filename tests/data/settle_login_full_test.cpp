// A recorded login reply of a full player settles whole into the model.

#include <gtest/gtest.h>

#include "config/exp_config.h"
#include "config/vip_config.h"
#include "data/fixtures/user_fixtures.h"
#include "data/user.h"

namespace {

using common_tools::Json;
using data_manager::CUser;
using namespace user_fixtures;

// Members are built before SetUp runs, so time_ is already in place when the reply is settled. The
// ASSERT in SetUp is fatal: if the fixture file does not decode to an object, the test body is not
// run and user_ is not dereferenced while null.
class FullLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    reply_ = common_tools::JSON.decode(
        readFile(std::string(SANGUO_TEST_DATA_DIR) + "/data/fixtures/login_full.json"));
    ASSERT_TRUE(reply_.is_object());
    user_ = CUser::newInstance();
    user_->_settleLoginData(reply_);
  }
  FixedTime time_{1773136800};  // 2026-03-10 10:00:00 UTC
  Json reply_;
  std::shared_ptr<CUser> user_;
};

TEST_F(FullLogin, EveryCardItemAndCounterArrives) {
  ASSERT_TRUE(user_->bings && user_->jiangs && user_->props);
  EXPECT_EQ(user_->bings->size(), 40u);
  EXPECT_EQ(user_->jiangs->size(), 40u);
  EXPECT_EQ(user_->props->size(), 60u);
  EXPECT_EQ(user_->getUsingBings().size(), 4u);
  EXPECT_EQ(user_->getUsingJiangs().size(), 4u);
  EXPECT_EQ(user_->getNoUseBings().size(), 36u);
  EXPECT_EQ(user_->getNoUseJiangs().size(), 36u);
  EXPECT_EQ(user_->_limits.size(), 9u);

  // Every bag entry holds the count recorded for it.
  for (auto it = reply_["ps"].begin(); it != reply_["ps"].end(); ++it) {
    // Bag keys are item ids written as text, and std::stoi throws on a key that does not start
    // with a number, so the recording must keep numeric keys here.
    int pid = std::stoi(it.key());
    ASSERT_TRUE(user_->props->count(pid)) << pid;
    EXPECT_EQ(user_->props->at(pid)->count, it.value().get<long long>()) << pid;
  }
  // Card levels sent as text are read as numbers.
  EXPECT_EQ(user_->bings->at(100001)->userData->at("level"), 1);
}

TEST_F(FullLogin, DerivedValuesOfTheFullPlayer) {
  EXPECT_EQ(user_->id, 52001);
  EXPECT_EQ(user_->userData["name"], "诸葛孔明");
  EXPECT_EQ(user_->getLevel(), exp_config::getLevelByExp(215000.0));
  EXPECT_EQ(user_->getVIPLevel(), vip_config::getVIPLevel(688.0));
  // The sign count runs in rounds of 30: 41 signs are one full round and 11 more, so the next day
  // is 41 % 30 + 1 = 12.
  EXPECT_EQ(user_->getNextSignDay(), 41 % 30 + 1);
  EXPECT_EQ(user_->isNewBie(), false);
  EXPECT_EQ(user_->getMainJiang()->num("id"), 200001);
  EXPECT_EQ(user_->getFace(), user_->getMainJiang()->getBigFile());
  EXPECT_GT(user_->getPower(), 0);
  EXPECT_EQ(user_->getVIPPrivils().getCurrBuyTFL(), 5);

  std::vector<std::pair<int, long long>> badges;
  for (const auto& b : user_->getBuff()) badges.emplace_back(b->bid, b->count);
  EXPECT_EQ(badges, (std::vector<std::pair<int, long long>>{{1, 15}, {2, 6}}));
  ASSERT_TRUE(user_->oprDate("next_writ").has_value());
  EXPECT_EQ(user_->oprDate("next_writ")->min, 30);
  EXPECT_FALSE(user_->oprData.contains("jinfeng_end"));
}

// Four parts are spoiled in a copy of the reply: a cut-off card text, a general of an unknown
// kind, an unknown item and an object in place of an amount. One card goes from each list of 40,
// the bag keeps its 60 items, and money alone drops out while ingot beside it still reads 8800.
TEST_F(FullLogin, ABrokenPartOfTheReplyLosesOnlyThatPart) {
  Json broken = reply_;
  broken["bs"][5] = "{\"id\":";
  broken["js"][6] = common_tools::JSON.encode(Json{{"id", 9}, {"jtype", 100000}, {"star", 1}});
  broken["ps"]["999999"] = 4;
  broken["b"]["money"] = Json::object();
  auto user = CUser::newInstance();
  user->_settleLoginData(broken);
  EXPECT_EQ(user->bings->size(), 39u);
  EXPECT_EQ(user->jiangs->size(), 39u);
  EXPECT_EQ(user->props->size(), 60u);
  EXPECT_FALSE(user->userData.contains("money"));
  EXPECT_EQ(user->userData["ingot"], 8800);
  // Four soldiers are still deployed, so the spoiled entry at index 5 must stay one that holds no
  // slot in the recording.
  EXPECT_EQ(user->getUsingBings().size(), 4u);
}

}  // namespace
