#include "battle/skill_effects.h"

#include <gtest/gtest.h>

#include <set>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::customJiang;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using game_config::BS;
using game_config::BT;
using game_config::MT;
using game_config::StarValue;

namespace {

const StarValue kNoValue;

// Two armies of singletons (no two neighbours share a kind) but one group of three at the
// player's cells (1,1)..(1,3); generals in the player's slots 1 and 2 and the computer's 1.
struct Effects {
  BattleField f;
  std::shared_ptr<CJiang> user, mate, foe;
  std::shared_ptr<CBing> hidden = std::make_shared<CBing>();

  Effects() {
    auto mine = gridDraws({"1112121", "3434343", "1212121", "3434343"});
    auto theirs = gridDraws({"1212121", "3434343", "1212121", "3434343"});
    theirs.insert(theirs.end(), mine.begin(), mine.end());
    f.scriptRules(theirs, 7);
    auto me = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
    me->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))},
                                       {2, jiangCard(jiangLeading(BT.BuBing))}};
    auto npc = roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi});
    npc->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing))}};
    f.makeArmies(me, npc);
    user = (*f.me->jiangs)[1];
    mate = (*f.me->jiangs)[2];
    foe = (*f.npc->jiangs)[1];
    hidden->cdAttack = 10;
    hidden->rdLife = 200;
  }

  skill_app::AppPtr build(std::string_view code, const StarValue& x, const StarValue& y,
                          skill_app::BingList targets = {}, bool withH = true) {
    auto cls = std::make_shared<skill_app::CSkillClass>();
    cls->myJiang = user;
    if (withH) cls->jBing = hidden;
    const auto* builder = skill_engine::builders().find(std::string(code));
    EXPECT_TRUE(builder && *builder) << code;
    if (builder && *builder) (*builder)(*user, *cls, x, y);
    auto app = std::make_shared<skill_app::CSkillApp>(cls);
    app->destBings = std::move(targets);
    return app;
  }
  // Runs an action slot and the clock; gives how often its latch was counted.
  int runAction(const skill_app::AppPtr& app,
                std::function<void(skill_app::CSkillApp&, const skill_app::BombPtr&)>
                    skill_app::Handlers::*slot) {
    auto latch = CBomb::newInstance();
    latch->setBoomCount(1000);
    (app->cls->handlers.*slot)(*app, latch);
    f.run(8);
    return latch->currentBoomCount();
  }
};

std::string filled(const skill_app::Handlers& h) {
  std::string out;
  for (const auto& [name, key] : game_config::MB) {
    if (h.has(key)) out += (out.empty() ? "" : " ") + std::string(name);
  }
  return out;
}

// Rows of one kind each on both sides; the player's slot-1 general, an archer leader whose
// skill `code` (values x, y, lasting `rounds`) reaches the second row from the front of its
// own army (`self`) or of the enemy's, costing 1 point and never cooling.
std::shared_ptr<CJiang> rowSkillUser(BattleField& f, std::string_view code, bool self, StarValue x,
                                     StarValue y, int rounds) {
  auto draws = gridDraws({"1111111", "2222222", "3333333", "4444444"});
  auto both = draws;
  both.insert(both.end(), draws.begin(), draws.end());
  f.scriptRules(both, 5);
  auto card = customJiang(BT.GongBing, [&](game_config::JiangRow& row) {
    row.oSkillType = std::string(code);
    row.oScopeType = game_config::MS.ROW_Specific;
    row.bIs2Self = self;
    row.sSAbbr = "jn_huo";
    row.sJBS = "";
  });
  card->rdLastRound = rounds;
  card->rdScopeArg1 = 2;
  card->rdSkillArg1 = x;
  card->rdSkillArg2 = y;
  card->rdLifeConsume = 1;
  card->rdColdRound = 0;
  auto mine = roster({1, 2, 3, 4});
  mine->jiangs = army_data::JiangSlots{{1, card}};
  f.makeArmies(mine, roster({1, 2, 3, 4}));
  return (*f.me->jiangs)[1];
}

}  // namespace

