#include "battle/battle_snapshot.h"

#include <gtest/gtest.h>

#include "battle/army.h"
#include "battle/jiang.h"
#include "battle/skill_engine.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"
#include "support/seeded_battle.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using battle_snapshot::Json;
using game_config::BT;

namespace {

// Both armies with generals in slots 1 and 3 (slot 2 empty), live applications on both
// sides and a cooling general.
struct Snap {
  BattleField f;
  Snap() {
    auto rows = gridDraws({"1234123", "2341234", "3412341", "4123412"});
    auto both = rows;
    both.insert(both.end(), rows.begin(), rows.end());
    f.scriptRules(both, 9);
    auto make = [] {
      auto d = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
      d->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))},
                                        {3, jiangCard(jiangLeading(BT.QiBing))}};
      return d;
    };
    f.makeArmies(make(), make());
    for (const auto& a : {f.me, f.npc}) {
      auto j1 = (*a->jiangs)[1], j3 = (*a->jiangs)[3];
      j1->cdLife = 3;
      j3->cdLife = 1;
      j3->state = game_config::JS.Colding;
      j3->cdCold = 1;
      attach(j1, 2, 3);
      attach(j3, 1, 1);
    }
    f.me->bingAt(2, 2)->cdLife -= 7;
    f.npc->bingAt(4, 6)->cdAttack += 5;
  }
  // A live application of the general on the cell of the army its skill aims at.
  void attach(const std::shared_ptr<CJiang>& j, int row, int col) {
    auto grid = j->config->bIs2Self ? j->army() : j->army()->enemyArmy();
    auto app = skill_engine::createApplication(*j);
    app->cdLast = 2;
    auto b = grid->bingAt(row, col);
    app->destBings = skill_app::BingList{b};
    b->attachJApp(app);
  }
  Json save() {
    Json r;
    battle_snapshot::saveTo(r, *f.me, *f.npc, true, false);
    return r;
  }
};

}  // namespace

TEST(BattleSnapshot, ARoundTripThroughJsonRestoresGridPointsCooldownsAndMarks) {
  Snap s;
  const Json before = s.save();
  const Json record = common_tools::JSON.decode(common_tools::JSON.encode(before));
  EXPECT_TRUE(record["myInfo"]["jiangsInfo"].contains("3")) << "slots keep their numbers";
  EXPECT_FALSE(record["myInfo"]["jiangsInfo"].contains("2"));

  // The battle moves on, then the record comes back.
  auto oldCell = s.f.npc->bingAt(2, 3);
  s.f.me->bingAt(2, 2)->cdLife = 1;
  s.f.npc->bingAt(1, 1)->oType = BT.FaShi;
  (*s.f.me->jiangs)[3]->cdLife = 9;
  s.f.me->cdMorale = 4;
  int refreshed = 0;
  auto out = battle_snapshot::restoreFrom(record, *s.f.me, *s.f.npc,
                                          [&](const battle_snapshot::Restored&) { ++refreshed; });
  ASSERT_TRUE(out.restored) << out.error;
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(common_tools::JSON.encode(s.save()), common_tools::JSON.encode(record));
  auto j1 = (*s.f.me->jiangs)[1];
  ASSERT_EQ(j1->_myApps.size(), 1u);
  auto grid = j1->config->bIs2Self ? s.f.me : s.f.npc;
  EXPECT_TRUE(grid->bingAt(2, 3)->hasJApp(j1->_myApps[0])) << "the mark is on the new soldier";
  EXPECT_NE(s.f.npc->bingAt(2, 3), oldCell) << "the grid was rebuilt";
  EXPECT_FALSE(oldCell->hasJApp(j1->_myApps[0]));
  EXPECT_EQ(grid->bingAt(2, 3)->apps()->size(), 1u);
}

