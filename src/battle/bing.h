#pragma once

// CBing: one soldier standing in one cell of an army's grid, and the base of the general.
//
// The soldier's rule state is its plain members: state, kind, attack kind, lives, attack,
// defence, cell, the skill applications it carries and its prediction state. A test can
// make a soldier without a picture and ask it every rule question; the picture, life bar,
// labels, floating texts and state icons only show that state and report the completions
// the battle waits for. A soldier without a picture (a general's hidden soldier) takes every
// operation: placement and stances do nothing, positions read 0, moves, texts and callbacks
// complete at once. Every soldier of a battle grid has its picture, headless too, so no
// join counts synchronously where the game would wait.
//
// States (`game_config::BS`): Alive 1 (in the grid, can attack and be attacked), Attacking 2
// (its attack is under way), Ascended 3 (survived its attack and left), Going2Die 4 (the
// attack under way is predicted to kill it), Dying 5 (killed or fled, counted lost), Dead 6.
//
// One-shot callbacks (`onPrepareFinish` ...) are set by the caller before the operation they
// report; each runs once and is then cleared.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/skill_app.h"
#include "common/cbomb.h"
#include "common/scene_tools.h"
#include "config/card_data.h"
#include "engine/armature.h"
#include "engine/label.h"
#include "engine/node.h"

class CArmy;

namespace battle_context {
class CBattleContext;
}

class CBing : public std::enable_shared_from_this<CBing> {
 public:
  using BingPtr = std::shared_ptr<CBing>;
  using BingList = std::vector<BingPtr>;
  using AppPtr = skill_app::AppPtr;
  using Callback = std::function<void()>;

  // A soldier of `army` made from the card: with its picture when `show` (and the army
  // has its layer table).
  static BingPtr newInstance2(const std::shared_ptr<CArmy>& army, game_config::BingPtr data);
  static BingPtr newInstance3(const std::shared_ptr<CArmy>& army, game_config::BingPtr data,
                              bool show);
  CBing() = default;
  virtual ~CBing();
  CBing(const CBing&) = delete;
  CBing& operator=(const CBing&) = delete;

  // --- rule state ---
  int state = 1;  // BS (JS for a general)
  std::weak_ptr<CArmy> myArmy;
  game_config::BingPtr data;  // the card; shared with the army until a disguise copies it
  int oType = 0;              // kind (BT), changed by a disguise
  int oAttackType = 0;        // BA of the kind
  double cdLife = 0, rdLife = 0, cdAttack = 0, cdDefense = 0;
  int nRow = -1, nCol = -1;
  engine::NodePtr spIcon;  // the picture, or none

  Callback onPrepareFinish, onDefendFinish, onAttackFinish, onMoveToFinish, onRunAttackFinish;

  // --- construction and numbers ---
  // Life, attack and defence again from the card.
  void refreshData();
  // attack = floor(attack x ratio)
  void amplifyPower(double ratio);

  // --- placement ---
  virtual void setPosition(double x, double y);
  virtual double getPositionX() const;
  virtual double getPositionY() const;
  // The cell's shadow at the picture's foot, in the shadow batch; none without a picture.
  engine::NodePtr initShadow();

  // --- stances ---
  virtual void prepare();
  virtual void unprepare();
  void defend();
  void run();

  // --- movement ---
  // Moves the picture (with its life bar and state icons) in `duration` (0.1 s when none);
  // `onMoveToFinish` runs when the picture arrives, `bomb` is counted once when the
  // picture, the bar and every icon have arrived. The cell's shadow hides while moving and,
  // with `restoreShadow`, shows again on arrival.
  void moveTo(double x, double y, std::optional<double> duration = {},
              std::shared_ptr<CBomb> bomb = nullptr, bool restoreShadow = false);
  void moveBy(double dx, double dy, std::optional<double> duration = {},
              std::shared_ptr<CBomb> bomb = nullptr, bool restoreShadow = false);
  // Stops a move under way; the stopped move counts nothing.
  void stopMove();
  // Swaps cells and pictures with another soldier of the same army.
  void exchangePositionWith(const BingPtr& other);
  void bringToFront();
  // The attack motion of a two-phase skill toward `target`, with no effect on life or state.
  void runAttack(const BingPtr& target);

