#include "shell/channel_login.h"

#include "common/logger.h"
#include "data/channel_bridge.h"
#include "data/data_manager_login.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "shell/hall.h"
#include "shell/mSetting.h"
#include "shell/update_screen.h"

namespace channel_login {

namespace {

std::shared_ptr<LoginWatch>& latestRecord() {
  static std::shared_ptr<LoginWatch> record;
  return record;
}
LoginScreen& loginScreen() {
  static LoginScreen build;
  return build;
}

void openLoginScreen() {
  auto scene = engine::Scene::create();
  auto group = engine::TouchGroup::create();
  scene->addChild(group);
  if (auto build = loginScreen()) {
    build(group);
  } else {
    // Until the login screen exists, its place shows the start-up's background.
    logger::info("channel login: no login screen is installed");
    update_screen::addBackground(scene, -1);
  }
  engine::Director::instance().replaceScene(scene);
}

void handOver(const std::shared_ptr<LoginWatch>& record) {
  switch (record->status) {
    case 1: {
      auto& rc = data_manager::gRuntimeConfig;
      rc.PFSid = record->sid;
      rc.PFUid = record->uid;
      rc.PFNickName = record->nickName;
      logger::info("channel login: logged in, uid " + record->uid);
      channel_bridge::bridge().setFloatButton(kFloatButtonX, kFloatButtonY, true);
      openLoginScreen();
      return;
    }
    case -1:
      logger::info("channel login: login error, trying again");
      scene_tools::delayCall(0.1, platformLogin);
      return;
    case -3:
      record->sid.clear();
      [[fallthrough]];
    default:
      if (record->sid.empty()) {
        logger::info("channel login: status " + std::to_string(record->status) +
                     " without a session, logging in again");
        _relogin();
      }
      // A session with another status leads nowhere until the SDK reports a logout.
      return;
  }
}

}  // namespace

void platformLogin() {
  auto record = std::make_shared<LoginWatch>();
  record->name = "login watcher";
  latestRecord() = record;
  scene_tools::watchFlag<LoginWatch>(record, handOver);
  channel_bridge::bridge().login(
      [record](int status, const std::string& sid, const std::string& uid,
               const std::string& nickName) {
        // A passing state never ends an attempt: the watch waits for a final
        // status, and a result already recorded stands.
        if (status == -2) return;
        record->status = status;
        record->sid = sid;
        record->uid = uid;
        record->nickName = nickName;
        record->flag = 1;
      },
      [] {
        // A logout inside the SDK while the hall stands ends the game's login first, so that
        // the old player's clock, listeners and connection do not live on under the bare
        // background.
        if (hall::isInHall()) mSetting::logout();
        _relogin();
      });
}

void _relogin() {
  if (auto record = latestRecord()) scene_tools::unwatchFlag(record);
  data_manager::gRuntimeConfig.PFSid.clear();
  channel_bridge::bridge().setFloatButton(kFloatButtonX, kFloatButtonY, false);
  engine::Director::instance().replaceScene(update_screen::backgroundScene());
  scene_tools::delayCall(0.1, platformLogin);
}

void setLoginScreen(LoginScreen build) {
  loginScreen() = std::move(build);
}

namespace testing {
std::shared_ptr<LoginWatch> latest() {
  return latestRecord();
}
void reset() {
  if (auto record = latestRecord()) scene_tools::unwatchFlag(record);
  latestRecord().reset();
  loginScreen() = nullptr;
}
}  // namespace testing

}  // namespace channel_login