TEST(BattleSnapshot, MalformedRecordsAreRefusedWholeNamingTheField) {
  struct Case {
    std::string field;  // the error starts with it
    std::function<void(Json&)> spoil;
  } cases[] = {
      {"myInfo.bingsInfo", [](Json& r) { r["myInfo"]["bingsInfo"].erase(3); }},
      {"myInfo.bingsInfo[1]", [](Json& r) { r["myInfo"]["bingsInfo"][1].erase(0); }},
      {"npcInfo.bingsInfo[0][2].oType",
       [](Json& r) { r["npcInfo"]["bingsInfo"][0][2]["oType"] = 6; }},
      {"npcInfo.bingsInfo[0][2].oType",
       [](Json& r) { r["npcInfo"]["bingsInfo"][0][2]["oType"] = "1"; }},
      {"myInfo.bingsInfo[2][2].state",
       [](Json& r) { r["myInfo"]["bingsInfo"][2][2]["state"] = 9; }},
      {"myInfo.bingsInfo[2][2].nRow", [](Json& r) { r["myInfo"]["bingsInfo"][2][2]["nRow"] = 1; }},
      {"myInfo.bingsInfo[2][2].cdLife",
       [](Json& r) { r["myInfo"]["bingsInfo"][2][2]["cdLife"] = "a"; }},
      {"myInfo.bingsInfo[2][2].__isLifeShow",
       [](Json& r) { r["myInfo"]["bingsInfo"][2][2]["__isLifeShow"] = 1; }},
      {"myInfo.cdMorale", [](Json& r) { r["myInfo"]["cdMorale"] = 2.5; }},
      {"myInfo.isNPC", [](Json& r) { r["myInfo"]["isNPC"] = true; }},
      {"npcInfo.dir", [](Json& r) { r["npcInfo"]["dir"] = "d"; }},
      {"myInfo._currentJiangIndex", [](Json& r) { r["myInfo"]["_currentJiangIndex"] = 40; }},
      {"myInfo.jiangsInfo.2",
       [](Json& r) { r["myInfo"]["jiangsInfo"]["2"] = r["myInfo"]["jiangsInfo"]["1"]; }},
      {"myInfo.jiangsInfo", [](Json& r) { r["myInfo"]["jiangsInfo"] = Json::array({1}); }},
      // A plain army's refill always fills its grid: an empty cell is a hole no battle has.
      {"myInfo.bingsInfo[1][3]", [](Json& r) { r["myInfo"]["bingsInfo"][1][3] = Json::object(); }},
      {"npcInfo.bingsInfo[2][0]", [](Json& r) { r["npcInfo"]["bingsInfo"][2][0] = Json::array(); }},
      {"myInfo.jiangsInfo.1.state", [](Json& r) { r["myInfo"]["jiangsInfo"]["1"]["state"] = 1; }},
      {"myInfo.jiangsInfo.1._myApps[0].destBings",
       [](Json& r) {
         r["myInfo"]["jiangsInfo"]["1"]["_myApps"][0]["destBings"] = {1, 2, 3};
       }},
      {"myInfo.jiangsInfo.1._myApps[0].destBings[1]",
       [](Json& r) {
         r["myInfo"]["jiangsInfo"]["1"]["_myApps"][0]["destBings"] = {1, 8};
       }},
      {"myInfo.jiangsInfo.1._myApps[0].destJiangs[1]",
       [](Json& r) {
         r["myInfo"]["jiangsInfo"]["1"]["_myApps"][0]["destJiangs"] = {1, 0};
       }},
      {"myInfo.jiangsInfo.3._CApp_destJiangs",
       [](Json& r) { r["myInfo"]["jiangsInfo"]["3"]["_CApp_destJiangs"] = 3; }},
      {"myInfo.jiangsInfo.3._CApp_destBings[0]",
       [](Json& r) {
         r["myInfo"]["jiangsInfo"]["3"]["_CApp_destBings"] = {0, 1};
       }},
      {"myInfo.jiangsInfo.1.cdLife",
       [](Json& r) { r["myInfo"]["jiangsInfo"]["1"]["cdLife"] = Json(); }},
      {"npcInfo", [](Json& r) { r.erase("npcInfo"); }},
      {"snapshot._gIsPeaceful", [](Json& r) { r["_gIsPeaceful"] = "no"; }},
  };
  for (const auto& c : cases) {
    Snap s;
    Json record = s.save();
    c.spoil(record);
    const std::string untouched = common_tools::JSON.encode(s.save());
    int refreshed = 0;
    auto out =
        battle_snapshot::restoreFrom(record, *s.f.me, *s.f.npc, [&](const auto&) { ++refreshed; });
    EXPECT_FALSE(out.restored) << c.field;
    EXPECT_EQ(out.error.rfind(c.field + ":", 0), 0u) << out.error;
    EXPECT_EQ(common_tools::JSON.encode(s.save()), untouched) << c.field << ": nothing changed";
    EXPECT_EQ(refreshed, 0);
  }
}

