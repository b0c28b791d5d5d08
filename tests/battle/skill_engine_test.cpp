#include "battle/skill_engine.h"

#include <gtest/gtest.h>

#include "battle/army.h"
#include "battle/jiang.h"
#include "config/game_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::BuilderScope;
using battle_fixtures::customJiang;
using battle_fixtures::gridDraws;
using battle_fixtures::roster;
using game_config::BT;
using game_config::MA;
using game_config::ML;
using game_config::MS;
using game_config::StarValue;

namespace {

const std::string kCode(game_config::MT.AChangeLifeFIX);

struct Rule {
  bool self = true;
  double lastRounds = 0;
  std::string_view scope = MS.ROW_Specific;
  StarValue p = 1, q;
  int skillLast = ML.NoChanges;
  int skillAdd = MA.NoEffect;
  bool twoPhase = false;
  double life = 0;    // the life change the skill answers
  double attack = 0;  // the attack it adds
};

// The player's slot-1 general with a skill of the rule's shape, counting what its slots do.
struct Skill {
  int lifeCalls = 0, eachCalls = 0, undoCalls = 0;
  Rule rule;
  BuilderScope builder;
  BattleField f;
  std::shared_ptr<CJiang> j;

  explicit Skill(Rule r)
      : rule(r),
        builder(kCode,
                [this](CJiang&, skill_app::CSkillClass& skill, const StarValue&, const StarValue&) {
                  auto& h = skill.handlers;
                  h.lifeFilter = [this](skill_app::CSkillApp&, CBing&) {
                    ++lifeCalls;
                    return rule.life;
                  };
                  h.doEachAction = [this](skill_app::CSkillApp&, const skill_app::BombPtr& latch) {
                    ++eachCalls;
                    latch->boom();
                  };
                  h.undoAction = [this](skill_app::CSkillApp&, const skill_app::BombPtr& latch) {
                    ++undoCalls;
                    latch->boom();
                  };
                  if (rule.attack != 0) {
                    h.attackFilter = [this](skill_app::CSkillApp&, CBing&) { return rule.attack; };
                  }
                }) {
    auto draws = gridDraws({"1111111", "2222222", "3333333", "4444444"});
    auto both = draws;
    both.insert(both.end(), draws.begin(), draws.end());
    f.scriptRules(both, 3);
    auto card = customJiang(BT.GongBing, [&](game_config::JiangRow& row) {
      row.oSkillType = kCode;
      row.oScopeType = std::string(rule.scope);
      row.bIs2Self = rule.self;
      row.bIs2Phase = rule.twoPhase;
      row.o2PhaseType = game_config::M2.SamePosition;
      row.oSkillLast = rule.skillLast;
      row.oSkillAdd = rule.skillAdd;
      row.sSAbbr = "jn_huo";
      row.sJBS = "";
    });
    card->rdLastRound = rule.lastRounds;
    card->rdScopeArg1 = rule.p;
    card->rdScopeArg2 = rule.q;
    card->rdLifeConsume = 1;
    card->rdColdRound = 0;
    auto mine = roster({1, 2, 3, 4});
    mine->jiangs = army_data::JiangSlots{{1, card}};
    f.makeArmies(mine, roster({1, 2, 3, 4}));
    j = (*f.me->jiangs)[1];
  }
  // Runs the clock until the latch fires; gives the seconds it took, or -1.
  double until(bool& fired, double wait = 20) {
    double start = f.app.now();
    while (!fired && f.app.now() - start < wait && f.app.advanceToNextEvent(wait)) {
    }
    return fired ? f.app.now() - start : -1;
  }
  double use() {
    j->makeReady();
    bool fired = false;
    auto bomb = CBomb::newInstance();
    bomb->setBigBang([&] { fired = true; });
    j->onUsing(bomb);
    return until(fired);
  }
  int roundStarts = 0;
  double roundStart() {
    bool fired = false;
    int count = 0;
    auto bomb = CBomb::newInstance();
    bomb->setBigBang([&] {
      fired = true;
      ++count;
    });
    j->onRoundStart(bomb);
    double t = until(fired);
    f.run(2);
    EXPECT_EQ(count, 1) << "a round start completes once";
    return t;
  }
  skill_app::AppPtr app(std::size_t i = 0) const {
    return i < j->_myApps.size() ? j->_myApps[i] : nullptr;
  }
  ArmyPtr targetArmy() const { return rule.self ? f.me : f.npc; }
};

std::string listCells(const std::optional<CBing::BingList>& list) {
  if (!list) return "none";
  std::string out;
  for (const auto& b : *list)
    out += (out.empty() ? "" : " ") + std::to_string(b->nRow) + "," + std::to_string(b->nCol);
  return out;
}

}  // namespace

