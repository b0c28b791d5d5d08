#pragma once

// CBattle: the battle controller. It runs one battle at a time inside a scene its caller has
// just made, and lives for many battles (the facade `battle` keeps one for the life of the
// program; each scripted battle keeps its own).
//
// A battle: inputs and mode switches set; `init(scene, onFinish)` draws the background,
// morale bars, general strips, banner and red flash, builds the layer table and both armies
// and installs the touch listeners, then calls `onFinish` 0.2 s later; the caller plays its
// opening and calls `start(level)`; turns run until one side's morale is gone, or in the
// round-bounded mode until the player has held out for the round limit of enemy turns; the
// end hands the outcome to the finish callback, and the caller replaces the scene.
//
// The turn machine never polls: each step ends in a callback of an army (round start over,
// attack over, morale changed) or in a delayed call of the controller, and the next step
// starts from there. Every delayed call of the controller belongs to one battle: it does
// nothing once that battle has ended or another has started (`init`, `release`), so the one
// reused controller never acts on a later battle or a released army. The end of a battle
// runs at most once, whatever reaches it.
//
// Durations are game time (the scheduler's scaled time): the battle speed is the global time
// scale, 1.5 in manual play and at automatic level 1, 2 and 2.5 at levels 2 and 3; every way
// out of a battle (its end, a logout, a re-login, `release`) sets it back to 1.
//
// The parts: controller.cpp (scene, set-up, turn machine, end of battle, snapshot),
// controller_touch.cpp (touch routing and gestures), controller_speed.cpp (automatic
// fighting, speeds, slow motion).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/army_data.h"
#include "battle/battle_context.h"
#include "battle/battle_layers.h"
#include "battle/battle_link.h"
#include "battle/battle_side.h"
#include "common/common_tools.h"
#include "common/event_dispatcher.h"
#include "common/multi_touch.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class CBattle;

namespace controller {

// The turn states.
// clang-format off
#define SANGUO_BATTLE_STATE(X) \
  X(NpcRoundStarting, 1) X(NpcFighting, 2) X(MyRoundStarting, 3) X(MyThinking, 4) X(MyFighting, 5)
// clang-format on
SANGUO_ENUM_TABLE(StateTable, int, SANGUO_BATTLE_STATE);
inline const StateTable _State;

// Controller events (no arguments): ToUserTurn, at each player round start after an enemy
// turn (never for the first turn of a battle).
// clang-format off
#define SANGUO_BATTLE_BE(X) X(ToUserTurn, "ToUserTurn")
// clang-format on
SANGUO_CODE_TABLE(BETable, SANGUO_BATTLE_BE);
inline const BETable BE;

// Automatic-fighting levels: 0 manual play, 1 to 3 the automatic speeds.
inline constexpr int kMaxAutoFightLevel = 3;
// The time scale of a level (manual play runs at the first automatic speed).
double timeScaleOfLevel(int level);
// Base duration of the curtain played when switching to a level; it lasts that long in
// real time.
double curtainSecondsOfLevel(int level);
inline constexpr double kSlowMotionScale = 0.02;
inline constexpr double kSlowMotionHold = 0.01;  // game seconds at kSlowMotionScale
inline constexpr double kFinalExchangeScale = 0.6;
inline constexpr double kReadyDelay = 0.2;  // from init to its onFinish

// --- touch listeners (registered per battle on that battle's touch layer) ---

class CListenerBase {
 public:
  explicit CListenerBase(std::weak_ptr<CBattle> battle) : _battle(std::move(battle)) {}

 protected:
  std::shared_ptr<CBattle> battle() const { return _battle.lock(); }
  std::weak_ptr<CBattle> _battle;
};

// A touch closes an open description card, else the detail panel; it then goes no further.
class CTapHideInfo : public multi_touch::OneTouchListener, CListenerBase {
 public:
  using CListenerBase::CListenerBase;
  bool onTouchDown(float x, float y) override;
};
class C2TapHideInfo : public multi_touch::TwoTouchListener, CListenerBase {
 public:
  using CListenerBase::CListenerBase;
  bool onTouchDown(float x1, float y1, float x2, float y2) override;
};
// A second finger while an army is touched opens the description card of what it holds.
class CTapSwitchBJDescription : public multi_touch::OneTouchListener, CListenerBase {
 public:
  using CListenerBase::CListenerBase;
  bool onTouchDown(float x, float y) override;
};
// One army's touches, taken only in the player's thinking state with automatic fighting off:
// the player's army (a touch end may start a group attack) or the enemy's (inspection only,
// and not in the tutorial).
class CArmyTouchListener : public multi_touch::OneTouchListener, CListenerBase {
 public:
  CArmyTouchListener(std::weak_ptr<CBattle> battle, bool enemy)
      : CListenerBase(std::move(battle)), _enemy(enemy) {}
  bool onTouchDown(float x, float y) override;
  void onTouchMove(float x, float y) override;
  void onTouchEnd(float x, float y) override;
  void onTouchCancel(float x, float y) override;

