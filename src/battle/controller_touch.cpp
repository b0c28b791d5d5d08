// The battle's touch routing: one touch layer over the whole scene, handed to the multi-touch
// dispatcher with eight listeners in two priorities. Priority 1 closes what is open (a
// description card, the detail panel) and nothing else; priority 2 opens description cards,
// feeds the two armies and runs the gestures (detail panel, pan slow-down, background swap).

#include <cmath>

#include "battle/controller.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "engine/action.h"
#include "engine/grid_effect.h"
#include "engine/touch_dispatcher.h"

using controller::_State;
using game_config::BF;

namespace controller {

namespace {
// Closes a card of either army, else the detail panel; true when something closed.
bool hideInfo(CBattle& b) {
  if (b.mySide() && b.mySide()->hideBJDescription()) return true;
  if (b.npcSide() && b.npcSide()->hideBJDescription()) return true;
  return b._PanShowDetails && b._PanShowDetails->hide();
}
}  // namespace

bool CTapHideInfo::onTouchDown(float, float) {
  auto b = battle();
  return b && hideInfo(*b);
}

bool C2TapHideInfo::onTouchDown(float, float, float, float) {
  auto b = battle();
  return b && hideInfo(*b);
}

bool CTapSwitchBJDescription::onTouchDown(float, float) {
  auto b = battle();
  if (!b) return false;
  if (b->mySide() && b->mySide()->showBJDescription()) return true;
  return b->npcSide() && b->npcSide()->showBJDescription();
}

battle_side::SidePtr CArmyTouchListener::side() const {
  auto b = battle();
  if (!b) return nullptr;
  return _enemy ? b->npcSide() : b->mySide();
}

bool CArmyTouchListener::onTouchDown(float x, float y) {
  auto b = battle();
  auto s = side();
  if (!s || b->_state != _State.MyThinking || b->isAutoFight() || (_enemy && b->_isNBMode)) {
    return false;
  }
  return s->onTouchDown(x, y);
}

void CArmyTouchListener::onTouchMove(float x, float y) {
  if (auto s = side()) s->onTouchMove(x, y);
}

void CArmyTouchListener::onTouchEnd(float x, float y) {
  auto s = side();
  if (!s) return;
  // The enemy's answer means nothing: touching it only inspects.
  if (s->onTouchEnd(x, y) && !_enemy) {
    auto b = battle();
    b->_state = _State.MyFighting;
    // The attack has begun: an inspection of the enemy still under another finger ends.
    multi_touch::stop1TouchListener(b->_EnemyTouchListener.get());
  }
}

void CArmyTouchListener::onTouchCancel(float x, float y) {
  if (auto s = side()) s->onTouchCancel(x, y);
}

// --- the detail panel gesture ---

bool CPanShowDetails::onTouchDown(float x, float y) {
  auto b = battle();
  if (!b || y > maxRangeY) return false;
  if (maxRangeX < x && x < BF.TotalWidth - maxRangeX) return false;
  hasRun = false;
  downX = x;
  downY = y;
  if (!panel && b->_lyTop) {
    panel = engine::LayerColor::create({0, 0, 0, 0}, static_cast<float>(BF.TotalWidth),
                                       static_cast<float>(BF.TotalHeight));
    panel->setCascadeOpacityEnabled(true);
    panel->setVisible(false);
    b->_lyTop->addChild(panel);
  }
  alphaFrom = isShowing ? maxAlpha : 0;
  alphaTo = isShowing ? 0 : maxAlpha;
  return true;
}

void CPanShowDetails::onTouchMove(float x, float) {
  if (isShowing || std::fabs(x - downX) > distance) run();
}

void CPanShowDetails::onTouchEnd(float, float) {
  if (isShowing) run();
}

void CPanShowDetails::onTouchCancel(float, float) {
  if (isShowing) run();
}

void CPanShowDetails::run() {
  if (hasRun || !panel) return;
  hasRun = true;
  if (!isShowing) {
    isShowing = true;
    panel->setVisible(true);
    if (auto b = battle()) b->refreshBingJiangInfo();
    fade(maxAlpha, false);
  } else {
    isShowing = false;
    fade(0, true);
  }
  multi_touch::stop1TouchListener(this);
}

void CPanShowDetails::fade(float to, bool hideAfter) {
  panel->stopAllActions();
  if (!hideAfter) {
    panel->runAction(engine::FadeTo::create(0.2, static_cast<std::uint8_t>(to)));
    return;
  }
  std::weak_ptr<engine::Node> weak = panel;
  panel->runAction(engine::Sequence::create(
      {engine::FadeTo::create(0.2, static_cast<std::uint8_t>(to)), engine::CallFunc::create([weak] {
         if (auto p = weak.lock()) p->setVisible(false);
       })}));
}

bool CPanShowDetails::hide() {
  if (!isShowing || !panel) return false;
  isShowing = false;
  fade(0, true);
  return true;
}

void CPanShowDetails::release() {
  isShowing = false;
  if (panel) {
    panel->stopAllActions();
    panel->setVisible(false);
  }
  panel.reset();
}

// --- the pan slow-down ---

bool CSlowDownListener::onTouchDown(float x, float y) {
  auto b = battle();
  if (!b || y < minRangeY || b->_isInSlowMotion) return false;
  downX = x;
  downY = y;
  maxScale = scene_tools::getTimeScale();
  return true;
}

void CSlowDownListener::onTouchMove(float x, float y) {
  const double d = std::hypot(x - downX, y - downY);
  const double scale = std::max(minScale, maxScale - (maxScale - minScale) * d / maxDistance);
  // Straight on the scheduler: the speed to come back to and the background stay as they are.
  scene_tools::setTimeScale(scale);
}

void CSlowDownListener::onTouchEnd(float, float) {
  if (auto b = battle()) b->_setTimeScale(maxScale);
}

void CSlowDownListener::onTouchCancel(float, float) {
  if (auto b = battle()) b->_setTimeScale(maxScale);
}

// --- the background swap ---

bool C2TapChangeBackImage::onTouchDown(float, float, float, float) {
  return !isRunning;
}

void C2TapChangeBackImage::onTap() {
  if (auto b = battle()) b->_swapBackground();
}

}  // namespace controller

