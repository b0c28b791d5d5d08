// The hall on its home screen for the benchmarks that time it: a player past the tutorial
// made from login data, a writable folder and settings store of the run's own, the static data
// and the UI kit loaded, no server.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "common/common_tools.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "shell/hall.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace bench_support {

struct HomeHall {
  engine::Headless app;
  std::filesystem::path dir;
  // `name` names the run's folder.
  explicit HomeHall(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    linesToStandardError();
    std::filesystem::create_directories(dir);
    engine::file_utils::setWritablePath(dir.string());
    engine::reopenUserStore((dir / "settings.db").string());
    engine::TouchDispatcher::instance().install();
    static_data::load();
    res_config::bindAssetSizes();
    items::load();
    game_tools::setServerTime();
    auto user = data_manager::CUser::newInstance();
    user->_settleLoginData(common_tools::Json{
        {"b", {{"id", 7}, {"name", "曹操"}, {"exp", 5000}, {"money", 1000}, {"ingot", 50}}},
        {"o", {{"nb", -1}}}});
    data_manager::gCurrentUser = user;
    hall::initGame();
    app.advance(0.5);
  }
  ~HomeHall() {
    hall::testing::reset();
    data_manager::gCurrentUser = nullptr;
    engine::reopenUserStore();
    std::filesystem::remove_all(dir);
  }
  HomeHall(const HomeHall&) = delete;
  HomeHall& operator=(const HomeHall&) = delete;
};

}  // namespace bench_support