TEST(SkillEffects, EveryCodeFillsExactlyItsSlotsAndNothingWhenARequiredValueIsMissing) {
  struct Case {
    std::string_view code;
    std::string slots;         // with X 2 and Y 50
    std::string slotsWithout;  // with X absent
  } cases[] = {
      {MT.SLifeFilterDRL, "LifeFilter", ""},
      {MT.SLifeFilterFIX, "LifeFilter", ""},
      {MT.SAttackFilterDRA, "AttackFilter", ""},
      {MT.SAttackFilterFIX, "AttackFilter", ""},
      {MT.SDefenseFilterDRD, "DefenseFilter", ""},
      {MT.SDefenseFilterFIX, "DefenseFilter", ""},
      {MT.SDefenseFilterDRA, "DefenseFilter", ""},
      {MT.SLockAttack, "IsCannotMove", "IsCannotMove"},
      {MT.SLockFocus, "IsLoseFocus", "IsLoseFocus"},
      {MT.STransBingAttackSRA, "AttackFilter DoAction UndoAction", ""},
      {MT.SEnlargeFocusSround, "AttackFilter FocusFilter", "AttackFilter"},
      {MT.SEnlargeFocusBackN, "AttackFilter FocusFilter", "AttackFilter"},
      {MT.SEnlargeFocusLRN, "AttackFilter FocusFilter", "AttackFilter"},
      {MT.SStrikeBackSRA, "IsStrikeBack SBAttackFilter", "IsStrikeBack SBAttackFilter"},
      {MT.SFFMinLifeInColSRA, "AttackFilter FocusFilter", "FocusFilter"},
      {MT.SFFMinLifeInAllSRA, "AttackFilter FocusFilter", "FocusFilter"},
      {MT.SAttack2InjuredRestore, "DoWhenAttack", "DoWhenAttack"},
      {MT.SAD2MaxCountGroup, "InjureSpread", "InjureSpread"},
      {MT.SAvoidAttack, "IsAvoidAttack", "IsAvoidAttack"},
      {MT.AClearLifeFilter, "DoAction", "DoAction"},
      {MT.AClearAttackFilter, "DoAction", "DoAction"},
      {MT.AClearDefenseFilter, "DoAction", "DoAction"},
      {MT.AClearAllFilter, "DoAction", "DoAction"},
      {MT.AGoDie, "LifeFilter", ""},
      {MT.ARunAway, "DoAction", "DoAction"},
      {MT.AChangeLifeFIX, "LifeFilter", ""},
      {MT.AChangeLifeSRA, "LifeFilter", ""},
      {MT.AChangeLifeSRL, "LifeFilter", ""},
      {MT.AInjuredRestoreDRL, "LifeFilter", ""},
      {MT.AInjuredRestoreSRA, "LifeFilter", ""},
      {MT.ADelayCLCrossSRA, "UndoAction", ""},
      {MT.ADelayRunAway, "UndoAction", ""},
      {MT.ADelayCrossRunAway, "UndoAction", ""},
      {MT.ADelayCrossRestoreSRA, "UndoAction", ""},
      {MT.AChangeLifeAllFIX, "LifeFilter", ""},
      {MT.AChangeLifeAllSRA, "LifeFilter", ""},
      {MT.JLockMagic, "IsCannotMove", "IsCannotMove"},
      {MT.JChangeColdRoundFIX, "DoEachAction", ""},
      {MT.JChangeLifeFIX, "DoEachAction", ""},
      {MT.JStealLife2MinLifeFIX, "DoEachAction", ""},
      {MT.JChangeLifeAndCDFIX, "DoEachAction", "DoEachAction"},
      {MT.SChangeAttackSRA_AAttack, "AttackFilter DoAction", "DoAction"},
      {MT.AMoveFront_SDefenseFilterSRA, "DefenseFilter DoAction", "DoAction"},
      {MT.AMoveBack_SAttackFilterSRA, "AttackFilter DoAction", "DoAction"},
      {MT.AMoveFront_SAttackFilterSRA, "AttackFilter DoAction", "DoAction"},
      {MT.AMoveFront_AInjuredRestoreSRA, "DoAction LifeFilter", "DoAction"},
      {MT.AMoveBack_AInjuredRestoreSRA, "DoAction LifeFilter", "DoAction"},
      {MT.AClearJianYiAll_AInjuredRestoreSRA, "DoAction LifeFilter", "DoAction"},
      {MT.AClearZengYiAll_AChangeLifeSRA, "DoAction LifeFilter", "DoAction"},
  };
  Effects e;
  std::set<std::string_view> seen;
  for (const auto& c : cases) {
    seen.insert(c.code);
    EXPECT_EQ(filled(e.build(c.code, 2, 50)->handlers()), c.slots) << c.code;
    EXPECT_EQ(filled(e.build(c.code, kNoValue, 50)->handlers()), c.slotsWithout) << c.code;
  }
  for (const auto& [name, code] : MT) EXPECT_TRUE(seen.count(code)) << code << " has a row";
}

