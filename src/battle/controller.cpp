#include "battle/controller.h"

#include <algorithm>
#include <stdexcept>

#include "battle/battle_snapshot.h"
#include "battle/blcx_army.h"
#include "battle/fairy.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/touch_dispatcher.h"

using controller::_State;
using game_config::ARMY;
using game_config::BF;
using res_config::RES;

namespace {

scene_tools::ArmatureConfig armatureConfig(const game_config::ArmatureCfg& c) {
  return {c.Path, c.Node};
}

// A skeletal animation of the catalogue; an empty node when its file is missing.
std::shared_ptr<engine::Armature> armature(const std::string& key) {
  return scene_tools::createArmatureNode(armatureConfig(res_config::ARMATURE[key]));
}

engine::Color4B color4(const std::string& key, std::uint8_t alpha = 255) {
  auto c = res_config::COLOR[key];
  return {c.r, c.g, c.b, alpha};
}

// The morale label's look: the main font at 20 in yellow, a brown outline and a faint shadow.
std::shared_ptr<engine::Label> moraleLabel(const engine::NodePtr& parent, double x, double y) {
  auto l = engine::Label::createWithTTF("", res_config::FONT["DH"], 20);
  l->setTextColor(color4("yellow"));
  l->enableOutline(color4("brown"), 1);
  l->enableShadow({0, 0, 0, 2}, {0, 0}, 1);
  l->setPosition(static_cast<float>(x), static_cast<float>(y));
  parent->addChild(l);
  return l;
}

std::string moraleText(int current, int total) {
  return std::to_string(current) + "/" + std::to_string(total);
}

}  // namespace

std::shared_ptr<CBattle> CBattle::newInstance() {
  auto battle = std::make_shared<CBattle>();
  // Leaving the game's session leaves the battle too, so nothing after it runs fast.
  gUIEventMgr().addListener(event::MessageType::LOGOUT, battle, "battle",
                            [](CBattle& b, const common::EventArgs&) { b.abandon(); });
  data_manager::addListener(data_manager::DE.ReLogin, battle, "battle",
                            [](CBattle& b, const common::EventArgs&) { b.abandon(); });
  return battle;
}

CBattle::CBattle() : _enemyMoraleBarFile(RES["BattleMoraleFT"]) {}

CBattle::~CBattle() {
  engine::Scheduler::instance().unscheduleAllForKey(this);
  if (_context) _context->close();
}

// --- inputs -------------------------------------------------------------------------------

void CBattle::setArmyData(army_data::ArmyDataPtr myData, army_data::ArmyDataPtr enemyData) {
  _myData = std::move(myData);
  _enemyData = std::move(enemyData);
}

void CBattle::setBackground(std::optional<std::string> image,
                            std::optional<game_config::ArmatureCfg> armature) {
  _backImage = std::move(image);
  _backArmature = std::move(armature);
}

void CBattle::setAutoFightLevel(std::optional<int> level) {
  _afLevel = level;
}

void CBattle::setEnemyMoraleBarFile(std::string file) {
  _enemyMoraleBarFile = std::move(file);
}

void CBattle::setTurnFinishCallback(TurnCallback onTurnFinish) {
  _onTurnFinish = std::move(onTurnFinish);
}

void CBattle::setFinishCallback(Callback onWin, Callback onLose) {
  _onMyWinCallback = std::move(onWin);
  _onMyLoseCallback = std::move(onLose);
}

void CBattle::enable2TapChangeBack(bool isEnable) {
  _can2TapChangeBack = isEnable;
}

void CBattle::enableMainJiang(bool isEnable) {
  _canCheckMainJiang = isEnable;
}

void CBattle::setBackgroundMusic(std::optional<std::string> path) {
  _backgroundMusic = std::move(path);
}

void CBattle::setGlobalPowerAdjustmentRatio(std::optional<double> ratio) {
  _GPAR = ratio;
}

