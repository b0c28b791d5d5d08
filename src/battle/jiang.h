#pragma once

// CJiang: a general standing in a slot beside its army's grid (the helper general left of
// slot 1, the slots 1 to 4), and CBingFa, the tactic card right of slot 4. A general holds
// skill points (`cdLife`, never below 0, no upper bound), pays `rdLifeConsume` of them to
// use its one skill, and then cools down for `rdColdRound` of its own army's round starts.
// It carries skill applications like a soldier but never attacks, moves or loses life.
//
// States (`game_config::JS`):
//
// | from              | event               | condition                | to                |
// |-------------------|---------------------|--------------------------|-------------------|
// | new general       | construction        |                          | Waiting (0 points)|
// | new tactic        | construction        |                          | Ready (= cost)    |
// | Waiting           | addLife             | points >= cost           | Ready             |
// | Ready             | addLife (negative)  | points < cost            | Waiting           |
// | Ready             | onUsing             | not locked               | Colding           |
// | Waiting, Colding  | onUsing             |                          | unchanged (false) |
// | Waiting, Ready    | addCold(n)          | n >= 1                   | Colding           |
// | Waiting, Ready    | addCold(0)          |                          | by points         |
// | Colding           | onRoundStart        | counter + 1 <= cold      | Colding           |
// | Colding           | onRoundStart        | counter + 1 > cold       | by points         |
// | Colding           | addCold(n)          | counter - n > cold       | by points         |
// | any               | makeReady           |                          | Ready             |
//
// The cooldown shown is rdColdRound - cdCold + 1 round starts.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/bing.h"
#include "battle/skill_app.h"
#include "engine/particle.h"

class CJiang : public CBing {
 public:
  // Masks of the card: none shown yet, cooling, waiting for points, ready.
  static constexpr int MS_None = 0, MS_Colding = 1, MS_Waiting = 2, MS_Ready = 3;

  static std::shared_ptr<CJiang> newInstance2(const std::shared_ptr<CArmy>& army,
                                              game_config::JiangPtr data);

  int nIndex = 0;  // 0 helper general, 1 to 4 slots, 5 tactic
  game_config::JiangRowPtr config;
  game_config::JiangPtr jdata;  // the general card
  engine::NodePtr spBack, spFlag;
  std::shared_ptr<engine::Label> spSName;
  std::shared_ptr<engine::Armature> armColdNumber;
  scene_tools::ProgressBar prgLife;
  int cdCold = 0;
  skill_app::ClassPtr _CApplication;
  std::vector<skill_app::AppPtr> _myApps;
  // The skill class acting as an application of its own: the targets a snapshot gave the
  // class itself. None in a battle that was not restored.
  skill_app::AppPtr _CApp;
  bool _isFirstUsing = false;
  std::shared_ptr<CBomb> _bmbRoundStart;
  int _currMaskState = MS_None, _currMaskColdNumber = 0;
  std::shared_ptr<engine::Label> _lbCurr;
  std::shared_ptr<engine::ParticleSystem> _ptcFire;
  static int _nextAppID;

  double cost() const { return jdata->rdLifeConsume.number(); }
  double coldRounds() const { return jdata->rdColdRound.number(); }
  // Round starts left before a cooling general is usable again.
  int shownCooldown() const { return static_cast<int>(coldRounds() - cdCold + 1); }
  virtual bool isTactic() const { return false; }
  bool isJiang() const override { return true; }

  // The cooldown advances by one round start; `bomb` is counted once when every live
  // application of the skill has run its round (at once when there is none).
  void onRoundStart(const std::shared_ptr<CBomb>& bomb);
  // Uses the skill: false (and `bomb` counted at once) when the general is not ready or a
  // lock holds it; otherwise it pays, cools and applies a new application, whose end counts
  // `bomb`. The use's presentation: the opening (1.5 s), the skill show, then the effects.
  bool onUsing(const std::shared_ptr<CBomb>& bomb);
  // Builds the skill again; the live applications are forgotten (they stay on their
  // carriers but are never applied, ended or undone again).
  void reinitSkill();

