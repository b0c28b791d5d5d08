#pragma once

// CArmy: one side of a battle. A grid of rows by columns of soldiers (4 x 7), generals in
// slots 1 to 4, a hired helper general, a tactic card and the side's morale.
//
// Contract with the controller, in its order of use:
//  1. `newInstance()`, then the controller sets the origins `nBX, nBY` (centre of the cell
//     of row 1, column 1) and `nJX, nJY` (centre of general slot 1), `attackFinishCallback`,
//     `shiQiDownCallback`, `battle` (the controller link, battle_link.h), `enemy`, the shared
//     battle context (`setContext`: streams, log, clock), and `setGPAR(ratio)` on the player's
//     army when a power ratio is set.
//  2. `getReady(layers, data, isNPC, dir)` on the computer's army, then on the player's. It
//     refuses (false, error report, nothing built) army data that `army_data::check` rejects.
//  3. `roundStartFinishCallback`; then `turnNBModeOn(tips)` on the player's army in the
//     tutorial mode or `turnTBModeOn()` on the computer's in the round-bounded mode.
//  4. During the battle: `roundStart()`, `autoAttack()`, `switchAutoFight(on)`, the touch
//     operations, `getMainJiang()`, `setJiangsVisible(v)`; it reads `cdMorale` and
//     `data->getMorale()` in its morale callbacks and `getLeftMoraleRatio()` at the end.
//  5. At the end of the battle it clears `shiQiDownCallback` and `enemy` on both armies:
//     from then on an army starts no general's use, counts a group attack as done at once
//     without refilling, and a running round start stops at the refills after its general.
//  6. `release()`: the army's listeners go, its soldiers and generals are let go and
//     nothing scheduled by it fires any more; pictures stay until the scene goes.
//
// Callbacks of the army:
//  - attackFinishCallback(): a group attack of this army and both refills after it are done.
//  - shiQiDownCallback(): at the start of every refill of this army, before anything moves
//    (the controller redraws the morale bar and ends the battle when morale is gone).
//  - roundStartFinishCallback(): the army's round start is done.
//
// Events (`army::AE`, dispatched through the army's own dispatcher; nothing listens in the
// running game): RecruitFinish(newcomersAdded), BingSelected(group), BingToAttack(group).
//
// Geometry. Cell (r, c) is centred at (nBX + (c - 1) x 80, nBY + (r - 1) x 90); row 1 is
// the lowest on the screen for both armies. The player's army (dir "d") stands at
// (115, 245) with its front row 4; the computer's (dir "u") at (115, 770) (805 in the
// round-bounded mode) with its front row 1. Newcomers enter from y 0 (lower army) or 1280
// (upper army). General slot i stands at (nJX + (i - 1) x 85, nJY); the helper general is
// drawn at nJX - 115 and the tactic at nJX + 370, but their skill-point target and touch
// box are 30 points nearer the slots (nJX - 85, nJX + 340).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/army_data.h"
#include "battle/battle_context.h"
#include "battle/battle_layers.h"
#include "battle/battle_link.h"
#include "battle/bing.h"
#include "battle/scopes.h"
#include "common/cbomb.h"
#include "common/event_dispatcher.h"

class CJiang;

namespace army {

// clang-format off
#define SANGUO_AE(X) \
  X(RecruitFinish, 1) X(BingSelected, 2) X(BingToAttack, 3)
// clang-format on
SANGUO_ENUM_TABLE(AETable, int, SANGUO_AE);
inline const AETable AE;

// Clamps r into 1..n, and the mirror n - clamped + 1 (army coordinates of the upper army).
int toDownRow(int r, int n);
int toUpRow(int r, int n);

// What a point of the screen falls on (`CArmy::_hitTest`).
struct HitTarget {
  std::shared_ptr<CBing> bing;    // a soldier of the grid
  std::shared_ptr<CJiang> jiang;  // or a general
  bool isJiang = false;
  explicit operator bool() const { return bing || jiang; }
};

}  // namespace army

