// The hall around a login: the tutorial's build paths, the login checks and their red
// dots, the device's marks, the message boxes of the data events, the new day, the return
// from a battle, broadcasts, and what one login leaves to the next.

#include <gtest/gtest.h>

#include <set>

#include "data/local_data.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "shell/hall_fixture.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using data_manager::DE;
using res_config::UIID;

// Today began at 2015-06-22T16:00:00Z on the fixed clock (UTC+8).
using hall_fixture::kToday;
constexpr const char* kYesterday = "2015-06-22T15:00:00.000Z";

class HallLogin : public HallTest {
 protected:
  // A fake tutorial that records how it was started.
  void fakeTutorial() {
    tutorial_entry::install(
        {[this](const engine::NodePtr& parent, int step) {
           newbieSteps.push_back(step);
           newbieParent = parent;
         },
         [this](const engine::ScenePtr& scene) { jiesuoScenes.push_back(scene); },
         [this](const engine::ScenePtr& scene) { lessonScenes.push_back(scene); }});
  }
  std::set<int> dots() const {
    auto v = ids("LOGIN_CHECK_NEW");
    return std::set<int>(v.begin(), v.end());
  }
  std::size_t musicPlays() const {
    std::size_t n = 0;
    for (const auto& r : engine::Audio::instance().records())
      n += r.kind == engine::AudioRecord::Kind::PlayMusic;
    return n;
  }

  std::vector<int> newbieSteps;
  engine::NodePtr newbieParent;
  std::vector<engine::ScenePtr> jiesuoScenes, lessonScenes;
};

TEST_F(HallLogin, TheTutorialsBuildPathsByStep) {
  struct Case {
    int nb;
    bool inTutorial;
    bool running;  // the hall scene is shown at once
  };
  const Case cases[] = {
      {-1, false, true}, {0, true, false}, {1, true, true}, {11, true, true}, {12, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nb);
    fakeTutorial();
    newbieSteps.clear();
    jiesuoScenes.clear();
    events.clear();
    engine::Director::instance().reset();
    engine::Audio::instance().clearRecords();
    player({{"o", {{"nb", c.nb}}}});
    hall::initGame();
    app.advance(0);
    EXPECT_EQ(engine::Director::instance().getRunningScenePtr() == hall::gameScene(), c.running);
    EXPECT_EQ(musicPlays(), c.running ? 1u : 0u);
    EXPECT_EQ(jiesuoScenes.size(), c.running ? 1u : 0u);
    EXPECT_EQ(static_cast<bool>(hall::tutorialLayer()), c.inTutorial);
    EXPECT_EQ(hall::testing::backKeyEnabled(), !c.inTutorial);
    if (c.inTutorial) {
      EXPECT_EQ(newbieSteps, std::vector<int>{c.nb});
      EXPECT_EQ(newbieParent, hall::tutorialLayer());
      EXPECT_EQ(hall::tutorialLayer()->getParent(), hall::gameScene().get());
      // No login checks while in the tutorial (the sign-in dot would be the first).
      EXPECT_EQ(count("LOGIN_CHECK_NEW"), 0u);
      EXPECT_TRUE(scene_tools::MusicEnabled);
    } else {
      EXPECT_TRUE(newbieSteps.empty());
      EXPECT_EQ(dots(), std::set<int>{UIID.sign});  // never signed in
    }
  }
}

TEST_F(HallLogin, TheTutorialsEndRunsTheLoginChecksOnce) {
  fakeTutorial();
  player({{"o", {{"nb", 3}}}});
  hall::initGame();
  app.advance(0);
  ASSERT_TRUE(hall::tutorialLayer());
  jiesuoScenes.clear();
  send(MT::NEWBIE_OVER);
  EXPECT_FALSE(hall::tutorialLayer());
  EXPECT_TRUE(hall::testing::backKeyEnabled());
  EXPECT_EQ(jiesuoScenes.size(), 1u);
  EXPECT_EQ(dots(), std::set<int>{UIID.sign});
  send(MT::NEWBIE_OVER);
  EXPECT_EQ(count("LOGIN_CHECK_NEW"), 1u);
  EXPECT_EQ(jiesuoScenes.size(), 1u);
  // The next login of a player out of the tutorial does not listen for its end.
  player();
  hall::initGame();
  app.advance(0);
  jiesuoScenes.clear();
  send(MT::NEWBIE_OVER);
  EXPECT_TRUE(jiesuoScenes.empty());
}

