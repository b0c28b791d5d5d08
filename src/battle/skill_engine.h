#pragma once

// The skill application engine: every use of a general's skill becomes an application that
// chooses its targets through the skill's scope (scopes.h), attaches itself to them, runs its
// actions, is applied again at every round start of its general while it lasts, and finally
// removes itself. What an application does is in its handler slots (skill_app.h), filled
// when the skill is built by the builder of the catalogue row's effect code.
//
// Order within one application: attach, the use-only action (DoAction, at the use only),
// the life change of every target (LifeFilter), the each-round action (DoEachAction), the
// last-round check. Lifetime by direction and the card's rdLastRound L (rounds are the
// general's own round starts after the use):
//
// | skill          | L    | applied                             | ends                           |
// |----------------|------|-------------------------------------|--------------------------------|
// | self-directed  | 0    | at the use and every round start    | only by losing all its targets |
// | self-directed  | >= 1 | at the use and round starts 1..L-1  | at round start L, before any   |
// |                |      |                                     | effect, without a finish show  |
// | enemy-directed | 0    | at the use and every round start    | only by losing all its targets |
// | enemy-directed | >= 1 | at the use and round starts 1..L-1  | right after its L-th           |
// |                |      |                                     | application, with its finish   |
//
// Later rounds by `oSkillLast` (ML): NoChanges keeps the targets, Reselect takes the units now
// in scope, AddNew adds the units newly in scope. Stacking by `oSkillAdd` (MA): NoEffect
// leaves out units already carrying an application of this general, DirectAdd targets them
// again. With Reselect, the application's own targets still in scope stay targeted.
//
// Every step reports its end exactly once, also when it has nothing to do or fails: an
// error in a step or a handler is logged and the step completes, so a general's round start
// and use always complete.

#include <functional>
#include <memory>
#include <string_view>

#include "battle/scopes.h"
#include "battle/skill_app.h"
#include "common/common_tools.h"
#include "config/game_config.h"

class CJiang;

namespace skill_engine {

using game_config::StarValue;
using skill_app::AppPtr;
using skill_app::BombPtr;

// Fills the slots of a skill class from the card's two effect values.
using Builder = std::function<void(CJiang& jiang, skill_app::CSkillClass& skill, const StarValue& x,
                                   const StarValue& y)>;

// One entry for every effect code of `game_config::MT`, holding the builder of the effect
// catalogue (skill_effects.h). An entry without a builder fills no slot: the skill then only
// shows its animations.
const common_tools::FrozenMap<Builder>& builders();
// Replaces the builder of a code (tests stand in their own); a code outside the table is an
// error.
void installBuilder(std::string_view code, Builder builder);
// Every effect and scope code the general catalogue uses has an entry in the builder and
// selector tables. Throws naming the first code (and the general) that has none; start-up
// calls it once, after the static data.
void checkCatalogue();

// Builds the general's skill class: its number, its hidden soldier, its state-icon maker
// and its slots.
void initSkill(CJiang& jiang);
AppPtr createApplication(CJiang& jiang);
// Applies once: targets, then the use's presentation or straight the effects.
void apply(CJiang& jiang, const AppPtr& app);
scopes::Result bingsInScope(CJiang& jiang);
// Leaves out, with MA.NoEffect, the units that already carry an application of the skill
// (but `keep`, the application's own previous targets).
scopes::BingList dealAttackAdd(CJiang& jiang, scopes::BingList bings,
                               const scopes::BingList& keep = {});
void calc2PhaseTargets(CJiang& jiang, const AppPtr& app);
void doApplyEffects(CJiang& jiang, const AppPtr& app);
// The removal step: the undo action, then detached, marked removed, completed.
void removeApply(CJiang& jiang, const AppPtr& app);
// The applications' part of the general's round start: removed ones are dropped, the others
// are applied side by side; `bomb` is counted once when the last has completed.
void roundStart(CJiang& jiang, const BombPtr& bomb);

}  // namespace skill_engine