class CArmy : public CEventDispatcher, public std::enable_shared_from_this<CArmy> {
 public:
  using BingPtr = std::shared_ptr<CBing>;
  using BingList = std::vector<BingPtr>;
  using JiangPtr = std::shared_ptr<CJiang>;
  using Callback = std::function<void()>;
  using Grid = std::vector<std::vector<BingPtr>>;  // [row][col], 1-based (index 0 unused)
  using Rows = std::map<int, BingList>;            // a group's soldiers by grid row

  static std::shared_ptr<CArmy> newInstance();
  CArmy();
  ~CArmy() override;

  // --- set by the controller before getReady ---
  double nBX = 0, nBY = 0, nJX = 0, nJY = 0;
  std::weak_ptr<battle_link::CBattleLink> battle;
  std::weak_ptr<CArmy> enemy;
  Callback attackFinishCallback, shiQiDownCallback, roundStartFinishCallback;
  // The battle both armies belong to; an army without one makes its own at getReady.
  void setContext(battle_context::ContextPtr context) { _context = std::move(context); }
  const battle_context::ContextPtr& context() const { return _context; }

  // --- set by getReady ---
  battle_layers::LayersPtr layers;
  army_data::ArmyDataPtr data;
  bool isNPC = false;
  std::string dir;  // "d" lower (the player), "u" upper (the computer)
  std::vector<game_config::BingPtr> _usingBings;
  std::optional<army_data::JiangSlots> _usingJiangs;
  int cdMorale = 0;
  Grid bings;
  Grid _bingCols;                                          // [col][row]
  std::vector<std::vector<engine::NodePtr>> _bingShadows;  // [row][col]
  std::optional<std::array<JiangPtr, 5>> jiangs;           // slots 1 to 4
  JiangPtr yuanJiang, bingFa;
  std::vector<JiangPtr> _allJiangs;  // helper, slots ascending, tactic
  std::map<int, double> _initPlusLife, _initPlusAttack, _initPlusDefense;  // by kind
  std::shared_ptr<CBomb> _bmbJiangUsingFinish, _bmbMyRecruitFinish, _bmbBothRecruitFinish,
      _bmbRoundStartFinish, _bmbBingAttackFinish, _bmbJiangRecruits, _bmbRoundRecruits;

  // --- running state ---
  std::weak_ptr<CJiang> currentJiang;
  std::optional<std::size_t> _currentJiangIndex;
  bool _loopAgain = false;
  BingList _selectedBings;
  JiangPtr _selectedJiang;
  std::optional<double> _gpar;
  bool _isAutoFight = false;
  bool _nbMode = false, _nbIsJiangUsed = false;
  std::vector<std::string> _nbTips;
  int _nbTipIndex = 1;
  bool _tbMode = false;
  int _skCount = 0;  // the computer's kills in a row of one player action
  engine::NodePtr _skBack;
  std::shared_ptr<engine::Label> _skNumber;
  // Touch progress (the touch handling reads and sets them).
  bool _isYuBeiOK = false, _isTouchUp = false, _isDefendOK = false, _havenotMove = false,
       _isTouching = false;
  // The tutorial's hint (soldiers or a general) and its mask, hand and tip while shown.
  BingList _nbBings;
  JiangPtr _nbJiang;
  engine::NodePtr _nbMask, _nbHand, _nbTip;
  // The description card: shown (or fading out), its layer while kept, and its parts.
  bool _lpIsShowing = false;
  engine::NodePtr _lpContainer, _lpImage;
  std::shared_ptr<engine::Label> _lpTitle, _lpDesc;
  // The detail panel the computer's army wrote its legend into.
  engine::NodePtr _infoCont;

