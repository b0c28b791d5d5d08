/*
 * Keeps one lesson battle, created on first use, and writes the general rows and morale into it.
 */
#include "battle/jiangTeach.h"

namespace jiangTeach {

scripted_battle::CScriptedBattle& module() {
  static auto* m = scripted_battle::newLesson();
  return *m;
}

void setJiangData(std::map<int, common_tools::Json> data) {
  module().myJiangsData = std::move(data);
}

void setEnemyMorale(int morale) {
  module().enemyMorale = morale;
}

}  // namespace jiangTeach
