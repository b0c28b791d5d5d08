#include <gtest/gtest.h>

#include <algorithm>

#include "battle/army.h"
#include "battle/bing.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::gridDraws;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using battle_fixtures::SeenText;
using battle_fixtures::testApp;
using game_config::BS;
using game_config::BT;

namespace {

using battle_fixtures::kStripes;

// Both armies striped by card: the player's front row (4) holds its fourth card's kind, the
// computer's front row (1) its first card's. Rules draws after the grids come from a seed.
struct TwoArmies {
  BattleField f;
  ArmyPtr me, npc;
  TwoArmies(std::vector<int> myKinds, std::vector<int> npcKinds, bool myGeneral = false) {
    auto draws = gridDraws(kStripes);
    auto both = draws;
    both.insert(both.end(), draws.begin(), draws.end());
    f.scriptRules(both, 11);
    auto mine = roster(myKinds);
    if (myGeneral) mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(myKinds[3]))}};
    f.makeArmies(mine, roster(npcKinds));
    me = f.me;
    npc = f.npc;
  }
  struct Outcome {
    std::optional<double> step;
    bool finished = false;
    std::vector<SeenText> texts;
  };
  Outcome attack(const BingPtr& attacker, double seconds = 3) {
    Outcome o;
    attacker->onAttackFinish = [&o] { o.finished = true; };
    o.step = attacker->attack(npc);
    o.texts = f.runCollectingTexts(seconds);
    return o;
  }
};

std::vector<std::string> words(const std::vector<SeenText>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(t.text);
  return out;
}

skill_app::AppPtr always(
    std::function<bool(skill_app::CSkillApp&, CBing&)> skill_app::Handlers::*slot) {
  return testApp([slot](skill_app::Handlers& h) {
    h.*slot = [](skill_app::CSkillApp&, CBing&) { return true; };
  });
}

}  // namespace

TEST(BingAttack, DefenceThatStopsTheHitShowsNothingAndTheAttackerStillGivesItsPoint) {
  TwoArmies w({1, 2, 3, BT.FaShi}, {1, 2, 3, 4}, true);
  auto attacker = w.me->bingAt(4, 3);
  auto target = w.npc->bingAt(1, 3);
  attacker->cdAttack = 30;
  target->cdDefense = 30;
  double life = target->cdLife;
  auto o = w.attack(attacker, 0.2);
  EXPECT_DOUBLE_EQ(attacker->predictionFor(target.get()), 0);
  EXPECT_EQ(target->armature()->getCurrentMovementID(), "FangYu");
  o.texts = w.f.runCollectingTexts(3);
  EXPECT_TRUE(o.texts.empty());
  EXPECT_DOUBLE_EQ(target->cdLife, life);
  EXPECT_TRUE(o.finished);
  EXPECT_EQ(attacker->state, BS.Ascended);
  EXPECT_FALSE(attacker->spIcon);
  EXPECT_DOUBLE_EQ((*w.me->jiangs)[1]->cdLife, 1) << "the point has flown to the general";
  EXPECT_EQ(o.step, 0.0) << "a long attack makes no step";
}