TEST(SkillEffects, AnswersAndChanceFormsAtTheirBounds) {
  enum Slot { Life, Attack, Defense, SBAttack, CannotMove, LoseFocus, Avoid };
  struct Case {
    std::string_view code;
    StarValue x, y;
    Slot slot;
    std::vector<int> draws;  // scripted rules draws the question must take, all of them
    double expected;         // 1 / 0 for the yes-no slots
    double cdLife = 40;      // of the unit asked about (maximum 100, attack 30, defence 8)
    std::size_t targets = 1;
    bool withH = true;
  } cases[] = {
      {MT.SLifeFilterDRL, 0.5, kNoValue, Life, {}, 50},
      {MT.SLifeFilterDRL, 0.5, 30, Life, {30}, 50},
      {MT.SLifeFilterDRL, 0.5, 30, Life, {31}, 0},
      {MT.SLifeFilterFIX, -7, kNoValue, Life, {}, -7},
      {MT.SAttackFilterDRA, 2, kNoValue, Attack, {}, 60},
      {MT.SAttackFilterDRA, 2, 100, Attack, {100}, 60},
      {MT.SAttackFilterFIX, 5, 0, Attack, {1}, 0},  // A(0) never holds
      {MT.SDefenseFilterDRD, 0.5, kNoValue, Defense, {}, 4},
      {MT.SDefenseFilterFIX, 5, 0, Defense, {0}, 5},  // B(0) holds once in 101
      {MT.SDefenseFilterFIX, 5, 0, Defense, {1}, 0},
      {MT.SDefenseFilterDRA, 0.5, 10, Defense, {}, 15},
      {MT.STransBingAttackSRA, 7, 3, Attack, {}, 30},
      {MT.SEnlargeFocusSround, 2, 0.5, Attack, {}, 15},
      {MT.SStrikeBackSRA, 2, kNoValue, SBAttack, {}, 20},
      {MT.SStrikeBackSRA, kNoValue, kNoValue, SBAttack, {}, 0},
      {MT.SFFMinLifeInColSRA, 2, kNoValue, Attack, {100}, 20},     // A(100) still draws
      {MT.SLockAttack, kNoValue, kNoValue, CannotMove, {100}, 1},  // B(100) always
      {MT.SLockAttack, 0, kNoValue, CannotMove, {0}, 1},
      {MT.SLockAttack, 0, kNoValue, CannotMove, {1}, 0},
      {MT.SLockFocus, kNoValue, kNoValue, LoseFocus, {100}, 0},  // C(100) never certain
      {MT.SLockFocus, kNoValue, kNoValue, LoseFocus, {99}, 1},
      {MT.SAvoidAttack, kNoValue, kNoValue, Avoid, {100}, 0},
      {MT.SAvoidAttack, 50, kNoValue, Avoid, {49}, 1},
      {MT.SAvoidAttack, 50, kNoValue, Avoid, {50}, 0},
      {MT.JLockMagic, kNoValue, kNoValue, CannotMove, {100}, 1},
      {MT.AGoDie, 50, kNoValue, Life, {50}, -40},
      {MT.AGoDie, 50, kNoValue, Life, {51}, 0},
      {MT.AChangeLifeFIX, -12, kNoValue, Life, {}, -12},
      {MT.AChangeLifeSRA, 2, kNoValue, Life, {}, 20},
      {MT.AChangeLifeSRA, 2, kNoValue, Life, {}, 0, 40, 1, false},
      {MT.AChangeLifeSRL, 0.1, kNoValue, Life, {}, 20},
      {MT.AInjuredRestoreDRL, 0.5, kNoValue, Life, {}, 50, 30},
      {MT.AInjuredRestoreDRL, 0.5, kNoValue, Life, {}, 20, 80},
      {MT.AInjuredRestoreDRL, 0.5, kNoValue, Life, {}, -10, 110},
      {MT.AInjuredRestoreSRA, 3, kNoValue, Life, {}, 30},
      {MT.AInjuredRestoreSRA, 3, kNoValue, Life, {}, 0, 40, 1, false},
      {MT.AChangeLifeAllFIX, -100, kNoValue, Life, {}, -33, 40, 3},
      {MT.AChangeLifeAllFIX, -100, kNoValue, Life, {}, 0, 40, 0},
      {MT.AChangeLifeAllSRA, 1, kNoValue, Life, {}, 4, 40, 3},
      {MT.AChangeLifeAllSRA, 1, kNoValue, Life, {}, 0, 40, 3, false},
  };
  for (const auto& c : cases) {
    Effects e;
    auto unit = e.f.me->bingAt(2, 2);
    unit->cdAttack = 30;
    unit->cdDefense = 8;
    unit->rdLife = 100;
    unit->cdLife = c.cdLife;
    skill_app::BingList targets;
    for (std::size_t i = 0; i < c.targets; ++i) targets.push_back(e.f.me->bingAt(2, 1 + int(i)));
    auto app = e.build(c.code, c.x, c.y, targets, c.withH);
    e.f.moreRules(c.draws);
    const auto before = e.f.ctx->rules().drawCount();
    const auto& h = app->handlers();
    double got = 0;
    switch (c.slot) {
      case Life:
        got = h.lifeFilter(*app, *unit);
        break;
      case Attack:
        got = h.attackFilter(*app, *unit);
        break;
      case Defense:
        got = h.defenseFilter(*app, *unit);
        break;
      case SBAttack:
        got = h.sbAttackFilter(*app, *unit);
        break;
      case CannotMove:
        got = h.isCannotMove(*app, *unit);
        break;
      case LoseFocus:
        got = h.isLoseFocus(*app, *unit);
        break;
      case Avoid:
        got = h.isAvoidAttack(*app, *unit);
        break;
    }
    std::string what = std::string(c.code) + " x " + std::to_string(c.x.number()) + " life " +
                       std::to_string(c.cdLife);
    EXPECT_DOUBLE_EQ(got, c.expected) << what;
    EXPECT_EQ(e.f.ctx->rules().drawCount() - before, c.draws.size()) << what;
  }
}

