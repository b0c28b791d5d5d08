// A headless hall for the benchmarks of the hall's screens: a writable folder and a settings
// store of its own, the touch dispatcher, the static data, the kit, the server clock and every
// screen module, then the player of `login` (login data as the server sends them) in the hall
// with both message channels bound to it. No game server answers.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/common_tools.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "game/game_modules.h"
#include "modules/acts_data.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "shell/hall.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace bench_hall {

struct CBenchHall {
  engine::Headless app;
  std::filesystem::path dir;
  data_manager::UserPtr user;

  CBenchHall(const std::string& name, const common_tools::Json& login)
      : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
    engine::file_utils::setWritablePath(dir.string());
    engine::reopenUserStore((dir / "settings.db").string());
    engine::TouchDispatcher::instance().install();
    static_data::load();
    res_config::bindAssetSizes();
    items::load();
    game_tools::setServerTime();
    game_modules::load();
    user = data_manager::CUser::newInstance();
    user->_settleLoginData(login);
    data_manager::gCurrentUser = user;
    mod_services::load();
    acts_data::load();
    mods_data::init(user);
    acts_data::init(user);
    hall::initGame();
    app.advance(0.5);
  }
  ~CBenchHall() {
    hall::testing::reset();
    data_manager::gCurrentUser = nullptr;
    engine::reopenUserStore();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace bench_hall
