#pragma once

// A skill application: one use of a general's skill, with the handler slots its effect
// filled. Soldiers (and generals) carry applications; at fixed points of an attack a soldier
// asks each carried application that has a slot's handler and combines the answers (bing.h).
// The skill engine makes applications, chooses and attaches their targets and runs their
// actions (skill_engine.h); the effect builders fill the slots.
//
// Slots, keyed by `game_config::MB`; every one is optional:
//
// | slot           | asked as (app, unit, ...) -> answer    | meaning |
// |----------------|-----------------------------------------|---------------------------------------|
// | LifeFilter     | (app, target) -> number                 | life change at each application | |
// AttackFilter   | (app, carrier) -> number                | added to the carrier's attack; a | |
// |                                         | positive sum is a critical hit        | |
// DefenseFilter  | (app, carrier) -> number                | added to the carrier's defence | |
// SBAttackFilter | (app, carrier) -> number                | added to its strike-back attack | |
// FocusFilter    | (app, attacker, main) -> (main, extras) | new main target and extra targets | |
// InjureSpread   | (app, carrier, amount) -> (units, amts) | damage dealt to them instead | |
// IsAvoidAttack  | (app, carrier) -> yes/no                | the carrier dodges | | IsLoseFocus |
// (app, carrier) -> yes/no                | the carrier's attack misses           | | IsCannotMove
// | (app, carrier) -> yes/no                | cannot attack; a general cannot use   | |
// IsStrikeBack   | (app, carrier) -> yes/no                | strikes back when hit | | DoWhenAttack
// | (app, attacker)                         | after the carrier dealt its hits      | | DoAction |
// (app, latch)                            | once at the use; booms the latch once | | DoEachAction
// | (app, latch)                            | at every application; booms once      | | UndoAction
// | (app, latch)                            | when the application ends; booms once |

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/cbomb.h"
#include "engine/armature.h"

class CBing;
class CJiang;

namespace skill_app {

using BingPtr = std::shared_ptr<CBing>;
using BingList = std::vector<BingPtr>;
using BombPtr = std::shared_ptr<CBomb>;

class CSkillApp;

struct Focus {
  BingPtr main;
  BingList extras;
};
struct Spread {
  BingList bings;
  std::vector<double> amounts;
};

struct Handlers {
  std::function<double(CSkillApp&, CBing& target)> lifeFilter;
  std::function<double(CSkillApp&, CBing&carrier)> attackFilter, defenseFilter, sbAttackFilter;
  std::function<Focus(CSkillApp&, CBing& attacker, const BingPtr& main)> focusFilter;
  std::function<Spread(CSkillApp&, CBing& carrier, double amount)> injureSpread;
  std::function<bool(CSkillApp&, CBing&carrier)> isAvoidAttack, isLoseFocus, isCannotMove,
      isStrikeBack;
  std::function<void(CSkillApp&, CBing& attacker)> doWhenAttack;
  std::function<void(CSkillApp&, const BombPtr&latch)> doAction, doEachAction, undoAction;

  // Whether the slot named by its `game_config::MB` key ("__lifeFilter", ...) is filled.
  bool has(std::string_view mbKey) const;
};

// The skill class of one general: what all its applications share.
class CSkillClass {
 public:
  int nID = 0;                    // shared by every application of the general's skill
  std::shared_ptr<CBing> jBing;   // the hidden soldier, the skill's source numbers; or none
  std::weak_ptr<CJiang> myJiang;  // the general
  std::string sBSAT;              // "BZ", "BJ" or "" without a state mark
  // Makes the state icon a carrier shows; empty for a skill without a state mark.
  std::function<std::shared_ptr<engine::Armature>()> fCreateStateNode;
  Handlers handlers;
};
using ClassPtr = std::shared_ptr<CSkillClass>;

class CSkillApp : public std::enable_shared_from_this<CSkillApp> {
 public:
  explicit CSkillApp(ClassPtr cls) : cls(std::move(cls)) {}

  ClassPtr cls;
  BombPtr bomb;  // completion latch
  BombPtr bmbAfterDoAction, bmbMBDoEachAction, bmbAfterLifeFilter, bmbAfterUndoAction;
  int cdLast = 0;                       // times applied so far
  std::optional<BingList> destBings;    // current targets; none until chosen
  std::optional<BingList> sourceBings;  // sources of a two-phase skill while its show runs
  BingList toAttach;                    // still to attach at the next effects step
  bool removed = false;                 // ended or lost its last target
  bool firstUse = false;                // made by a use: only it shows the use's presentation

  int nID() const { return cls->nID; }
  const std::string& sBSAT() const { return cls->sBSAT; }
  const Handlers& handlers() const { return cls->handlers; }
  bool hasStateNode() const { return static_cast<bool>(cls->fCreateStateNode); }

  // A carrier that drops the application on its own account (it dies, flees, leaves the
  // field, or a clearing effect takes it off) tells it here: the carrier leaves the target
  // list, and an application left without targets is marked removed.
  void removeTarget(const CBing& carrier);
};
using AppPtr = std::shared_ptr<CSkillApp>;

// The maker of the state icon of a state-mark code ("Z..." a boost, "J..." a weakening): the
// boost or weakening animation repeating the code's movement. Empty for another code.
std::function<std::shared_ptr<engine::Armature>()> stateNodeMaker(const std::string& code);

}  // namespace skill_app
