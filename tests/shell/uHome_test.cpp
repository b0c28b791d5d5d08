// The home screen: its level gates, the red dots and their life, the unlock of a gated
// button, the first-recharge entry and what its buttons send.

#include "shell/uHome.h"

#include <gtest/gtest.h>

#include "config/exp_config.h"
#include "engine/armature.h"
#include "engine/input.h"
#include "shell/hall_fixture.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

class Home : public HallTest {
 protected:
  // Signed in today, so that the only dots are the ones a test raises.
  void enterAt(int level, Json extra = Json::object()) {
    Json b = {{"exp", exp_config::getLevelThreshold(level)}};
    b.update(extra);
    enter({{"b", b}, {"o", {{"nb", -1}, {"last_sign", hall_fixture::kToday}}}});
  }
  bool shown(const char* widget) { return uHome::testing::button(widget)->isEnabled(); }
  bool dot(const char* widget) { return uHome::testing::hasRedDot(widget); }
};

TEST_F(Home, TheDrawOpensAtSixAndTheMysteriousShopAtEleven) {
  struct Case {
    int level;
    bool sgml, smsd;
  };
  for (const auto& c : std::vector<Case>{
           {5, false, false}, {6, true, false}, {10, true, false}, {11, true, true}}) {
    SCOPED_TRACE(c.level);
    enterAt(c.level);
    EXPECT_EQ(shown("btn_sgml"), c.sgml);
    EXPECT_EQ(shown("btn_smsd"), c.smsd);
    for (const char* always : {"btn_chat", "btn_task", "btn_hotel", "btn_zl", "btn_setting",
                               "btn_mail", "btn_sign", "btn_huoyue", "btn_huodong"})
      EXPECT_TRUE(shown(always)) << always;
  }
}

TEST_F(Home, ReachingLevelSixShowsTheDrawWithoutARebuild) {
  enterAt(5);
  auto root = uHome::testing::root();
  getCurrentUserData()->userData["exp"] = exp_config::getLevelThreshold(6);
  getCurrentUserData()->clearCache();
  send(MT::SHOW_UNLOCK);
  EXPECT_EQ(uHome::testing::root(), root);
  EXPECT_TRUE(shown("btn_sgml"));
  EXPECT_FALSE(shown("btn_smsd"));
  // At a level without a gate of this screen nothing changes.
  getCurrentUserData()->userData["exp"] = exp_config::getLevelThreshold(8);
  getCurrentUserData()->clearCache();
  send(MT::SHOW_UNLOCK);
  EXPECT_FALSE(shown("btn_smsd"));
}

TEST_F(Home, RedDotsAreOnePerButtonOutliveTheScreenAndGoWithLogout) {
  enterAt(3, {{"deposit", 0}});
  send(MT::SHOW_NEW, UIID.mail);
  send(MT::SHOW_NEW, UIID.mail);
  EXPECT_TRUE(dot("btn_mail"));
  EXPECT_EQ(uHome::testing::needShowRed(), std::vector<std::string>{"btn_mail"});
  send(MT::SHOW_NEW, UIID.tent);  // no button here: ignored
  EXPECT_EQ(uHome::testing::needShowRed().size(), 1u);
  // Raised on another screen, drawn on the next build.
  send(MT::UI_CHANGE, UIID.bag);
  send(MT::SHOW_NEW, UIID.chat);
  send(MT::UI_CHANGE, UIID.home);
  EXPECT_TRUE(dot("btn_chat"));
  EXPECT_TRUE(dot("btn_mail"));
  // A tap forgets the dot; it is gone when the player comes back.
  tap(uHome::testing::button("btn_chat"));
  EXPECT_EQ(uHome::testing::needShowRed(), std::vector<std::string>{"btn_mail"});
  send(MT::UI_CHANGE, UIID.home);
  EXPECT_FALSE(dot("btn_chat"));
  send(MT::LOGOUT);
  EXPECT_TRUE(uHome::testing::needShowRed().empty());
}

TEST_F(Home, TheButtonsSwitchOrOpenTheSettings) {
  enterAt(11);
  for (const auto& row : uHome::_BTN_CONFIG()) {
    SCOPED_TRACE(row.widget);
    events.clear();
    tap(uHome::testing::button(row.widget));
    const char* sent = row.md ? "OPEN_MODULE" : "UI_CHANGE";
    ASSERT_TRUE(last(sent));
    EXPECT_EQ(last(sent)->args.get<int>(0), row.uid);
    iUImgr::closeAll();
    send(MT::UI_CHANGE, UIID.home);
    app.runFor(0.3);
  }
}

TEST_F(Home, TheFirstRechargeEntryIsForAPlayerWhoNeverPaid) {
  enterAt(3, {{"deposit", 0}});
  auto list = uHome::testing::activities();
  ASSERT_EQ(list->getItemCount(), 1u);
  EXPECT_FLOAT_EQ(list->getPositionX(), uHome::kFirstPayListX);
  // The entry's origin is its corner: the tap goes to its middle.
  auto entry = list->getItem(0);
  auto at = entry->convertToWorldSpace(
      {entry->getContentSize().width / 2, entry->getContentSize().height / 2});
  engine::injectTap(at.x, at.y);
  app.advance(0.02);
  ASSERT_TRUE(last("OPEN_MODULE"));
  EXPECT_EQ(last("OPEN_MODULE")->args.get<int>(0), UIID.pay);
  EXPECT_EQ(last("OPEN_MODULE")->args.get<int>(1), 1);
  enterAt(3, {{"deposit", 6}});
  EXPECT_EQ(uHome::testing::activities()->getItemCount(), 0u);
}

TEST_F(Home, PetalsAreForAPlayerPastTheTutorial) {
  auto petals = [] {
    int n = 0;
    for (const auto& c : uHome::testing::root()->getChildren())
      n += std::dynamic_pointer_cast<engine::Armature>(c) != nullptr;
    return n;
  };
  enter();
  EXPECT_EQ(petals(), 1);
  tutorial_entry::install({[](const engine::NodePtr&, int) {}, {}, {}});
  player({{"o", {{"nb", 2}}}});
  hall::initGame();
  EXPECT_EQ(petals(), 0);
}

}  // namespace
