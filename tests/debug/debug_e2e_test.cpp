// The console end to end: a development build's link to the scripted debug server on
// loopback, driving a seeded battle on the battle controller.

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "battle/controller.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "debug/debug_client.h"
#include "debug/debug_interface.h"
#include "debug_fixture.h"

namespace {

using debug_fixture::DebugBattle;
using debug_fixture::DebugPeer;
using debug_fixture::Json;
using debug_fixture::snapshotNow;

// Both grids of a snapshot as they travel.
Json grids(const Json& snapshot) {
  Json s = common_tools::JSON.decode(common_tools::JSON.encode(snapshot));
  return {s["myInfo"]["bingsInfo"], s["npcInfo"]["bingsInfo"]};
}

}  // namespace

TEST(DebugConsoleEndToEnd, RecordsTurnsPutsAStateBackAndStartsAGroupAttackByTouch) {
  debug_interface::testing::reset();
  DebugPeer peer;
  peer.config = {{"ShowCommunication", false}, {"server", "local"}};
  peer.connect();
  EXPECT_EQ(debug_client::configuration(), peer.config);

  {
    DebugBattle b;
    ASSERT_TRUE(b.init());
    Json reply = peer.call("record", Json("onState"));
    ASSERT_EQ(reply, (Json{{"cid", peer.lastCid}, {"isOK", true}}));
    b.start(1);
    ASSERT_TRUE(b.runToUserTurns(2));
    test_support::pollFor(std::chrono::milliseconds(30));
    auto states = peer.callsOf("onState");
    ASSERT_EQ(states.size(), 3u) << "one at once and one at each of the player's turns";
    const Json recorded = states[1]["params"];
    EXPECT_TRUE(recorded["_gIsMyTurn"].is_boolean());

    // The battle goes on, then the first turn's state comes back.
    ASSERT_TRUE(b.runToUserTurns(3));
    ASSERT_NE(grids(snapshotNow()), grids(recorded));
    EXPECT_EQ(peer.call("gotoRecordState", recorded)["isOK"], true);
    EXPECT_EQ(grids(snapshotNow()), grids(recorded));
    EXPECT_EQ(b.my()->cdMorale, recorded["myInfo"]["cdMorale"]);
    EXPECT_EQ(peer.call("endrec")["isOK"], true);
  }

  // Played by hand: a touch on the player's soldier starts its group's attack.
  DebugBattle b;
  ASSERT_TRUE(b.init());
  b.start();
  b.app.runFor(3);
  auto& c = battle::controller();
  ASSERT_EQ(c._state, controller::_State.MyThinking);
  auto s = b.my()->bingAt(4, 3);
  ASSERT_TRUE(s);
  const double x = s->getPositionX(), y = s->getPositionY();
  for (const char* phase : {"began", "moved", "ended"}) {
    EXPECT_EQ(
        peer.call("simulateTouch", Json{phase, {x, y + (phase[0] == 'b' ? 0 : 2), 1}})["isOK"],
        true)
        << phase;
  }
  b.app.runFor(0.3);
  EXPECT_EQ(c._state, controller::_State.MyFighting);
  EXPECT_EQ(s->state, game_config::BS.Attacking);
}

// An exception inside a function is answered as a failure and changes nothing; the link and
// the battle go on.
TEST(DebugConsoleEndToEnd, AFunctionThatThrowsIsAnsweredAndTheGameGoesOn) {
  DebugPeer peer;
  peer.connect();
  DebugBattle b;
  ASSERT_TRUE(b.init());
  auto j = (*b.my()->jiangs)[1];
  j->jdata->userData->erase("jtype");  // a record no card can be made from
  const auto before = j->jdata->userData->toJson();
  debug_fixture::Printed printed;
  Json reply = peer.call("setJiang", Json{{{"star", 3}}, 1, false});
  EXPECT_EQ(reply["isOK"], false);
  ASSERT_TRUE(reply["result"].is_string());
  EXPECT_EQ(reply["result"].get<std::string>().rfind("ERROR: setJiang failed: ", 0), 0u);
  EXPECT_TRUE(printed.has(reply["result"].get<std::string>()));
  EXPECT_EQ(j->jdata->userData->toJson(), before);
  EXPECT_TRUE(debug_client::isConnected());
  EXPECT_EQ(peer.call("showJiang")["isOK"], true);
}
