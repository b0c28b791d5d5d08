#include "battle/jiang.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/army.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "support/battle_fixtures.h"

using battle_fixtures::BattleField;
using battle_fixtures::BuilderScope;
using battle_fixtures::customJiang;
using battle_fixtures::jiangCard;
using battle_fixtures::jiangLeading;
using battle_fixtures::roster;
using battle_fixtures::testApp;
using game_config::BT;
using game_config::JS;

namespace {

// A field whose player's army has one general of a cost of 8 points and 2 rounds of cooldown
// in slot 1 (and a tactic of the same numbers), before the computer's army.
struct OneGeneral {
  BattleField f;
  std::shared_ptr<CJiang> j, tactic;
  explicit OneGeneral(const std::function<void(game_config::JiangRow&)>& edit = {}) {
    f.scriptRules({}, 5);
    auto card = customJiang(BT.GongBing, edit);
    card->rdLifeConsume = 8;
    card->rdColdRound = 2;
    auto tacticCard = jiangCard(jiangLeading(BT.BuBing));
    tacticCard->rdLifeConsume = 8;
    tacticCard->rdColdRound = 1;
    auto mine = roster({1, 2, 3, 4});
    mine->jiangs = army_data::JiangSlots{{1, card}};
    mine->tactic = tacticCard;
    f.makeArmies(mine, roster({1, 2, 3, 4}));
    j = (*f.me->jiangs)[1];
    tactic = f.me->bingFa;
  }
  // Uses the general; gives when the use's latch fired (seconds after the call), or -1.
  double use(double wait = 10) {
    double start = f.app.now(), ended = -1;
    auto bomb = CBomb::newInstance();
    bomb->setBigBang([&] { ended = f.app.now() - start; });
    j->onUsing(bomb);
    while (ended < 0 && f.app.now() - start < wait && f.app.advanceToNextEvent(wait)) {
    }
    return ended;
  }
  void roundStart() {
    auto bomb = CBomb::newInstance();
    j->onRoundStart(bomb);
    f.run(1);
  }
};

enum Op { AddLife, AddCold, MakeReady };

}  // namespace

TEST(JiangStates, TransitionsOfPointsCooldownAndReadiness) {
  struct Case {
    const char* what;
    double points;
    std::optional<double> cold;  // addCold first, to start cooling
    Op op;
    double value;
    int state;
    double pointsAfter;
    int shown;  // the cooldown shown while cooling
    std::optional<double> change;
  } cases[] = {
      {"points reach the cost", 0, {}, AddLife, 8, JS.Ready, 8, 0, 8},
      {"points below the cost", 3, {}, AddLife, 4, JS.Waiting, 7, 0, 4},
      {"a ready general falls below", 8, {}, AddLife, -1, JS.Waiting, 7, 0, -1},
      {"no more is taken than there is", 3, {}, AddLife, -5, JS.Waiting, 0, 0, -3},
      {"not a number changes nothing", 3, {}, AddLife, std::nan(""), JS.Waiting, 3, 0, {}},
      {"points change while cooling", 12, 2, AddLife, 10, JS.Colding, 22, 2, 10},
      {"two rounds of cooldown", 8, {}, AddCold, 2, JS.Colding, 8, 2, {}},
      {"a negative cooldown on a ready general", 8, {}, AddCold, -1, JS.Ready, 8, 0, {}},
      {"no cooldown leaves it ready", 8, {}, AddCold, 0, JS.Ready, 8, 0, {}},
      {"no cooldown leaves it waiting", 3, {}, AddCold, 0, JS.Waiting, 3, 0, {}},
      {"a shorter cooldown ends it", 8, 2, AddCold, -2, JS.Ready, 8, 0, {}},
      {"a longer cooldown", 3, 2, AddCold, 1, JS.Colding, 3, 3, {}},
      {"a cooldown past any battle is held", 8, {}, AddCold, 1e12, JS.Colding, 8, 1000000, {}},
      {"so is a shortening past any battle", 8, 2, AddCold, -1e12, JS.Ready, 8, 0, {}},
      {"made ready while cooling keeps its points", 12, 2, MakeReady, 0, JS.Ready, 12, 0, {}},
      {"made ready while waiting gets the cost", 3, {}, MakeReady, 0, JS.Ready, 8, 0, {}},
  };
  for (const auto& c : cases) {
    OneGeneral w;
    w.j->addLife(c.points);
    if (c.cold) w.j->addCold(*c.cold);
    std::optional<double> change;
    if (c.op == AddLife) change = w.j->addLife(c.value);
    if (c.op == AddCold) w.j->addCold(c.value);
    if (c.op == MakeReady) w.j->makeReady();
    EXPECT_EQ(w.j->state, c.state) << c.what;
    EXPECT_DOUBLE_EQ(w.j->cdLife, c.pointsAfter) << c.what;
    if (c.state == JS.Colding) {
      EXPECT_EQ(w.j->shownCooldown(), c.shown) << c.what;
    }
    if (c.op == AddLife) {
      EXPECT_EQ(change, c.change) << c.what;
    }
    EXPECT_EQ(w.j->canUse(), c.state == JS.Ready) << c.what;
  }
}