  // --- set-up ---
  // Builds generals and grid from the army data. False (logged at error level, nothing
  // built) when the data cannot make an army.
  virtual bool getReady(battle_layers::LayersPtr layers, army_data::ArmyDataPtr data, bool isNPC,
                        const std::string& dir);
  virtual void release();
  bool isReleased() const { return _released; }

  // --- geometry ---
  virtual int _getRowCount() const;
  virtual int _getColCount() const;
  virtual double getBingCellWidth() const;
  virtual double getBingCellHeight() const;
  virtual double getExtraBingIconScaleFactor() const { return 1; }
  // Whether a cell of the grid may stand empty between refills (the march's enemy block);
  // every refill of a plain army fills its grid, so a snapshot's empty cell is refused there.
  virtual bool _mayHaveEmptyCells() const { return false; }
  std::pair<double, double> _getBingPositionByIndex(int row, int col) const;
  std::pair<double, double> _getBingPosition(const CBing& bing) const;
  std::pair<double, double> _getBingCurrentPosition(const CBing& bing) const;
  double getOuterPosition() const;
  double _getJiangWidth() const;
  double _getJiangHeight() const;
  std::pair<double, double> _getJiangPosition(const CJiang* jiang) const;
  // Where the general of an index (0 helper, 1 to 4 slots, 5 tactic) is drawn.
  std::pair<double, double> _jiangDrawPosition(int index) const;
  army::HitTarget _hitTest(double x, double y) const;

  // Skill arguments name rows and columns from the army's own side (row 1 its back row,
  // column 1 its own left); these give grid numbers.
  int _adjustRowByDir(int r) const;
  int _adjustColByDir(int c) const;
  // {column, row, width, height} -> {column1, row1, column2, row2}, inclusive, in order.
  std::array<int, 4> _adjustRectByDir(std::array<int, 4> rect) const;
  bool isUp() const { return dir == "u"; }
  // The grid's rows (each from column 1) or columns (each from row 1) in ascending order of
  // factor(line); equal factors keep the grid's order.
  using LineFactor = std::function<double(const BingList&)>;
  std::vector<BingList> _getSortedRows(const LineFactor& factor) const;
  std::vector<BingList> _getSortedCols(const LineFactor& factor) const;
  // floor(sum of current life / count) and sum of current attack / count; 0 for no soldier.
  static double _getAverageLife(const BingList& list);
  static double _getAverageAttack(const BingList& list);
  // The soldiers of b not in a, in b's order, then all of a.
  static BingList _concatBingArray(const BingList& a, const BingList& b);

  // --- grid ---
  BingPtr bingAt(int row, int col) const;
  void _regenerateBingCols();
  void switchShadow(int row, int col, bool visible);
  // Every soldier of the grid, row 1 first, each row from column 1.
  BingList allBings() const;

  // --- refill, round start, morale ---
  void roundStart();
  // One refill; counts `bomb` once when done.
  virtual void _recruit(std::shared_ptr<CBomb> bomb);
  void onBingDefeated(CBing& bing);
  bool isGoing2Die() const;
  // Remaining morale in percent, 0 to 100.
  int getLeftMoraleRatio() const;
  void raiseMyJiang(const CBing& bing);
  // Flies one skill point from `from`'s picture to the general `to` of this army.
  void playJiangLifeRaisingAnimation(const CBing& from, const JiangPtr& to,
                                     Callback callback = nullptr);
  BingPtr createJBing(const CJiang& jiang);
  void moveBingToFront(const BingList& bings);
  void moveBingToBack(const BingList& bings);
  // The front position of a column: its y and the first attackable soldier, or none.
  std::pair<double, BingPtr> getBattleFrontPosition(int col) const;
  void setGPAR(double ratio) { _gpar = ratio; }
  void switchAutoFight(bool on) { _isAutoFight = on; }
  void turnNBModeOn(std::vector<std::string> tips);
  void turnTBModeOn() { _tbMode = true; }
  void _clearBingsFalseAttackCache();
  JiangPtr _getFirstJiang() const;
  JiangPtr _getFirstAvailableJiang() const;
  JiangPtr _getJiangByBingType(int bType) const;
  JiangPtr getMainJiang() const;
  void setJiangsVisible(bool visible);