 private:
  battle_side::SidePtr side() const;
  bool _enemy;
};
class CBattleTouchListener : public CArmyTouchListener {
 public:
  explicit CBattleTouchListener(std::weak_ptr<CBattle> battle)
      : CArmyTouchListener(std::move(battle), false) {}
};
class CEnemyTouchListener : public CArmyTouchListener {
 public:
  explicit CEnemyTouchListener(std::weak_ptr<CBattle> battle)
      : CArmyTouchListener(std::move(battle), true) {}
};
// A horizontal drag from the left or right strip shows or hides the detail panel.
class CPanShowDetails : public multi_touch::OneTouchListener, CListenerBase {
 public:
  using CListenerBase::CListenerBase;
  float alphaFrom = 0, alphaTo = 0, downX = 0, downY = 0;
  bool hasRun = false, isShowing = false;
  float maxAlpha = 169;
  float maxRangeX = static_cast<float>(game_config::BF.BottomBingX);
  float maxRangeY = static_cast<float>(game_config::BF.TotalHeight * 0.9);
  float distance = static_cast<float>(game_config::BF.TotalWidth * 0.4);
  // The detail panel: a black layer over the screen on the top layer, its children
  // following its opacity; made on first use.
  std::shared_ptr<engine::LayerColor> panel;

  bool onTouchDown(float x, float y) override;
  void onTouchMove(float x, float y) override;
  void onTouchEnd(float x, float y) override;
  void onTouchCancel(float x, float y) override;
  // Fades a shown panel out; false when none shows.
  bool hide();
  // The end of a battle: the panel counts as hidden, is made invisible and forgotten.
  void release();

 private:
  void run();
  void fade(float to, bool hideAfter);
};
// A drag down from the upper half slows the battle by the distance dragged.
class CSlowDownListener : public multi_touch::OneTouchListener, CListenerBase {
 public:
  using CListenerBase::CListenerBase;
  float downX = 0, downY = 0;
  double maxScale = 1;
  double minScale = 0.1;
  double maxDistance = game_config::BF.TotalHeight;
  double minRangeY = game_config::BF.TotalHeight * 0.5;
  bool onTouchDown(float x, float y) override;
  void onTouchMove(float x, float y) override;
  void onTouchEnd(float x, float y) override;
  void onTouchCancel(float x, float y) override;
};
// A quick two-finger tap swaps the background (or ripples the scene where that is not
// allowed).
class C2TapChangeBackImage : public multi_touch::TwoTouchListener, CListenerBase {
 public:
  using CListenerBase::CListenerBase;
  std::string currentImage;
  bool isRunning = false;
  bool onTouchDown(float x1, float y1, float x2, float y2) override;
  void onTap() override;
};

}  // namespace controller

class CBattle : public battle_link::CBattleLink, public std::enable_shared_from_this<CBattle> {
 public:
  using Callback = std::function<void()>;
  using TurnCallback = std::function<void(int finishedEnemyTurns)>;
  // Makes the army of one side (the march variant's classes would come from here).
  using SideFactory = std::function<battle_side::SidePtr(bool isNPC)>;

  static std::shared_ptr<CBattle> newInstance();
  CBattle();
  ~CBattle() override;