TEST(SkillEngine, LifetimesBySideAndRoundLimit) {
  struct Case {
    bool self;
    double L;
    std::vector<int>
        lifeCalls;  // after the use, then after round starts 1, 2 and 3 (7 targets each)
    std::vector<bool> attached;  // the first target carries it, at the same moments
    int undo;
  } cases[] = {
      {true, 0, {7, 14, 21, 28}, {true, true, true, true}, 0},
      {true, 2, {7, 14, 14, 14}, {true, true, false, false}, 1},
      {true, 1, {7, 7, 7, 7}, {true, false, false, false}, 1},
      {false, 0, {7, 14, 21, 28}, {true, true, true, true}, 0},
      {false, 2, {7, 14, 14, 14}, {true, false, false, false}, 1},
      {false, 1, {7, 7, 7, 7}, {false, false, false, false}, 1},
  };
  for (const auto& c : cases) {
    Rule r;
    r.self = c.self;
    r.lastRounds = c.L;
    Skill s(r);
    auto first =
        s.targetArmy()->isUp() ? s.targetArmy()->bingAt(4, 7) : s.targetArmy()->bingAt(1, 1);
    std::vector<int> calls;
    std::vector<bool> attached;
    EXPECT_GT(s.use(), 0);
    auto app = s.app();
    ASSERT_TRUE(app);
    calls.push_back(s.lifeCalls);
    attached.push_back(first->hasJApp(app));
    for (int round = 0; round < 3; ++round) {
      s.roundStart();
      calls.push_back(s.lifeCalls);
      attached.push_back(first->hasJApp(app));
    }
    std::string what =
        std::string(c.self ? "self" : "enemy") + " L " + std::to_string(static_cast<int>(c.L));
    EXPECT_EQ(calls, c.lifeCalls) << what;
    EXPECT_EQ(attached, c.attached) << what;
    EXPECT_EQ(s.undoCalls, c.undo) << what;
    EXPECT_EQ(s.eachCalls * 7, calls.back()) << what << ": one each-round action per application";
    EXPECT_EQ(s.j->_myApps.empty(), c.L != 0) << what << ": an ended application is dropped";
  }
}

TEST(SkillEngine, AnEnemyDirectedSkillPlaysItsFinishShowBeforeItEnds) {
  Rule r;
  r.self = false;
  r.lastRounds = 1;
  Skill s(r);
  // Opening 1.5 s, the whole-area show 1.2 s and its next movement 0.5 s, then the finish
  // show of 0.6 s before the removal.
  EXPECT_NEAR(s.use(), 1.5 + 1.2 + 0.5 + 0.6, 1e-9);
  EXPECT_EQ(s.undoCalls, 1);
}

TEST(SkillEngine, StackingLeavesOutUnitsAlreadyCarryingTheSkillOrAddsUp) {
  for (int mode : {MA.NoEffect, MA.DirectAdd}) {
    Rule r;
    r.skillAdd = mode;
    r.attack = 5;
    Skill s(r);
    auto b = s.f.me->bingAt(1, 3);
    double base = b->cdAttack;
    s.use();
    s.use();
    ASSERT_EQ(s.j->_myApps.size(), 2u);
    bool add = mode == MA.DirectAdd;
    EXPECT_EQ(listCells(s.app(1)->destBings), add ? listCells(s.app(0)->destBings) : "") << mode;
    EXPECT_EQ(b->apps()->size(), add ? 2u : 1u);
    EXPECT_DOUBLE_EQ(b->_getCurrentAttack(), base + (add ? 10 : 5));
  }
}

