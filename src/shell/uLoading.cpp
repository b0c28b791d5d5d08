#include "shell/uLoading.h"

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/layout_reader.h"
#include "engine/sprite.h"
#include "shell/mSetting.h"
#include "shell/reconnection.h"
#include "widgets/items.h"

namespace uLoading {

namespace {

// The animation stands in the upper middle of the screen, the portrait beside it
// and above it.
constexpr engine::Vec2 kAnimationAt{450, 820};
constexpr engine::Vec2 kPortraitAt{260, 840};

struct Overlay {
  bool up = false;
  std::shared_ptr<engine::Layer> layer;
  engine::WidgetPtr layout;
  std::shared_ptr<engine::Sprite> portrait;
  std::shared_ptr<engine::Armature> animation;
  std::string portraitFile;
};
Overlay gOverlay;
// A time-out's logout is on its way.
bool gLogoutPending = false;

void takeDown() {
  if (gOverlay.layout) gOverlay.layout->stopAllActions();
  if (gOverlay.layer) gOverlay.layer->removeFromParent();
  gOverlay = Overlay{};
}

void showContent() {
  auto& o = gOverlay;
  engine::findWidget<engine::Widget>(o.layout.get(), "pal_mask")->setVisible(true);
  const auto& cfg = res_config::ARMATURE["Loading"];
  o.animation = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (o.animation) {
    o.animation->setPosition(kAnimationAt);
    o.layout->addChild(o.animation, 2);
    o.animation->playDefault(engine::Armature::kLoopRepeat);
  }
  const auto& files = portraits();
  if (files.empty()) return;
  o.portraitFile = files[static_cast<std::size_t>(
      common_tools::randomInt(0, static_cast<std::int64_t>(files.size()) - 1))];
  o.portrait = engine::Sprite::create(o.portraitFile);
  o.portrait->setScale(kPortraitScale);
  o.portrait->setPosition(kPortraitAt);
  o.layout->addChild(o.portrait, 3);
}

void giveUp() {
  reconnection::checkState([](bool connected) {
    if (!connected) takeDown();
  });
  global::setTouchEnabled(true);
}

}  // namespace

const std::vector<std::string>& portraits() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const auto& [type, row] : game_config::Jiangs()) {
      if (out.size() >= kMaxPortraits) break;
      if (row && !row->sAbbr.empty()) out.push_back("Image/Jiang/" + row->sAbbr + "_2.png");
    }
    return out;
  }();
  return files;
}

void load() {
  static const int owner = 0;
  // A logout leaves the running scene, and the overlay's timeline with it, before the 9 s
  // give-up: without this its up flag would outlive the login and turn the next login's
  // LOADING away (no touch lock, no mask, no give-up). The hall's own LOGOUT clean-up puts
  // its touch switch back, so touch is left alone here.
  gUIEventMgr().addListener(event::MessageType::LOGOUT, common::ListenerId(&owner, "uLoading"),
                            [](const common::EventArgs&) { takeDown(); });
}

void getLayout() {
  if (gOverlay.up) return;
  auto* scene = engine::Director::instance().getRunningScene();
  gOverlay.up = true;
  global::setTouchEnabled(false);
  gOverlay.layer = engine::Layer::create();
  gOverlay.layout = engine::LayoutReader::load("UI/Loading/Loading.ExportJson");
  engine::findWidget<engine::Widget>(gOverlay.layout.get(), "pal_mask")->setVisible(false);
  gOverlay.layout->runAction(engine::Sequence::create({
      engine::DelayTime::create(kShowDelay),
      engine::CallFunc::create(showContent),
      engine::DelayTime::create(kGiveUp - kShowDelay),
      engine::CallFunc::create(giveUp),
  }));
  gOverlay.layer->addChild(gOverlay.layout);
  if (scene) {
    scene->addChild(gOverlay.layer, kLayerZ);
  } else {
    logger::warn("busy overlay without a running scene");
  }
}

void release() {
  if (!gOverlay.up) return;
  global::setTouchEnabled(true);
  takeDown();
}

void timeOut() {
  release();
  if (gLogoutPending) return;
  gLogoutPending = true;
  items::showSysInfo(kTimeOutText);
  scene_tools::delayCall(kTimeOutLogoutDelay, [] {
    gLogoutPending = false;
    mSetting::logoutAndBackToZoneList();
  });
}

namespace testing {
bool isUp() {
  return gOverlay.up;
}
std::shared_ptr<engine::Layer> layer() {
  return gOverlay.layer;
}
engine::WidgetPtr layout() {
  return gOverlay.layout;
}
std::string portraitShown() {
  return gOverlay.portraitFile;
}
bool animationShown() {
  return gOverlay.animation != nullptr;
}
void reset() {
  takeDown();
  gLogoutPending = false;
}
}  // namespace testing

}  // namespace uLoading
