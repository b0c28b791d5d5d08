// The game as a screen's benchmark needs it, without the start-up: a writable folder and a
// settings store of the process's own, the static data, the UI kit and the server clock, then a
// logged-in player made from login data and the hall built for it. Each benchmark adds what its
// screens need (their modules, a channel, a scripted server) between the steps.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "common/common_tools.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "shell/hall.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace bench_support {

class BenchWorld {
 public:
  explicit BenchWorld(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    engine::file_utils::setWritablePath(dir_.string());
    engine::reopenUserStore((dir_ / "settings.db").string());
    engine::TouchDispatcher::instance().install();
    static_data::load();
    res_config::bindAssetSizes();
    items::load();
    game_tools::setServerTime();
  }
  ~BenchWorld() {
    hall::testing::reset();
    data_manager::gCurrentUser = nullptr;
    engine::reopenUserStore();
    std::filesystem::remove_all(dir_);
  }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  // `login` settled as the current player; past the tutorial unless it says otherwise.
  data_manager::UserPtr login(common_tools::Json login) {
    if (!login.contains("o")) login["o"] = {{"nb", -1}};
    auto user = data_manager::CUser::newInstance();
    user->_settleLoginData(login);
    data_manager::gCurrentUser = user;
    return user;
  }

  // The hall of the current player, and `seconds` of its first frames.
  void enterHall(double seconds = 0.5) {
    hall::initGame();
    app.advance(seconds);
  }

  engine::Headless app;

 private:
  std::filesystem::path dir_;
};

// The hall on its home screen for the benchmarks that time it: a player past the tutorial, no
// server, the game's lines on standard error.
struct HomeHall {
  BenchWorld world;
  engine::Headless& app = world.app;
  // `name` names the run's folder.
  explicit HomeHall(const std::string& name) : world(name) {
    linesToStandardError();
    world.login(
        {{"b", {{"id", 7}, {"name", "曹操"}, {"exp", 5000}, {"money", 1000}, {"ingot", 50}}}});
    world.enterHall();
  }
};

}  // namespace bench_support