TEST(BingAttack, WordsOfMissesDodgesAndStrikeBacksWithTheirLifeAndMorale) {
  struct Case {
    const char* what;
    bool targetDodges, attackerMisses, targetStrikesBack, extraTarget;
    std::vector<std::string> words;
    bool targetLoses, attackerLoses, attackerDies;
  } cases[] = {
      // clang-format off
      {"a dodged soldier attack shows no word",
       true, false, false, false, {}, false, false, false},
      {"a miss shows on the main and the extra target",
       false, true, false, true, {"失误", "失误"}, false, false, false},
      {"a strike back answers a hit",
       false, false, true, false, {"40", "反击", "25"}, true, true, false},
      {"a missed target still strikes back",
       false, true, true, false, {"失误", "反击", "25"}, false, true, false},
      {"a strike back may kill the attacker",
       false, false, true, false, {"40", "反击", "25"}, true, true, true},
      // clang-format on
  };
  for (const auto& c : cases) {
    TwoArmies w({1, 2, 3, BT.FaShi}, {1, 2, 3, 4}, true);
    auto attacker = w.me->bingAt(4, 3);
    auto target = w.npc->bingAt(1, 3);
    attacker->cdAttack = 50;
    attacker->cdDefense = 5;
    attacker->cdLife = c.attackerDies ? 20 : 100;
    target->cdLife = target->rdLife = 100;
    target->cdDefense = 10;
    target->cdAttack = 30;
    if (c.targetDodges) target->attachJApp(always(&skill_app::Handlers::isAvoidAttack));
    if (c.attackerMisses) attacker->attachJApp(always(&skill_app::Handlers::isLoseFocus));
    if (c.targetStrikesBack) target->attachJApp(always(&skill_app::Handlers::isStrikeBack));
    auto extra = w.npc->bingAt(2, 3);
    if (c.extraTarget) {
      attacker->attachJApp(testApp([extra](skill_app::Handlers& h) {
        h.focusFilter = [extra](skill_app::CSkillApp&, CBing&, const BingPtr& main) {
          return skill_app::Focus{main, {extra}};
        };
      }));
    }
    int myMorale = w.me->cdMorale;
    double extraLife = extra->cdLife;
    auto o = w.attack(attacker);
    EXPECT_EQ(words(o.texts), c.words) << c.what;
    EXPECT_EQ(target->cdLife < 100, c.targetLoses) << c.what;
    EXPECT_DOUBLE_EQ(extra->cdLife, extraLife) << c.what;
    EXPECT_EQ(attacker->cdLife < (c.attackerDies ? 20 : 100), c.attackerLoses) << c.what;
    EXPECT_TRUE(o.finished) << c.what;
    for (const auto& t : o.texts) {
      bool word = t.text == "失误" || t.text == "反击";
      EXPECT_EQ(t.font, res_config::FONT[word ? "XiaoGuo" : "DiaoXie"]) << c.what << " " << t.text;
    }
    if (c.attackerDies) {
      EXPECT_EQ(attacker->state, BS.Dead) << c.what;
      EXPECT_EQ(w.me->cdMorale, myMorale - 1) << c.what;
      EXPECT_DOUBLE_EQ((*w.me->jiangs)[1]->cdLife, 0) << "no point for a fallen attacker";
      EXPECT_EQ(w.f.link->count("showMeBeingAttack"), 1u);
    } else {
      EXPECT_EQ(attacker->state, BS.Ascended) << c.what;
      EXPECT_EQ(w.me->cdMorale, myMorale) << c.what;
    }
    if (c.targetDodges) {
      EXPECT_EQ(target->spIcon->getOpacity(), 255) << "faded out and back in";
    }
  }
}

TEST(BingAttack, ADodgingTargetFadesOutAndBackInOverOneSecond) {
  TwoArmies w({1, 2, 3, BT.FaShi}, {1, 2, 3, 4});
  auto attacker = w.me->bingAt(4, 2);
  auto target = w.npc->bingAt(1, 2);
  target->attachJApp(always(&skill_app::Handlers::isAvoidAttack));
  attacker->attack(w.npc);
  w.f.run(0.15 + 0.5);  // the projectile lands, then half of the fade
  EXPECT_EQ(target->spIcon->getOpacity(), 0);
  w.f.run(0.5);
  EXPECT_EQ(target->spIcon->getOpacity(), 255);
}

TEST(BingAttack, SkillDamageOnADodgingSoldierShowsTheWordAndTakesNothing) {
  TwoArmies w({1, 2, 3, 4}, {1, 2, 3, 4});
  auto b = w.npc->bingAt(2, 2);
  b->attachJApp(always(&skill_app::Handlers::isAvoidAttack));
  double life = b->cdLife;
  bool called = false;
  b->changeLife(-20, [&] { called = true; });
  auto seen = w.f.runCollectingTexts(1);
  EXPECT_EQ(words(seen), std::vector<std::string>{"闪避"});
  EXPECT_TRUE(called);
  EXPECT_DOUBLE_EQ(b->cdLife, life);
}