void CBattle::turnOnNBMode(std::vector<std::string> tips) {
  _isNBMode = true;
  _nbTips = std::move(tips);
}

void CBattle::turnOffNBMode() {
  _isNBMode = false;
  _nbTips.clear();
}

void CBattle::turnOnTBMode(int maxRound) {
  _isTBMode = true;
  _tbMaxRound = maxRound;
  BF.TopBingY = BF.OriginalTopBingY + BF.BlcxTopBingOffsetY;
}

void CBattle::turnOffTBMode() {
  _isTBMode = false;
  BF.TopBingY = BF.OriginalTopBingY;
}

void CBattle::setSideFactory(SideFactory factory) {
  _sideFactory = std::move(factory);
}

void CBattle::useContext(battle_context::ContextPtr context) {
  _nextContext = std::move(context);
}

// --- generations --------------------------------------------------------------------------

void CBattle::_after(double seconds, Callback fn, bool whileScene) {
  std::weak_ptr<CBattle> weak = weak_from_this();
  unsigned gen = whileScene ? _sceneGen : _battleGen;
  engine::Scheduler::instance().scheduleOnce(
      [weak, gen, whileScene, fn = std::move(fn)] {
        auto self = weak.lock();
        if (!self || (whileScene ? self->_sceneGen : self->_battleGen) != gen) return;
        if (fn) fn();
      },
      seconds < 0 ? 0 : seconds, this);
}

void CBattle::_closeBattle() {
  ++_battleGen;
  ++_sceneGen;
  if (_context) _context->close();
}

// --- scene and set-up ---------------------------------------------------------------------

bool CBattle::init(const engine::ScenePtr& scene, Callback onFinish) {
  if (!scene) throw std::invalid_argument("CBattle::init needs a scene");
  if (!_myData) {
    logger::error("_myData can't be nil!");
    return false;
  }
  if (!_enemyData) {
    logger::error("_enemyData can't be nil!");
    return false;
  }
  if (auto why = army_data::check(*_myData)) {
    logger::error("_myData can't make an army: " + *why);
    return false;
  }
  if (auto why = army_data::check(*_enemyData)) {
    logger::error("_enemyData can't make an army: " + *why);
    return false;
  }
  // The previous battle on this controller ends here for good: its armies, its clock and
  // every call it left pending.
  _closeBattle();
  if (_myArmy) _myArmy->release();
  if (_npcArmy) _npcArmy->release();
  _myArmy.reset();
  _npcArmy.reset();
  _context = _nextContext ? std::move(_nextContext) : battle_context::CBattleContext::create();
  _nextContext.reset();

  const std::size_t childrenBefore = scene->getChildrenCount();
  _rootCont = scene;
  _state = _State.MyRoundStarting;
  _isPeaceful = false;
  _isAutoFight.reset();
  _isFirstSetAutoFight = true;
  _isAutoFightStarting = false;
  _isInSlowMotion = false;
  _afButtons.clear();
  _afMenu.reset();
  _armSMBack.reset();
  _armBackground.reset();
  _spBackground.reset();
  _prgNpcMorale = {};
  _lbNpcMorale.reset();
  _lbTurnCount.reset();
  _lbKillCount.reset();
  _killCount = 0;
  _orgNpcMorale = 0;

  std::string image;
  std::optional<game_config::ArmatureCfg> backArmature = _backArmature;
  if (_backImage) {
    image = *_backImage;
  } else {
    auto first = res_config::getFirstBBBFile();
    image = first.first;
    backArmature = first.second;
  }
  _lyBottom = engine::Layer::create();
  scene->addChild(_lyBottom);
  _spBackground = engine::Sprite::create(image);
  _spBackground->setPosition(360, 640);
  _lyBottom->addChild(_spBackground);
  // Gestures of a battle left half-way (a swap under way, the panel on the old scene) are
  // over: this battle starts its own.
  auto swap = _listener(_2TapChangeBackImage);
  swap->currentImage = image;
  swap->isRunning = false;
  if (_PanShowDetails) _PanShowDetails->release();
  if (backArmature) {
    auto arm = scene_tools::createArmatureNode(armatureConfig(*backArmature));
    if (arm && arm->hasData()) {
      arm->setPosition(360, 640);
      arm->play("Default", engine::Armature::kLoopRepeat);
      scene->addChild(arm);
      _armBackground = arm;
    }
  }

  _spHuiHeTip = armature("HuiHeTip");
  _spHuiHeTip->setPosition(static_cast<float>(BF.HuiHeTipX), static_cast<float>(BF.HuiHeTipY));
  _spHuiHeTip->setVisible(false);
  scene->addChild(_spHuiHeTip);
  _spRedBack = armature("MeBeingAttack");
  _spRedBack->setPosition(360, 640);
  _spRedBack->setOpacity(0);
  scene->addChild(_spRedBack);

  if (!_isNBMode) _initAFButtons(scene);
  if (!_initArmy(scene)) {
    // An army refused its data after all: take back everything this init put up.
    while (scene->getChildrenCount() > childrenBefore) {
      scene->removeChild(scene->getChildren().back());
    }
    _closeBattle();
    if (_myArmy) _myArmy->release();
    if (_npcArmy) _npcArmy->release();
    _myArmy.reset();
    _npcArmy.reset();
    _rootCont.reset();
    return false;
  }
  if (_isNBMode) _myArmy->turnNBModeOn(_nbTips);
  if (_isTBMode) {
    _initBlcxElements();
    _npcArmy->turnTBModeOn();
    _orgNpcMorale = _npcArmy->morale();
  }
  _tbCurrRound = 1;
  refreshMorale();
  _after(controller::kReadyDelay, std::move(onFinish));
  return true;
}

