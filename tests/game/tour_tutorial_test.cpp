// The tour's first segment: the first start (the update question and the what's-new notice),
// the zone list, and Enter on the new account into the new-player tutorial, played headless to
// its end by a player who follows its walks (the battles won, idle time skipped): the naming
// panel, the gift general's presentation, the formation editor under step 4's walk, a got-items
// panel, step 10's levelling walk and the home screen after the tutorial with its login checks.
// It ends on the home screen, the account past the tutorial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "engine/text_field.h"
#include "shell/startup.h"
#include "tour.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_walk.h"

namespace tour {

namespace {

// The walk's touch model stands lit over its target: the step waits for the player's tap.
bool tutorialHoleLit() {
  auto tm = newbie_walk::run().overlay.touchModel();
  return tm && tm->isVisible() && tm->isTouchable();
}

bool partShown(const engine::NodePtr& node) {
  return node && node->getParent() && node->isVisible();
}

}  // namespace

void Tour::tutorialSegment() {
  startup::run();
  app.runFor(0.2);
  look("start");
  startToLogin(false);
  app.runFor(0.3);
  look("notice");
  tap(notice::testing::okButton());
  look("login");
  tap(uLogin::current()->zonePanel());
  look("zones");
  tap(uLogin::current()->zonePanel());
  enterGame();
  ASSERT_EQ(newbie::testing::step(), 0);

  auto& r = newbie_walk::run();
  std::vector<tutorial_play::Moment> moments = {
      {"tutorial-naming",
       [&] {
         auto field = std::dynamic_pointer_cast<engine::TextField>(
             r.parts.naming ? engine::findNodeByName(r.parts.naming.get(), "newbie_name")
                            : nullptr);
         return partShown(r.parts.naming) && field && !field->getString().empty();
       }},
      {"tutorial-gift", [&] { return partShown(r.parts.giftOk) && partShown(r.parts.gift); }},
      {"tutorial-step4-editor",
       [] {
         return newbie::testing::step() == 4 && mZhenxing::testing::root() && tutorialHoleLit();
       }},
      {"tutorial-got-items",
       [&] {
         return r.panel && partShown(engine::findNodeByName(r.panel.get(), "newbie_got_ok"));
       }},
      {"tutorial-step10-levelling",
       [] {
         return newbie::testing::step() == 10 && mBingJiang::testing::shengjiOpen() &&
                tutorialHoleLit();
       }},
  };
  ASSERT_TRUE(playToTheEnd(&moments));
  for (const auto& m : moments) EXPECT_TRUE(m.seen) << m.name;
  ASSERT_FALSE(getCurrentUserData()->isNewBie().value_or(true));
  // The login checks the end of the tutorial runs, and the home screen they leave.
  app.runFor(1.5);
  test_support::pollFor(std::chrono::milliseconds(20));
  app.advance(0);
  look("tutorial-home");
}

}  // namespace tour