TEST(BingAttack, ASoldierThatCannotMoveStrikesTheAirInItsCell) {
  TwoArmies w({1, 2, 3, BT.BuBing}, {1, 2, 3, 4}, true);
  auto attacker = w.me->bingAt(4, 5);
  attacker->attachJApp(always(&skill_app::Handlers::isCannotMove));
  EXPECT_FALSE(attacker->canAttack(true));
  double x = attacker->getPositionX(), y = attacker->getPositionY();
  auto o = w.attack(attacker, 0.1);
  EXPECT_EQ(attacker->armature()->getCurrentMovementID(), "GongJi");
  o.texts = w.f.runCollectingTexts(2);
  EXPECT_TRUE(o.finished);
  EXPECT_EQ(o.step, 0.0);
  EXPECT_EQ(attacker->state, BS.Alive);
  EXPECT_DOUBLE_EQ(attacker->getPositionX(), x);
  EXPECT_DOUBLE_EQ(attacker->getPositionY(), y);
  EXPECT_DOUBLE_EQ((*w.me->jiangs)[1]->cdLife, 0);
  EXPECT_TRUE(o.texts.empty());
}

TEST(BingAttack, AnAttackerFindingAnEmptyColumnLeavesAtOnceGivesItsPointAndMakesNoStep) {
  TwoArmies w({1, 2, 3, BT.QiBing}, {1, 2, 3, 4}, true);
  for (int r = 1; r <= 4; ++r) w.npc->bingAt(r, 6)->state = BS.Dying;
  auto attacker = w.me->bingAt(4, 6);
  bool finished = false;
  attacker->onAttackFinish = [&] { finished = true; };
  auto step = attacker->attack(w.npc);
  EXPECT_TRUE(finished) << "at once";
  EXPECT_FALSE(step) << "no step, not a coordinate";
  EXPECT_EQ(attacker->state, BS.Ascended);
  w.f.run(2);
  EXPECT_DOUBLE_EQ((*w.me->jiangs)[1]->cdLife, 1);
}

TEST(BingAttack, ARushAttackerStepsOntoItsTargetsEdge) {
  TwoArmies w({1, 2, 3, BT.QiBing}, {1, 2, 3, 4});
  auto attacker = w.me->bingAt(4, 2);
  auto target = w.npc->bingAt(1, 2);
  double edge = target->getPositionY() - target->data->getDisplayHeight() / 2;
  auto o = w.attack(attacker, 0.1);
  ASSERT_TRUE(o.step);
  EXPECT_DOUBLE_EQ(*o.step, edge - 515);
  EXPECT_FLOAT_EQ(attacker->spIcon->getPositionY(), static_cast<float>(edge));
  EXPECT_EQ(attacker->armature()->getCurrentMovementID(), "GongJi");
}

TEST(BingAttack, ALaterAttackerOfTheSameColumnAimsBehindATargetPredictedToDie) {
  TwoArmies w({1, 2, BT.FaShi, BT.FaShi}, {1, 2, 3, 4});
  auto first = w.me->bingAt(4, 4), second = w.me->bingAt(3, 4);
  auto front = w.npc->bingAt(1, 4), behind = w.npc->bingAt(2, 4);
  front->cdLife = 10;
  front->cdDefense = 0;
  first->cdAttack = 50;
  w.me->_clearBingsFalseAttackCache();
  w.npc->_clearBingsFalseAttackCache();
  first->attack(w.npc);
  EXPECT_EQ(front->state, BS.Going2Die);
  EXPECT_TRUE(w.npc->getBattleFrontPosition(4).second == behind);
  second->attack(w.npc);
  EXPECT_GT(second->predictionFor(behind.get()), 0);
  EXPECT_DOUBLE_EQ(second->predictionFor(front.get()), 0);
  w.f.run(3);
  EXPECT_EQ(front->state, BS.Dead);
  EXPECT_LT(behind->cdLife, behind->rdLife);
}