TEST(SkillEffects, EveryActionSlotCountsItsLatchExactlyOnceWithOrWithoutTargets) {
  using H = skill_app::Handlers;
  struct Case {
    std::string_view code;
    StarValue x, y;
    std::function<void(skill_app::CSkillApp&, const skill_app::BombPtr&)> H::*slot;
    bool generals;  // targets generals rather than soldiers
  } cases[] = {
      {MT.STransBingAttackSRA, BT.FaShi, 1, &H::doAction, false},
      {MT.STransBingAttackSRA, BT.FaShi, 1, &H::undoAction, false},
      {MT.AClearLifeFilter, 0, kNoValue, &H::doAction, false},
      {MT.AClearAllFilter, -1, kNoValue, &H::doAction, false},
      {MT.ARunAway, 100, kNoValue, &H::doAction, false},
      {MT.ADelayCLCrossSRA, 1, -1, &H::undoAction, false},
      {MT.ADelayRunAway, 1, 100, &H::undoAction, false},
      {MT.ADelayCrossRunAway, 1, 100, &H::undoAction, false},
      {MT.ADelayCrossRestoreSRA, 1, 2, &H::undoAction, false},
      {MT.JChangeColdRoundFIX, 1, kNoValue, &H::doEachAction, true},
      {MT.JChangeLifeFIX, 2, kNoValue, &H::doEachAction, true},
      {MT.JStealLife2MinLifeFIX, 2, kNoValue, &H::doEachAction, true},
      {MT.JChangeLifeAndCDFIX, 1, 1, &H::doEachAction, true},
      {MT.SChangeAttackSRA_AAttack, 1, kNoValue, &H::doAction, false},
      {MT.AMoveFront_SDefenseFilterSRA, 1, kNoValue, &H::doAction, false},
      {MT.AMoveBack_SAttackFilterSRA, 1, kNoValue, &H::doAction, false},
  };
  for (const auto& c : cases) {
    for (bool withTargets : {false, true}) {
      Effects e;
      e.foe->cdLife = 5;
      skill_app::BingList targets;
      if (withTargets && c.generals) targets = {e.foe};
      if (withTargets && !c.generals) targets = {e.f.me->bingAt(2, 2), e.f.me->bingAt(3, 3)};
      auto app = e.build(c.code, c.x, c.y, targets);
      app->cdLast = 1;
      EXPECT_EQ(e.runAction(app, c.slot), 1)
          << c.code << (withTargets ? " with targets" : " without targets");
    }
  }
}