void CBattle::_initTouch(const engine::ScenePtr& scene) {
  using namespace controller;
  _touchLayer = engine::Layer::create();
  multi_touch::setTouchLayer(_touchLayer);
  multi_touch::register1TouchListener(_listener(_TapHideInfo));
  multi_touch::register2TouchListener(_listener(_2TapHideInfo));
  multi_touch::gotoNextPriority();
  multi_touch::register1TouchListener(_listener(_TapSwitchBJDescription));
  multi_touch::register1TouchListener(_listener(_BattleTouchListener));
  multi_touch::register1TouchListener(_listener(_EnemyTouchListener));
  if (game_config::EESwitches.PanShowDetails) {
    multi_touch::register1TouchListener(_listener(_PanShowDetails));
  }
  if (game_config::EESwitches.PanSlowDown) {
    multi_touch::register1TouchListener(_listener(_SlowDownListener));
  }
  if (!_isNBMode && game_config::EESwitches.TwoTapChangeBackImage) {
    multi_touch::register2TouchListener(_listener(_2TapChangeBackImage));
  }
  scene->addChild(_touchLayer);
}

void CBattle::enableTouch() {
  // After the end the layer stays out of the touch flow, whatever a late skill says.
  if (_isPeaceful) return;
  if (_touchLayer) engine::TouchDispatcher::instance().setNodeTouchEnabled(_touchLayer.get(), true);
  if (!isAutoFight()) _state = _State.MyThinking;
}

void CBattle::disableTouch() {
  if (_touchLayer)
    engine::TouchDispatcher::instance().setNodeTouchEnabled(_touchLayer.get(), false);
}

void CBattle::stopArmyTouchListeners() {
  multi_touch::stop1TouchListener(_EnemyTouchListener.get());
  multi_touch::stop1TouchListener(_BattleTouchListener.get());
}

void CBattle::refreshBingJiangInfo() {
  if (!_PanShowDetails || !_PanShowDetails->isShowing || !_PanShowDetails->panel) return;
  if (_npcArmy) _npcArmy->showBingJiangInfo(_PanShowDetails->panel);
  if (_myArmy) _myArmy->showBingJiangInfo(_PanShowDetails->panel);
}

void CBattle::_swapBackground() {
  auto swap = _listener(_2TapChangeBackImage);
  if (!_can2TapChangeBack || !_lyBottom) {
    _ripple();
    return;
  }
  std::optional<int> maxChapter = _myData ? _myData->getMaxChapter() : std::nullopt;
  auto pick =
      maxChapter ? res_config::randomGetBBBFile(swap->currentImage, *maxChapter) : std::nullopt;
  // No chapter to draw from: as if the swap were not allowed, rather than a picture of nothing.
  if (!pick) {
    _ripple();
    return;
  }
  swap->isRunning = true;
  if (_armBackground) {
    _armBackground->removeFromParent();
    _armBackground.reset();
  }
  swap->currentImage = pick->first;
  auto next = engine::Sprite::create(pick->first);
  next->setPosition(360, 640);
  next->setScale(1.3f);
  next->setOpacity(0);
  _lyBottom->addChild(next);
  next->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.2), engine::Spawn::create({engine::ScaleTo::create(0.6, 1),
                                                              engine::FadeTo::create(0.6, 255)})}));
  auto old = _spBackground;
  if (old) {
    old->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(0.6, 0.7f), engine::FadeTo::create(0.6, 0)}));
  }
  auto armature = pick->second;
  _after(
      0.6,
      [this, old, next, armature, swap] {
        if (old) old->removeFromParent();
        _spBackground = next;
        auto arm = scene_tools::createArmatureNode({armature.Path, armature.Node});
        if (arm && arm->hasData() && _lyBottom) {
          arm->setPosition(360, 640);
          arm->play("Default", engine::Armature::kLoopRepeat);
          _lyBottom->addChild(arm);
          _armBackground = arm;
          _adjustArmBackSpeed();
        }
        swap->isRunning = false;
      },
      true);
}

void CBattle::_ripple() {
  if (!_rootCont) return;
  _rootCont->runAction(engine::Liquid::create(1, {5, 5}, 1, 2));
  std::weak_ptr<engine::Node> weak = _rootCont;
  _after(
      1,
      [weak] {
        if (auto root = weak.lock()) {
          root->stopAllActions();
          engine::grid_effect::removeGrid(root.get());
        }
      },
      true);
}
