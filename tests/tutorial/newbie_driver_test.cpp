// The tutorial's driver in the headless hall against the scripted server: where each saved step
// resumes, the roster below step 4, the busy overlay of the saves, the one save out at a time,
// and the return from a battle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial/newbie_fixture.h"

namespace {

using newbie_fixture::Json;
using newbie_fixture::NewbieTest;
namespace MT = event::MessageType;
namespace nw = newbie_walk;

class NewbieResume : public NewbieTest, public ::testing::WithParamInterface<int> {};

// What a login at each status shows first, and which cards stand in the player model.
TEST_P(NewbieResume, EachStatusStartsItsStepWithItsCards) {
  const int nb = GetParam();
  auto me = enterAt(nb);
  const bool inTutorial = nb <= newbie::kLastStep;
  ASSERT_EQ(static_cast<bool>(newbie::testing::widget()), inTutorial);
  if (!inTutorial) {
    EXPECT_FALSE(hall::tutorialLayer());
    EXPECT_EQ(newbie::testing::step(), -1);
    return;
  }
  EXPECT_EQ(newbie::testing::step(), nb);
  auto group = newbie::testing::group();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->getParent(), hall::tutorialLayer().get());
  EXPECT_EQ(group->getLocalZOrder(), 10);
  // The roster (four Purple soldiers, no general) stands in below step 4; the real cards are
  // kept for step 3's OK.
  const bool roster = nb < newbie::kRealCardsStep;
  ASSERT_TRUE(me->bings);
  EXPECT_EQ(me->bings->at(1)->getColor(), roster ? 4 : 1);
  EXPECT_EQ(me->jiangs->empty(), roster);
  EXPECT_EQ(nw::run().tmpBings.has_value(), roster);
  if (roster) {
    EXPECT_EQ(nw::run().tmpBings->at(1)->getColor(), 1);
    EXPECT_EQ(nw::run().tmpJiangs->count(newbie_fixture::kGift), 1u);
    EXPECT_GE(count("LOAD_USERINFO"), 1u);
  }
  run(0.1);
  const auto running = engine::Director::instance().getRunningScenePtr();
  auto black = engine::findNodeByName(newbie::testing::widget().get(), "newbie_black");
  switch (nb) {
    case 0:  // the showcase's scene, the black layer waiting behind it
      EXPECT_NE(running, hall::gameScene());
      EXPECT_TRUE(black);
      break;
    case 1:  // the black layer with the first line of the dialogue
      EXPECT_EQ(running, hall::gameScene());
      ASSERT_TRUE(black);
      EXPECT_EQ(black->getChildren().size(), 1u);
      EXPECT_TRUE(std::dynamic_pointer_cast<mNewBieShow::CPortraitDialog>(black->getChildren()[0]));
      break;
    case 3:  // the gift presentation
      EXPECT_TRUE(nw::run().parts.gift->isVisible());
      EXPECT_FALSE(newbie::testing::panel());
      break;
    default:  // a step panel with the adviser
      EXPECT_EQ(running, hall::gameScene());
      EXPECT_FALSE(black);
      ASSERT_TRUE(newbie::testing::panel());
      EXPECT_TRUE(nw::run().bubble);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStatus, NewbieResume, ::testing::Range(0, 13));

// Steps 0 to 3 as a new player plays them: the showcase, the naming, the tutorial battle and the
// gift presentation, with the saves of 1, 2 and 3 and the events between them.
// A logout in the tutorial releases it, and every other listener of the logout still hears it
// (the hall's, which leaves the hall, and one that came after the tutorial's).
TEST_F(NewbieTest, ALogoutInTheTutorialReleasesItAndReachesEveryListener) {
  enterAt(3);
  ASSERT_TRUE(newbie::testing::widget());
  bool heard = false;
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(this, "after"),
                            [&](const common::EventArgs&) { heard = true; });
  send(MT::LOGOUT);
  gUIEventMgr().removeListener(MT::LOGOUT, common::ListenerId(this, "after"));
  EXPECT_TRUE(heard);
  EXPECT_FALSE(newbie::testing::widget());
  EXPECT_EQ(newbie::testing::step(), -1);
  EXPECT_FALSE(hall::isInHall());
}

}  // namespace
