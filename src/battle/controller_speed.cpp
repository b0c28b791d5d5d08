// Automatic fighting, the battle speeds and slow motion. The battle speed is the scheduler's
// global time scale: every move, animation and delayed call of a battle runs in game time,
// so one number makes the whole battle faster or slower.

#include <algorithm>

#include "battle/controller.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/action.h"
#include "engine/grid_effect.h"
#include "engine/touch_dispatcher.h"
#include "widgets/items.h"

using controller::_State;
using game_config::BF;
using res_config::RES;

namespace controller {

namespace {
// By level: the battle's time scale and the curtain's base duration.
struct LevelRow {
  double scale, curtain;
};
constexpr LevelRow kLevels[] = {{1.5, 1.5}, {1.5, 1.5}, {2, 0.7}, {2.5, 0.3}};
const LevelRow& levelRow(int level) {
  return kLevels[std::clamp(level, 0, kMaxAutoFightLevel)];
}
}  // namespace

double timeScaleOfLevel(int level) {
  return levelRow(level).scale;
}

double curtainSecondsOfLevel(int level) {
  return levelRow(level).curtain;
}

}  // namespace controller

namespace {
constexpr const char* kLockedTip = "达到VIP 1 可使用自动战斗！";
constexpr double kLockedTipSeconds = 2;
// The curtain: a black layer faded to half, then cleared tile by tile.
constexpr double kCurtainFade = 0.1;
constexpr std::uint8_t kCurtainOpacity = 128;
const engine::Size kCurtainTiles{20, 50};
}  // namespace

void CBattle::_initAFButtons(const engine::ScenePtr& scene) {
  if (!_afLevel) return;
  const int level = std::clamp(*_afLevel, 0, controller::kMaxAutoFightLevel);
  _afMenu = engine::Node::create();
  _afMenu->setPosition(static_cast<float>(BF.AFButtonX), static_cast<float>(BF.AFButtonY));
  _afMenu->setVisible(false);
  scene->addChild(_afMenu);
  std::weak_ptr<CBattle> weak = weak_from_this();
  // target -1: the locked button, which only tells what unlocks it.
  auto add = [&](int picture, int target) {
    const std::string n = std::to_string(picture);
    auto b = engine::Button::create(RES["BattleAF" + n + "Up"], RES["BattleAF" + n + "Down"]);
    b->setName("af_" + n);
    b->addTouchEventListener(
        [weak, target](const engine::WidgetPtr&, engine::Widget::TouchEventType type) {
          if (type != engine::Widget::TouchEventType::ENDED) return;
          if (auto self = weak.lock()) self->_onAFButton(target);
        });
    _afMenu->addChild(b);
    _afButtons.push_back(b);
  };
  add(1, level > 0 ? 1 : -1);
  if (level > 1) add(2, 2);
  if (level > 2) add(3, 3);
  if (level > 0) add(0, 0);
}

void CBattle::_onAFButton(int level) {
  if (level < 0) {
    items::showTopTips(kLockedTip, kLockedTipSeconds);
    return;
  }
  _setAutoFight(level);
}

void CBattle::_setAutoFight(std::optional<int> level) {
  if (_isInSlowMotion) return;
  multi_touch::stopRunningListeners();
  int l = level.value_or(0);
  if (!_afButtons.empty()) l = std::min(l, static_cast<int>(_afButtons.size()) - 1);
  _startAutoFight(l);
}

void CBattle::_startAutoFight(int level) {
  if (_isAutoFightStarting) return;
  _isAutoFightStarting = true;
  for (const auto& b : _afButtons) b->setTouchEnabled(false);
  // A pan slow-down in progress ends, and its speed comes back first.
  if (_SlowDownListener) multi_touch::stop1TouchListener(_SlowDownListener.get());
  auto done = [this, level] {
    _doStartAutoFight(level);
    // The one button showing offers the next step: manual -> 1 -> 2 -> 3 -> manual.
    const std::size_t shown = level == 0 ? 0 : static_cast<std::size_t>(level);
    for (std::size_t i = 0; i < _afButtons.size(); ++i) _afButtons[i]->setVisible(i == shown);
    _isAutoFightStarting = false;
    for (const auto& b : _afButtons) b->setTouchEnabled(true);
  };
  if (_isFirstSetAutoFight) {
    _isFirstSetAutoFight = false;
    done();
    return;
  }
  auto curtain = engine::NodeGrid::create();
  auto black = engine::LayerColor::create({0, 0, 0, 0}, static_cast<float>(BF.TotalWidth),
                                          static_cast<float>(BF.TotalHeight));
  curtain->addChild(black);
  _rootCont->addChild(curtain);
  black->runAction(engine::FadeTo::create(kCurtainFade, kCurtainOpacity));
  // The curtain is a picture of the scene: it clears even when the battle ends under it; the
  // switch itself lands only on the battle that asked for it.
  const unsigned gen = _battleGen;
  _after(
      kCurtainFade,
      [this, curtain, level, done, gen] {
        // Game time scaled by the speed now, so the tiles take the base time in real time.
        const double d = controller::curtainSecondsOfLevel(level) * scene_tools::getTimeScale();
        if (level == 0) {
          curtain->runAction(engine::FadeOutUpTiles::create(d, kCurtainTiles));
        } else {
          curtain->runAction(engine::FadeOutDownTiles::create(d, kCurtainTiles));
        }
        std::weak_ptr<engine::Node> weak = curtain;
        _after(
            d,
            [weak] {
              if (auto c = weak.lock()) c->removeFromParent();
            },
            true);
        if (_battleGen == gen) _after(d, done);
      },
      true);
}