  // --- inputs, set before init (they stay until set again) ---
  void setArmyData(army_data::ArmyDataPtr myData, army_data::ArmyDataPtr enemyData);
  void setBackground(std::optional<std::string> image,
                     std::optional<game_config::ArmatureCfg> armature);
  // None: no auto-fight buttons. 0: one locked button. 1 to 3: that many speeds.
  void setAutoFightLevel(std::optional<int> level);
  void setEnemyMoraleBarFile(std::string file);
  void setTurnFinishCallback(TurnCallback onTurnFinish);
  void setFinishCallback(Callback onWin, Callback onLose);
  void enable2TapChangeBack(bool isEnable);
  void enableMainJiang(bool isEnable);
  void setBackgroundMusic(std::optional<std::string> path);
  // Power ratio of the player's soldiers for the next battle; the end of a battle and
  // release() clear it.
  void setGlobalPowerAdjustmentRatio(std::optional<double> ratio);
  void turnOnNBMode(std::vector<std::string> tips);
  void turnOffNBMode();
  // The round-bounded mode also moves the enemy grid (BF.TopBingY) to 805; off puts it back.
  void turnOnTBMode(int maxRound);
  void turnOffTBMode();
  // The army maker (default: a real CArmy per side).
  void setSideFactory(SideFactory factory);
  // The battle context the next init uses (default: a fresh one seeded from the
  // application's generator). Tests script a battle's draws through it.
  void useContext(battle_context::ContextPtr context);

  // --- scene and set-up ---
  // Builds the battle into `scene`; `onFinish` runs 0.2 s later. False, after the error
  // line, when either side's army data is missing or cannot make an army: then nothing is
  // built in the scene and onFinish never runs, so the caller can go back at once.
  bool init(const engine::ScenePtr& scene, Callback onFinish);
  // Forgets both armies after releasing them and resets the per-battle flags; nothing the
  // battle scheduled runs afterwards.
  void release();
  // A battle left without an end (logout, re-login): it stops taking touches, its armies'
  // callbacks and pending steps go, the speed returns to 1; no outcome is reported.
  void abandon();
  void showMeBeingAttack() override;
  void hideJiangFrame(const std::string& dir, int index) override;
  void setJiangsVisible(bool visible);

  // --- turns and the end ---
  void start(std::optional<int> level = std::nullopt);
  void refreshMorale();
  void iAmWin() override;
  void addListener(const common::EventKey& event, const common::ListenerId& id,
                   common::CEventDispatcher::Listener fn);
  void removeListener(const common::EventKey& event, const common::ListenerId& id);
  int getTurnCount() const override { return _tbCurrRound; }
  int getKillCount() const { return _killCount; }

  // --- touch ---
  void enableTouch() override;
  void disableTouch() override;
  void stopArmyTouchListeners() override;
  void refreshBingJiangInfo() override;

  // --- speeds and slow motion ---
  void startSlowMotion() override;
  void forwardSlowDown() override;
  void stopSlowMotion();

  // --- snapshot (the debug console) ---
  void saveTo(common_tools::Json& obj);
  void restoreFrom(const common_tools::Json& obj);

  // --- reading ---
  // The real armies of the current or last battle (none for stand-in sides).
  ArmyPtr getMyArmy() const { return _myArmy ? _myArmy->army() : nullptr; }
  ArmyPtr getNPCArmy() const { return _npcArmy ? _npcArmy->army() : nullptr; }
  const battle_side::SidePtr& mySide() const { return _myArmy; }
  const battle_side::SidePtr& npcSide() const { return _npcArmy; }
  const battle_context::ContextPtr& context() const { return _context; }

  // --- inputs ---
  army_data::ArmyDataPtr _myData, _enemyData;
  std::optional<std::string> _backImage;
  std::optional<game_config::ArmatureCfg> _backArmature;
  std::string _enemyMoraleBarFile;
  std::optional<int> _afLevel;
  Callback _onMyWinCallback, _onMyLoseCallback;
  TurnCallback _onTurnFinish;
  bool _can2TapChangeBack = false;
  bool _canCheckMainJiang = false;
  std::optional<std::string> _backgroundMusic;
  std::optional<double> _GPAR;
  bool _isNBMode = false;
  std::vector<std::string> _nbTips;
  bool _isTBMode = false;
  int _tbMaxRound = 0;