  // --- life ---
  // ceil(v) more life, no cap; the number flies in the heal font.
  void lifeUp(double v, Callback callback = nullptr);
  // Heals up to the maximum; a soldier above it keeps its life (and the callback runs).
  void restoreLife(double v, Callback callback = nullptr);
  // Negative: damage through dodge and defence, shown in the critical font; positive: lifeUp.
  virtual void changeLife(double diff, Callback callback = nullptr);

  // --- life bar, detail labels ---
  void switchLifeShow(bool on);
  bool _isLifeShow() const;
  void _updateLifeShow();
  // Writes attack, life and maximum life into the panel (the remembered one when none).
  virtual void showInfo(const engine::NodePtr& panel = nullptr);
  void hideInfo();
  // Tints the picture to `color` and back, each half of `duration`.
  void highlightBlink(double duration, engine::Color3B color);

  // --- snapshot (battle_snapshot.h); restoring reads a checked record ---
  virtual void saveTo(common_tools::Json& record) const;
  virtual void restoreFrom(const common_tools::Json& record);

  // --- disguise ---
  void disguiseTo(int kind);
  void restoreDisguise();

  // --- leaving the field ---
  void ascending();
  // Flees: lost for morale at once; the picture runs off in 0.1 s.
  void runAway(Callback callback = nullptr);
  // Drops the bar and the applications, and the picture of an alive soldier.
  void release();

  // --- questions ---
  bool canBeAttackTarget() const;
  bool isInjured() const;
  bool _isAlive() const { return cdLife > 0; }

  // --- attack (the group attack waits for `onAttackFinish`) ---
  // The signed vertical distance the soldier moves to reach its main target (Short and
  // Rush); 0 when not alive, when it cannot move, and for a Long attack; none when its
  // column holds no target (it then leaves at once and makes no step).
  std::optional<double> attack(const std::shared_ptr<CArmy>& enemy);
  // Not held by a skill that stops moving; `fresh` asks the applications again and caches.
  bool canAttack(bool fresh = false);
  // Damage v through dodge and defence (skills, strike backs).
  void lifeDown(double v, bool critical, Callback callback = nullptr);
  // Forgets the prediction of the last group attack.
  void clearFalseAttackCache();

  // --- carried applications ---
  void attachJApp(const AppPtr& app);
  // Drops the application without telling it.
  void removeJApp(const AppPtr& app);
  // Carries an application of the same skill (same nID).
  bool hasJApp(const AppPtr& app) const;
  bool hasJAppID(int nID) const;
  bool hasSkillState(const std::string& kind) const;
  // ty > 0 removes boosts, ty < 0 weakenings, ty 0 (or not a number) all of the slot's.
  void clearLifeFilter(double ty);
  void clearAttackFilter(double ty);
  void clearDefenseFilter(double ty);
  void clearAllFilters(double ty);
  const std::vector<AppPtr>* apps() const { return _apps ? &*_apps : nullptr; }

  // --- current values (the slot table) ---
  double _getCurrentAttack();
  double _getCurrentDefense();
  double _getCurrentSBAttack();
  // The AttackFilter sum is above 0 (asked afresh).
  bool _isCritical();
  bool _isAvoidAttack(bool fresh = false);
  bool _isLoseFocus(bool fresh = false);
  bool _isCannotMove(bool fresh = false);
  bool _isStrikeBack();

  // --- prediction state (lives until the next group attack clears it) ---
  std::optional<double> _nextCDLife;
  // The damage predicted for each soldier the current attack reaches (its targets and the
  // soldiers their damage is spread to).
  std::vector<std::pair<BingPtr, double>> _currAV;
  // The targets hit, and for each target whose damage is spread, the spread of this
  // attacker's hit: the attacker deals its own share, so two attackers of one group hitting
  // the same spreading soldier each deal what they predicted, once.
  BingList _currTargets;
  std::vector<std::pair<BingPtr, skill_app::Spread>> _currSpread;
  double predictionFor(const CBing* target) const;

