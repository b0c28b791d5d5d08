// The push router: what each data event becomes where the player is, the waiting list
// and its delivery (newest first, judged when reached), the sweep gate, the chat screen,
// the ReLogin notice, and its reset at LOGOUT.

#include "shell/msgTS.h"

#include <gtest/gtest.h>

#include "shell/hall_fixture.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using data_manager::DE;
using res_config::UIID;

class Router : public HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    msgTS::load();
  }
  // The player is on screen `uid` of scene `scene`, as the hall would announce it.
  void at(int uid, const char* scene = "hall") {
    send(MT::SCENE_CHANGE, std::string(scene));
    send(MT::UI_CHANGE_OVER, uid);
  }
  // What the router sent, leaving out the announcements it listens to.
  std::vector<std::string> sent() const {
    return only(
        {"SHOW_NEW", "OPEN_MODULE", "NEW_DAY", "SERVERBROADCAST", "ANNOUNCEMENT", "CHATMESSAGE"});
  }
};

// Each data event where it may be shown at once, and where it must wait.
TEST_F(Router, EachDataEventAtOnceOrQueued) {
  struct Case {
    const char* name;
    int de;
    int uid;
    const char* scene;
    std::vector<std::string> now;  // sent at once
    std::size_t queued;
  };
  const Case cases[] = {
      {"new mail at home", DE.NewMail, UIID.home, "hall", {"SHOW_NEW"}, 0},
      {"new mail in the bag", DE.NewMail, UIID.bag, "hall", {}, 1},
      {"new mail during a battle", DE.NewMail, UIID.home, "battle", {}, 1},
      {"a level on another screen", DE.UserLevelChanged, UIID.bag, "hall", {"OPEN_MODULE"}, 0},
      {"a level during a battle", DE.UserLevelChanged, UIID.home, "battle", {}, 1},
      {"a new day in the hall", DE.NewDayBegin, UIID.task, "hall", {"NEW_DAY"}, 0},
      {"a new day during a battle", DE.NewDayBegin, UIID.home, "battle", {}, 1},
      {"chat at home", DE.ChatMessage, UIID.home, "hall", {"CHATMESSAGE", "SHOW_NEW"}, 0},
      {"chat on the chat screen", DE.ChatMessage, UIID.chat, "hall", {"CHATMESSAGE"}, 0},
      {"chat in the bag", DE.ChatMessage, UIID.bag, "hall", {"CHATMESSAGE"}, 1},
      {"chat during a battle", DE.ChatMessage, UIID.home, "battle", {"CHATMESSAGE"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    msgTS::reset();
    at(c.uid, c.scene);
    events.clear();
    fire(c.de);
    EXPECT_EQ(sent(), c.now);
    EXPECT_EQ(msgTS::testing::waiting().size(), c.queued);
  }
}

TEST_F(Router, BroadcastsAndAnnouncementsPassAtOnceWithTheirRecord) {
  at(UIID.bag, "battle");
  data_manager::dispatchEvent(DE.ServerBroadcast, std::string("维护通知"));
  Json record = {{"mt", 39}, {"pt", 10}, {"at", 3}};
  data_manager::dispatchEvent(DE.Announcement, record);
  ASSERT_EQ(sent(), (std::vector<std::string>{"SERVERBROADCAST", "ANNOUNCEMENT"}));
  EXPECT_EQ(last("SERVERBROADCAST")->args.get<std::string>(0), "维护通知");
  EXPECT_EQ(last("ANNOUNCEMENT")->args.get<Json>(0), record);
  EXPECT_TRUE(msgTS::testing::waiting().empty());
}

TEST_F(Router, ARedDotWaitsForTheHomeScreenOfTheHallScene) {
  // A mail during a campaign battle: after the return without a screen id the campaign
  // screen is still current, so the dot waits for the switch home.
  at(UIID.zhengzhan);
  send(MT::SCENE_CHANGE, std::string("battle"));
  fire(DE.NewMail);
  send(MT::SCENE_CHANGE, std::string("hall"));
  EXPECT_EQ(count("SHOW_NEW"), 0u);
  send(MT::UI_CHANGE_OVER, UIID.home);
  EXPECT_EQ(ids("SHOW_NEW"), std::vector<int>{UIID.mail});
  EXPECT_TRUE(msgTS::testing::waiting().empty());
  // The login checks' requests follow the same rule.
  at(UIID.store);
  send(MT::LOGIN_CHECK_NEW, UIID.sign);
  EXPECT_EQ(ids("SHOW_NEW"), std::vector<int>{UIID.mail});
  at(UIID.home);
  EXPECT_EQ(ids("SHOW_NEW"), (std::vector<int>{UIID.mail, UIID.sign}));
}

TEST_F(Router, TheLevelUpWaitsForTheHallSceneAndTheEndOfASweep) {
  // During a battle: opens when the hall scene is back, whatever the screen.
  at(UIID.zhengzhan, "battle");
  fire(DE.UserLevelChanged);
  send(MT::UI_CHANGE_OVER, UIID.tent);
  EXPECT_EQ(count("OPEN_MODULE"), 0u);
  send(MT::SCENE_CHANGE, std::string("hall"));
  EXPECT_EQ(ids("OPEN_MODULE"), std::vector<int>{UIID.levelup});
  // During a sweep: opens when its result panel is closed.
  send(MT::SAODANG_BEGIN);
  fire(DE.UserLevelChanged);
  EXPECT_EQ(count("OPEN_MODULE"), 1u);
  EXPECT_EQ(msgTS::testing::waiting().size(), 1u);
  send(MT::SAODANG_END);
  EXPECT_EQ(count("OPEN_MODULE"), 2u);
  EXPECT_FALSE(msgTS::testing::sweeping());
  // Two level changes while away queue two entries and both go on return.
  send(MT::SCENE_CHANGE, std::string("battle"));
  fire(DE.UserLevelChanged);
  fire(DE.UserLevelChanged);
  send(MT::SCENE_CHANGE, std::string("hall"));
  EXPECT_EQ(count("OPEN_MODULE"), 4u);
}

TEST_F(Router, EntriesDeliverableTogetherGoNewestFirstAndTheOthersKeepTheirOrder) {
  at(UIID.bag, "battle");
  fire(DE.NewMail);           // waits for home
  fire(DE.UserLevelChanged);  // waits for the hall scene
  send(MT::LOGIN_CHECK_NEW, UIID.sign);
  fire(DE.NewDayBegin);  // waits for the hall scene
  ASSERT_EQ(msgTS::testing::waiting().size(), 4u);
  events.clear();
  send(MT::SCENE_CHANGE, std::string("hall"));
  // The hall scene on the bag: the two scene entries, newest first; the dots stay in order.
  EXPECT_EQ(sent(), (std::vector<std::string>{"NEW_DAY", "OPEN_MODULE"}));
  const auto& left = msgTS::testing::waiting();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(left[0].param), UIID.mail);
  EXPECT_EQ(std::any_cast<int>(left[1].param), UIID.sign);
  send(MT::UI_CHANGE_OVER, UIID.home);
  EXPECT_EQ(ids("SHOW_NEW"), (std::vector<int>{UIID.sign, UIID.mail}));
}

TEST_F(Router, AnEntryQueuedDuringAWalkWaitsForTheNextDelivery) {
  // The level-up pop-up at level 5 asks for the sign-in dot while the walk that opened it
  // is under way; the player is not at home, so the dot waits behind the walk.
  gUIEventMgr().addListener(MT::OPEN_MODULE, common::ListenerId(this, "level5"),
                            [](const common::EventArgs&) {
                              gUIEventMgr().dispatchEvent(MT::LOGIN_CHECK_NEW, UIID.sign);
                            });
  at(UIID.bag, "battle");
  fire(DE.UserLevelChanged);
  send(MT::SCENE_CHANGE, std::string("hall"));
  EXPECT_EQ(count("OPEN_MODULE"), 1u);
  ASSERT_EQ(msgTS::testing::waiting().size(), 1u);
  EXPECT_EQ(count("SHOW_NEW"), 0u);
  send(MT::UI_CHANGE_OVER, UIID.home);
  EXPECT_EQ(ids("SHOW_NEW"), std::vector<int>{UIID.sign});
}

TEST_F(Router, EntriesAreNotMerged) {
  at(UIID.bag);
  fire(DE.NewMail);
  fire(DE.NewMail);
  send(MT::UI_CHANGE_OVER, UIID.home);
  EXPECT_EQ(ids("SHOW_NEW"), (std::vector<int>{UIID.mail, UIID.mail}));
}

TEST_F(Router, LogoutAndTheNextLoginStartFromNothing) {
  at(UIID.bag, "battle");
  fire(DE.NewMail);
  fire(DE.UserLevelChanged);
  send(MT::SAODANG_BEGIN);
  send(MT::LOGOUT);
  EXPECT_TRUE(msgTS::testing::waiting().empty());
  EXPECT_EQ(msgTS::testing::currentUID(), UIID.home);
  EXPECT_EQ(msgTS::testing::currentScene(), "hall");
  EXPECT_FALSE(msgTS::testing::sweeping());
  // The new login is at home of the hall scene at once: a dot shows without a switch and a
  // level-up opens without waiting for a sweep that ended with the old session.
  events.clear();
  fire(DE.NewMail);
  fire(DE.UserLevelChanged);
  EXPECT_EQ(sent(), (std::vector<std::string>{"SHOW_NEW", "OPEN_MODULE"}));
}

TEST_F(Router, TaskPushesAskTheServerAndRaiseOneDotFromTheAnswer) {
  struct Case {
    const char* name;
    int de;
    Json reply;
    std::size_t dots;
  };
  const Case cases[] = {
      {"the main-line task is finished", DE.MBarrierTaskStateChange, {{"mbt", 0}}, 1},
      {"the main-line task is not", DE.MBarrierTaskStateChange, {{"mbt", 5}}, 0},
      {"two daily tasks are finished: one dot",
       DE.DailyTaskStateChange,
       {{"dts", {0, 1}}, {"cs", {999, 999}}, {"nw", 1}},
       1},
      {"no daily task is finished",
       DE.DailyTaskStateChange,
       {{"dts", {0}}, {"cs", {0}}, {"nw", 1}},
       0},
      {"the query fails", DE.DailyTaskStateChange, {{"s", 5}, {"dts", {0}}, {"cs", {999}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replies = {{54, c.reply}};
    serve();
    player({{"b", {{"progress", 3}}}});
    events.clear();
    fire(c.de);
    ASSERT_TRUE(waitForRequests({54}));
    EXPECT_EQ(count("SHOW_NEW"), c.dots);
    if (c.dots) {
      EXPECT_EQ(last("SHOW_NEW")->args.get<int>(0), UIID.task);
    }
    server.reset();
    ws_client::testing::reset();
  }
}

TEST_F(Router, AReLoginShowsItsNoticeOverAnyScreenAndATapEndsTheGame) {
  enter();
  send(MT::UI_CHANGE, UIID.bag);
  fire(DE.ReLogin);
  ASSERT_TRUE(shows(hall::frameLayer(), msgTS::kReLoginTitle));
  EXPECT_TRUE(shows(hall::frameLayer(), msgTS::kReLoginText));
  engine::injectTap(360, 640);
  app.advance(0);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(bridge->releases.empty());  // no release of the channel SDK
}

}  // namespace