  // --- touches (the controller routes them; see the contract above) ---
  // True when the army takes the touch.
  bool onTouchDown(double x, double y);
  void onTouchMove(double x, double y);
  // The player's army: true when a group attack starts now or once the group's prepare
  // animation ends. The computer's army only inspects and gives false.
  bool onTouchEnd(double x, double y);
  void onTouchCancel(double x, double y);
  // Opens the description card of what the running touch selected; cancels both armies'
  // touches through the controller. False without a running touch or with a card shown.
  bool showBJDescription();
  // Closes the card (fading for 0.3 s); true when one was shown.
  bool hideBJDescription();
  // Writes every general's and soldier's numbers into the detail panel; the computer's army
  // adds the legend the first time.
  virtual void showBingJiangInfo(const engine::NodePtr& cont);
  bool _isBingSelected(const BingPtr& bing) const;
  // The tutorial accepts only its hint.
  bool _isNBTarget(const army::HitTarget& target) const;
  // The tutorial's mask over its hint, the hand and the next tip (after a round start and
  // after a general's use with its refills).
  virtual void _showNBMask();
  // A long press opens nothing.
  void _scheduleLPListener() {}
  void _unscheduleLPListener() {}

  // --- snapshot (battle_snapshot.h) ---
  void saveTo(common_tools::Json& record) const;
  // Checks the record whole, then restores the grid and the generals; the error names the
  // field (nothing changed then).
  std::optional<std::string> restoreFrom(const common_tools::Json& record);
  // The two halves of a restore, on a checked record: the battle restores both grids before
  // either army's generals. The soldiers a grid's restore replaces are let go at once (they
  // are not kept with the army as the soldiers a refill retires are).
  void _restoreGrid(const common_tools::Json& record);
  void _restoreJiangs(const common_tools::Json& record);

  // --- groups, group attacks, the computer's play ---
  // Every group of the grid, in the order of their seeds (scopes.h).
  std::vector<BingList> getAllGroups();
  // One turn of automatic play: every general in order is tried, passes over the generals
  // repeat while a pass used one (at most one pass more than there are generals), then the
  // largest group attacks. Ends, after the attack and its refills, in attackFinishCallback.
  void autoAttack();
  // A skill makes these soldiers attack as a group; `bomb` is counted once when all have
  // finished; no refill follows.
  void specialForcesAttack(const BingList& bings, std::shared_ptr<CBomb> bomb);
  // Starts the attack of the selected group; true.
  bool _bingAttack();
  // Uses the selected general; whether it was used.
  bool _jiangAttack();
  void _onBingYuBeiFinish();
  void _onBingDefendFinish();
  void _selectJiang(const JiangPtr& jiang);
  // Drops the selected general; after 0.1 s when the finger has not moved (unless `force`),
  // and then only if that same general is still selected.
  void _unselectJiang(bool force = false);
  void _selectBings(const BingList& group);
  void _unselectBings();
  // The AI's passes over its generals in the current turn.
  int _passCount = 0;

  // --- target scopes and the direct queries of effect handlers (scopes.h) ---
  scopes::Result getBingByScope(std::string_view code, const game_config::StarValue& p,
                                const game_config::StarValue& q, CJiang* asking);
  BingPtr getBingBy2PhaseSource(int type, const CBing& src);
  scopes::Result getBingFromSround(const BingPtr& bing, double count);
  scopes::Result getBingFromBackContinous(const BingPtr& bing, double count);
  scopes::Result getBingFromLRContinuous(const BingPtr& bing, double count);
  BingPtr getBingOfMinLifeInCol(const BingPtr& bing);
  BingPtr getBingOfMinLifeInAll();
  BingList getBingInMaxGroup();
  scopes::Result getBingInjured();
  scopes::Result getBingAndItsCross(const BingList& bings, bool keepDuplications);
  JiangPtr getJiangOfMinLifeExceptThis(const CJiang* jiang);
  // The first group by size (largest first when order > 0) whose first soldier's card is of
  // `kind` (the kind the current general leads when none); the tutorial's hint asks it.
  BingList _getGROUP_BTypeCount(int order, std::optional<int> kind = {});