TEST(JiangStates, TheCooldownShownCountsDownOverTheGeneralsRoundStarts) {
  OneGeneral w;
  w.j->addLife(8);
  w.f.run(1);
  EXPECT_EQ(w.j->armColdNumber->getCurrentMovementID(), "0") << "ready: the number 0";
  EXPECT_GE(w.use(), 0);
  EXPECT_DOUBLE_EQ(w.j->cdLife, 0) << "the cost is paid";
  std::vector<std::string> shown{w.j->armColdNumber->getCurrentMovementID()};
  std::vector<int> states{w.j->state};
  for (int round = 0; round < 3; ++round) {
    w.roundStart();
    shown.push_back(w.j->armColdNumber->isVisible() ? w.j->armColdNumber->getCurrentMovementID()
                                                    : "-");
    states.push_back(w.j->state);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "-"}))
      << "waiting for points: no number";
  EXPECT_EQ(states, (std::vector<int>{JS.Colding, JS.Colding, JS.Colding, JS.Waiting}));
  w.j->addLife(8);
  EXPECT_TRUE(w.j->canUse());
}

TEST(JiangStates, TheTacticIsReadyFromTheStartAndPaysNothing) {
  OneGeneral w;
  EXPECT_EQ(w.tactic->state, JS.Ready);
  EXPECT_DOUBLE_EQ(w.tactic->cdLife, 8);
  EXPECT_FALSE(w.tactic->spFlag);
  EXPECT_FALSE(w.tactic->prgLife);
  auto bomb = CBomb::newInstance();
  EXPECT_TRUE(w.tactic->onUsing(bomb));
  EXPECT_DOUBLE_EQ(w.tactic->cdLife, 8);
  EXPECT_EQ(w.tactic->state, JS.Colding);
  w.f.run(10);
  w.tactic->onRoundStart(CBomb::newInstance());
  EXPECT_EQ(w.tactic->state, JS.Colding);
  w.tactic->onRoundStart(CBomb::newInstance());
  EXPECT_EQ(w.tactic->state, JS.Ready) << "ready again once its cooldown is over";
}

TEST(JiangStates, ALockedOrUnreadyGeneralRefusesAndTheLockIsRolledAtEveryAttempt) {
  OneGeneral w;
  std::vector<std::string> warnings;
  logger::addMedium([&](const std::string& line) {
    if (line.rfind("WARN|I'm", 0) == 0) warnings.push_back(line);
  });
  int rolls = 0;
  w.j->attachJApp(testApp([&](skill_app::Handlers& h) {
    h.isCannotMove = [&](skill_app::CSkillApp&, CBing&) { return ++rolls <= 2; };
  }));
  w.j->addLife(8);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fired = 0;
    auto bomb = CBomb::newInstance();
    bomb->setBigBang([&] { ++fired; });
    EXPECT_FALSE(w.j->onUsing(bomb));
    EXPECT_EQ(fired, 1) << "the latch is counted at once";
    EXPECT_EQ(w.j->state, JS.Ready);
    EXPECT_DOUBLE_EQ(w.j->cdLife, 8);
  }
  EXPECT_EQ(rolls, 2);
  EXPECT_TRUE(w.j->onUsing(CBomb::newInstance())) << "the third roll lets it go";
  w.j->addCold(-5);
  EXPECT_FALSE(w.j->onUsing(CBomb::newInstance())) << "waiting for points";
  logger::testing::clearMedia();
  EXPECT_EQ(warnings, std::vector<std::string>(3, "WARN|I'm not ready!!!"));
}