bool CBattle::_initArmy(const engine::ScenePtr& scene) {
  auto tables = battle_layers::makeLayerTables(scene, [this](const engine::NodePtr& jiangLayer) {
    _initJiangBackBatch(jiangLayer);
    _initArmyProgressBar(jiangLayer);
  });
  _npcLayers = tables.first;
  _myLayers = tables.second;
  _lyTop = _myLayers->TopLayer;

  auto make = [this](bool isNPC) {
    if (_sideFactory) return _sideFactory(isNPC);
    // The round-bounded mode fields the march blocks when its switch is on.
    if (_isTBMode) {
      return battle_side::armySide(isNPC ? blcx_army::newRoundBoundedEnemy()
                                         : blcx_army::newRoundBoundedPlayer());
    }
    return battle_side::armySide(CArmy::newInstance());
  };
  _npcArmy = make(true);
  _myArmy = make(false);
  std::weak_ptr<CBattle> weak = weak_from_this();
  const unsigned gen = _sceneGen;
  // Callbacks of this battle's armies reach only this battle.
  auto bind = [weak, gen](void (CBattle::*step)()) -> Callback {
    return [weak, gen, step] {
      auto self = weak.lock();
      if (self && self->_sceneGen == gen) ((*self).*step)();
    };
  };
  battle_side::SideSetup npc;
  npc.nBX = BF.TopBingX;
  npc.nBY = BF.TopBingY;
  npc.nJX = BF.TopJiangX;
  npc.nJY = BF.TopJiangY;
  npc.link = weak;
  npc.context = _context;
  npc.attackFinishCallback = bind(&CBattle::_onNpcAttackFinish);
  npc.shiQiDownCallback = bind(&CBattle::_onNpcShiQiDown);
  _npcArmy->setUp(npc);
  battle_side::SideSetup my;
  my.nBX = BF.BottomBingX;
  my.nBY = BF.BottomBingY;
  my.nJX = BF.BottomJiangX;
  my.nJY = BF.BottomJiangY;
  my.link = weak;
  my.context = _context;
  my.attackFinishCallback = bind(&CBattle::_onMyAttackFinish);
  my.shiQiDownCallback = bind(&CBattle::_onMyShiQiDown);
  my.gpar = _GPAR;
  _myArmy->setUp(my);
  _npcArmy->setEnemy(_myArmy);
  _myArmy->setEnemy(_npcArmy);
  if (!_npcArmy->getReady(_npcLayers, _enemyData, true, common_tools::DIR["Up"]) ||
      !_myArmy->getReady(_myLayers, _myData, false, common_tools::DIR["Down"])) {
    return false;
  }
  // Attached only: nothing subscribes its handlers, so the outline shows nothing and the
  // battle keeps no hold on it.
  if (auto army = _myArmy->army()) CFairy::newInstance()->addToArmy(army);
  _initTouch(scene);
  _isMyTurn = true;
  _isPeaceful = false;
  // Only now: nothing during getReady may start the turn machine.
  _npcArmy->setRoundStartFinishCallback(bind(&CBattle::_onNPCRoundStartFinish));
  _myArmy->setRoundStartFinishCallback(bind(&CBattle::_onMyRoundStartFinish));
  _preloadAudio();
  scene_tools::playMusic(_backgroundMusic.value_or(res_config::randomGetBattleBackMusic()), true);
  return true;
}

