#include "zhengzhan/battle_launch.h"

#include <memory>
#include <utility>

#include "battle/battle.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "modules/blcx_data.h"
#include "modules/pvpranking_data.h"
#include "shell/msgTS.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "zhengzhan/uFightResult.h"

namespace battle_launch {

namespace {

namespace MT = event::MessageType;
using FT = uFightResult::FTTable;

struct LaunchState {
  bool running = false;
  // Counts the launches, so that what an abandoned one scheduled does nothing later.
  unsigned serial = 0;
};
LaunchState& LS() {
  static LaunchState s;
  return s;
}

void launchDone(unsigned serial) {
  if (LS().serial == serial) LS().running = false;
}

void launchRecover(Recovery r) {
  auto user = getCurrentUserData();
  if (!user) return;
  if (r == Recovery::Forage) user->recoverForage();
  if (r == Recovery::Writ) user->recoverWrit();
}

// The mode's start request.
void launchRequest(const Launch& l, std::function<void(int)> done) {
  auto user = getCurrentUserData();
  switch (l.mode) {
    case Mode::Campaign:
      user->enterBarrier(l.stage->nIndex, l.stage->bIsJingYing, std::move(done));
      return;
    case Mode::CityDefence:
      blcx_data::startBLCX(std::move(done));
      return;
    case Mode::Points:
      user->pvpStart(l.writs, std::move(done));
      return;
    case Mode::Ranking:
      pvpranking_data::pvpStart(l.opponent->id, std::move(done));
      return;
    case Mode::Tutorial:
      // On the next frame: the animation is still inside its own end here, and the battle
      // replaces its callback.
      scene_tools::delayCall(0, [done = std::move(done)] { done(0); });
      return;
  }
}

std::string launchClosing(const Launch& l) {
  return l.mode == Mode::Points && l.powerRatio > 1 ? kStrongEnd : kNormalEnd;
}

// Step 5: the battle scene, and the closing movement once the battle is ready.
void launchIntoBattle(const Launch& l, const std::shared_ptr<engine::Armature>& anim,
                      unsigned serial) {
  const ModeRow& r = row(l.mode);
  if (l.onStarted) l.onStarted();
  auto scene = engine::Scene::create();
  auto holder = engine::Layer::create();
  scene->addChild(holder, kHolderZ);
  // Moved without cleanup: the default would stop the animation's actions.
  anim->removeFromParent(false);
  holder->addChild(anim);
  engine::Director::instance().replaceScene(scene);
  if (l.beforeInit) l.beforeInit();
  if (r.closesTopEntry) iUImgr::close();
  if (r.leavesRoundLimit) battle::turnOffTBMode();
  if (r.setsRatio) battle::setGlobalPowerAdjustmentRatio(l.mode == Mode::Points ? l.powerRatio : 1);
  engine::WeakRef weakAnim(anim);
  const std::string closing = launchClosing(l);
  const bool startFirst = r.startFirst;
  anim->setMovementCompleteCallback([weakAnim, closing, startFirst, serial](const std::string& m) {
    if (m != closing) return;
    // Gone on the next frame: the animation is still inside its own end here.
    if (auto a = weakAnim.lock()) {
      a->setVisible(false);
      scene_tools::delayCall(0, [weakAnim] {
        if (auto gone = weakAnim.lock()) gone->removeFromParent();
      });
    }
    launchDone(serial);
    if (startFirst) battle::start();
    gUIEventMgr().dispatchEvent(MT::SCENE_CHANGE, std::string(msgTS::SceneID.battle));
    if (!startFirst) battle::start();
  });
  const bool built = battle::init(scene, [weakAnim, closing] {
    if (auto a = weakAnim.lockAs<engine::Armature>()) a->play(closing, engine::Armature::kLoopOnce);
  });
  if (!built) {
    // Nothing to fight: back to the hall rather than an empty scene for good.
    logger::error("battle launch: the battle could not be built");
    launchDone(serial);
    gUIEventMgr().dispatchEvent(MT::BATTLE_RETURN);
  }
}

}  // namespace

const ModeRow& row(Mode mode) {
  static const ModeRow campaign{FT::pve, true, true, Recovery::Forage, false, true, true, true};
  static const ModeRow defence{FT::blcx, true, false, Recovery::None, false, false, true, true};
  static const ModeRow points{FT::pvp, false, true, Recovery::Writ, true, true, true, true};
  static const ModeRow ranking{FT::paiming, false, true, Recovery::Writ, true, true, false, true};
  static const ModeRow tutorial{FT::newbie, false, true, Recovery::None, false, true, true, false};
  switch (mode) {
    case Mode::Campaign:
      return campaign;
    case Mode::CityDefence:
      return defence;
    case Mode::Points:
      return points;
    case Mode::Tutorial:
      return tutorial;
    case Mode::Ranking:
      break;
  }
  return ranking;
}

bool launch(Launch l) {
  auto user = getCurrentUserData();
  if (LS().running || !user) return false;
  if ((l.mode == Mode::Campaign || l.mode == Mode::Tutorial) && !l.stage) return false;
  if ((l.mode == Mode::Points || l.mode == Mode::Ranking) && !l.opponent) return false;
  const ModeRow& r = row(l.mode);
  auto* running = engine::Director::instance().getRunningScene();
  if (!running) return false;

  // 1. The enemy and the fight type.
  if (l.mode == Mode::Campaign || l.mode == Mode::Tutorial) {
    data_manager::setCurrentBarrier(l.stage);
  } else if (l.mode == Mode::CityDefence) {
    data_manager::setPvpUser(blcx_data::generateAnEnemy(user));
    battle::turnOnTBMode(blcx_data::getMaxRound());
  } else {
    data_manager::setPvpUser(l.opponent);
  }
  uFightResult::setFightType(r.fightType);

  // 2. The start animation.
  const auto& cfg = res_config::ARMATURE["ZDKS"];
  auto anim = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (!anim) return false;
  // A logout leaves the launch with its scene: the next login may launch again.
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(&LS(), "battle_launch"),
                            [](const common::EventArgs&) {
                              LS().running = false;
                              ++LS().serial;
                            });
  LS().running = true;
  const unsigned serial = ++LS().serial;
  anim->setPosition(360, 640);
  running->addChild(anim, kAnimZ);
  engine::WeakRef weakAnim(anim);
  auto launchCopy = std::make_shared<Launch>(std::move(l));
  anim->setMovementCompleteCallback([weakAnim, launchCopy, serial](const std::string& m) {
    if (m != kStart) return;
    // 3. The start request under the busy overlay.
    const bool busy = row(launchCopy->mode).startRequest;
    if (busy) global::loading();
    launchRequest(*launchCopy, [weakAnim, launchCopy, serial, busy](int status) {
      // 4.
      if (busy) global::loadingComplete();
      auto a = weakAnim.lockAs<engine::Armature>();
      if (!a || LS().serial != serial) return;  // the scene went meanwhile (a logout)
      if (status == 0) {
        launchIntoBattle(*launchCopy, a, serial);
        return;
      }
      // 6.
      game_tools::showError(status);
      launchRecover(row(launchCopy->mode).recovery);
      a->removeFromParent();
      launchDone(serial);
      if (launchCopy->onFailed) launchCopy->onFailed(status);
    });
  });
  anim->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kStartDelay), engine::CallFunc::create([weakAnim] {
         if (auto a = weakAnim.lockAs<engine::Armature>())
           a->play(kStart, engine::Armature::kLoopOnce);
       })}));
  if (r.touchOff) global::setTouchEnabled(false);
  return true;
}

bool isLaunching() {
  return LS().running;
}

namespace testing {
void reset() {
  LS().running = false;
  ++LS().serial;
}
}  // namespace testing

}  // namespace battle_launch