  // The floating-text slots in use (1 is the lowest).
  const std::set<int>& _usedTextSlots() const { return _LCLabels; }
  // The soldier's name in trace and log lines: side, row and column ("d4,2").
  virtual std::string logName() const;

  std::shared_ptr<CArmy> army() const { return myArmy.lock(); }
  virtual bool isJiang() const { return false; }
  // Drops the carried applications without telling them (their army is going).
  void _dropAppsForRelease() {
    _apps.reset();
    _appStates.clear();
  }
  // False once the army is released or the battle closed: nothing fires into it.
  bool _live() const;
  // Runs the one-shot callback held in the field and clears it.
  virtual void _callback(Callback CBing::*field);

  // The picture as a skeletal animation (soldiers); none for a general or a hidden soldier.
  std::shared_ptr<engine::Armature> armature() const;
  const std::vector<engine::NodePtr>& _stateIcons() const { return _appStates; }
  // Scale of the picture (display size over the art size); cached.
  virtual std::pair<double, double> _getScaleFactor();
  void _clearScaleCache() { _scale.reset(); }
  std::optional<int> _orgType;
  // The kind a kind-changing skill found at its use, given back when it ends (a field of its
  // own: a disguise of another origin keeps `_orgType`).
  std::optional<int> _orgBID;
  std::string _mark;  // the group search's mark; means nothing between searches

 protected:
  friend class CArmy;
  // Makes the picture; a general makes its card nodes instead.
  virtual void _createIcon();
  virtual void _return2NormalState();
  virtual void _toZengYiState();
  bool _hasZengYiState() const;
  int _getZengYiStateCount() const;
  void _verbose(const std::string& message) const;
  battle_context::CBattleContext* _ctx() const;
  // A completion that runs only while the soldier is live.
  Callback _guard(std::function<void(CBing&)> step);

  // Floating text over the picture; `callback` when it has flown (at once when not shown).
  void _playTextAnimation(const std::string& text, const std::string& font, Callback callback);
  int _getNextLCLabelIndex();
  void _clearLCLabelIndex(int k);

  // State icons.
  void _addStateAnimation(const AppPtr& app);
  void _arrangeStateIcon();
  void _removeJApp(const AppPtr& app, bool notify);
  void _removeAllJApps();
  void _clearBySlot(std::string_view mbKey, double ty);
  void _purifyMyBody();

  // Attack resolution.
  void _noAttack();
  void _falseBeingAttack(CBing& attacker, double amount);
  double _doFalseBeingAttack(double amount);
  double _doShortAttack(const BingPtr& main, const BingList& extras);
  void _doLongAttack(const BingPtr& main, const BingList& extras);
  double _getBeingAttackPosition() const;
  void _playTargetBeingAttack(const BingPtr& target);
  void _applyAttackEffect(const BingPtr& main, const BingList& extras);
  void _doApplyAttackEffect(const BingPtr& target, double predicted, Callback report);
  void _finishAttack();
  // Every soldier of the spread loses its amount; `callback` when all have reported.
  void _dealSpread(const skill_app::Spread& spread, bool critical, Callback callback);
  void _doRealLifeDown(double v, bool critical, Callback callback);
  void _playDeadAnimation(Callback callback);
  void _showBloodstain(double, double) {}
  void _fadeOutAndIn();
  void _setMovementEnd(std::function<void(CBing&)> step);
  void _play(std::string_view movement, int loop);
  void _removePicture();
  // Tells the army once that the soldier is lost.
  void _defeated();

  std::optional<std::vector<AppPtr>> _apps;
  std::vector<engine::NodePtr> _appStates;
  std::set<int> _LCLabels;
  std::optional<bool> _isAvoidAttackRet, _isLoseFocusRet, _isCannotMoveRet;
  std::shared_ptr<CBomb> _moveBomb;
  std::vector<engine::TimerHandle> _moveTimers;
  std::optional<std::pair<double, double>> _scale;
  std::weak_ptr<engine::Node> _infoCont;
  engine::Color3B _orgClr;
  scene_tools::ProgressBar _prgLife;
  bool _defeatCounted = false;
};

using BingPtr = CBing::BingPtr;