void CBattle::_initJiangBackBatch(const engine::NodePtr& layer) {
  const bool march = _isTBMode && game_config::EESwitches.BLCXMarchMode;
  if (!march) {
    auto top = engine::Sprite::create(RES["JiangAreaBack"]);
    top->setPosition(static_cast<float>(BF.TopJiangBackX), static_cast<float>(BF.TopJiangBackY));
    layer->addChild(top);
  }
  auto bottom = engine::Sprite::create(RES["JiangAreaBack"]);
  bottom->setPosition(static_cast<float>(BF.BottomJiangBackX),
                      static_cast<float>(BF.BottomJiangBackY));
  bottom->setRotation(180);
  layer->addChild(bottom);
  auto frames = engine::SpriteBatchNode::create(RES["JiangFrameBack"]);
  layer->addChild(frames);
  const float sx = static_cast<float>(BF.TopJiangWidth / res_config::RESSIZE.OriginalJiangWidth);
  const float sy = static_cast<float>(BF.TopJiangHeight / res_config::RESSIZE.OriginalJiangHeight);
  for (int i = 1; i <= ARMY.nMaxJiang; ++i) {
    auto idx = static_cast<std::size_t>(i - 1);
    auto frame = [&](double x, double y) {
      auto f = engine::Sprite::create(RES["JiangFrameBack"]);
      f->setPosition(static_cast<float>(x), static_cast<float>(y));
      f->setScale(sx, sy);
      frames->addChild(f);
      return f;
    };
    _topJiangFrames[idx] =
        frame(BF.TopJiangX + BF.TopJiangWidth * (i - 1), BF.TopJiangY + BF.TopJiangFrameOffsetY);
    _bottomJiangFrames[idx] = frame(BF.BottomJiangX + BF.BottomJiangWidth * (i - 1),
                                    BF.BottomJiangY - BF.BottomJiangFrameOffsetY);
    // The march variant's enemy has no strip.
    if (march) _topJiangFrames[idx]->setVisible(false);
  }
}

void CBattle::_initArmyProgressBar(const engine::NodePtr& layer) {
  if (!_isTBMode) {
    auto back = engine::Sprite::create(RES["BattleMoraleBG"]);
    back->setPosition(static_cast<float>(BF.TopMoraleX), static_cast<float>(BF.TopMoraleY));
    layer->addChild(back);
  }
  auto myBack = engine::Sprite::create(RES["BattleMoraleBG"]);
  myBack->setPosition(static_cast<float>(BF.BottomMoraleX), static_cast<float>(BF.BottomMoraleY));
  layer->addChild(myBack);
  _prgMyMorale = scene_tools::createProgressBarByFile(layer, "", RES["BattleMoraleFT"],
                                                      static_cast<float>(BF.BottomMoraleX),
                                                      static_cast<float>(BF.BottomMoraleY));
  _spJianXueContainer = engine::Node::create();
  layer->addChild(_spJianXueContainer);
  _lbMyMorale = moraleLabel(layer, BF.BottomMoraleX, BF.BottomMoraleY);
  if (!_isTBMode) {
    _prgNpcMorale = scene_tools::createProgressBarByFile(layer, "", _enemyMoraleBarFile,
                                                         static_cast<float>(BF.TopMoraleX),
                                                         static_cast<float>(BF.TopMoraleY));
    _lbNpcMorale = moraleLabel(layer, BF.TopMoraleX, BF.TopMoraleY);
  }
}

