/*
 * Builds the skill class of a general from its card and drives the applications of that skill
 * through the rounds. roundStart runs the live applications side by side; apply counts the round,
 * chooses targets and starts a chain of use action, life change, each-round action and last-round
 * check. The chain advances through latches: a step booms its latch, and the continuation set on
 * it starts the next step. The application's own bomb marks the end of its round and is counted by
 * roundStart. An application whose time is up goes through removeApply, which runs the undo action
 * and then releases its targets.
 */
#include "battle/skill_engine.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "battle/army.h"
#include "battle/jiang.h"
#include "battle/skill_effects.h"
#include "common/logger.h"

namespace skill_engine {

namespace {

using scopes::BingList;

bool selfDirected(const CJiang& j) {
  return j.config && j.config->bIs2Self;
}

// A result of 0 means no limit, which is why both users test for it before comparing.
double lastRounds(const CJiang& j) {
  return j.jdata ? j.jdata->rdLastRound.number() : 0;
}

// roundStart clears firstUse, so the opening animation and the use action are left out in the
// rounds it starts.
bool inUseWindow(const CJiang& j, const AppPtr& app) {
  return j._isFirstUsing && app->firstUse;
}

battle_context::CBattleContext* contextOf(const CJiang& j) {
  auto a = j.army();
  return a ? a->context().get() : nullptr;
}

// Runs a step of an application; when it fails the latch it was to count is counted, so
// the application's chain still completes.
void runStep(const CJiang& j, const std::string& what, const std::function<void()>& step,
             const BombPtr& latch) {
  auto* ctx = contextOf(j);
  if (!ctx) {
    // Outside a battle there is nothing to catch a failure, so an exception from the step goes on
    // to the caller.
    step();
    return;
  }
  // A null latch means that the caller deals with a failed step itself, as applyLifeFilter does.
  if (!ctx->guarded(what + " of " + j.logName(), step) && latch) latch->boom();
}

// A continuation of an application's chain: runs while the general's battle lives.
// The application's own latches hold their continuations, so these hold the application
// weakly.
std::function<void()> resume(CJiang& j, const AppPtr& app, void (*next)(CJiang&, const AppPtr&)) {
  std::weak_ptr<CJiang> weak = std::static_pointer_cast<CJiang>(j.shared_from_this());
  std::weak_ptr<skill_app::CSkillApp> weakApp = app;
  return [weak, weakApp, next] {
    auto self = weak.lock();
    auto app = weakApp.lock();
    // If the general, the application or the battle is gone, the chain ends here without calling
    // the next step.
    if (self && app && self->_live()) next(*self, app);
  };
}

using ActionSlot =
    std::function<void(skill_app::CSkillApp&, const BombPtr&)> skill_app::Handlers::*;

// Calls an action slot with its latch; the chain goes on with `next` once the slot booms it.
void runActionSlot(CJiang& j, const AppPtr& app, const BombPtr& latch, ActionSlot slot,
                   const char* what, void (*next)(CJiang&, const AppPtr&)) {
  // The continuation must be set and the latch reset before the slot runs, because many slots boom
  // the latch before they return.
  latch->setBigBang(resume(j, app, next));
  latch->reset();
  runStep(
      j, what, [&] { (app->handlers().*slot)(*app, latch); }, latch);
}

bool contains(const BingList& list, const scopes::BingPtr& b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

void afterDoAction(CJiang& j, const AppPtr& app);
void applyLifeFilter(CJiang& j, const AppPtr& app, const BombPtr& bomb);
void checkLastRound(CJiang& j, const AppPtr& app);
void afterUndoAction(CJiang& j, const AppPtr& app);

void doApply(CJiang& j, const AppPtr& app) {
  if (inUseWindow(j, app)) {
    // In the use window control passes to the animation, and the effects are not started from
    // here.
    j._playOpeningAnimation(app);
  } else {
    doApplyEffects(j, app);
  }
}

void afterDoAction(CJiang& j, const AppPtr& app) {
  const auto& h = app->handlers();
  // With an each-round action one more latch is put in between: the life changes boom
  // bmbMBDoEachAction, which starts the action, and the action booms bmbAfterLifeFilter. Without
  // one the life changes boom bmbAfterLifeFilter directly. Both ways lead to checkLastRound.
  if (h.doEachAction) {
    std::weak_ptr<CJiang> weak = std::static_pointer_cast<CJiang>(j.shared_from_this());
    std::weak_ptr<skill_app::CSkillApp> weakApp = app;
    app->bmbMBDoEachAction->setBigBang([weak, weakApp] {
      auto self = weak.lock();
      auto app = weakApp.lock();
      if (!self || !app || !self->_live()) return;
      runActionSlot(*self, app, app->bmbAfterLifeFilter, &skill_app::Handlers::doEachAction,
                    "each-round action", checkLastRound);
    });
    app->bmbMBDoEachAction->reset();
    applyLifeFilter(j, app, app->bmbMBDoEachAction);
    return;
  }
  app->bmbAfterLifeFilter->setBigBang(resume(j, app, checkLastRound));
  app->bmbAfterLifeFilter->reset();
  applyLifeFilter(j, app, app->bmbAfterLifeFilter);
}

void applyLifeFilter(CJiang& j, const AppPtr& app, const BombPtr& bomb) {
  if (!app->destBings || app->destBings->empty() || !app->handlers().lifeFilter) {
    // With no targets or no life slot the latch must still be boomed, or the chain would stop
    // here.
    bomb->boom();
    return;
  }
  // Carriers may leave the list while their changes run (a death drops the application).
  BingList targets = *app->destBings;
  auto reported = std::make_shared<std::size_t>(0);
  const std::size_t n = targets.size();
  auto report = [reported, n, bomb] {
    // Tests for equality, so reports beyond the expected number do not boom the latch again.
    if (++*reported == n) bomb->boom();
  };
  for (const auto& u : targets) {
    // Tells whether the target's change was handed its report. If the life filter throws first,
    // nobody else will report for this target, so that is done after the step. Once changeLife has
    // the report, counting here too could count the target twice.
    bool started = false;
    runStep(
        j, "life change",
        [&] {
          // Rounds toward plus infinity, so a loss shrinks and a gain grows: -7.5 becomes -7 and
          // 7.5 becomes 8.
          double v = std::ceil(app->handlers().lifeFilter(*app, *u));
          started = true;
          u->changeLife(v, report);
        },
        nullptr);
    if (!started) report();
  }
  auto a = j.army();
  auto enemy = a ? a->enemyArmy() : nullptr;
  // Asked once, after the changes of all targets have been started.
  if (enemy && enemy->isGoing2Die()) {
    if (auto l = a->link()) l->startSlowMotion();
  }
}

void checkLastRound(CJiang& j, const AppPtr& app) {
  double L = lastRounds(j);
  // A skill aimed at the enemy finishes within its last round: with L 2 this branch is taken at
  // the end of round 2. One aimed at its own side is ended by apply at the start of round L + 1.
  // The application's bomb is not boomed on this branch.
  if (!selfDirected(j) && L != 0 && L <= app->cdLast) {
    j._playSkillFinishAnimation(app);
    return;
  }
  app->bomb->boom();
}

void afterUndoAction(CJiang& j, const AppPtr& app) {
  if (app->destBings) {
    // Walks a copy, since removing the application from a soldier may change the list.
    for (const auto& u : BingList(*app->destBings)) u->removeJApp(app);
  }
  app->cdLast = 0;
  app->destBings.reset();
  // Only a mark; the next roundStart takes the application out of the general's list.
  app->removed = true;
  if (auto* ctx = contextOf(j)) ctx->logLine([&] { return "ends " + j.logName(); });
  // Boomed last, so that whatever follows finds the application already emptied and marked.
  app->bomb->boom();
}

std::string targetsText(const std::optional<BingList>& list) {
  if (!list) return "none";
  std::string out;
  for (const auto& b : *list) out += (out.empty() ? "" : " ") + b->logName();
  return out.empty() ? "empty" : out;
}

}  // namespace

// --- the tables -----------------------------------------------------------------------------

namespace {
common_tools::FrozenMap<Builder>& builderTable() {
  static common_tools::FrozenMap<Builder> table = [] {
    std::vector<common_tools::FrozenMap<Builder>::Entry> entries;
    // Each known code first gets an empty builder. A code the catalogue does not cover is thus
    // still found, and initSkill warns about it instead of failing.
    for (const auto& [name, code] : game_config::MT) entries.emplace_back(code, Builder{});
    common_tools::FrozenMap<Builder> built(std::move(entries));
    for (const auto& [code, builder] : skill_effects::catalogue()) {
      built.set(std::string(code), builder);
    }
    return built;
  }();
  return table;
}
}  // namespace

const common_tools::FrozenMap<Builder>& builders() {
  return builderTable();
}

void installBuilder(std::string_view code, Builder builder) {
  // Takes effect for skills built afterwards; classes already built keep the handlers they were
  // given.
  builderTable().set(std::string(code), std::move(builder));
}

// Tests only that the codes are present, so a code with an empty builder passes. The first one not
// found ends the check with an exception.
void checkCatalogue() {
  for (const auto& [jtype, row] : game_config::Jiangs()) {
    if (!builders().contains(row->oSkillType)) {
      throw std::runtime_error("the effect code " + row->oSkillType + " of general " +
                               std::to_string(jtype) + " has no builder");
    }
    if (!scopes::selectors().contains(row->oScopeType)) {
      throw std::runtime_error("the scope code " + row->oScopeType + " of general " +
                               std::to_string(jtype) + " has no selector");
    }
  }
}

// --- building -------------------------------------------------------------------------------

void initSkill(CJiang& j) {
  j._myApps.clear();
  auto cls = std::make_shared<skill_app::CSkillClass>();
  cls->nID = CJiang::_nextAppID++;
  if (auto a = j.army()) cls->jBing = a->createJBing(j);
  cls->myJiang = std::static_pointer_cast<CJiang>(j.shared_from_this());
  if (j.config) {
    cls->sBSAT = j.config->sBSAT;
    if (!j.config->sBSA.empty()) cls->fCreateStateNode = skill_app::stateNodeMaker(j.config->sBSA);
  }
  // Set before the check for config and data, so a general without them still has a skill class,
  // with no slots filled.
  j._CApplication = cls;
  if (!j.config || !j.jdata) return;
  const Builder* builder = builders().find(j.config->oSkillType);
  if (!builder || !*builder) {
    static std::set<std::string> said;
    // The set outlives the call, so each code is warned about once and not for every general that
    // uses it.
    if (said.insert(j.config->oSkillType).second) {
      logger::warn("the effect " + j.config->oSkillType + " fills no slot: its skills only show");
    }
    return;
  }
  // No chain is waiting at this point, hence no latch. If the builder fails inside a battle, the
  // slots it had filled by then remain.
  runStep(
      j, "building the skill",
      [&] { (*builder)(j, *cls, j.jdata->rdSkillArg1, j.jdata->rdSkillArg2); }, nullptr);
}

AppPtr createApplication(CJiang& j) {
  auto app = std::make_shared<skill_app::CSkillApp>(j._CApplication);
  app->bomb = CBomb::newInstance();
  app->bomb->name = "app" + std::to_string(j._myApps.size());
  // Each application has its own latches, because several run at once and must not count each
  // other's steps.
  auto latch = [](const char* name) {
    auto b = CBomb::newInstance();
    b->name = name;
    return b;
  };
  app->bmbAfterDoAction = latch("bmbAfterDoAction");
  app->bmbMBDoEachAction = latch("bmbMBDoEachAction");
  app->bmbAfterLifeFilter = latch("bmbAfterLifeFilter");
  app->bmbAfterUndoAction = latch("bmbAfterUndoAction");
  app->cdLast = 0;
  j._myApps.push_back(app);
  return app;
}

// --- applying ---------------------------------------------------------------------------------

scopes::Result bingsInScope(CJiang& j) {
  auto own = j.army();
  if (!own || !j.config || !j.jdata) return std::nullopt;
  // The army searched depends on the direction of the skill: the general's own, or the one facing
  // it.
  auto asked = selfDirected(j) ? own : own->enemyArmy();
  if (!asked) return std::nullopt;
  asked->currentJiang = std::static_pointer_cast<CJiang>(j.shared_from_this());
  return asked->getBingByScope(j.config->oScopeType, j.jdata->rdScopeArg1, j.jdata->rdScopeArg2,
                               &j);
}

BingList dealAttackAdd(CJiang& j, BingList bings, const BingList& keep) {
  // The filter applies only to skills marked NoEffect; for others the list passes through
  // unchanged.
  if (bings.empty() || !j.config || j.config->oSkillAdd != game_config::MA.NoEffect) return bings;
  const int id = j._CApplication ? j._CApplication->nID : -1;
  // Goes backwards, so erasing an entry does not move those still to be looked at. A soldier
  // already carrying this skill class is dropped unless it is in keep.
  for (std::size_t i = bings.size(); i-- > 0;) {
    if (bings[i]->hasJAppID(id) && !contains(keep, bings[i])) {
      bings.erase(bings.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return bings;
}

void calc2PhaseTargets(CJiang& j, const AppPtr& app) {
  if (!app->sourceBings || app->sourceBings->empty()) return;
  auto own = j.army();
  if (!own) return;
  // The second phase goes to the army opposite the one the sources came from. Each source gives at
  // most one target, and two sources may give the same one.
  auto dest = selfDirected(j) ? own->enemyArmy() : own;
  if (!dest) return;
  BingList targets;
  for (const auto& src : *app->sourceBings) {
    if (auto b = dest->getBingBy2PhaseSource(j.config->o2PhaseType, *src)) targets.push_back(b);
  }
  app->destBings = targets;
  app->toAttach = targets;
}

void apply(CJiang& j, const AppPtr& app) {
  // Counted before anything else, so the first call is round 1.
  app->cdLast += 1;
  const double L = lastRounds(j);
  if (selfDirected(j) && L != 0 && app->cdLast > L) {
    // With L 3 the fourth call counts 4 and ends the skill. Setting the count back to 3 lets the
    // undo action see the last real round, so a delayed effect with x 3 is due.
    app->cdLast = static_cast<int>(L);
    removeApply(j, app);
    return;
  }
  std::optional<BingList> current;
  BingList toAttach, toDetach;
  if (!app->destBings) {
    auto scope = bingsInScope(j);
    if (j.config->bIs2Phase) {
      // Only the sources are stored here; the targets follow from them in calc2PhaseTargets below.
      app->sourceBings = scope;
    } else if (scope) {
      toAttach = dealAttackAdd(j, *scope);
      current = toAttach;
    }
  } else {
    const BingList previous = *app->destBings;
    const int rule = j.config->oSkillLast;
    if (rule == game_config::ML.Reselect) {
      // The previous targets are passed as keep. They carry this skill already, so a NoEffect
      // skill could otherwise never choose them again.
      auto chosen = dealAttackAdd(j, bingsInScope(j).value_or(BingList{}), previous);
      for (const auto& b : previous) {
        if (!contains(chosen, b)) toDetach.push_back(b);
      }
      for (const auto& b : chosen) {
        if (!contains(previous, b)) toAttach.push_back(b);
      }
      current = chosen;
    } else if (rule == game_config::ML.AddNew) {
      BingList added;
      // Nothing is passed as keep, as only newcomers are wanted. The test below is still needed
      // for skills that may be added twice.
      for (const auto& b : dealAttackAdd(j, bingsInScope(j).value_or(BingList{}))) {
        if (!contains(previous, b)) added.push_back(b);
      }
      current = previous;
      current->insert(current->end(), added.begin(), added.end());
      toAttach = added;
    } else {
      // Under any other rule the targets of the first choice stay.
      current = previous;
    }
  }
  for (const auto& b : toDetach) b->removeJApp(app);
  if (current) {
    std::erase_if(*current,
                  [](const scopes::BingPtr& b) { return b->state == game_config::BS.Dead; });
    app->destBings = current;
  }
  app->toAttach = toAttach;
  // Comes after the normal choice and overwrites destBings and toAttach. Once targets exist the
  // sources are kept, while the targets are worked out from them again each round.
  if (app->sourceBings) calc2PhaseTargets(j, app);
  if (auto* ctx = contextOf(j)) {
    ctx->logLine([&] {
      return "apply " + j.logName() + " round " + std::to_string(app->cdLast) + " targets " +
             targetsText(app->destBings);
    });
  }
  doApply(j, app);
}

void doApplyEffects(CJiang& j, const AppPtr& app) {
  for (const auto& u : app->toAttach) u->attachJApp(app);
  // Emptied after use, so the same soldiers are not attached a second time.
  app->toAttach.clear();
  if (inUseWindow(j, app) && app->handlers().doAction) {
    runActionSlot(j, app, app->bmbAfterDoAction, &skill_app::Handlers::doAction, "use action",
                  afterDoAction);
    return;
  }
  afterDoAction(j, app);
}

void removeApply(CJiang& j, const AppPtr& app) {
  // The undo action has to come before afterUndoAction, which clears the targets and the round
  // count that undo handlers read.
  if (app->handlers().undoAction) {
    runActionSlot(j, app, app->bmbAfterUndoAction, &skill_app::Handlers::undoAction, "undo action",
                  afterUndoAction);
    return;
  }
  afterUndoAction(j, app);
}

void roundStart(CJiang& j, const BombPtr& bomb) {
  std::erase_if(j._myApps, [](const AppPtr& a) { return a->removed; });
  if (j._CApp && j._CApp->removed) j._CApp = nullptr;
  // The skill class holds targets of its own only after a snapshot restore; it then runs as
  // one more application, after the listed ones, so its effects go on and it ends in time.
  std::vector<AppPtr> running(j._myApps);
  if (auto cls = j._CApp) {
    auto latch = [](BombPtr& b, const char* name) {
      // Only missing latches are made; one that is already there stays.
      if (b) return;
      b = CBomb::newInstance();
      b->name = name;
    };
    latch(cls->bomb, "_CApplication");
    latch(cls->bmbAfterDoAction, "bmbAfterDoAction");
    latch(cls->bmbMBDoEachAction, "bmbMBDoEachAction");
    latch(cls->bmbAfterLifeFilter, "bmbAfterLifeFilter");
    latch(cls->bmbAfterUndoAction, "bmbAfterUndoAction");
    running.push_back(cls);
  }
  auto latch = j._bmbRoundStart;
  latch->setBigBangBomb(bomb);
  latch->reset();
  latch->setBoomCount(static_cast<int>(running.size()));
  // The applications run side by side: one waiting for a text or an undo does not hold up
  // the next; the latch fires when the last has completed.
  for (const auto& app : running) {
    app->firstUse = false;
    // Connected before apply runs, since an application with nothing to wait for completes inside
    // that call.
    app->bomb->setBigBangBomb(latch);
    app->bomb->reset();
    // The application's own bomb is passed as the latch, so one that fails is still counted and
    // the round can end.
    runStep(
        j, "round of an application", [&] { apply(j, app); }, app->bomb);
  }
  // With nothing running the expected count is 0 and no boom will come, so the latch is tested
  // once by hand.
  latch->testBigBang();
}

}  // namespace skill_engine
