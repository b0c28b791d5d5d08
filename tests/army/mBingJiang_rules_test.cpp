// The card detail's rules apart from its widgets: the materials it lists, the price and preview
// of a feed, the automatic pick, the questions before a level-up, the star sources and the
// device's locks.

#include <gtest/gtest.h>

#include "army_fixture.h"

namespace {

using namespace army_fixture;

class BingJiangRules : public ArmyTest {
 protected:
  // White soldiers 31 to 46 of one kind and level 1, a Green one, a Blue one.
  void SetUp() override {
    ArmyTest::SetUp();
    std::vector<Json> soldiers = {bingRecord(1, 1, 1, 1), bingRecord(2, 2, 2, 1),
                                  bingRecord(3, 3, 3, 1), bingRecord(4, 4, 5, 1)};
    for (long long id = 31; id <= 46; ++id) soldiers.push_back(bingRecord(id, 0, 6, 1));
    soldiers.push_back(bingRecord(50, 0, 6, 2));  // Green
    soldiers.push_back(bingRecord(51, 0, 6, 3));  // Blue
    enterWith(soldiers, {});
  }
  // A target soldier of level 1 (White, grade 1).
  std::shared_ptr<game_config::CBingData> target() { return bing(1); }
  std::vector<CardPtr> cardsOf(std::initializer_list<long long> ids) {
    std::vector<CardPtr> out;
    for (long long id : ids) out.push_back(id ? CardPtr(bing(id)) : nullptr);
    return out;
  }
};

// A White level-1 grade-1 soldier yields 148 experience; a White soldier needs 120 for level 2,
// then 140 for level 3.
TEST_F(BingJiangRules, PriceAndPreviewFollowTheCardFormulasUpToTheLordsLevel) {
  struct Case {
    const char* name;
    std::vector<long long> fed;
    int maxLevel;
    double price;
    int level;
    double exp;
    bool overflow;
  };
  const std::vector<Case> cases = {
      {"one card", {31}, 100, 148, 2, 28, false},
      {"two cards", {31, 32}, 100, 296, 3, 36, false},
      {"the second reaches the cap", {31, 32}, 2, 296, 2, 139, true},
      {"cards after the cap are not priced", {31, 32, 33, 34}, 2, 296, 2, 139, true},
      {"the first passes the cap", {31}, 1, 148, 1, 119, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CardPtr> fed;
    for (long long id : c.fed) fed.push_back(bing(id));
    auto p = mBingJiang::priceOf(*target(), fed, c.maxLevel);
    EXPECT_EQ(p.price, c.price);
    ASSERT_TRUE(p.preview);
    EXPECT_EQ(p.preview->getLevel(), c.level);
    EXPECT_EQ(p.preview->num("exp"), c.exp);
    EXPECT_EQ(p.overflow, c.overflow);
    EXPECT_EQ(target()->getLevel(), 1);  // the card itself is untouched
  }
  auto none = mBingJiang::priceOf(*target(), {}, 100);
  EXPECT_EQ(none.price, 0);
  EXPECT_FALSE(none.preview);
  EXPECT_FALSE(none.overflow);
}

TEST_F(BingJiangRules, TheAutomaticPickWalksFiveRowsOfCheapSpareCards) {
  mBingJiang::setLocked(*bing(33), true);
  struct Case {
    const char* name;
    std::vector<std::vector<long long>> rows;  // 0: an empty cell
    std::vector<long long> chosen;
    double money;
    int maxLevel;
    std::vector<long long> picked;
  };
  const std::vector<Case> cases = {
      {"White and Green cards", {{31, 50}}, {}, 1e9, 100, {31, 50}},
      {"Blue cards are passed over", {{51, 31}}, {}, 1e9, 100, {31}},
      {"locked cards are passed over", {{33, 31}}, {}, 1e9, 100, {31}},
      {"an empty cell ends its row", {{0, 31}, {32, 34}}, {}, 1e9, 100, {32, 34}},
      {"the chosen stay and are not picked twice", {{31, 32}}, {31}, 1e9, 100, {31, 32}},
      {"too little copper skips the rest of the row", {{31, 32}, {34}}, {}, 200, 100, {31}},
      {"the walk goes on with the next row", {{50, 31}, {32}}, {}, 300, 100, {32}},
      {"overflow skips the rest of the row", {{31, 32, 34}, {35}}, {}, 1e9, 2, {31}},
      {"the sixth row is not read",
       {{31}, {32}, {34}, {35}, {36}, {37}},
       {},
       1e9,
       100,
       {31, 32, 34, 35, 36}},
      {"ten at most",
       {{31, 32}, {34, 35}, {36, 37}, {38, 39}, {40, 41}},
       {42},
       1e9,
       100,
       {42, 31, 32, 34, 35, 36, 37, 38, 39, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<CardPtr>> rows;
    for (const auto& r : c.rows) {
      std::vector<CardPtr> row;
      for (long long id : r) row.push_back(id ? CardPtr(bing(id)) : nullptr);
      rows.push_back(row);
    }
    std::vector<CardPtr> chosen;
    for (long long id : c.chosen) chosen.push_back(bing(id));
    std::vector<long long> got;
    for (const auto& p : mBingJiang::autoPick(rows, chosen, *target(), c.money, c.maxLevel))
      got.push_back(p->userData->whole<long long>(game_config::CardRecord::Field::id).value_or(0));
    EXPECT_EQ(got, c.picked);
  }
}

TEST_F(BingJiangRules, TheQualityQuestionComesBeforeTheOverflowQuestion) {
  using Q = mBingJiang::Question;
  struct Case {
    const char* name;
    std::vector<long long> chosen;
    bool overflow;
    std::vector<Q> questions;
  };
  const std::vector<Case> cases = {
      {"White and Green", {31, 50}, false, {}},
      {"a Blue card", {31, 51}, false, {Q::Quality}},
      {"overflow", {31}, true, {Q::Overflow}},
      {"both", {51}, true, {Q::Quality, Q::Overflow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CardPtr> chosen;
    for (long long id : c.chosen) chosen.push_back(bing(id));
    EXPECT_EQ(mBingJiang::levelUpQuestions(chosen, c.overflow), c.questions);
  }
}

TEST_F(BingJiangRules, MaterialsAreTheSpareCardsOfTheKindWeakestFirstWithoutTheTarget) {
  auto list = mBingJiang::materials(*getCurrentUserData(), *bing(50));
  ASSERT_EQ(list.size(), 17u);  // 16 White and the Blue; not the deployed ones, not itself
  EXPECT_EQ(list.front()->getColor(), 1);
  EXPECT_EQ(list.back()->getColor(), 3);
  for (const auto& c : list) {
    EXPECT_EQ(c->num("chuzhan"), 0);
    EXPECT_NE(c, CardPtr(bing(50)));
  }
}

// General type 18 (leads bowmen), Blue, with two stars, deployed in slot 1.
TEST_F(BingJiangRules, StarSourcesShareTypeAndGradeAndHaveNoMoreStars) {
  auto user = enterWith({bingRecord(1, 1, 1, 1), bingRecord(2, 2, 2, 1), bingRecord(3, 3, 3, 1),
                         bingRecord(4, 4, 5, 1)},
                        {jiangRecord(10, 1, 18, 2, 5, 3), jiangRecord(11, 0, 18, 0, 1, 3),
                         jiangRecord(12, 0, 18, 2, 1, 3), jiangRecord(13, 0, 18, 3, 1, 3),
                         jiangRecord(14, 0, 18, 0, 1, 4), jiangRecord(15, 0, 1, 0, 1, 3),
                         jiangRecord(16, 2, 18, 0, 1, 3), jiangRecord(17, 0, 18, 0, 1, 3),
                         jiangRecord(18, 0, 18, 1, 1, 3)});
  data_manager::setWorkInfo(*jiang(17), Json{{"hired_count", 0}});
  mBingJiang::setLocked(*jiang(18), true);
  std::vector<long long> ids;
  for (const auto& j : mBingJiang::starSources(*user, *jiang(10)))
    ids.push_back(j->userData->whole<long long>(game_config::CardRecord::Field::id).value_or(0));
  // Not 13 (more stars), 14 (another grade), 15 (another type), 16 (deployed), 17 (at work);
  // the locked one is listed. Most stars first.
  EXPECT_EQ(ids, (std::vector<long long>{12, 18, 11}));
}

TEST_F(BingJiangRules, LocksRoundTripThroughTheDevicesListsAndMarkTheCard) {
  local_data::setLockBings("[7, \"x\", 31]");
  mBingJiang::setLocked(*bing(32), true);
  EXPECT_TRUE(mBingJiang::isLocked(*bing(32)));
  EXPECT_EQ(local_data::getLockBings(), "[7,31,32]");  // the junk entry is gone
  mBingJiang::setLocked(*bing(31), false);
  EXPECT_EQ(local_data::getIdList(local_data::IdList::LockBings), (std::vector<long long>{7, 32}));
  EXPECT_FALSE(mBingJiang::isLocked(*bing(31)));
  mBingJiang::setLocked(*bing(32), false);
  EXPECT_EQ(local_data::getLockBings(), "[7]");
  EXPECT_EQ(local_data::getLockJiangs(), "");  // the other kind's list is another key
}

}  // namespace