void CBattle::_initBlcxElements() {
  const bool march = game_config::EESwitches.BLCXMarchMode;
  const float turnY = static_cast<float>(march ? 1225 : BF.BlcxTurnCountY);
  const float killY = static_cast<float>(march ? 1225 : BF.BlcxKillCountY);
  auto turnTitle = engine::Sprite::create(RES["BlcxTurnCount"]);
  turnTitle->setPosition(static_cast<float>(BF.BlcxTurnCountX), turnY);
  _lyTop->addChild(turnTitle);
  _lbTurnCount = engine::Label::createWithBMFont(res_config::FONT["YelNum"], "1");
  _lbTurnCount->setPosition(static_cast<float>(BF.BlcxTurnCountX), turnY);
  _lyTop->addChild(_lbTurnCount);
  auto killTitle = engine::Sprite::create(RES["BlcxKillCount"]);
  killTitle->setPosition(static_cast<float>(BF.BlcxKillCountX), killY);
  _lyTop->addChild(killTitle);
  _lbKillCount = engine::Label::createWithBMFont(res_config::FONT["YelNum"], "0");
  _lbKillCount->setPosition(static_cast<float>(BF.BlcxKillCountX + 16), killY);
  _lyTop->addChild(_lbKillCount);
}

void CBattle::release() {
  _unloadAudio();
  _closeBattle();
  if (_myArmy) _myArmy->release();
  if (_npcArmy) _npcArmy->release();
  _myArmy.reset();
  _npcArmy.reset();
  _isNBMode = false;
  _isTBMode = false;
  _GPAR.reset();
  // A battle let go before its end leaves the speed as normal, like any way out of it.
  if (_rootCont && !_isPeaceful) _setTimeScale(1);
  _isAutoFight.reset();
  _isAutoFightStarting = false;
  _isInSlowMotion = false;
  _lbTurnCount.reset();
  _lbKillCount.reset();
  _orgNpcMorale = 0;
  _killCount = 0;
  _isPeaceful = false;
  _isFirstSetAutoFight = true;
}

void CBattle::abandon() {
  if (!_rootCont) return;
  const bool running = !_isPeaceful;
  _bringPeaceToTheWorld();
  _closeBattle();
  _setTimeScale(1);
  if (running) _clearState();
}

void CBattle::showMeBeingAttack() {
  scene_tools::flash(_spRedBack);
}

void CBattle::hideJiangFrame(const std::string& dir, int index) {
  if (index < 1 || index > ARMY.nMaxJiang) return;
  auto idx = static_cast<std::size_t>(index - 1);
  std::shared_ptr<engine::Sprite> frame;
  if (dir == common_tools::DIR["Up"]) {
    frame = _topJiangFrames[idx];
  } else if (dir == common_tools::DIR["Down"]) {
    frame = _bottomJiangFrames[idx];
  }
  if (frame) frame->setVisible(false);
}

void CBattle::setJiangsVisible(bool visible) {
  if (_myArmy) _myArmy->setJiangsVisible(visible);
  if (_npcArmy) _npcArmy->setJiangsVisible(visible);
}

// --- the turn machine ---------------------------------------------------------------------