TEST(JiangShow, TheUseOpensThenShowsThenMarksThenApplies) {
  struct Case {
    const char* animation;
    const char* marks;
    double effectsAt;
  } cases[] = {
      {"jn_huo", "", 1.5 + 1.2 + 0.5},     // the whole area, then the next movement
      {"jn_huo", "Huo", 1.5 + 1.2 + 0.6},  // the state marks take the effects over
      {"jn_lei", "", 1.5 + 1.0},           // each target, no next movement
      {"jn_none", "", 1.5},                // no show movement at all: logged, applied at once
  };
  const std::string code(game_config::MT.SLifeFilterFIX);
  for (const auto& c : cases) {
    std::vector<double> applied;
    double start = 0;
    BattleField* field = nullptr;
    BuilderScope builder(code, [&](CJiang&, skill_app::CSkillClass& skill,
                                   const game_config::StarValue&, const game_config::StarValue&) {
      skill.handlers.doAction = [&](skill_app::CSkillApp&, const skill_app::BombPtr& latch) {
        applied.push_back(field->app.now() - start);
        latch->boom();
      };
    });
    OneGeneral w([&](game_config::JiangRow& row) {
      row.oSkillType = code;
      row.oScopeType = std::string(game_config::MS.ROW_Specific);
      row.bIs2Self = false;
      row.bIs2Phase = false;
      row.sSAbbr = c.animation;
      row.sJBS = c.marks;
    });
    field = &w.f;
    w.j->jdata->rdScopeArg1 = 1;
    w.j->reinitSkill();
    w.j->addLife(8);
    start = w.f.app.now();
    auto top = w.f.lowerLayers->TopLayer->getChildrenCount();
    double ended = w.use();
    EXPECT_EQ(applied.size(), 1u) << c.animation << " " << c.marks;
    if (!applied.empty()) {
      EXPECT_NEAR(applied[0], c.effectsAt, 1e-9) << c.animation << " " << c.marks;
    }
    EXPECT_NEAR(ended, c.effectsAt, 1e-9) << "the use ends with its effects";
    EXPECT_EQ(w.f.lowerLayers->TopLayer->getChildrenCount(), top) << "the opening cleared away";
    EXPECT_EQ(w.f.lowerLayers->SkillContainer->getChildrenCount(), 0u);
    EXPECT_EQ(w.f.lowerLayers->JBSContainer->getChildrenCount(), 0u);
  }
}

TEST(JiangShow, AnOpeningWithoutTargetsEndsTheUseAfterItsOneAndAHalfSeconds) {
  OneGeneral w(
      [](game_config::JiangRow& row) { row.oScopeType = std::string(game_config::MS.None); });
  w.j->reinitSkill();
  w.j->addLife(8);
  EXPECT_NEAR(w.use(), 1.5, 1e-9);
  EXPECT_EQ(w.j->_myApps.size(), 1u) << "it stays listed, to be applied again";
  EXPECT_EQ(w.j->state, JS.Colding);
}

TEST(JiangDetail, PointsAgainstTheCostInRedOrGreenPlacedByTheirDigits) {
  OneGeneral w;
  auto panel = engine::Node::create();
  w.f.scene->addChild(panel);
  const double f = game_config::BF.DetailFontSize;
  struct Case {
    double points;
    double shift;
    const char* colour;
  } cases[] = {{3, 0.5, "red"}, {12, 0.6, "green"}, {150, 0.8, "green"}, {1000, 1.0, "green"}};
  for (const auto& c : cases) {
    w.j->addLife(c.points - w.j->cdLife);
    w.j->showInfo(panel);
    ASSERT_TRUE(w.j->_lbCurr);
    EXPECT_EQ(w.j->_lbCurr->getString(), game_config::formatNumber(c.points));
    EXPECT_FLOAT_EQ(w.j->_lbCurr->getPositionX(),
                    static_cast<float>(w.j->getPositionX() - c.shift * f));
    auto want = res_config::COLOR[c.colour];
    EXPECT_EQ(w.j->_lbCurr->getColor(), (engine::Color3B{want.r, want.g, want.b})) << c.points;
  }
  EXPECT_EQ(panel->getChildrenCount(), 3u) << "points, \" / 8\" and the kind's figure, made once";
  EXPECT_EQ(std::static_pointer_cast<engine::Label>(panel->getChildren()[1])->getString(), " / 8");
  EXPECT_FLOAT_EQ(w.j->prgLife->getPercentage(), 100) << "full";
}

TEST(JiangShow, TheOpeningTheAreaShowAndTheStateMarksComeOneAfterAnother) {
  OneGeneral w([](game_config::JiangRow& row) {
    row.oScopeType = std::string(game_config::MS.ROW_Specific);
    row.bIs2Self = false;
    row.bIs2Phase = false;
    row.sSAbbr = "jn_huo";
    row.sJBS = "Huo";
  });
  w.j->jdata->rdScopeArg1 = 1;  // the enemy's back row: 7 targets
  w.j->reinitSkill();
  w.j->addLife(8);
  const auto& L = *w.f.lowerLayers;
  auto top = L.TopLayer->getChildrenCount();
  w.j->onUsing(CBomb::newInstance());
  struct Sample {
    double at;
    std::size_t opening, skill, marks;
  } samples[] = {
      {0.1, 3, 0, 0},  // the back animation, the big portrait, the skill's name
      {1.4, 2, 0, 0},  // the back animation has played "Out" and gone; portrait and name leave
      {1.6, 0, 1, 0},  // the whole-area show over the targets' centre
      {2.8, 0, 1, 7},  // the next movement and one state mark per target
      {3.4, 0, 0, 0},
  };
  double now = 0;
  for (const auto& s : samples) {
    w.f.run(s.at - now);
    now = s.at;
    EXPECT_EQ(L.TopLayer->getChildrenCount() - top, s.opening) << s.at;
    EXPECT_EQ(L.SkillContainer->getChildrenCount(), s.skill) << s.at;
    EXPECT_EQ(L.JBSContainer->getChildrenCount(), s.marks) << s.at;
  }
}