  // --- the presentation of a use (the skill engine calls them) ---
  void _playOpeningAnimation(const skill_app::AppPtr& app);
  void _playSkillShowAnimation(const skill_app::AppPtr& app);
  void _playSkillFinishAnimation(const skill_app::AppPtr& app);
  // The centre of the targets' pictures; the middle of the screen when none has one.
  std::pair<double, double> _calcTheCenterPos(const skill_app::BingList& targets) const;
  // Adds n skill points (n may be negative; points never go below 0). Gives the change
  // applied, none when n is not a number.
  std::optional<double> addLife(double n);
  // Adds n rounds of cooldown; on a general that is not cooling, n >= 0 leaves exactly n
  // round starts to wait and a negative n changes nothing.
  void addCold(double n);
  // Ends any cooldown and fills the points up to the cost (a general above it keeps its).
  void makeReady();
  bool canUse() const;

  void saveTo(common_tools::Json& record) const override;
  void restoreFrom(const common_tools::Json& record) override;
  void setPosition(double x, double y) override;
  double getPositionX() const override;
  double getPositionY() const override;
  void prepare() override;
  void unprepare() override;
  void showInfo(const engine::NodePtr& panel = nullptr) override;
  // Shows or hides the portrait only.
  void setVisible(bool visible);
  // A general's life is its skill points: a life change reaches no death path.
  void changeLife(double diff, Callback callback = nullptr) override;
  std::pair<double, double> _getScaleFactor() override;
  std::string logName() const override;
  void _callback(Callback CBing::*field) override;

  void _updateVisibleState();
  void _turnToMaskState(int mask, int number);
  void _showFire(bool on);
  // The general's hidden soldier (the skill's source numbers), or none.
  std::shared_ptr<CBing> jBing() const { return _CApplication ? _CApplication->jBing : nullptr; }

 protected:
  void _init(const std::shared_ptr<CArmy>& army, game_config::JiangPtr data);
  void _createIcon() override;
  // Back frame, portrait, cooldown number and name; the kind flag and the point bar too
  // when asked.
  void _createCardNodes(const std::string& backFrame, bool flagAndBar);
  void _return2NormalState() override {}
  void _toZengYiState() override {}
  // Builds the skill class: its number, the hidden soldier and the effect's slots.
  void _initSkill();
  void _initBombs();
  void _refreshInfo();
  void _afterOpening(const skill_app::AppPtr& app);
  void _playShowWhole(const skill_app::AppPtr& app, const std::shared_ptr<engine::Armature>& anim);
  void _playShowEach(const skill_app::AppPtr& app);
  // The second show step; true when it has taken the effects over (state marks).
  bool _playSomethingWithShow2(const skill_app::AppPtr& app);
  void _playJBSAnimation(const skill_app::AppPtr& app);
  // The units the show stands on: the sources of a two-phase skill while they are known.
  skill_app::BingList _showTargets(const skill_app::AppPtr& app) const;
  // One animation per target picture in `container`, all playing `movement` once; `then`
  // runs when the last made has ended (at once when no target has a picture).
  void _playOnEach(const skill_app::BingList& targets, const engine::NodePtr& container,
                   const std::function<std::shared_ptr<engine::Armature>()>& make,
                   const std::string& movement, std::function<void(CJiang&)> then);
  // Runs `step` when the animation's movement ends, while the battle lives.
  void _onEnd(const std::shared_ptr<engine::Armature>& anim, std::function<void(CJiang&)> step);
  std::optional<std::pair<float, float>> _orgScale;
};

class CBingFa : public CJiang {
 public:
  static std::shared_ptr<CBingFa> newInstance2(const std::shared_ptr<CArmy>& army,
                                               game_config::JiangPtr data);
  bool isTactic() const override { return true; }
  void setPosition(double x, double y) override;

 protected:
  void _createIcon() override;
};

using JiangPtr = std::shared_ptr<CJiang>;