void CBattle::start(std::optional<int> level) {
  if (!_myArmy || !_npcArmy) {
    logger::error("CBattle:start(): no battle was built");
    return;
  }
  if (_canCheckMainJiang && !_isNBMode && game_config::EESwitches.MainJiangFirstShow) {
    _npcArmy->makeMainJiangReady();
    _myArmy->makeMainJiangReady();
  }
  int startLevel = 0;
  if (level) {
    startLevel = *level;
  } else if (!_afButtons.empty() && data_manager::gRuntimeConfig.IsAutoFight) {
    startLevel = static_cast<int>(data_manager::gRuntimeConfig.AFTimeScale);
  }
  // Bounded by the speeds the buttons offer before the way to start is chosen: a speed the
  // player's level no longer allows at all (the locked button) is a manual start, round
  // start included.
  if (!_afButtons.empty())
    startLevel = std::min(startLevel, static_cast<int>(_afButtons.size()) - 1);
  if (startLevel > 0) {
    // The battle's first switch is immediate and finds the player thinking, so the player's
    // army attacks at once: no round start and no ToUserTurn for the first turn.
    _state = _State.MyThinking;
    _setAutoFight(startLevel);
  } else {
    _setAutoFight(0);
    _myArmy->roundStart();
  }
  if (_afMenu) _afMenu->setVisible(true);
}

void CBattle::_callMyRoundStart() {
  _state = _State.MyRoundStarting;
  _myArmy->roundStart();
  _eventDispatcher.dispatchEvent(controller::BE.ToUserTurn);
}

void CBattle::_onMyRoundStartFinish() {
  if (_isPeaceful) return;
  if (isAutoFight()) {
    _after(ARMY.tRoundGap2, [this] { _callMyAutoAttack(); });
  } else {
    _state = _State.MyThinking;
    _showHuiHeTip(res_config::HuiHeTip.MyTurn);
  }
  refreshBingJiangInfo();
}

void CBattle::_callMyAutoAttack() {
  _state = _State.MyFighting;
  _myArmy->autoAttack();
}

void CBattle::_onMyAttackFinish() {
  if (_isPeaceful) return;
  const bool march = _isTBMode && game_config::EESwitches.BLCXMarchMode;
  _after(march ? 0 : ARMY.tRoundGap1, [this] { _callNPCRoundStart(); });
  if (!isAutoFight()) _showHuiHeTip(res_config::HuiHeTip.EnemyTurn);
  refreshBingJiangInfo();
}

void CBattle::_callNPCRoundStart() {
  _state = _State.NpcRoundStarting;
  _npcArmy->roundStart();
}

void CBattle::_onNPCRoundStartFinish() {
  if (_isPeaceful) return;
  _after(ARMY.tRoundGap2, [this] { _callNPCAutoAttack(); });
  refreshBingJiangInfo();
}

void CBattle::_callNPCAutoAttack() {
  _state = _State.NpcFighting;
  _npcArmy->autoAttack();
}

void CBattle::_onNpcAttackFinish() {
  if (_isPeaceful) return;
  _tbCurrRound += 1;
  if (_onTurnFinish) {
    auto cb = _onTurnFinish;
    cb(_tbCurrRound - 1);
    if (_isPeaceful) return;
  }
  if (_isTBMode) {
    if (_tbCurrRound > _tbMaxRound && !game_config::EESwitches.BLCXMarchMode) {
      _tbCurrRound = _tbMaxRound;
      if (_bringPeaceToTheWorld()) _onMyWin();
      return;
    }
    if (_lbTurnCount) _lbTurnCount->setString(std::to_string(_tbCurrRound));
  }
  if (isAutoFight()) {
    _after(ARMY.tRoundGap1, [this] { _callMyRoundStart(); });
  } else {
    _callMyRoundStart();
  }
  refreshBingJiangInfo();
}

// --- morale -------------------------------------------------------------------------------

void CBattle::refreshMorale() {
  _onMyShiQiDown();
  _onNpcShiQiDown();
}

