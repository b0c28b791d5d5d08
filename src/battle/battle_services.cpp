#include "battle/battle_services.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "data/data_manager.h"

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
  auto user = data_manager::gCurrentUser;
  return user ? user->getMorale() : 0;
}

data_manager::UserPtr generateAnEnemy(const data_manager::UserPtr& user) {
  if (auto& f = reg().cityDefence.generateAnEnemy) return f(user);
  if (!user) return nullptr;
  auto mirror = data_manager::CUser::newInstance();
  mirror->bings.emplace();
  mirror->jiangs.emplace();
  mirror->usingBingIDs.emplace();
  mirror->usingJiangIDs.emplace();
  long long id = 0;
  int slot = 0;
  for (const auto& card : user->getUsingBings()) {
    if (!card || ++slot > game_config::ARMY.nMaxJiang) break;
    mirror->_addBing({{"id", ++id},
                      {"btype", card->oType},
                      {"color", card->whole("color")},
                      {"level", card->whole("level")},
                      {"number", card->whole("number")},
                      {"chuzhan", slot}});
  }
  std::vector<common_tools::Json> generals;
  for (const auto& [s, card] : user->getUsingJiangs()) {
    if (!card || !card->config) continue;
    std::vector<int> sameKind;
    for (const auto& [jtype, row] : game_config::Jiangs()) {
      if (row->oBType == card->config->oBType) sameKind.push_back(jtype);
    }
    if (sameKind.empty()) continue;
    int pick = sameKind[static_cast<std::size_t>(
        common_tools::randomInt(0, static_cast<std::int64_t>(sameKind.size()) - 1))];
    generals.push_back({{"jtype", pick},
                        {"color", card->whole("color")},
                        {"star", card->whole("star")},
                        {"level", card->whole("level")}});
  }
  auto slots = common_tools::getUniqueRandomInts(game_config::ARMY.nMaxJiang,
                                                 static_cast<int>(generals.size()));
  for (std::size_t i = 0; slots && i < generals.size() && i < slots->size(); ++i) {
    generals[i]["id"] = ++id;
    generals[i]["chuzhan"] = (*slots)[i];
    mirror->_addJiang(generals[i]);
  }
  mirror->clearCache();
  return mirror;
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
