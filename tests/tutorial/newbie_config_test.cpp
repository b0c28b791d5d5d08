#include "tutorial/newbie_config.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "config/chapter_config.h"
#include "config/static_data.h"
#include "data/user.h"

namespace {

using common_tools::Json;

class Presets : public ::testing::Test {
 protected:
  void SetUp() override { static_data::load(); }
  static chapter_config::BarrierPtr sharedFirstStage() {
    return chapter_config::getNormalBarriers(chapter_config::getChapters().front())->front();
  }
  // {id, btype, color, level, number, chuzhan} of each card, with whether it has `exp`.
  static std::vector<std::vector<int>> cardsOf(const std::vector<game_config::BingPtr>& cards) {
    std::vector<std::vector<int>> out;
    for (const auto& c : cards) {
      Json r = c->userData->toJson();
      out.push_back({r.value("id", -1), r.value("btype", -1), r.value("color", -1),
                     r.value("level", -1), r.value("number", -1), r.value("chuzhan", -1),
                     r.contains("exp") ? 1 : 0});
    }
    return out;
  }
};

TEST_F(Presets, TheGiftGeneralIsANewBlueCardOfTypeEighteen) {
  auto first = newbie_config::getGiftJiangs();
  ASSERT_EQ(first.size(), 1u);
  const auto& card = first[0];
  EXPECT_EQ(card->userData->toJson(), (Json{{"chuzhan", 0},
                                            {"color", 3},
                                            {"exp", 0},
                                            {"id", 2},
                                            {"jtype", 18},
                                            {"level", 2},
                                            {"star", 0}}));
  EXPECT_EQ(card->getName(), game_config::getJiangConfigByType(18)->sName);
  EXPECT_NE(newbie_config::getGiftJiangs()[0], card);  // a new card on every call
}

// The roster stands in for the player's cards, however often it is installed; nothing else of
// the model changes, and the figures cached from the old cards go.
TEST_F(Presets, TheRosterReplacesThePlayersCardsAndNothingElse) {
  auto user = data_manager::CUser::newInstance();
  user->init1(Json{{"id", 9}, {"name", "刘备"}, {"exp", 300}, {"money", 50}});
  user->bings = std::map<long long, game_config::BingPtr>{
      {77, game_config::CBingData::newInstance1(
               Json{{"id", 77}, {"btype", 3}, {"color", 1}, {"level", 1}, {"number", 1}})}};
  user->usingBingIDs = std::map<int, long long>{{1, 77}};
  user->jiangs = std::map<long long, game_config::JiangPtr>{
      {5, game_config::CJiangData::newInstance1(
              Json{{"id", 5}, {"jtype", 3}, {"color", 2}, {"star", 0}, {"level", 1}})}};
  user->usingJiangIDs = std::map<int, long long>{{1, 5}};
  user->_power = 12345;
  const Json basic = user->userData;

  std::vector<game_config::BingPtr> firstCards;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    newbie_config::setNewBieUserData(user);
    ASSERT_TRUE(user->bings && user->usingBingIDs && user->jiangs && user->usingJiangIDs);
    std::vector<game_config::BingPtr> cards;
    for (const auto& [id, card] : *user->bings) cards.push_back(card);
    EXPECT_EQ(cardsOf(cards), (std::vector<std::vector<int>>{{1, 1, 4, 40, 5, 1, 1},
                                                             {2, 2, 4, 40, 5, 2, 1},
                                                             {3, 6, 4, 40, 5, 3, 1},
                                                             {4, 5, 4, 40, 5, 4, 1}}));
    EXPECT_EQ(*user->usingBingIDs, (std::map<int, long long>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_TRUE(user->jiangs->empty());
    EXPECT_TRUE(user->usingJiangIDs->empty());
    EXPECT_EQ(user->userData, basic);
    EXPECT_FALSE(user->_power.has_value());
    EXPECT_EQ(user->getUsingBings().size(), 4u);
    if (round == 1) {
      firstCards = cards;
    } else {
      for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_NE(cards[i], firstCards[i]);
    }
  }
}

// The tutorial stage: enemy morale 15 and four purple level-10 soldiers without experience,
// over a copy of the first stage that leaves the shared row as it was.
TEST_F(Presets, TheTutorialStageIsACopyWithItsOwnSoldiersAndMorale) {
  auto row = sharedFirstStage();
  const int rowMorale = row->dMorale;
  const auto rowBings = row->bings;

  auto stage = newbie_config::getNewBieBarrier();
  ASSERT_TRUE(stage);
  EXPECT_NE(stage, row);
  EXPECT_EQ(stage->getMorale(), 15);
  ASSERT_TRUE(stage->getUsingBings());
  EXPECT_EQ(cardsOf(*stage->getUsingBings()),
            (std::vector<std::vector<int>>{{1, 1, 4, 10, 4, 1, 0},
                                           {2, 2, 4, 10, 4, 2, 0},
                                           {3, 3, 4, 10, 4, 3, 0},
                                           {4, 5, 4, 10, 4, 4, 0}}));
  EXPECT_EQ(stage->nIndex, row->nIndex);
  EXPECT_EQ(stage->nChapter, 1);
  EXPECT_FALSE(stage->bIsJingYing);
  EXPECT_EQ(stage->name, row->name);
  EXPECT_EQ(stage->dOutProp, row->dOutProp);
  EXPECT_EQ(stage->getNames(), row->getNames());
  EXPECT_EQ(row->dMorale, rowMorale);
  EXPECT_EQ(row->bings, rowBings);

  // Two calls, two stages of their own.
  auto other = newbie_config::getNewBieBarrier();
  other->dMorale = 99;
  other->name = "changed";
  (*other->bings)[0] = nullptr;
  EXPECT_EQ(stage->dMorale, 15);
  EXPECT_EQ(stage->name, row->name);
  EXPECT_TRUE((*stage->bings)[0]);
  EXPECT_EQ(row->dMorale, rowMorale);
  EXPECT_NE(row->name, "changed");
}

// The enemy generals are the shared row's when the call is made: none until the row's line-up
// was fetched, then the row's own cards, while the row's soldiers stay its own, untouched.
TEST_F(Presets, TheTutorialStagesGeneralsAreTheRowsAtTheTimeOfTheCall) {
  auto row = sharedFirstStage();
  row->bings.reset();
  row->jiangs.reset();
  row->mainJiang = nullptr;
  EXPECT_FALSE(newbie_config::getNewBieBarrier()->getUsingJiangs().has_value());

  row->fetchBingsAndJiangs();
  const auto rowSoldiers = cardsOf(*row->bings);
  auto stage = newbie_config::getNewBieBarrier();
  ASSERT_TRUE(stage->getUsingJiangs());
  EXPECT_EQ(*stage->getUsingJiangs(), *row->jiangs);
  EXPECT_EQ(cardsOf(*row->bings), rowSoldiers);
  EXPECT_NE((*stage->bings)[0], (*row->bings)[0]);
  // A copy made before the fetch keeps what the row held then.
  row->jiangs.reset();
  EXPECT_TRUE(stage->getUsingJiangs().has_value());
}

}  // namespace