  // --- details and traces ---
  // The three detail labels of a cell on a panel (attack, life, maximum life), made the
  // first time the cell is shown on that panel at the given point.
  struct InfoLabels {
    std::shared_ptr<engine::Label> attack, life, maxLife;
  };
  InfoLabels& _infoLabels(const engine::NodePtr& panel, int row, int col, double x, double y);
  void _verbose(const std::string& message) const;
  std::shared_ptr<battle_link::CBattleLink> link() const { return battle.lock(); }
  std::shared_ptr<CArmy> enemyArmy() const { return enemy.lock(); }
  // Side letter in log lines.
  const std::string& side() const { return dir; }
  // Keeps a soldier that left the grid until the army is released, so the animations it
  // still runs finish on their own.
  void _retire(const BingPtr& bing);

 protected:
  void _initJiang();
  virtual void _initBing();
  BingPtr _makeBing(const game_config::BingPtr& card, int row, int col);
  void _giveBingStrength(CBing& bing) const;
  void _doRoundStart();
  void _onRoundStartFinish();
  // A general's use has ended: both refills, then the next general or the touch back.
  void _onJiangUsingFinish();
  void _afterJiangUsingRecruits();
  void _afterBingAttackRecruits();
  // Both armies' refills joined on `join` (this army's first unless `enemyFirst`), then
  // `then`. Without an enemy its share is counted at once when `countMissingEnemy`, else the
  // join never completes.
  void _refillBoth(const std::shared_ptr<CBomb>& join, bool enemyFirst, bool countMissingEnemy,
                   void (CArmy::*then)());
  void _doAutoJiangAttack();
  virtual void _doAutoBingAttack();
  void _doBingAttack(const BingList& bings, std::shared_ptr<CBomb> bomb);
  virtual void _doRealBingAttack(const BingList& bings);
  void _bingAttackRowByRow(std::shared_ptr<Rows> rows, int from, int to, int step);
  void _bingAttackRush(std::shared_ptr<Rows> rows, int from, int to, int step);
  // The next row 0.14 s later, when one is left; slow motion when the enemy is about to lose.
  void _afterRowLaunched(const std::shared_ptr<Rows>& rows, int row, int to, int step,
                         void (CArmy::*next)(std::shared_ptr<Rows>, int, int, int));
  virtual void _onBingAttackFinish();
  void _bringBNodeToFront(const CBing& bing);
  void _showStraightKill();
  void _hideStraightKill();
  void _breakCycles();
  void _doRaiseMyJiang(const CBing& from, const JiangPtr& jiang, Callback callback);
  void _moveBingToBound(const BingList& bings, int srcIdx, int dstIdx);
  game_config::BingPtr _drawRecruitCard(bool biased, const game_config::BingPtr& firstCard);
  void _hideNBMask();
  bool _doShowBJDescription();
  void _logNBRefusal() const;
  // Selects the touched soldier's group, waiting for its stance to end.
  void _touchGroup(const BingPtr& bing);
  void _placeJiang(const JiangPtr& jiang, int index);

  battle_context::ContextPtr _context;
  bool _released = false;
  bool _plusReady = false;
  BingList _retired;
  struct PanelLabels {
    std::weak_ptr<engine::Node> panel;
    std::map<std::pair<int, int>, InfoLabels> cells;
  };
  std::vector<PanelLabels> _panels;
};

using ArmyPtr = std::shared_ptr<CArmy>;