TEST(BingAttack, SpreadDamageIsPredictedAfterDefenceAndDealtInFull) {
  TwoArmies w({1, 2, 3, BT.FaShi}, {1, 2, 3, 4});
  auto attacker = w.me->bingAt(4, 1);
  auto target = w.npc->bingAt(1, 1);
  auto a = w.npc->bingAt(3, 5), b = w.npc->bingAt(4, 6);
  a->cdDefense = 5;
  b->cdDefense = 0;
  double lifeA = a->cdLife, lifeB = b->cdLife, lifeT = target->cdLife;
  target->attachJApp(testApp([a, b](skill_app::Handlers& h) {
    h.injureSpread = [a, b](skill_app::CSkillApp&, CBing&, double) {
      return skill_app::Spread{{a, b}, {8, 4}};
    };
  }));
  // A second spreading effect is never asked: the first decides.
  target->attachJApp(testApp([](skill_app::Handlers& h) {
    h.injureSpread = [](skill_app::CSkillApp&, CBing&, double) -> skill_app::Spread {
      ADD_FAILURE() << "the second spread was asked";
      return {};
    };
  }));
  w.attack(attacker);
  EXPECT_DOUBLE_EQ(attacker->predictionFor(target.get()), 0);
  EXPECT_DOUBLE_EQ(attacker->predictionFor(a.get()), 3);
  EXPECT_DOUBLE_EQ(attacker->predictionFor(b.get()), 4);
  EXPECT_DOUBLE_EQ(target->cdLife, lifeT);
  EXPECT_DOUBLE_EQ(a->cdLife, lifeA - 8);
  EXPECT_DOUBLE_EQ(b->cdLife, lifeB - 4);
}

TEST(BingAttack, FocusEffectsChainAndTargetsAreHitOnceEach) {
  TwoArmies w({1, 2, 3, BT.FaShi}, {1, 2, 3, 4});
  auto attacker = w.me->bingAt(4, 1);
  auto b = w.npc->bingAt(2, 2), c = w.npc->bingAt(3, 3), x = w.npc->bingAt(4, 4);
  std::vector<CBing*> asked;
  attacker->attachJApp(testApp([&](skill_app::Handlers& h) {
    h.focusFilter = [&, b, x](skill_app::CSkillApp&, CBing&, const BingPtr& main) {
      asked.push_back(main.get());
      return skill_app::Focus{b, {x, x}};
    };
  }));
  attacker->attachJApp(testApp([&](skill_app::Handlers& h) {
    h.focusFilter = [&, c, x](skill_app::CSkillApp&, CBing&, const BingPtr& main) {
      asked.push_back(main.get());
      return skill_app::Focus{c, {x, c, main}};
    };
  }));
  for (const auto& s : {b, c, x}) s->cdDefense = 0;
  double lifeB = b->cdLife, lifeC = c->cdLife, lifeX = x->cdLife;
  double hit = attacker->cdAttack;
  w.attack(attacker);
  EXPECT_EQ(asked, (std::vector<CBing*>{w.npc->bingAt(1, 1).get(), b.get()}));
  EXPECT_DOUBLE_EQ(c->cdLife, lifeC - hit) << "the main target, once";
  EXPECT_DOUBLE_EQ(x->cdLife, lifeX - hit) << "named three times, hit once";
  EXPECT_DOUBLE_EQ(b->cdLife, lifeB - hit) << "the first main target became an extra";
}

TEST(BingEffects, ClearingBySlotAndKind) {
  // A boost and a weakening with an attack filter, and a boost without one.
  struct Case {
    bool all;  // clearAllFilters instead of clearAttackFilter
    double ty;
    bool boostGone, weakGone, otherGone;
  } cases[] = {
      {false, 1, true, false, false}, {false, -1, false, true, false},
      {false, 0, true, true, false},  {false, std::nan(""), true, true, false},
      {true, 1, true, false, true},   {true, -1, false, true, false},
      {true, 0, true, true, true},
  };
  for (const auto& c : cases) {
    TwoArmies w({1, 2, 3, 4}, {1, 2, 3, 4});
    auto s = w.me->bingAt(2, 2);
    auto withSlot = [](skill_app::Handlers& h) {
      h.attackFilter = [](skill_app::CSkillApp&, CBing&) { return 1.0; };
    };
    auto boost = testApp(withSlot, "ZJiaGong");
    auto weak = testApp(withSlot, "JJianGong");
    auto other = testApp({}, "ZJiaXue");
    for (const auto& app : {boost, weak, other}) {
      app->destBings = CBing::BingList{s};
      s->attachJApp(app);
    }
    if (c.all) {
      s->clearAllFilters(c.ty);
    } else {
      s->clearAttackFilter(c.ty);
    }
    EXPECT_EQ(!s->hasJApp(boost), c.boostGone) << c.all << " " << c.ty;
    EXPECT_EQ(!s->hasJApp(weak), c.weakGone) << c.all << " " << c.ty;
    EXPECT_EQ(!s->hasJApp(other), c.otherGone) << c.all << " " << c.ty;
    EXPECT_EQ(boost->removed, c.boostGone) << "told, and left without targets";
    EXPECT_EQ(weak->removed, c.weakGone);
    EXPECT_EQ(s->hasSkillState("BJ"), !c.weakGone);
  }
}

