#include "shell/mSetting.h"

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/touch_group.h"
#include "shell/uLogin.h"
#include "widgets/game_tools.h"

namespace mSetting {

namespace {

// What a logout lets go of: the screens of the next login reload their pictures
// and animations on demand.
void releaseCaches() {
  engine::purgeCaches();
  engine::TextureCache::instance().purgeAll();
  engine::SpriteFrameCache::instance().removeUnusedSpriteFrames();
  engine::ArmatureDataManager::instance().clear();
}

}  // namespace

void logout() {
  logger::info("logout");
  game_tools::stopTimer();
  gUIEventMgr().dispatchEvent(event::MessageType::LOGOUT);
  releaseCaches();
  scene_tools::stopMusic(false);
}

void logoutAndBackToZoneList() {
  logout();
  auto scene = engine::Scene::create();
  auto group = engine::TouchGroup::create();
  scene->addChild(group);
  uLogin::getLayout(group);
  engine::Director::instance().replaceScene(scene);
}

}  // namespace mSetting
