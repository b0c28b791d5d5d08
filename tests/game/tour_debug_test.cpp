// The tour's debug segment (the development build only, where the console is): a development
// battle opened from the home screen, the console connected to a debug server on loopback,
// which makes both armies' morale endless and sets two soldiers' life; the changed battle is
// looked at, the link closed and the hall shown again on the home screen.

#ifdef SANGUO_DEV

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "battle/dev_entries.h"
#include "common/event.h"
#include "common/global.h"
#include "data/data_manager_login.h"
#include "debug/debug_client.h"
#include "debug/debug_fixture.h"
#include "engine/director.h"
#include "tour.h"

namespace tour {

void Tour::debugSegment() {
  // The development battle fights a made-up player against its mirror: the account's player
  // and opponent stand aside meanwhile.
  auto player = data_manager::gCurrentUser;
  auto opponent = data_manager::gPvpUser;
  dev_entries::_DBattle(false, false);
  ASSERT_TRUE(runUntil([] {
    auto my = battle::getMyArmy();
    return my &&
           engine::Director::instance().getRunningScenePtr() == battle::controller()._rootCont;
  }));
  app.runFor(1);

  debug_fixture::DebugPeer peer;
  peer.connect();
  EXPECT_EQ(peer.call("foreverYoung")["isOK"], true);
  EXPECT_EQ(peer.call("setBingLife", Json{4, 3, 1, false})["isOK"], true);
  EXPECT_EQ(peer.call("setBingLife", Json{1, 5, 30, true})["isOK"], true);
  EXPECT_EQ(battle::getMyArmy()->cdMorale, debug_interface::kForever);
  EXPECT_EQ(battle::getMyArmy()->bingAt(4, 3)->cdLife, 1);
  app.runFor(0.3);
  look("battle-debug-console");

  peer.server.latest().close();
  ASSERT_TRUE(test_support::pollUntil([] { return !debug_client::isConnected(); }));
  battle::controller().abandon();
  battle::turnOffTBMode();
  data_manager::gCurrentUser = player;
  data_manager::setPvpUser(opponent);
  gUIEventMgr().dispatchEvent(event::MessageType::BATTLE_RETURN);
  ASSERT_TRUE(runUntil([] {
    return engine::Director::instance().getRunningScenePtr() == hall::gameScene() &&
           uHome::testing::root();
  }));
  app.runFor(0.5);
  look("home-after-debug-battle");
}

}  // namespace tour

#endif