void CBattle::_onMyShiQiDown() {
  if (!_myArmy || !_prgMyMorale) return;
  const int total = _myArmy->totalMorale();
  const int current = std::max(0, _myArmy->morale());
  const float ratio = total > 0 ? static_cast<float>(current) / total * 100 : 0;
  const float old = _prgMyMorale->getPercentage();
  _prgMyMorale->setPercentage(ratio);
  _lbMyMorale->setString(moraleText(current, total));
  _shiQIDownArmature(old, ratio, _prgMyMorale);
  if (ratio <= 0 && _bringPeaceToTheWorld()) _onMyLose();
}

void CBattle::_onNpcShiQiDown() {
  if (!_npcArmy) return;
  const int total = _npcArmy->totalMorale();
  if (_isTBMode) {
    _killCount = _orgNpcMorale - _npcArmy->morale();
    if (_lbKillCount) _lbKillCount->setString(std::to_string(_killCount));
  }
  const int current = std::max(0, _npcArmy->morale());
  if (_lbNpcMorale) _lbNpcMorale->setString(moraleText(current, total));
  if (!_prgNpcMorale) return;
  const float ratio = total > 0 ? static_cast<float>(current) / total * 100 : 0;
  const float old = _prgNpcMorale->getPercentage();
  _prgNpcMorale->setPercentage(ratio);
  _shiQIDownArmature(old, ratio, _prgNpcMorale);
  if (ratio <= 0 && _bringPeaceToTheWorld()) _onMyWin();
}

void CBattle::_shiQIDownArmature(float oldPercent, float newPercent,
                                 const scene_tools::ProgressBar& bar) {
  // Nothing lost (a redraw, a restored snapshot), nothing to cover.
  if (newPercent <= 0 || newPercent >= oldPercent || !bar || !_spJianXueContainer) return;
  auto anim = armature("Jianxue");
  const float w = bar->getContentSize().width;
  const engine::Vec2 centre = bar->getPosition();
  const float left = centre.x - w / 2;
  const float x = std::max(left + w * newPercent / 100, left + 6);
  const float y = centre.y - 15;
  anim->setAnchorPoint({0, 0});
  anim->setPosition(x, y);
  const float animWidth = anim->getContentSize().width;
  if (animWidth > 0) anim->setScaleX(w * (oldPercent - newPercent) / 100 / animWidth);
  anim->setLocalZOrder(4);
  std::weak_ptr<engine::Node> weakAnim = anim;
  anim->setMovementCompleteCallback([weakAnim](const std::string&) {
    if (auto a = weakAnim.lock()) a->removeFromParent();
  });
  const bool elite = _enemyMoraleBarFile != RES["BattleMoraleFT"];
  anim->play(std::string(elite ? res_config::JianXue.JingYing : res_config::JianXue.PuTong),
             engine::Armature::kLoopOnce);
  _spJianXueContainer->addChild(anim);
}

// --- banner -------------------------------------------------------------------------------

void CBattle::_showHuiHeTip(std::string_view movement) {
  if (!_spHuiHeTip) return;
  _spHuiHeTip->setVisible(true);
  std::weak_ptr<engine::Node> weak = _spHuiHeTip;
  _spHuiHeTip->setMovementCompleteCallback([weak](const std::string&) {
    if (auto tip = weak.lock()) tip->setVisible(false);
  });
  _spHuiHeTip->play(std::string(movement), engine::Armature::kLoopOnce);
}

void CBattle::_hideHuiHeTip() {
  if (_spHuiHeTip) _spHuiHeTip->setVisible(false);
}

// --- the end ------------------------------------------------------------------------------

void CBattle::iAmWin() {
  if (_bringPeaceToTheWorld()) _onMyWin();
}