TEST(SkillEngine, LaterRoundsKeepReselectOrAddTargets) {
  struct Case {
    int rule;
    std::vector<std::string> targets;  // after the use and after round starts 1 and 2
  } cases[] = {
      {ML.NoChanges, {"1,1", "1,1", "1,1"}},
      {ML.Reselect, {"1,1", "2,2", "3,3"}},
      {ML.AddNew, {"1,1", "1,1 2,2", "1,1 2,2 3,3"}},
  };
  for (const auto& c : cases) {
    Rule r;
    r.scope = MS.BING_Life;
    r.p = -1;
    r.q = 1;
    r.skillLast = c.rule;
    Skill s(r);
    auto weakest = [&](int row, int col) {
      for (const auto& b : s.f.me->allBings()) b->cdLife = 500;
      s.f.me->bingAt(row, col)->cdLife = 1;
    };
    std::vector<std::string> got;
    weakest(1, 1);
    s.use();
    got.push_back(listCells(s.app()->destBings));
    weakest(2, 2);
    s.roundStart();
    got.push_back(listCells(s.app()->destBings));
    weakest(3, 3);
    s.roundStart();
    got.push_back(listCells(s.app()->destBings));
    EXPECT_EQ(got, c.targets) << c.rule;
    for (const auto& b : s.f.me->allBings()) {
      EXPECT_LE(b->apps() ? b->apps()->size() : 0u, 1u) << "never attached twice";
    }
    EXPECT_EQ(s.f.me->bingAt(1, 1)->hasJApp(s.app()), c.rule != ML.Reselect);
  }
}

TEST(SkillEngine, AReselectingSkillKeepsItsOwnTargetsThatStayInScope) {
  Rule r;
  r.scope = MS.ROW_Specific;
  r.skillLast = ML.Reselect;
  r.skillAdd = MA.NoEffect;
  Skill s(r);
  s.use();
  s.roundStart();
  EXPECT_EQ(listCells(s.app()->destBings), "1,1 1,2 1,3 1,4 1,5 1,6 1,7");
  EXPECT_EQ(s.lifeCalls, 14);
}

TEST(SkillEngine, ApplicationsOfOneGeneralRunSideBySideAndTheRoundStartCompletesOnce) {
  Rule r;
  r.skillAdd = MA.DirectAdd;
  r.life = -1;
  Skill s(r);
  for (const auto& b : s.f.me->allBings()) b->cdDefense = 0;
  s.use();
  s.use();
  auto b = s.f.me->bingAt(1, 4);
  double life = b->cdLife;
  double took = s.roundStart();
  EXPECT_NEAR(took, 0.45, 1e-9) << "both lose life together; the round waits for the numbers";
  EXPECT_DOUBLE_EQ(b->cdLife, life - 2);
}

TEST(SkillEngine, ATargetKilledByItsOwnLifeChangeLeavesAndTheApplicationIsDroppedWithoutUndo) {
  Rule r;
  r.self = false;
  r.scope = MS.CROSS_Specific;
  r.p = 1;
  r.q = 1;
  r.life = -100000;
  Skill s(r);
  auto target = s.f.npc->bingAt(4, 7);
  s.use();
  auto app = s.app();
  ASSERT_TRUE(app);
  EXPECT_EQ(target->state, game_config::BS.Dead);
  EXPECT_TRUE(app->removed);
  EXPECT_EQ(s.undoCalls, 0);
  s.roundStart();
  EXPECT_TRUE(s.j->_myApps.empty());
  EXPECT_EQ(s.undoCalls, 0);
}

TEST(SkillEngine, ATwoPhaseSkillAttachesToTheUnitsFacingItsSources) {
  Rule r;
  r.self = true;
  r.twoPhase = true;
  r.p = 4;  // the player's front row
  Skill s(r);
  s.use();
  auto app = s.app();
  ASSERT_TRUE(app);
  EXPECT_EQ(listCells(app->destBings), "1,1 1,2 1,3 1,4 1,5 1,6 1,7");
  EXPECT_TRUE(s.f.npc->bingAt(1, 5)->hasJApp(app)) << "on the enemy's front row";
  EXPECT_FALSE(s.f.me->bingAt(4, 5)->hasJApp(app));
  EXPECT_FALSE(app->sourceBings) << "the sources are forgotten after the show";
  EXPECT_EQ(s.lifeCalls, 7);
}