TEST(SkillEffects, AGroupSpreadsDamageEvenlyAndTheAttackerHealsTheInjured) {
  Effects e;
  auto carrier = e.f.me->bingAt(3, 3);
  auto spread = e.build(MT.SAD2MaxCountGroup, 1, kNoValue);
  auto s = spread->handlers().injureSpread(*spread, *carrier, 10);
  ASSERT_EQ(s.bings.size(), 3u) << "the group of three at row 1";
  EXPECT_EQ(s.bings.front(), e.f.me->bingAt(1, 1));
  EXPECT_EQ(s.amounts, (std::vector<double>{3, 3, 3}));

  auto a = e.f.me->bingAt(1, 5), b = e.f.me->bingAt(4, 4);
  a->cdLife = a->rdLife - 40;
  b->cdLife = b->rdLife - 5;
  carrier->cdAttack = 31;
  auto heal = e.build(MT.SAttack2InjuredRestore, kNoValue, kNoValue);
  heal->handlers().doWhenAttack(*heal, *carrier);
  e.f.run(2);
  EXPECT_DOUBLE_EQ(a->cdLife, a->rdLife - 40 + 15) << "floor(31 / 2) each";
  EXPECT_DOUBLE_EQ(b->cdLife, b->rdLife) << "capped at the maximum";
}

TEST(SkillEffects, FleeingWalksTheTargetsFromTheLast) {
  Effects e;
  auto first = e.f.me->bingAt(2, 2), last = e.f.me->bingAt(3, 3);
  auto app = e.build(MT.ARunAway, 50, kNoValue, {first, last});
  e.f.moreRules({0, 100});  // the last flees, the first stays
  EXPECT_EQ(e.runAction(app, &skill_app::Handlers::doAction), 1);
  EXPECT_NE(last->state, BS.Alive);
  EXPECT_EQ(first->state, BS.Alive);
}

TEST(SkillEffects, AClearingTakesOffItsOwnApplicationWhenItMatches) {
  Effects e;
  auto target = e.f.me->bingAt(2, 2);
  auto boost = battle_fixtures::testApp(
      [](skill_app::Handlers& h) { h.attackFilter = [](auto&, auto&) { return 5.0; }; },
      "ZJiaGong");
  boost->destBings = skill_app::BingList{target};
  target->attachJApp(boost);
  auto clear = e.build(MT.AClearAllFilter, 0, kNoValue, {target});
  target->attachJApp(clear);
  EXPECT_EQ(e.runAction(clear, &skill_app::Handlers::doAction), 1);
  EXPECT_FALSE(target->hasJApp(boost));
  EXPECT_FALSE(target->hasJApp(clear));
  EXPECT_TRUE(clear->removed) << "no target is left";
}