void CBattle::_doStartAutoFight(std::optional<int> level) {
  const int l = level.value_or(1);
  const double scale = controller::timeScaleOfLevel(l);
  auto& rc = data_manager::gRuntimeConfig;
  if (l == 0) {
    _isAutoFight = false;
    rc.IsAutoFight = false;
    if (_myArmy) _myArmy->switchAutoFight(false);
    const bool enemyTurn = _state == _State.NpcRoundStarting || _state == _State.NpcFighting;
    _showHuiHeTip(enemyTurn ? res_config::HuiHeTip.EnemyTurn : res_config::HuiHeTip.MyTurn);
  } else {
    _isAutoFight = true;
    rc.AFTimeScale = l;
    rc.IsAutoFight = true;
    if (_myArmy) _myArmy->switchAutoFight(true);
    _hideHuiHeTip();
    if (_state == _State.MyThinking) {
      const bool skillRunning =
          _touchLayer && !engine::TouchDispatcher::instance().isNodeTouchEnabled(_touchLayer.get());
      if (skillRunning) {
        // A general's skill of the player is under way: the army goes on with its own
        // automatic play when it ends, and no longer gives the touch back, so the touch
        // comes back here; a second attack beside the army's would run two turns at once.
        _state = _State.MyFighting;
        engine::TouchDispatcher::instance().setNodeTouchEnabled(_touchLayer.get(), true);
      } else {
        _callMyAutoAttack();
      }
    }
  }
  _setTimeScale(scale);
}

void CBattle::_setTimeScale(double scale) {
  scene_tools::setTimeScale(scale);
  _listener(_SlowDownListener)->maxScale = scale;
  _adjustArmBackSpeed();
}

void CBattle::_adjustArmBackSpeed() {
  if (!_armBackground) return;
  // In manual play the background keeps its own pace whatever the battle speed.
  const bool natural = data_manager::gRuntimeConfig.IsAutoFight || _isInSlowMotion;
  const double ts = scene_tools::getTimeScale();
  _armBackground->setSpeedScale(natural || ts <= 0 ? 1.0f : static_cast<float>(1 / ts));
}

void CBattle::startSlowMotion() {
  if (isAutoFight() || _isInSlowMotion || _isTBMode || _isPeaceful) return;
  // A pan slow-down in progress first returns to the speed it started from.
  multi_touch::stopRunningListeners();
  _isInSlowMotion = true;
  _tsBeforeSM = scene_tools::getTimeScale();
  _setTimeScale(controller::kSlowMotionScale);
  _after(controller::kSlowMotionHold, [this] {
    // Only the frozen moment is undone: never the final exchange's slow-down or the end.
    if (_isInSlowMotion && scene_tools::getTimeScale() == controller::kSlowMotionScale) {
      _setTimeScale(_tsBeforeSM);
    }
  });
  if (!_armSMBack && _lyBottom) {
    _armSMBack = scene_tools::createArmatureNode(
        {res_config::ARMATURE["SlowMotionBack"].Path, res_config::ARMATURE["SlowMotionBack"].Node});
    if (_armSMBack) {
      _armSMBack->setPosition(360, 640);
      _lyBottom->addChild(_armSMBack);
    }
  }
  if (_armSMBack) {
    _armSMBack->setVisible(true);
    _armSMBack->play("Default", engine::Armature::kLoopRepeat);
  }
}

void CBattle::forwardSlowDown() {
  if (_isInSlowMotion) _setTimeScale(controller::kFinalExchangeScale);
}

void CBattle::stopSlowMotion() {
  if (!_isInSlowMotion) return;
  _isInSlowMotion = false;
  _setTimeScale(_tsBeforeSM);
  if (_armSMBack) _armSMBack->setVisible(false);
}
