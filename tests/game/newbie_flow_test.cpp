// The new-player tutorial against the bundled server in process: a new account plays it from
// its first start to its end, and a restart at a step resumes it there.

#include <gtest/gtest.h>

#include <set>

#include "tutorial_play.h"

namespace {

using tutorial_play::TutorialWorld;
using Json = game_fixture::Json;

class NewbieFlow : public TutorialWorld {
 protected:
  // What the tutorial leaves in the server's record of a new account.
  void expectTheTutorialsCards(const Json& doc) {
    EXPECT_EQ(doc["o"]["nb"], newbie::kFinished);
    std::map<int, Json> soldiers, generals;
    for (const auto& [key, rec] : doc["bs"].items())
      if (rec.value("chuzhan", 0) > 0) soldiers[rec["chuzhan"].get<int>()] = rec;
    for (const auto& [key, rec] : doc["js"].items())
      if (rec.value("chuzhan", 0) > 0) generals[rec["chuzhan"].get<int>()] = rec;
    // Four Green soldiers of kinds 1, 2, 3 and 5; the gift general with a star in slot 1, the
    // composed general of the first task in slot 2.
    const int kinds[] = {1, 2, 3, 5};
    for (int slot = 1; slot <= 4; ++slot) {
      ASSERT_EQ(soldiers.count(slot), 1u) << slot;
      EXPECT_EQ(soldiers[slot]["color"], 2) << slot;
      EXPECT_EQ(soldiers[slot]["btype"], kinds[slot - 1]) << slot;
    }
    ASSERT_EQ(generals.count(1), 1u);
    EXPECT_EQ(generals[1]["jtype"], 18);
    EXPECT_EQ(generals[1]["star"], 1);
    ASSERT_EQ(generals.count(2), 1u);
    EXPECT_EQ(generals[2]["jtype"], 19);
    EXPECT_EQ(doc["b"]["progress"], 1);
  }
};

TEST_F(NewbieFlow, ANewAccountPlaysTheTutorialFromItsFirstStartToItsEnd) {
  startToLogin();
  enterGame();
  EXPECT_EQ(newbie::testing::step(), 0);
  ASSERT_TRUE(playToTheEnd());
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  auto me = getCurrentUserData();
  EXPECT_FALSE(me->isNewBie().value_or(true));
  // The name the naming took (the server's random one fills the field) replaced the account's.
  const Json doc = record();
  EXPECT_EQ(me->userData["name"], doc["b"]["name"]);
  EXPECT_NE(doc["b"]["name"], "player1");
  expectTheTutorialsCards(doc);
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  EXPECT_TRUE(hall::testing::touchEnabled());
}

// A restart at a step starts that step again from its beginning, and the tutorial still ends
// with what it gives.
class NewbieRestart : public NewbieFlow, public ::testing::WithParamInterface<int> {};

TEST_P(NewbieRestart, ARestartResumesAtTheStepSaved) {
  const int step = GetParam();
  startToLogin();
  enterGame();
  ASSERT_TRUE(playToStep(step));
  restart();
  EXPECT_EQ(newbie::testing::step(), step);
  EXPECT_EQ(getCurrentUserData()->oprData["nb"], step);
  // Below step 4 the roster stands in again.
  if (step < newbie::kRealCardsStep) {
    EXPECT_EQ(getCurrentUserData()->bings->begin()->second->getColor(), 4);
  }
  ASSERT_TRUE(playToTheEnd());
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  expectTheTutorialsCards(record());
}

INSTANTIATE_TEST_SUITE_P(Steps, NewbieRestart, ::testing::Values(1, 3, 6, 11));

}  // namespace