TEST(SkillEffects, AKindChangeLastsUntilTheApplicationEnds) {
  Effects e;
  auto archer = e.f.me->bingAt(1, 1), rider = e.f.me->bingAt(2, 1);
  ASSERT_EQ(archer->oType, BT.GongBing);
  ASSERT_EQ(rider->oType, BT.QiBing);
  auto app = e.build(MT.STransBingAttackSRA, BT.FaShi, 1, {archer, rider});
  e.runAction(app, &skill_app::Handlers::doAction);
  EXPECT_EQ(archer->oType, BT.FaShi);
  EXPECT_EQ(rider->oType, BT.FaShi);
  EXPECT_EQ(rider->oAttackType, game_config::getBAttackTypeByBID(BT.FaShi));
  e.runAction(app, &skill_app::Handlers::undoAction);
  EXPECT_EQ(archer->oType, BT.GongBing);
  EXPECT_EQ(rider->oType, BT.QiBing);
}

TEST(SkillEffects, StolenPointsFlyToTheWeakestFellowGeneralAndCountOnArrival) {
  Effects e;
  e.foe->cdLife = 2;
  e.user->cdLife = 0;
  e.mate->cdLife = 1;
  auto app = e.build(MT.JStealLife2MinLifeFIX, 3, kNoValue, {e.foe});
  auto latch = CBomb::newInstance();
  bool fired = false;
  latch->setBigBang([&] { fired = true; });
  latch->setBoomCount(1);
  app->handlers().doEachAction(*app, latch);
  EXPECT_DOUBLE_EQ(e.foe->cdLife, 0) << "2 of the 3 asked for";
  EXPECT_DOUBLE_EQ(e.mate->cdLife, 1) << "nothing counts before it arrives";
  EXPECT_FALSE(fired);
  e.f.run(3);
  EXPECT_TRUE(fired);
  EXPECT_DOUBLE_EQ(e.mate->cdLife, 3);
  EXPECT_DOUBLE_EQ(e.user->cdLife, 0) << "the user is never the receiver";
}

TEST(SkillEffects, ADelayedEffectFiresOnlyWhenItsRoundCountIsAMultiple) {
  for (int rounds : {4, 3}) {
    BattleField f;
    auto j = rowSkillUser(f, MT.ADelayRunAway, true, 2, 100, rounds);
    j->makeReady();
    j->onUsing(CBomb::newInstance());
    f.run(10);
    auto fled = [&] {
      int n = 0;
      for (int c = 1; c <= 7; ++c) n += f.me->bingAt(2, c)->state != BS.Alive;
      return n;
    };
    for (int r = 1; r <= rounds; ++r) {
      EXPECT_EQ(fled(), 0) << rounds << " rounds: nothing before the end";
      j->onRoundStart(CBomb::newInstance());
      f.run(5);
    }
    EXPECT_EQ(fled(), rounds % 2 == 0 ? 7 : 0) << "lasting " << rounds;
  }
}

// A combined effect runs its parts in the order of its name within one application: the
// clearing of "5_3_2" takes the boost off before the life change meets the target's defence.
TEST(SkillEffects, ACombinedEffectClearsBeforeItsLifeChangeInTheSameUse) {
  BattleField f;
  auto j = rowSkillUser(f, MT.AClearZengYiAll_AChangeLifeSRA, false, -1, kNoValue, 1);
  // The second row from the enemy's front: its grid row 3.
  auto shielded = f.npc->bingAt(3, 1), plain = f.npc->bingAt(3, 2);
  auto shield = battle_fixtures::testApp(
      [](skill_app::Handlers& h) { h.defenseFilter = [](auto&, auto&) { return 1e6; }; },
      "ZFangYu");
  shield->destBings = skill_app::BingList{shielded};
  shielded->attachJApp(shield);
  const double shieldedBefore = shielded->cdLife, plainBefore = plain->cdLife;

  j->makeReady();
  j->onUsing(CBomb::newInstance());
  f.run(10);
  EXPECT_FALSE(shielded->hasJApp(shield)) << "the boost was cleared";
  const double plainLoss = plainBefore - plain->cdLife;
  ASSERT_GT(plainLoss, 0) << "the life change reached the row";
  EXPECT_DOUBLE_EQ(shieldedBefore - shielded->cdLife, plainLoss)
      << "the cleared defence no longer counts";
}
