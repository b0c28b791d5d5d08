#include "debug/debug_interface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/battle.h"
#include "battle/jiang.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "data/data_manager_login.h"
#include "data/local_data.h"
#include "debug_fixture.h"

namespace {

using debug_fixture::DebugBattle;
using debug_fixture::DebugPeer;
using debug_fixture::expectGolden;
using debug_fixture::Json;
using debug_fixture::Printed;
using debug_fixture::run;
using debug_fixture::snapshotNow;
using game_config::BT;

std::shared_ptr<CJiang> slot(const ArmyPtr& army, int i) {
  return (*army->jiangs)[static_cast<std::size_t>(i)];
}

// A battle played by both sides up to the player's ninth turn, when the player's generals of
// slots 1 and 4 have live applications, three of them on one soldier.
struct Played {
  DebugBattle b;
  Played() {
    EXPECT_TRUE(b.init());
    b.start(1);
    EXPECT_TRUE(b.runToUserTurns(9));
  }
};

}  // namespace

// Every printed layout, of a seeded battle played nine turns, against its golden text.
TEST(DebugInterface, PrintedLayoutsOfASeededBattleKeepToTheirGoldenText) {
  Played p;
  struct Case {
    const char* golden;
    const char* func;
    std::optional<Json> params;
  };
  const Case cases[] = {
      {"show_jiang", "showJiang", std::nullopt},
      {"show_bing_kinds", "showBing", std::nullopt},
      {"show_bing_my_1_7", "showBing", Json{1, 7, false}},
      {"show_bing_npc_1_5", "showBing", Json{1, 5, true}},
      {"show_bing_life", "showBingLife", std::nullopt},
      {"show_bing_attack", "showBingAttack", std::nullopt},
      {"show_bing_defense", "showBingDefense", std::nullopt},
      {"show_jiang_app_my_1", "showJiangApp", Json{1, false}},
      {"show_jiang_app_my_4", "showJiangApp", Json{4}},
      {"show_bing_jiang", "showBingJiang", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    Printed printed;
    EXPECT_TRUE(run(c.func, c.params).ok);
    expectGolden(c.golden, printed.text());
  }
}

// A wrong index prints its line, changes nothing and answers isOK false with the line.
TEST(DebugInterface, WrongIndexesPrintTheirErrorAndChangeNothing) {
  DebugBattle b;
  ASSERT_TRUE(b.init());
  struct Case {
    const char* func;
    Json params;
    const char* line;
  };
  const Case cases[] = {
      {"showBing", {0, 1, false}, "ERROR: Invalid bing row index!"},
      {"showBing", {5, 1, true}, "ERROR: Invalid bing row index!"},
      {"showBing", {1, 0, false}, "ERROR: Invalid bing col index!"},
      {"showBing", {2, 8, true}, "ERROR: Invalid bing col index!"},
      {"showBing", {1.5, 1}, "ERROR: Invalid bing row index!"},
      {"setJiang", {{{"CD", 1}}, 3, false}, "ERROR: Invalid target index 3"},
      {"setJiang", {{{"CD", 1}}, 5, true}, "ERROR: Invalid target index 5"},
      {"setBing", {{{"level", 2}}, 0, false}, "ERROR: Invalid target index 0"},
      {"setBing", {{{"level", 2}}, 5, true}, "ERROR: Invalid target index 5"},
      {"showJiangApp", {0, true}, "ERROR: Invalid npc jiang index!"},
      {"showJiangApp", {2, true}, "ERROR: Invalid npc jiang index!"},
      {"showJiangApp", {5, false}, "ERROR: Invalid my jiang index!"},
      {"setBingLife", {0, 1, 10, false}, "ERROR: Invalid row index 0"},
      {"setBingLife", {1, 0, 10, true}, "ERROR: Invalid col index 0"},
      {"setBingLife", {1, 8, 10}, "ERROR: Invalid col index 8"},
      {"addJiangLife", {5, 3, false}, "ERROR: Invalid jiang index 5"},
      {"addJiangLife", {3, 3}, "ERROR: Invalid jiang index 3"},
      {"subJiangCD", {0, 1, true}, "ERROR: Invalid jiang index 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.func) + " " + c.params.dump());
    const Json before = snapshotNow();
    const auto card = *slot(b.my(), 1)->jdata;
    Printed printed;
    auto answer = run(c.func, c.params);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.line);
    EXPECT_EQ(printed.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(snapshotNow(), before);
    EXPECT_EQ(slot(b.my(), 1)->jdata->rdColdRound, card.rdColdRound);
  }
}

// Malformed params are refused before anything is looked at.
TEST(DebugInterface, MalformedParamsAreRefused) {
  debug_interface::testing::reset();
  DebugBattle b;
  ASSERT_TRUE(b.init());
  struct Case {
    const char* func;
    std::optional<Json> params;
  };
  const Case cases[] = {
      {"showBing", Json{"1", 1, false}},
      {"showBing", Json{1, 2, 3, 4}},
      {"showBing", Json{1, 2, "yes"}},
      {"showBing", Json{{"row", 1}}},
      {"setJiang", Json{5, 1, false}},
      {"setJiang", std::nullopt},
      {"setBingLife", Json{1, 1, "a", false}},
      {"setBingLife", Json{1, 1, 1e300}},
      {"addJiangLife", Json{1, true}},
      {"showJiangApp", Json(1)},
      {"simulateTouch", Json{"began", {1, 2}}},
      {"simulateTouch", Json{"began", Json::array()}},
      {"simulateTouch", Json{1, {1, 2, 3}}},
      {"simulateTouch", Json{"began", {1e9, 2, 3}}},
      {"simulateTouch", Json{"began", {1, 2, 0.5}}},
      {"record", Json(1)},
      {"record", Json("")},
      {"gotoRecordState", Json{1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.func) + " " + (c.params ? c.params->dump() : "none"));
    const Json before = snapshotNow();
    Printed printed;
    auto answer = run(c.func, c.params);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error.rfind("ERROR: Invalid params! ", 0), 0u) << answer.error;
    EXPECT_EQ(printed.lines, std::vector<std::string>{answer.error});
    EXPECT_EQ(snapshotNow(), before);
  }
  EXPECT_EQ(debug_interface::recordingTo(), "");
}

// Without a battle on screen the battle's functions refuse and change nothing; record still
// listens for the next battle.
TEST(DebugInterface, WithoutABattleOnScreenTheBattlesFunctionsRefuse) {
  debug_interface::testing::reset();
  for (const bool built : {false, true}) {
    SCOPED_TRACE(built ? "a battle whose scene is gone" : "no battle");
    DebugBattle b;
    if (built) {
      ASSERT_TRUE(b.init());
      engine::Director::instance().runWithScene(engine::Scene::create());
    }
    struct Case {
      const char* func;
      std::optional<Json> params;
    };
    const Case cases[] = {
        {"showJiang", std::nullopt},
        {"showBing", std::nullopt},
        {"showBing", Json{1, 1, false}},
        {"setJiang", Json{{{"CD", 1}}, 1, false}},
        {"foreverYoung", std::nullopt},
        {"foreverStrong", std::nullopt},
        {"setBing", Json{{{"level", 2}}, 1}},
        {"showBingLife", std::nullopt},
        {"showBingAttack", std::nullopt},
        {"showBingDefense", std::nullopt},
        {"showJiangApp", Json{1, false}},
        {"setBingLife", Json{1, 1, 5, false}},
        {"addJiangLife", Json{1, 3, false}},
        {"subJiangCD", Json{1, 1, false}},
        {"showBingJiang", std::nullopt},
        {"gotoRecordState", Json{{"myInfo", 1}}},
        {"simulateTouch", Json{"began", {100, 100, 1}}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.func);
      Printed printed;
      auto answer = run(c.func, c.params);
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.error, "ERROR: No battle on screen!");
      EXPECT_EQ(printed.lines, std::vector<std::string>{answer.error});
    }
    if (built) {
      EXPECT_EQ(b.my()->cdMorale, 30);
      EXPECT_EQ(slot(b.my(), 1)->cdLife, 0);
    }
    Printed printed;
    auto answer = run("record", Json("onState"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(printed.lines, (std::vector<std::string>{"DEBUG: start recording...", answer.error}));
    EXPECT_EQ(debug_interface::recordingTo(), "onState");
    debug_interface::testing::reset();
  }
}

// setJiang: each change lands where it belongs (the record and a new card, the catalogue
// row, the card) and nothing else moves; a name the enum lacks refuses the whole.
TEST(DebugInterface, SetJiangChangesRecordRowAndCard) {
  DebugBattle b;
  // The enemy fields a general of the type of the player's slot 1, and a later battle too.
  b.theirs->jiangs->emplace(2,
                            battle_fixtures::jiangCard(battle_fixtures::jiangLeading(BT.GongBing)));
  ASSERT_TRUE(b.init());
  auto j = slot(b.my(), 1);
  const auto before = *j->jdata;
  const auto row = *j->config;
  auto values = [](const game_config::CJiangData& c) {
    return std::vector<game_config::StarValue>{c.rdLastRound, c.rdColdRound, c.rdLifeConsume,
                                               c.rdScopeArg1, c.rdScopeArg2, c.rdSkillArg1,
                                               c.rdSkillArg2};
  };

  {
    SCOPED_TRACE("only CD");
    Printed printed;
    ASSERT_TRUE(run("setJiang", Json{{{"CD", 4}}, 1, false}).ok);
    EXPECT_EQ(printed.lines, std::vector<std::string>{"INFO: Successfully loaded to my 1 jiang!"});
    auto expected = values(before);
    expected[1] = 4;
    EXPECT_EQ(values(*j->jdata), expected);
    EXPECT_EQ(j->jdata->userData->toJson(), before.userData->toJson());
    EXPECT_EQ(j->jdata->config->oScopeType, row.oScopeType);
  }
  {
    SCOPED_TRACE("a grade by name, and a star");
    ASSERT_TRUE(run("setJiang", Json{{{"color", "Orange"}, {"star", 4}}, 1, false}).ok);
    EXPECT_EQ(j->jdata->getColor(), game_config::CLR.Orange);
    EXPECT_EQ((*j->jdata->userData)["star"], 4);
    const int place = game_config::starIndex(j->jdata->oType, 4);
    EXPECT_EQ(j->jdata->rdColdRound, game_config::starAt(game_config::JColdRound(), place))
        << "a new card from the record: the star's values";
  }
  {
    SCOPED_TRACE("MS and MT by name");
    Printed printed;
    ASSERT_TRUE(run("setJiang", Json{{{"MS", "ROW_Random"},
                                      {"MS_Arg1", 2},
                                      {"MS_Arg2", "NULL"},
                                      {"MT", "SLockAttack"},
                                      {"MT_Arg1", Json{30, 40}},
                                      {"LC", 1},
                                      {"toSelf", false}},
                                     1,
                                     false})
                    .ok);
    EXPECT_EQ(j->config->oScopeType, game_config::MS.ROW_Random);
    EXPECT_EQ(j->config->oSkillType, game_config::MT.SLockAttack);
    EXPECT_EQ(j->jdata->rdScopeArg1, 2);
    EXPECT_TRUE(j->jdata->rdScopeArg2.isNull());
    EXPECT_EQ(j->jdata->rdSkillArg1, game_config::StarValue(std::vector<double>{30, 40}));
    EXPECT_EQ(j->jdata->rdLifeConsume, 1);
    // The row is the type's: the enemy's general of that type has it, and so will a later
    // battle's.
    EXPECT_EQ(slot(b.npc(), 2)->config->oSkillType, game_config::MT.SLockAttack);
    EXPECT_EQ(game_config::getJiangConfigByType(j->jdata->oType)->oScopeType,
              game_config::MS.ROW_Random);
    ASSERT_TRUE(b.init());
    EXPECT_EQ(slot(b.my(), 1)->config->oSkillType, game_config::MT.SLockAttack);
    EXPECT_EQ(slot(b.npc(), 2)->config->oScopeType, game_config::MS.ROW_Random);
    j = slot(b.my(), 1);
  }
  struct Refused {
    Json changes;
    const char* line;
  };
  const Refused refused[] = {
      {{{"CD", 9}, {"MS", "NoSuchScope"}}, "ERROR: Unknown MS name: NoSuchScope"},
      {{{"CD", 9}, {"MT", "Login"}}, "ERROR: Unknown MT name: Login"},
      {{{"color", "Golden"}}, "ERROR: Unknown colour grade: Golden"},
      {{{"color", 6}}, "ERROR: Invalid colour grade 6"},
      {{{"star", 6}}, "ERROR: Invalid star 6"},
      {{{"SkillAbbr", "../x"}}, "ERROR: Invalid SkillAbbr ../x"},
      {{{"BSA", "ZNoSuch"}}, "ERROR: Unknown BSA name: ZNoSuch"},
      {{{"CD", -1}}, "ERROR: Invalid CD -1"},
      {{{"cd", 1}}, "ERROR: Unknown change: cd"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.changes.dump());
    const auto card = *j->jdata;
    const auto rowNow = *j->config;
    auto answer = run("setJiang", Json{r.changes, 1, false});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, r.line);
    EXPECT_EQ(values(*j->jdata), values(card));
    EXPECT_EQ(j->config->oScopeType, rowNow.oScopeType);
    EXPECT_EQ(j->config->sSAbbr, rowNow.sSAbbr);
  }
}

TEST(DebugInterface, SetBingRefreshesEverySoldierOfThatCard) {
  DebugBattle b;
  ASSERT_TRUE(b.init());
  auto army = b.npc();
  const auto card = army->_usingBings[1];
  for (const auto& s : army->allBings()) s->cdLife = 1;
  Printed printed;
  ASSERT_TRUE(run("setBing", Json{{{"color", "Purple"}, {"level", 7}, {"number", 3}}, 2, true}).ok);
  EXPECT_EQ(printed.lines, std::vector<std::string>{"INFO: Successfully loaded to npc 2 bing!"});
  EXPECT_EQ(card->getColor(), game_config::CLR.Purple);
  EXPECT_EQ(card->getLevel(), 7);
  EXPECT_EQ(card->getName(), game_config::getBingName(card->oType, 4, 3));
  int refreshed = 0;
  for (const auto& s : army->allBings()) {
    if (s->data == card) {
      ++refreshed;
      EXPECT_EQ(s->cdLife, card->getLife());
      EXPECT_EQ(s->rdLife, card->getLife());
      EXPECT_EQ(s->cdAttack, card->getAttack());
    } else {
      EXPECT_EQ(s->cdLife, 1) << "another card's soldier is left alone";
    }
  }
  EXPECT_GT(refreshed, 0);
}

TEST(DebugInterface, MoraleSkillPointsCooldownsAndLifeChangeAsAsked) {
  DebugBattle b;
  ASSERT_TRUE(b.init());
  Printed printed;
  ASSERT_TRUE(run("foreverYoung").ok);
  EXPECT_EQ(b.my()->cdMorale, debug_interface::kForever);
  EXPECT_EQ(b.npc()->cdMorale, debug_interface::kForever);
  EXPECT_EQ(battle::controller()._lbMyMorale->getString(), "999999999/30");

  auto cooling = slot(b.npc(), 1);
  cooling->addLife(cooling->cost());
  cooling->addCold(3);  // three more round starts to wait
  ASSERT_EQ(cooling->state, game_config::JS.Colding);
  ASSERT_TRUE(run("subJiangCD", Json{1, 2, true}).ok);
  EXPECT_EQ(cooling->shownCooldown(), 1);
  ASSERT_TRUE(run("subJiangCD", Json{1, 1, true}).ok);
  EXPECT_EQ(cooling->state, game_config::JS.Ready);
  auto waiting = slot(b.my(), 2);
  const int coldBefore = waiting->cdCold;
  ASSERT_TRUE(run("subJiangCD", Json{2, 3}).ok);
  EXPECT_EQ(waiting->cdCold, coldBefore) << "a general not cooling is not changed";

  ASSERT_TRUE(run("addJiangLife", Json{2, 2.5, false}).ok);
  EXPECT_EQ(waiting->cdLife, 2.5);
  ASSERT_TRUE(run("addJiangLife", Json{2, -10, false}).ok);
  EXPECT_EQ(waiting->cdLife, 0) << "never below 0";

  ASSERT_TRUE(run("foreverStrong").ok);
  for (const auto& j : {slot(b.my(), 1), slot(b.my(), 4), slot(b.npc(), 3), b.my()->yuanJiang}) {
    EXPECT_EQ(j->cdLife, debug_interface::kForever);
    EXPECT_EQ(j->cdCold, 0);
    EXPECT_EQ(j->jdata->rdColdRound, 0);
    EXPECT_EQ(j->jdata->rdLifeConsume, 0);
    EXPECT_EQ(j->state, game_config::JS.Ready);
  }

  printed.clear();
  ASSERT_TRUE(run("setBingLife", Json{2, 3, 7, true}).ok);
  auto s = b.npc()->bingAt(2, 3);
  EXPECT_EQ(s->cdLife, 7);
  EXPECT_TRUE(s->_isLifeShow());
  ASSERT_FALSE(printed.lines.empty());
  EXPECT_EQ(printed.lines[0], "--- NPC Bing: row 2 col 3 ----------------------------");
  EXPECT_EQ(printed.lines[1], "Current Life/Total Life: 7/" + game_config::formatNumber(s->rdLife));
  EXPECT_FALSE(run("setBingLife", Json{2, 3, 0, true}).ok) << "a soldier keeps some life";
  EXPECT_EQ(s->cdLife, 7);

  printed.clear();
  EXPECT_TRUE(run("magic", Json{1, 2}).ok);
  EXPECT_TRUE(printed.has("1=1,"));
}

TEST(DebugInterface, SlowDownTakesOnlyAFiniteScaleAboveZeroUpToTen) {
  struct Case {
    Json scale;
    bool ok;
  };
  const Case cases[] = {{0.1, true},    {10, true},   {2.5, true},
                        {0, false},     {-1, false},  {10.01, false},
                        {1e308, false}, {"2", false}, {Json::array({2}), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale.dump());
    scene_tools::setTimeScale(1);
    Printed printed;
    EXPECT_EQ(run("slowDown", c.scale).ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(scene_tools::getTimeScale(), c.scale.get<double>());
      EXPECT_EQ(printed.lines,
                std::vector<std::string>{"setTimeScale: " +
                                         game_config::formatNumber(c.scale.get<double>())});
    } else {
      EXPECT_EQ(scene_tools::getTimeScale(), 1);
    }
  }
  scene_tools::setTimeScale(1);
}

TEST(DebugInterface, SetLastUIDStoresANumberAndClearsForAnythingElse) {
  struct Case {
    std::optional<Json> id;
    std::int64_t stored;
    const char* line;
  };
  const Case cases[] = {
      {Json(0), 0, "Last uid cleared!"},
      {Json("0"), 0, "Last uid cleared!"},
      {Json("player"), 0, "Last uid cleared!"},
      {std::nullopt, 0, "Last uid cleared!"},
      {Json(12345), 12345, "Last uid set to: 12345"},
      {Json("678"), 678, "Last uid set to: 678"},
      {Json(-3), 99, "ERROR: Invalid uid -3"},
      {Json(1.5), 99, "ERROR: Invalid uid 1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id ? c.id->dump() : "none");
    local_data::setLastUID(99);
    Printed printed;
    run("setLastUID", c.id);
    EXPECT_EQ(local_data::getLastUID(), c.stored);
    EXPECT_EQ(printed.lines, std::vector<std::string>{c.line});
  }
}

TEST(DebugInterface, AutoTestRunsTheChainToItsEnd) {
  Printed printed;
  EXPECT_TRUE(run("autoTest").ok);
  EXPECT_EQ(printed.lines, (std::vector<std::string>{"【可用性测试】开始……", "【可用性测试】结束……",
                                                     "All tests finished!"}));
}

// Recording: the last name wins, one listener stands, the battle's player turns are sent
// until endrec, and later battles are recorded too.
TEST(DebugInterface, RecordTwiceSendsToTheSecondNameOnceATurn) {
  debug_interface::testing::reset();
  DebugPeer peer;
  peer.connect();
  DebugBattle b;
  ASSERT_TRUE(b.init());
  Printed printed;
  EXPECT_EQ(peer.call("record", Json("first"))["isOK"], true);
  EXPECT_EQ(peer.call("record", Json("second"))["isOK"], true);
  EXPECT_EQ(printed.count("DEBUG: start recording..."), 2u);
  ASSERT_EQ(peer.callsOf("first").size(), 1u);
  ASSERT_EQ(peer.callsOf("second").size(), 1u);
  EXPECT_EQ(peer.callsOf("second")[0]["params"], snapshotNow()) << "the snapshot as it stands";

  b.start(1);
  ASSERT_TRUE(b.runToUserTurns(2));
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_EQ(peer.callsOf("first").size(), 1u);
  EXPECT_EQ(peer.callsOf("second").size(), 3u) << "one snapshot a turn";

  // The next battle's turns go on being recorded.
  ASSERT_TRUE(b.init());
  b.toUserTurns = 0;
  b.start(1);
  ASSERT_TRUE(b.runToUserTurns(1));
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_EQ(peer.callsOf("second").size(), 4u);

  EXPECT_EQ(peer.call("endrec")["isOK"], true);
  EXPECT_TRUE(printed.has("DEBUG: end recording!"));
  ASSERT_TRUE(b.runToUserTurns(2));
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_EQ(peer.callsOf("second").size(), 4u);
  EXPECT_EQ(debug_interface::recordingTo(), "");
}

// receiveLog twice: every later log line reaches the server twice, with its secrets taken
// out; the link's own lines never travel.
TEST(DebugInterface, ReceiveLogTwiceForwardsEachLineTwiceRedacted) {
  logger::testing::clearMedia();
  data_manager::gRuntimeConfig.PFSid = "0123456789abcdef";
  DebugPeer peer;
  peer.connect();
  EXPECT_EQ(peer.call("receiveLog")["isOK"], true);
  EXPECT_EQ(peer.call("receiveLog")["isOK"], true);
  logger::info("login with 0123456789abcdef as sid=0123456789abcdef");
  ASSERT_TRUE(test_support::pollUntil([&] { return peer.callsOf("logMessage").size() >= 2; }));
  test_support::pollFor(std::chrono::milliseconds(20));
  auto lines = peer.callsOf("logMessage");
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) EXPECT_EQ(l["params"], "INFO|login with *** as sid=***");
  EXPECT_NE(lines[0]["cid"], lines[1]["cid"]);
  // The link's own prints are no log lines.
  peer.server.latest().send("not json");
  test_support::pollFor(std::chrono::milliseconds(30));
  EXPECT_EQ(peer.callsOf("logMessage").size(), 2u);
  logger::testing::clearMedia();
  data_manager::gRuntimeConfig = data_manager::RuntimeConfig{};
}

TEST(DebugInterface, RedactionTakesSecretValuesOut) {
  data_manager::gRuntimeConfig.PFSid = "SeSsIoN-42";
  struct Case {
    const char* line;
    const char* sent;
  };
  const Case cases[] = {
      {"PFLogin [78,4,\"SeSsIoN-42\",\"u1\"]", "PFLogin [78,4,\"***\",\"u1\"]"},
      {R"({"sid":"abc","uid":"7"})", R"({"sid":"***","uid":"7"})"},
      {"sid=abc&uid=7", "sid=***&uid=7"},
      {"PFSid: xyz, next", "PFSid: ***, next"},
      {R"(login {"token" : "t-1\"x", "nick":"a"})", R"(login {"token" : "***", "nick":"a"})"},
      {R"({"transID":"T100","amount":6})", R"({"transID":"***","amount":6})"},
      {"orderId=9 tradeNo=8", "orderId=*** tradeNo=***"},
      {"consider the sidebar: sid is a word here", "consider the sidebar: sid is a word here"},
      {"nothing secret", "nothing secret"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_interface::redact(c.line), c.sent) << c.line;
  data_manager::gRuntimeConfig = data_manager::RuntimeConfig{};
}

// A snapshot comes back only when it fits the battle on screen, whole.
TEST(DebugInterface, ASnapshotThatDoesNotFitTheBattleIsRefusedWhole) {
  DebugBattle b;
  ASSERT_TRUE(b.init());
  const Json good = common_tools::JSON.decode(common_tools::JSON.encode(snapshotNow()));
  struct Case {
    const char* name;
    std::function<void(Json&)> spoil;
    const char* error;
  };
  const Case cases[] = {
      {"a row short", [](Json& s) { s["myInfo"]["bingsInfo"].erase(3); },
       "ERROR: Snapshot refused: myInfo.bingsInfo: not a list of 4 rows"},
      {"a kind the army does not field",
       [](Json& s) { s["npcInfo"]["bingsInfo"][0][0]["oType"] = BT.GongBing; },
       "ERROR: Snapshot refused: npcInfo.bingsInfo[0][0].oType: a kind the army does not field"},
      {"a slot without a general",
       [](Json& s) { s["npcInfo"]["jiangsInfo"]["2"] = s["npcInfo"]["jiangsInfo"]["1"]; },
       "ERROR: Snapshot refused: npcInfo.jiangsInfo.2: no general in that slot"},
      {"no turn flag", [](Json& s) { s.erase("_gIsMyTurn"); },
       "ERROR: Snapshot refused: _gIsMyTurn: not a truth value"},
      {"no enemy", [](Json& s) { s.erase("npcInfo"); },
       "ERROR: Snapshot refused: npcInfo: missing"},
  };
  const Json before = snapshotNow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json s = good;
    s["myInfo"]["cdMorale"] = 3;
    c.spoil(s);
    auto answer = run("gotoRecordState", s);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.error);
    EXPECT_EQ(snapshotNow(), before) << "nothing restored";
  }
  // An empty cell travels as [] like every empty record, and no battle's grid of this kind
  // has one: refused as such, after the trip through JSON text.
  Json withHole = snapshotNow();
  withHole["myInfo"]["bingsInfo"][3][6] = Json::object();
  auto answer =
      run("gotoRecordState", common_tools::JSON.decode(common_tools::JSON.encode(withHole)));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error,
            "ERROR: Snapshot refused: myInfo.bingsInfo[3][6]: an empty cell, which this army's "
            "grid never has");
  EXPECT_EQ(snapshotNow(), before);
}