TEST_F(HallLogin, WithoutATutorialTheStandInEndsItAndBringsTheHallUp) {
  player({{"o", {{"nb", 0}}}});
  hall::initGame();
  EXPECT_NE(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  app.runFor(0.1);
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_FALSE(hall::tutorialLayer());
  EXPECT_TRUE(hall::testing::backKeyEnabled());
  EXPECT_EQ(only({"BATTLE_RETURN", "SCENE_CHANGE", "NEWBIE_OVER", "LOGIN_CHECK_NEW"}),
            (std::vector<std::string>{"BATTLE_RETURN", "SCENE_CHANGE", "NEWBIE_OVER",
                                      "LOGIN_CHECK_NEW"}));
}

TEST_F(HallLogin, ALevelChangeInTheTutorialMovesItsLayerAsideUntilOk) {
  fakeTutorial();
  player({{"o", {{"nb", 5}}}});
  hall::initGame();
  app.advance(0);
  fire(DE.UserLevelChanged);
  EXPECT_EQ(hall::tutorialLayer()->getPosition(), engine::Vec2(1000, 0));
  send(MT::LEVELUP_OK_CLICK, 2);
  EXPECT_EQ(hall::tutorialLayer()->getPosition(), engine::Vec2(0, 0));
}

TEST_F(HallLogin, TheGeneralLessonTurnsTheBackKeyOffUntilItsEnd) {
  fakeTutorial();
  enter();
  send(MT::USER_LV_5);
  EXPECT_FALSE(hall::testing::backKeyEnabled());
  ASSERT_EQ(lessonScenes.size(), 1u);
  EXPECT_EQ(lessonScenes[0], hall::gameScene());
  back();
  EXPECT_FALSE(hall::testing::exitPromptShowing());
  send(MT::JIANG_TEACH_OVER);
  EXPECT_TRUE(hall::testing::backKeyEnabled());
  back();
  EXPECT_TRUE(hall::testing::exitPromptShowing());
}

// Each check of the login raises its dot from the server's answer.
TEST_F(HallLogin, EachLoginCheckRaisesItsDot) {
  const Json noTasks = Json::object();
  const Json general = user_fixtures::jiangRecord(13, 1);
  struct Case {
    const char* name;
    Json opr;                  // the operation record's extra fields
    std::map<int, Json> reps;  // answers by request type
    std::set<int> dots;
  };
  const std::vector<Case> cases = {
      {"nothing new", {{"last_sign", kToday}}, {{56, {{"ms", Json::array()}}}}, {}},
      {"not signed in today", {{"last_sign", kYesterday}}, {}, {UIID.sign}},
      {"a mail",
       {{"last_sign", kToday}},
       {{56, {{"ms", {{{"id", 1}, {"message", "m"}}}}}}},
       {UIID.mail}},
      {"a failed mail query",
       {{"last_sign", kToday}},
       {{56, {{"s", 5}, {"ms", {{{"id", 1}}}}}}},
       {}},
      {"a general hired ten times",
       {{"last_sign", kToday}},
       {{68, {{"ws", {{{"id", 13}, {"start_time", kToday}, {"hired_count", 10}}}}}}},
       {UIID.hotel}},
      {"a general hired nine times this hour",
       {{"last_sign", kToday}},
       {{68, {{"ws", {{{"id", 13}, {"start_time", kToday}, {"hired_count", 9}}}}}}},
       {}},
      {"a general at work for more than 48 hours",
       {{"last_sign", kToday}},
       {{68,
         {{"ws", {{{"id", 13}, {"start_time", "2015-06-20T17:00:00.000Z"}, {"hired_count", 0}}}}}}},
       {UIID.hotel}},
      // A general whose work start is missing or unreadable has not been away 48 hours.
      {"a general without a work start",
       {{"last_sign", kToday}},
       {{68, {{"ws", {{{"id", 13}, {"start_time", nullptr}, {"hired_count", 0}}}}}}},
       {}},
      {"a general with an unreadable work start",
       {{"last_sign", kToday}},
       {{68, {{"ws", {{{"id", 13}, {"start_time", "soon"}, {"hired_count", 0}}}}}}},
       {}},
      {"a finished daily task",
       {{"last_sign", kToday}},
       {{54, {{"dts", {0}}, {"cs", {999}}}}},
       {UIID.task}},
      {"a finished main-line task", {{"last_sign", kToday}}, {{54, {{"mbt", 0}}}}, {UIID.task}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replies = c.reps;
    if (!replies.count(54)) replies[54] = noTasks;
    serve();
    events.clear();
    Json opr = c.opr;
    opr["nb"] = -1;
    player({{"b", {{"progress", 40}}}, {"o", opr}, {"js", {general}}});
    hall::initGame();
    ASSERT_TRUE(waitForRequests({56, 68, 54}));
    EXPECT_EQ(dots(), c.dots);
    hall::testing::reset();
    server.reset();
    ws_client::testing::reset();
  }
}

TEST_F(HallLogin, TheHubsCheckAndTheMonthCardComeASecondLater) {
  int hubChecks = 0;
  screen_registry::setHubLoginCheck([&] { ++hubChecks; });
  replies[27] = {{"gifts", {{"ingot", 100}}}};
  serve();
  enter({{"o", {{"nb", -1}, {"last_sign", kToday}, {"yinhu_end", "2015-07-20T16:00:00.000Z"}}}});
  app.runFor(0.9);
  EXPECT_EQ(hubChecks, 0);
  app.runFor(0.2);
  EXPECT_EQ(hubChecks, 1);
  ASSERT_TRUE(waitForRequests({27}));
  // The month card's window shows the ingots as item 6004; closing it refreshes the frame.
  EXPECT_TRUE(shows(hall::frameLayer(), "月卡奖励"));
  EXPECT_TRUE(shows(hall::frameLayer(), "100"));
  events.clear();
  iUImgr::close();
  app.runFor(0.3);
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
}

TEST_F(HallLogin, AMonthCardReplyWithoutACountOfIngotsShowsNothing) {
  // No ingots, and a number no count of ingots can be.
  for (const Json& gifts : {Json{{"money", 100}}, Json{{"ingot", 1e30}}}) {
    SCOPED_TRACE(gifts.dump());
    replies[27] = {{"gifts", gifts}};
    serve();
    enter({{"o", {{"nb", -1}, {"last_sign", kToday}, {"yinhu_end", "2015-07-20T16:00:00.000Z"}}}});
    app.runFor(1.1);
    ASSERT_TRUE(waitForRequests({27}));
    EXPECT_FALSE(shows(hall::frameLayer(), "月卡奖励"));
    hall::testing::reset();
    server.reset();
    ws_client::testing::reset();
  }
}

TEST_F(HallLogin, TheDevicesLockAndWatchMarksAreSetAndCorruptListsReadAsNone) {
  struct Case {
    const char* name;
    std::string jiangs, bings, watched;
    bool j13, b21, p5001;
  };
  const Case cases[] = {
      {"marks as stored", "[13]", "[21]", "[5001]", true, true, true},
      {"numbers as text", "[\"13\"]", "[\"21\"]", "[\"5001\"]", true, true, true},
      {"nothing stored", "", "", "", false, false, false},
      {"not JSON", "{13", "[21", "5001]", false, false, false},
      {"JSON but no list", "{\"13\":1}", "21", "\"5001\"", false, false, false},
      {"other ids only", "[14, null]", "[22]", "[5002]", false, false, false},
      {"fractions and numbers no id can be", "[13.5, 1e30]", "[-1e300, 21.2]", "[1e19]", false,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local_data::setLockJiangs(c.jiangs);
    local_data::setLockBings(c.bings);
    local_data::setAttentionSuipian(c.watched);
    auto user = player({{"o", {{"nb", -1}}},
                        {"js", {user_fixtures::jiangRecord(13, 1)}},
                        {"bs", {user_fixtures::bingRecord(21, 1)}},
                        {"ps", {{"5001", 2}}}});
    hall::initGame();
    auto lock = [](const auto& card) {
      const auto* v = card->userData->find("lock");
      return v && *v == true;
    };
    EXPECT_EQ(lock(user->jiangs->at(13)), c.j13);
    EXPECT_EQ(lock(user->bings->at(21)), c.b21);
    EXPECT_EQ(user->props->at(5001)->att, c.p5001);
  }
}

TEST_F(HallLogin, TheDataEventsMessageBoxes) {
  enter();
  struct Case {
    int de;
    const char* title;
    const char* text;
  };
  const Case cases[] = {{DE.VIPLevelChanged, hall::kTipTitle, hall::kVipUp},
                        {DE.DepositOK, hall::kDepositOkTitle, hall::kDepositOk},
                        {DE.DepositError, hall::kDepositErrorTitle, hall::kDepositError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    events.clear();
    fire(c.de);
    EXPECT_TRUE(shows(hall::frameLayer(), c.title));
    EXPECT_TRUE(shows(hall::frameLayer(), c.text));
    EXPECT_EQ(count("LOAD_USERINFO"), 1u);
    iUImgr::closeAll();
    app.runFor(0.3);
  }
}

TEST_F(HallLogin, ADepositThatRaisesTheVipLevelShowsTheDepositBoxAboveTheVipBox) {
  enter();
  auto user = getCurrentUserData();
  // The deposit push applies its awards (raising the VIP level), then raises DepositOK.
  data_manager::onServerPush({{"mt", 39}, {"pt", 8}, {"deposit", 600}, {"ingot", 600}});
  std::vector<std::string> order;
  for (const auto& n : hall::frameLayer()->getChildren()) {
    for (const auto& t : textsUnder(n)) {
      if (t == hall::kTipTitle || t == hall::kDepositOkTitle) order.push_back(t);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{hall::kTipTitle, hall::kDepositOkTitle}));
}

TEST_F(HallLogin, TheNewDayRefreshesAndAnnouncesWhateverTheAnswers) {
  for (int status : {0, 5}) {
    SCOPED_TRACE(status);
    replies = {{76, {{"s", status}}}, {54, {{"s", status}}}};
    serve();
    enter();
    ASSERT_TRUE(waitForRequests({56, 68, 54}));  // the login checks are answered first
    events.clear();
    server->clearFrames();
    send(MT::NEW_DAY);
    ASSERT_TRUE(waitForRequests({76, 54}));
    EXPECT_EQ(requestTypes(), (std::vector<int>{76, 54}));
    EXPECT_EQ(count("DATA_REFRESH_COMPLETE"), 1u);
    hall::testing::reset();
    server.reset();
    ws_client::testing::reset();
  }
}

TEST_F(HallLogin, TheReturnFromABattleInItsOrder) {
  enter();
  send(MT::SCENE_CHANGE, std::string("battle"));
  auto battle = engine::Scene::create();
  engine::Director::instance().replaceScene(battle);
  app.advance(0);
  // The level rose and a toast and a banner show when the battle ends.
  fire(DE.UserLevelChanged);
  items::showTips("提示");
  send(MT::SERVERBROADCAST, std::string("广播"));
  ASSERT_GT(hall::tipsLayer()->getChildrenCount(), 0u);
  EXPECT_EQ(count("OPEN_MODULE"), 0u);
  events.clear();
  engine::Audio::instance().clearRecords();

  send(MT::BATTLE_RETURN, UIID.tent);
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 0u);
  EXPECT_EQ(hall::testing::currentScreen(), hall::screenFor(UIID.tent));
  EXPECT_EQ(musicPlays(), 1u);
  EXPECT_EQ(only({"UI_CHANGE_OVER", "SCENE_CHANGE", "OPEN_MODULE"}),
            (std::vector<std::string>{"UI_CHANGE_OVER", "SCENE_CHANGE", "OPEN_MODULE"}));
  EXPECT_EQ(last("UI_CHANGE_OVER")->args.get<int>(0), UIID.tent);
  EXPECT_EQ(last("SCENE_CHANGE")->args.get<std::string>(0), "hall");
  // The pop-up the router delivered stands over the new screen.
  EXPECT_TRUE(mLevelUp::testing::panel());
  EXPECT_TRUE(mLevelUp::testing::panel()->isRunning());
  // Without an id the screen stays.
  send(MT::BATTLE_RETURN);
  EXPECT_EQ(hall::testing::currentScreen(), hall::screenFor(UIID.tent));
}

TEST_F(HallLogin, ABroadcastShowsItsStripForTenSeconds) {
  enter();
  send(MT::SERVERBROADCAST, std::string("各位主公请注意"));
  send(MT::SERVERBROADCAST, std::string("第二条"));
  const auto& strips = hall::tipsLayer()->getChildren();
  ASSERT_EQ(strips.size(), 2u);
  // Not stacked: both lie at the same place.
  for (const auto& s : strips) EXPECT_EQ(s->getPosition(), engine::Vec2(360, hall::kBroadcastY));
  EXPECT_TRUE(shows(hall::tipsLayer(), "各位主公请注意"));
  app.runFor(9.9);
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 2u);
  app.runFor(0.2);
  EXPECT_EQ(hall::tipsLayer()->getChildrenCount(), 0u);
}

TEST_F(HallLogin, NothingOfOneLoginReachesTheNext) {
  enter();
  // Leave every flag away from its start: touch held off, an overlay opened, the exit
  // prompt armed, and entries waiting in the router.
  send(MT::UI_CHANGE, UIID.bag);
  fire(DE.NewMail);
  send(MT::SCENE_CHANGE, std::string("battle"));
  fire(DE.UserLevelChanged);
  send(MT::SAODANG_BEGIN);
  send(MT::UI_CHANGE, UIID.home);
  back();
  send(MT::OPEN_MODULE, UIID.pay);
  global::setTouchEnabled(false, true);
  ASSERT_FALSE(msgTS::testing::waiting().empty());
  ASSERT_EQ(iUImgr::size(), 1u);

  for (bool viaLogout : {true, false}) {
    SCOPED_TRACE(viaLogout ? "LOGOUT" : "the next initGame alone");
    if (viaLogout) {
      send(MT::LOGOUT);
      EXPECT_FALSE(hall::isInHall());
      EXPECT_FALSE(hall::gameScene());
    }
    events.clear();
    player({{"b", {{"id", 8}, {"name", "刘备"}}}, {"o", {{"nb", -1}, {"last_sign", kToday}}}});
    hall::initGame();
    app.advance(0);
    EXPECT_TRUE(msgTS::testing::waiting().empty());
    EXPECT_EQ(msgTS::testing::currentUID(), UIID.home);
    EXPECT_EQ(msgTS::testing::currentScene(), "hall");
    EXPECT_FALSE(msgTS::testing::sweeping());
    EXPECT_TRUE(hall::testing::touchEnabled());
    EXPECT_FALSE(hall::testing::touchHold());
    EXPECT_TRUE(hall::testing::hasCloseAll());
    EXPECT_FALSE(hall::testing::exitPromptShowing());
    // No closer of the old login's pop-ups is left for the new one's back key.
    if (viaLogout) {
      EXPECT_EQ(iUImgr::size(), 0u);
    }
    // Nothing queued before reaches the new player.
    EXPECT_EQ(count("SHOW_NEW"), 0u);
    EXPECT_EQ(count("OPEN_MODULE"), 0u);
    // The old scene's back key is gone with it: one press arms one prompt.
    back();
    EXPECT_TRUE(hall::testing::exitPromptShowing());
    // Leave it dirty again for the next round.
    send(MT::UI_CHANGE, UIID.bag);
    fire(DE.NewMail);
    global::setTouchEnabled(false, true);
  }
}

TEST_F(HallLogin, AfterALogoutTheBackKeyAndScreenSwitchesDoNothing) {
  enter();
  send(MT::LOGOUT);
  auto login = engine::Scene::create();
  engine::Director::instance().replaceScene(login);
  app.advance(0);
  back();
  send(MT::UI_CHANGE, UIID.bag);
  EXPECT_EQ(count("UI_CHANGE_OVER"), 0u);
  EXPECT_TRUE(bridge->releases.empty());
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), login);
}

}  // namespace

namespace {

TEST_F(HallLogin, AChannelLogoutInTheHallEndsTheGamesLoginFirst) {
  channel_login::platformLogin();
  bridge->answerLogin(1, "5d41402abc4b2a76b9719d911017c592", "u1", "刘备");
  app.runFor(0.1);
  enter();
  ASSERT_TRUE(game_tools::isTimerRunning());
  events.clear();
  bridge->logout();
  EXPECT_EQ(count("LOGOUT"), 1u);
  EXPECT_FALSE(game_tools::isTimerRunning());
  EXPECT_FALSE(hall::isInHall());
  EXPECT_NE(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  // The channel login starts again 0.1 s later, as after any channel logout.
  app.runFor(0.1);
  EXPECT_EQ(bridge->logins.size(), 2u);
  // Outside the hall a channel logout has no game login to end.
  events.clear();
  bridge->logout();
  EXPECT_EQ(count("LOGOUT"), 0u);
}

}  // namespace
