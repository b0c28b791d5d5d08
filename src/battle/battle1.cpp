/*
 * Runs a second, separate controller on the enemy choice, level rule and outcome report of the
 * `battle` module. `init` fills the inputs and must come before `start`.
 */
#include "battle/battle1.h"

#include "battle/battle.h"
#include "config/res_config.h"
#include "data/data_manager.h"

namespace battle1 {

CBattle& controller() {
  static auto* c = new BattlePtr(CBattle::newInstance());
  return **c;
}

bool init(const engine::ScenePtr& scene, std::function<void()> onFinish) {
  auto& c = controller();
  auto enemy = battle::enemyOfTheNextBattle();
  if (enemy.stage) {
    c.enable2TapChangeBack(true);
    c.enableMainJiang(true);
  }
  c.setArmyData(army_data::fromUser(data_manager::gCurrentUser), enemy.data);
  c.setBackground(enemy.image, enemy.armature);
  if (auto level = battle::autoFightLevelOfPlayer()) c.setAutoFightLevel(level);
  if (enemy.stage && enemy.stage->bIsJingYing) {
    c.setEnemyMoraleBarFile(res_config::RES["BattleMoraleFTJingYing"]);
  }
  // These names resolve to this namespace's hooks, so the morale is read from the controller that
  // fought the battle, not from the facade's.
  c.setFinishCallback(gOnMyWinCallback, gOnMyLoseCallback);
  return c.init(scene, std::move(onFinish));
}

void start() {
  controller().start();
}

void gOnMyWinCallback() {
  battle::reportOutcome(controller(), true);
}

void gOnMyLoseCallback() {
  battle::reportOutcome(controller(), false);
}

}  // namespace battle1