bool CBattle::_bringPeaceToTheWorld() {
  if (_isPeaceful || !_myArmy || !_npcArmy) return false;
  _isPeaceful = true;
  // Whatever the ended battle still has pending stops here.
  ++_battleGen;
  if (_touchLayer)
    engine::TouchDispatcher::instance().setNodeTouchEnabled(_touchLayer.get(), false);
  for (const auto& side : {_myArmy, _npcArmy}) {
    side->clearShiQiDownCallback();
    side->setEnemy(nullptr);
  }
  for (const auto& b : _afButtons) {
    b->addTouchEventListener(nullptr);
    b->setTouchEnabled(false);
  }
  stopSlowMotion();
  return true;
}

void CBattle::_onMyWin() {
  _setTimeScale(1);
  scene_tools::playMusic(RES["MusicWin"], false);
  _clearState();
  if (_onMyWinCallback) {
    auto cb = _onMyWinCallback;
    cb();
  }
}

void CBattle::_onMyLose() {
  _setTimeScale(1);
  scene_tools::playMusic(RES["MusicLose"], false);
  _clearState();
  if (_onMyLoseCallback) {
    auto cb = _onMyLoseCallback;
    cb();
  }
}

void CBattle::_clearState() {
  // The tips and the raised enemy grid stay until their own switches are turned off.
  _isNBMode = false;
  _isTBMode = false;
  _prgNpcMorale = {};
  _lbNpcMorale.reset();
  _armSMBack.reset();
  _armBackground.reset();
  multi_touch::stopRunningListeners();
  if (_PanShowDetails) _PanShowDetails->release();
  _isFirstSetAutoFight = true;
  _GPAR.reset();
}

// --- listeners and snapshot ---------------------------------------------------------------

void CBattle::addListener(const common::EventKey& event, const common::ListenerId& id,
                          common::CEventDispatcher::Listener fn) {
  _eventDispatcher.addListener(event, id, std::move(fn));
}

void CBattle::removeListener(const common::EventKey& event, const common::ListenerId& id) {
  _eventDispatcher.removeListener(event, id);
}

void CBattle::saveTo(common_tools::Json& obj) {
  common_tools::Json my = common_tools::Json::object(), npc = common_tools::Json::object();
  if (_myArmy) _myArmy->saveTo(my);
  if (_npcArmy) _npcArmy->saveTo(npc);
  obj["myInfo"] = std::move(my);
  obj["npcInfo"] = std::move(npc);
  obj["_gIsMyTurn"] = _isMyTurn;
  obj["_gIsPeaceful"] = _isPeaceful;
}

void CBattle::restoreFrom(const common_tools::Json& obj) {
  // Real armies: the record is checked whole and both grids come back before either army's
  // generals (battle_snapshot.h); a record that fails changes nothing.
  auto my = _myArmy ? _myArmy->army() : nullptr;
  auto npc = _npcArmy ? _npcArmy->army() : nullptr;
  if (my && npc) {
    auto out =
        battle_snapshot::restoreFrom(obj, *my, *npc, [this](const battle_snapshot::Restored& r) {
          _isMyTurn = r.isMyTurn;
          // As below: an ended battle stays ended.
          _isPeaceful = _isPeaceful || r.isPeaceful;
          refreshMorale();
        });
    if (!out.restored) logger::error("a battle snapshot refused: " + out.error);
    return;
  }
  if (!obj.is_object()) return;
  if (_myArmy && obj.contains("myInfo")) _myArmy->restoreFrom(obj["myInfo"]);
  if (_npcArmy && obj.contains("npcInfo")) _npcArmy->restoreFrom(obj["npcInfo"]);
  if (auto it = obj.find("_gIsMyTurn"); it != obj.end() && it->is_boolean()) {
    _isMyTurn = it->get<bool>();
  }
  if (auto it = obj.find("_gIsPeaceful"); it != obj.end() && it->is_boolean()) {
    // An ended battle has let its armies and touches go and reported its outcome: a snapshot
    // of it while it ran cannot bring it back, nor end it a second time.
    _isPeaceful = _isPeaceful || it->get<bool>();
  }
  refreshMorale();
}