TEST(BingEffects, TheCurrentValuesCombineTheCarriedAnswers) {
  TwoArmies w({1, 2, 3, 4}, {1, 2, 3, 4});
  auto s = w.me->bingAt(2, 2);
  s->cdAttack = 10.2;
  s->cdDefense = 3;
  EXPECT_DOUBLE_EQ(s->_getCurrentAttack(), 10.2) << "without effects, unrounded";
  EXPECT_FALSE(s->_isCritical());
  s->attachJApp(testApp([](skill_app::Handlers& h) {
    h.attackFilter = [](skill_app::CSkillApp&, CBing&) { return 2.5; };
    h.defenseFilter = [](skill_app::CSkillApp&, CBing&) { return -7.5; };
  }));
  s->attachJApp(testApp([](skill_app::Handlers& h) {
    h.attackFilter = [](skill_app::CSkillApp&, CBing&) { return -1.0; };
    h.sbAttackFilter = [](skill_app::CSkillApp&, CBing&) { return -50.0; };
  }));
  EXPECT_DOUBLE_EQ(s->_getCurrentAttack(), 12);
  EXPECT_DOUBLE_EQ(s->_getCurrentDefense(), -4) << "rounded up, may be negative";
  EXPECT_DOUBLE_EQ(s->_getCurrentSBAttack(), 0) << "never below 0";
  EXPECT_TRUE(s->_isCritical());
}

TEST(BingEffects, TheDodgeAnswerIsAskedAgainOnceTheCarriedEffectsChange) {
  TwoArmies w({1, 2, 3, 4}, {1, 2, 3, 4});
  auto s = w.npc->bingAt(2, 2);
  auto dodge = always(&skill_app::Handlers::isAvoidAttack);
  s->attachJApp(dodge);
  EXPECT_TRUE(s->_isAvoidAttack(true));
  s->removeJApp(dodge);
  double life = s->cdLife;
  s->cdDefense = 0;
  s->lifeDown(10, false);
  auto seen = w.f.runCollectingTexts(1);
  EXPECT_EQ(words(seen), std::vector<std::string>{"10"});
  EXPECT_DOUBLE_EQ(s->cdLife, life - 10);
}

TEST(BingEffects, ALifeChangeOnAGeneralNeverReachesTheDeathPath) {
  TwoArmies w({1, 2, 3, 4}, {1, 2, 3, 4}, true);
  auto j = (*w.me->jiangs)[1];
  j->addLife(3);
  int morale = w.me->cdMorale;
  bool called = false;
  j->changeLife(-1000, [&] { called = true; });
  w.f.run(2);
  EXPECT_TRUE(called);
  EXPECT_DOUBLE_EQ(j->cdLife, 3);
  EXPECT_EQ(j->state, game_config::JS.Waiting);
  EXPECT_EQ(w.me->cdMorale, morale);
  EXPECT_TRUE(j->spIcon);
}

TEST(BingEffects, SkillDamageAndStrikeBacksDealTheirOwnAmountEvenOnASpreadingSoldier) {
  TwoArmies w({1, 2, 3, BT.FaShi}, {1, 2, 3, 4});
  auto attacker = w.me->bingAt(4, 1);
  auto target = w.npc->bingAt(1, 1);
  auto other = w.npc->bingAt(4, 7);
  target->cdDefense = 2;
  target->attachJApp(testApp([other](skill_app::Handlers& h) {
    h.injureSpread = [other](skill_app::CSkillApp&, CBing&, double) {
      return skill_app::Spread{{other}, {5}};
    };
  }));
  w.attack(attacker);  // the group attack's hit is spread
  double life = target->cdLife, otherLife = other->cdLife;
  target->changeLife(-12);  // a skill's damage afterwards is the soldier's own
  w.f.run(1);
  EXPECT_DOUBLE_EQ(target->cdLife, life - 10);
  EXPECT_DOUBLE_EQ(other->cdLife, otherLife);
}
