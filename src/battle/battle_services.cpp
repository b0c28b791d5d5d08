#include "battle/battle_services.h"

#include <string>

#include "common/logger.h"
#include "modules/blcx_data.h"

namespace battle_services {

namespace {

struct Registry {
  ResultScreen result;
  CityDefence cityDefence;
  Showcase showcase;
};

Registry& reg() {
  static Registry r;
  return r;
}

}  // namespace

void setResultScreen(ResultScreen screen) {
  if (screen.getLayout) reg().result.getLayout = std::move(screen.getLayout);
  if (screen.setFightType) reg().result.setFightType = std::move(screen.setFightType);
}

void showResult(bool isWin, int ratio) {
  if (auto& f = reg().result.getLayout) {
    f(isWin, ratio);
    return;
  }
  logger::info(std::string("battle result: ") + (isWin ? "won " : "lost ") + std::to_string(ratio));
}

void setFightType(int fightType) {
  if (auto& f = reg().result.setFightType) f(fightType);
}

void setCityDefence(CityDefence data) {
  if (data.getMaxRound) reg().cityDefence.getMaxRound = std::move(data.getMaxRound);
  if (data.generateAnEnemy) reg().cityDefence.generateAnEnemy = std::move(data.generateAnEnemy);
}

int getMaxRound() {
  if (auto& f = reg().cityDefence.getMaxRound) return f();
  return blcx_data::getMaxRound();
}

data_manager::UserPtr generateAnEnemy(const data_manager::UserPtr& user) {
  if (auto& f = reg().cityDefence.generateAnEnemy) return f(user);
  return blcx_data::generateAnEnemy(user);
}

void setShowcase(Showcase showcase) {
  reg().showcase = std::move(showcase);
}

void startShowcase(const engine::ScenePtr& scene, const ShowcaseBattle& battle) {
  if (auto& f = reg().showcase) {
    f(scene, battle);
    return;
  }
  setFightType(3);
  if (!scene || !battle.start) return;
  auto start = battle.start;
  scene->scheduleOnce([start] { start(1); }, 1);
}

void resetForTests() {
  reg() = Registry{};
}

}  // namespace battle_services
