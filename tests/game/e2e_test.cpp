// The game end to end against the bundled local server: the start up to the hall, every
// screen of the hall and back with the back key, pushes delivered by the router's rules,
// and a logout followed by another account's login with nothing carried over.

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/layout_reader.h"
#include "support/game_fixture.h"

namespace {

using game_fixture::GameWorld;
using game_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

class EndToEnd : public GameWorld {
 protected:
  // The home button or frame tab that opens `uid`, when the player can reach one.
  engine::WidgetPtr entryOf(int uid) {
    for (const auto& row : uHome::_BTN_CONFIG())
      if (row.uid == uid) {
        auto b = uHome::testing::button(row.widget);
        if (b && b->isEnabled()) return b;
      }
    for (const auto& tab : uFrame::btns())
      if (tab.uid == uid && tab.lv == 0)
        return engine::findWidgetOrNull<engine::Widget>(uFrame::testing::root().get(), tab.widget);
    return nullptr;
  }
};

TEST_F(EndToEnd, IntoTheHallThroughEveryScreenPushesAndAnotherAccount) {
  // The new accounts of this test play the screens of a player past the tutorial.
  accountPastTheTutorial("player1");
  accountPastTheTutorial("player3");
  startToLogin();
  enterHall();
  auto me = getCurrentUserData();
  ASSERT_TRUE(me);
  const long long myId = me->id;
  EXPECT_EQ(uFrame::testing::labelText("txt_name"), me->userData.value("name", std::string()));

  // Every screen of the table, by its button where the player has one, and back home
  // with the back key.
  for (int id = UIID.tent; id <= UIID.smsd; ++id) {
    SCOPED_TRACE(id);
    if (auto entry = entryOf(id)) {
      tap(entry);
    } else {
      send(MT::UI_CHANGE, id);  // hidden below its level: reached as the tutorial would
    }
    ASSERT_EQ(hall::testing::currentScreen(), hall::screenFor(id));
    back();
    ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
  }

  // A chat push from another player: on the bag the dot waits; home brings it.
  long long otherId = 0;
  auto other = otherPlayer("player2", &otherId);
  send(MT::UI_CHANGE, UIID.bag);
  events.clear();
  other->send(Json::array({84, otherId, 1, "大家好"}));
  ASSERT_TRUE(runUntil([&] { return count("CHATMESSAGE") == 1; }));
  EXPECT_FALSE(uHome::testing::root());
  back();
  EXPECT_TRUE(uHome::testing::hasRedDot("btn_chat"));

  // A level-up from a won stage opens the pop-up at once in the hall.
  long long exp = static_cast<long long>(me->userNumOr("exp", 0));
  editPlayer(myId, [&](Json& doc) { doc["b"]["exp"] = nextLevelExp(exp) - 1; });
  me->userData["exp"] = nextLevelExp(exp) - 1;
  me->clearCache();
  std::optional<int> entered, finished;
  me->enterBarrier(1, false, [&](int s) { entered = s; });
  ASSERT_TRUE(runUntil([&] { return entered.has_value(); }));
  ASSERT_EQ(*entered, 0);
  me->finishBarrier(1, false, true, 100,
                    [&](int s, const data_manager::BarrierResult*) { finished = s; });
  ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
  ASSERT_EQ(*finished, 0);
  EXPECT_EQ(ids("OPEN_MODULE"), std::vector<int>{UIID.levelup});
  ASSERT_TRUE(mLevelUp::testing::panel());
  app.runFor(0.3);
  tap(mLevelUp::testing::okButton());
  app.runFor(0.2);
  EXPECT_FALSE(mLevelUp::testing::panel());

  // Back to the zone list from the settings, then another account logs in.
  tap(uHome::testing::button("btn_setting"));
  app.runFor(0.3);
  auto logout = engine::findWidget<engine::Widget>(mSetting::testing::root().get(), "btn_logout");
  tap(logout);
  app.runFor(0.3);
  auto ok = engine::findNodeByName(hall::frameLayer().get(), "btn_ok");
  ASSERT_TRUE(ok);
  tap(std::dynamic_pointer_cast<engine::Widget>(ok));
  ASSERT_TRUE(runUntil([] { return uLogin::current() && !hall::isInHall(); }));
  EXPECT_FALSE(data_manager::isServerConnected());
  EXPECT_TRUE(uHome::testing::needShowRed().empty());

  // The SDK now answers for another account: a logout inside it starts the channel login
  // again, which brings a new login screen.
  auto oldSdk = sdk;
  useAccount("player3");
  oldSdk->logout();
  ASSERT_TRUE(runUntil([] {
    auto s = uLogin::current();
    return s && s->enterButton() && s->enterButton()->isEnabled();
  }));
  events.clear();
  enterHall();
  auto next = getCurrentUserData();
  ASSERT_TRUE(next);
  EXPECT_NE(next->id, myId);
  EXPECT_EQ(uFrame::testing::labelText("txt_name"), next->userData.value("name", std::string()));
  // Nothing of the first account: no chat dot, no pop-up, nothing waiting.
  EXPECT_FALSE(uHome::testing::hasRedDot("btn_chat"));
  EXPECT_EQ(count("OPEN_MODULE"), 0u);
  EXPECT_FALSE(mLevelUp::testing::panel());
  EXPECT_TRUE(msgTS::testing::waiting().empty());
  EXPECT_TRUE(hall::testing::touchEnabled());
  EXPECT_TRUE(hall::testing::hasCloseAll());
}

}  // namespace