TEST(BattleSnapshot, EnemyTargetsOfThePlayersGeneralsSurviveTheRestoreOfTheEnemysGrid) {
  Snap s;
  auto j = (*s.f.me->jiangs)[1];
  Json record = common_tools::JSON.decode(common_tools::JSON.encode(s.save()));
  // Whatever its direction, restore it as enemy-directed too.
  for (bool self : {true, false}) {
    auto row = std::make_shared<game_config::JiangRow>(*j->config);
    row->bIs2Self = self;
    j->config = row;
    auto& rec = record["myInfo"]["jiangsInfo"]["1"];
    rec["_myApps"] = Json::array({Json{{"destBings", {3, 4}}, {"cdLast", 1}}});
    ASSERT_TRUE(battle_snapshot::restoreFrom(record, *s.f.me, *s.f.npc).restored);
    auto target = (self ? s.f.me : s.f.npc)->bingAt(3, 4);
    ASSERT_EQ(j->_myApps.size(), 1u);
    EXPECT_TRUE(target->hasJApp(j->_myApps[0])) << (self ? "own" : "enemy") << " grid";
  }
}

TEST(BattleSnapshot, AMoraleOfZeroReachesTheEndTestOnce) {
  Snap s;
  Json record = s.save();
  record["npcInfo"]["cdMorale"] = 0;
  int calls = 0, npcMorale = -1;
  auto out = battle_snapshot::restoreFrom(record, *s.f.me, *s.f.npc, [&](const auto& r) {
    ++calls;
    npcMorale = s.f.npc->cdMorale;
    EXPECT_TRUE(r.isMyTurn);
  });
  ASSERT_TRUE(out.restored);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(npcMorale, 0) << "the end test sees the restored morale";
}

TEST(BattleSnapshot, ADisguisedSoldierComesBackFromItsKindBeforeTheDisguise) {
  Snap s;
  auto b = s.f.me->bingAt(1, 1);
  ASSERT_EQ(b->oType, BT.GongBing);
  b->disguiseTo(BT.FaShi);  // a kind the army does not field
  Json record = common_tools::JSON.decode(common_tools::JSON.encode(s.save()));
  auto out = battle_snapshot::restoreFrom(record, *s.f.me, *s.f.npc);
  ASSERT_TRUE(out.restored) << out.error;
  auto back = s.f.me->bingAt(1, 1);
  EXPECT_NE(back, b);
  EXPECT_EQ(back->oType, BT.FaShi);
  back->restoreDisguise();
  EXPECT_EQ(back->oType, BT.GongBing);
}

// Each seeded battle, at the start of its third player turn (where the debug console takes its
// snapshots), through JSON text and back into its armies: they write again the record they were
// restored from, and the battle plays on to the end it has without the round trip. The march's
// enemy block has empty cells, its player's block and the lesson's enemy (below) slots without
// generals: the writer writes both empty records as empty lists.
TEST(BattleSnapshot, EverySeededBattleSurvivesItsOwnJsonText) {
  using seeded_battle::Mode;
  for (Mode mode : {Mode::Ordinary, Mode::RoundBounded, Mode::March}) {
    SCOPED_TRACE(static_cast<int>(mode));
    seeded_battle::Options o{20260301, mode};
    const auto plain = seeded_battle::run(o);
    std::unique_ptr<seeded_battle::CSeededBattle> battle;
    int restores = 0;
    o.atPlayerTurn = [&](int n) {
      if (n != 3) return;
      auto& f = battle->field();
      Json before;
      battle_snapshot::saveTo(before, *f.me, *f.npc, true, false);
      const std::string text = common_tools::JSON.encode(before);
      auto out = battle_snapshot::restoreFrom(common_tools::JSON.decode(text), *f.me, *f.npc);
      ASSERT_TRUE(out.restored) << out.error;
      ++restores;
      Json after;
      battle_snapshot::saveTo(after, *f.me, *f.npc, true, false);
      EXPECT_EQ(common_tools::JSON.encode(after), text);
    };
    battle = std::make_unique<seeded_battle::CSeededBattle>(o);
    const auto r = battle->run();
    ASSERT_EQ(restores, 1) << "the battle reached its third player turn";
    EXPECT_EQ(r.winner, plain.winner);
    EXPECT_EQ(r.log, plain.log);
  }
}

// The soldiers a restore replaces are let go then, not kept with the army until it goes.
TEST(BattleSnapshot, ARestoreLetsTheReplacedSoldiersGo) {
  Snap s;
  s.f.run(1);
  const Json record = common_tools::JSON.decode(common_tools::JSON.encode(s.save()));
  std::vector<std::weak_ptr<CBing>> replaced;
  for (const auto& a : {s.f.me, s.f.npc})
    for (const auto& b : a->allBings()) replaced.push_back(b);
  ASSERT_TRUE(battle_snapshot::restoreFrom(record, *s.f.me, *s.f.npc).restored);
  s.f.run(1);
  std::size_t alive = 0;
  for (const auto& w : replaced) alive += !w.expired();
  EXPECT_EQ(alive, 0u);
}