  // --- per battle ---
  engine::ScenePtr _rootCont;
  int _state = controller::_State.MyRoundStarting;
  bool _isPeaceful = false;
  bool _isMyTurn = false;
  battle_side::SidePtr _myArmy, _npcArmy;
  battle_layers::LayersPtr _npcLayers, _myLayers;
  std::shared_ptr<engine::Layer> _lyBottom;
  engine::NodePtr _lyTop;
  std::shared_ptr<engine::Sprite> _spBackground;
  std::shared_ptr<engine::Armature> _armBackground, _spHuiHeTip, _spRedBack;
  std::array<std::shared_ptr<engine::Sprite>, 4> _topJiangFrames, _bottomJiangFrames;
  scene_tools::ProgressBar _prgMyMorale, _prgNpcMorale;
  std::shared_ptr<engine::Label> _lbMyMorale, _lbNpcMorale;
  engine::NodePtr _spJianXueContainer;
  std::shared_ptr<engine::Layer> _touchLayer;
  std::vector<std::shared_ptr<engine::Button>> _afButtons;
  engine::NodePtr _afMenu;
  std::optional<bool> _isAutoFight;  // unset until start
  bool _isFirstSetAutoFight = true, _isAutoFightStarting = false;
  bool _isInSlowMotion = false;
  double _tsBeforeSM = 1;
  std::shared_ptr<engine::Armature> _armSMBack;
  int _tbCurrRound = 0;
  std::shared_ptr<engine::Label> _lbTurnCount;
  int _orgNpcMorale = 0, _killCount = 0;
  std::shared_ptr<engine::Label> _lbKillCount;

  // --- the eight touch listeners, made once per controller on first use ---
  std::shared_ptr<controller::CTapHideInfo> _TapHideInfo;
  std::shared_ptr<controller::C2TapHideInfo> _2TapHideInfo;
  std::shared_ptr<controller::CTapSwitchBJDescription> _TapSwitchBJDescription;
  std::shared_ptr<controller::CBattleTouchListener> _BattleTouchListener;
  std::shared_ptr<controller::CEnemyTouchListener> _EnemyTouchListener;
  std::shared_ptr<controller::CPanShowDetails> _PanShowDetails;
  std::shared_ptr<controller::CSlowDownListener> _SlowDownListener;
  std::shared_ptr<controller::C2TapChangeBackImage> _2TapChangeBackImage;

  common::CEventDispatcher& eventDispatcher() { return _eventDispatcher; }
  bool isAutoFight() const { return _isAutoFight.value_or(false); }

  // --- steps (public for the listeners and the tests that drive them) ---
  void _callMyRoundStart();
  void _onMyRoundStartFinish();
  void _callMyAutoAttack();
  void _onMyAttackFinish();
  void _callNPCRoundStart();
  void _onNPCRoundStartFinish();
  void _callNPCAutoAttack();
  void _onNpcAttackFinish();
  void _onMyShiQiDown();
  void _onNpcShiQiDown();
  void _showHuiHeTip(std::string_view movement);
  void _hideHuiHeTip();
  void _setAutoFight(std::optional<int> level);
  void _startAutoFight(int level);
  void _doStartAutoFight(std::optional<int> level);
  void _setTimeScale(double scale);
  void _adjustArmBackSpeed();
  void _onAFButton(int level);
  void _swapBackground();
  void _ripple();
  // Calls `fn` once, `seconds` of game time from now, while this battle still runs (or,
  // with `whileScene`, while its scene is still the current battle's, for what finishes
  // a picture after the end).
  void _after(double seconds, Callback fn, bool whileScene = false);

 private:
  // False when an army refused its data.
  bool _initArmy(const engine::ScenePtr& scene);
  void _initJiangBackBatch(const engine::NodePtr& layer);
  void _initArmyProgressBar(const engine::NodePtr& layer);
  void _initBlcxElements();
  void _initAFButtons(const engine::ScenePtr& scene);
  void _initTouch(const engine::ScenePtr& scene);
  void _shiQIDownArmature(float oldPercent, float newPercent, const scene_tools::ProgressBar& bar);
  // The end: peace first (once), then the outcome.
  bool _bringPeaceToTheWorld();
  void _onMyWin();
  void _onMyLose();
  void _clearState();
  void _closeBattle();
  void _preloadAudio() {}
  void _unloadAudio() {}
  template <class L>
  std::shared_ptr<L> _listener(std::shared_ptr<L>& slot);

  common::CEventDispatcher _eventDispatcher;
  SideFactory _sideFactory;
  battle_context::ContextPtr _context, _nextContext;
  // Generations: `_battleGen` changes when a battle starts, ends or is let go; `_sceneGen`
  // only when a battle starts or is let go.
  unsigned _battleGen = 0, _sceneGen = 0;
};

using BattlePtr = std::shared_ptr<CBattle>;

template <class L>
std::shared_ptr<L> CBattle::_listener(std::shared_ptr<L>& slot) {
  if (!slot) slot = std::make_shared<L>(weak_from_this());
  return slot;
}
