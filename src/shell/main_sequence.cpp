#include "shell/main_sequence.h"

#include "common/logger.h"
#include "config/catalog_loader.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/error_hook.h"
#include "modules/acts_data.h"
#include "modules/mod_services.h"
#include "shell/channel_login.h"
#include "shell/global_setup.h"
#include "shell/hall.h"
#include "shell/mSetting.h"
#include "shell/uLogin.h"
#include "widgets/game_tools.h"

namespace main_sequence {

namespace {
bool gReachedLogin = false;
std::function<void()> gDataCheck;
}  // namespace

void setDataCheck(std::function<void()> check) {
  gDataCheck = std::move(check);
}

void run() {
  logger::info("main sequence");
  // The core library keeps nothing read from files, and the file lookup already
  // searches the update folder first.
  global_setup::run();
  // The design resolution is the engine's own (720 x 1280, exact fit).
  try {
    static_data::load();
    res_config::bindAssetSizes();
    if (gDataCheck) gDataCheck();
  } catch (const std::exception& e) {
    global_setup::printError(e.what());
    engine::requestQuit(1);
    return;
  }
  data_manager::load();
  mod_services::load();
  acts_data::load();
  data_manager::bindErrorReport();
  global_setup::installErrorHook();
  // The login screen opens on every channel login; status 39 anywhere ends the login
  // back on it.
  channel_login::setLoginScreen(uLogin::getLayout);
  uLogin::setInitGame(hall::initGame);
  game_tools::bindLogout(mSetting::logoutAndBackToZoneList);
  gReachedLogin = true;
  engine::guarded(channel_login::platformLogin);
}

bool reachedLogin() {
  return gReachedLogin;
}

}  // namespace main_sequence
