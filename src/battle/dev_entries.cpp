#include "battle/dev_entries.h"

#ifdef SANGUO_DEV

#include <memory>
#include <string>

#include "battle/battle.h"
#include "battle/battle1.h"
#include "battle/battle_services.h"
#include "battle/demo.h"
#include "common/logger.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/director.h"

namespace dev_entries {

namespace {
CBattle* gWatched = nullptr;
bool gDemoOver = false;
}  // namespace

void _DDemo() {
  auto scene = engine::Scene::create();
  engine::Director::instance().replaceScene(scene);
  gWatched = nullptr;
  gDemoOver = false;
  auto& show = demo::module();
  std::weak_ptr<engine::Scene> weak = scene;
  show.init(
      scene,
      [weak] {
        auto s = weak.lock();
        if (!s) return;
        auto& m = demo::module();
        battle_services::startShowcase(s, {[&m](bool visible) { m.setJiangsVisible(visible); },
                                           [&m](std::optional<int> level) { m.start(level); }});
      },
      [](int n) { logger::info("demo: enemy turn " + std::to_string(n) + " finished"); },
      [] {
        gDemoOver = true;
        battle_services::showResult(true, 0);
      });
}

void _DBattle(bool useCBattle, bool isNBMode, std::optional<int> autoLevel) {
  CBattle& c = useCBattle ? battle1::controller() : battle::controller();
  gWatched = &c;
  gDemoOver = false;
  data_manager::DFetchUserData(
      1, [&c, useCBattle, isNBMode, autoLevel](int status, data_manager::UserPtr user) {
        if (status != 0 || !user) {
          logger::error("_DBattle: no made-up player (" + std::to_string(status) + ")");
          return;
        }
        data_manager::gCurrentUser = user;
        data_manager::setPvpUser(battle_services::generateAnEnemy(user));
        c.turnOnTBMode(battle_services::getMaxRound());
        if (isNBMode) {
          c.turnOnNBMode({"点击士兵，同类相连的士兵一起出击", "点击武将，释放武将技能"});
        }
        auto scene = engine::Scene::create();
        auto ready = [&c, useCBattle, autoLevel] {
          if (autoLevel) {
            c.start(autoLevel);
          } else if (useCBattle) {
            battle1::start();
          } else {
            battle::start();
          }
        };
        const bool built = useCBattle ? battle1::init(scene, ready) : battle::init(scene, ready);
        if (built) engine::Director::instance().replaceScene(scene);
      });
}

bool isOver() {
  return gWatched ? gWatched->_isPeaceful : gDemoOver;
}

}  // namespace dev_entries

#endif
