/*
 * Implements the lookups behind a skill application: whether a handler slot is filled, what
 * happens to the target list when a carrier drops out, and how a state icon is made.
 */
#include "battle/skill_app.h"

#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"

namespace skill_app {

// An unknown key gives the same false as an empty slot, so a new slot needs its own line here.
bool Handlers::has(std::string_view key) const {
  const auto& MB = game_config::MB;
  if (key == MB.LifeFilter) return static_cast<bool>(lifeFilter);
  if (key == MB.AttackFilter) return static_cast<bool>(attackFilter);
  if (key == MB.DefenseFilter) return static_cast<bool>(defenseFilter);
  if (key == MB.SBAttackFilter) return static_cast<bool>(sbAttackFilter);
  if (key == MB.FocusFilter) return static_cast<bool>(focusFilter);
  if (key == MB.InjureSpread) return static_cast<bool>(injureSpread);
  if (key == MB.IsAvoidAttack) return static_cast<bool>(isAvoidAttack);
  if (key == MB.IsLoseFocus) return static_cast<bool>(isLoseFocus);
  if (key == MB.IsCannotMove) return static_cast<bool>(isCannotMove);
  if (key == MB.IsStrikeBack) return static_cast<bool>(isStrikeBack);
  if (key == MB.DoWhenAttack) return static_cast<bool>(doWhenAttack);
  if (key == MB.DoAction) return static_cast<bool>(doAction);
  if (key == MB.DoEachAction) return static_cast<bool>(doEachAction);
  if (key == MB.UndoAction) return static_cast<bool>(undoAction);
  return false;
}

void CSkillApp::removeTarget(const CBing& carrier) {
  if (destBings) {
    // Compares addresses and erases every entry of that soldier.
    std::erase_if(*destBings, [&](const BingPtr& b) { return b.get() == &carrier; });
  }
  // With targets A and B, dropping A leaves `removed` alone and dropping B sets it; a list never
  // chosen also sets it.
  if (!destBings || destBings->empty()) removed = true;
}

std::function<std::shared_ptr<engine::Armature>()> stateNodeMaker(const std::string& code) {
  auto cfg = res_config::getBSAArmatureConfig(code);
  // The empty function makes `hasStateNode` false once stored in the class; test it before
  // calling.
  if (!cfg) return {};
  return scene_tools::getCreateArmatureNode({cfg->Path, cfg->Node}, code, true);
}

}  // namespace skill_app
