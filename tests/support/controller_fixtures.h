#pragma once

// Fixtures of the battle controller's tests: a stand-in army that records what the
// controller asks of it and ends each of its steps when the test says so, a controller on
// the virtual clock wired to two of them, touches fed to the battle's touch layer, and
// stand-ins of the result screen that record the calls.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/army_data.h"
#include "battle/battle_side.h"
#include "battle/controller.h"
#include "engine/app.h"
#include "engine/scene.h"

namespace controller_fixtures {

// Records every call in order ("roundStart", "onTouchDown 100 200", ...); answers touches
// and cards as set; ends a round start or an attack only when told (or by itself after the
// `...After` delays, in game time, when those are set).
class FakeSide : public battle_side::CBattleSide {
 public:
  explicit FakeSide(bool isNPC) : isNPC(isNPC) {}

  bool isNPC;
  std::vector<std::string> calls;
  // Both sides' calls in one order, "npc ..." and "me ...", when set.
  std::vector<std::string>* journal = nullptr;
  battle_side::SideSetup setup;
  std::weak_ptr<FakeSide> enemy;
  battle_side::Callback roundStartFinish;
  battle_layers::LayersPtr layers;
  army_data::ArmyDataPtr data;
  int cdMorale = 0;
  bool ready = true;  // what getReady answers
  bool hasMainJiang = true;
  bool takesTouch = true;   // onTouchDown
  bool attackOnEnd = true;  // onTouchEnd (the player's side)
  bool canOpenCard = true;  // showBJDescription opens one while the side is touched
  bool cardOpen = false;    // a description card shows
  bool touching = false;
  std::vector<engine::NodePtr> panels;    // showBingJiangInfo
  std::optional<double> roundStartAfter;  // game seconds from roundStart to its end
  std::optional<double> attackAfter;      // game seconds from autoAttack to its end
  int killsPerAttack = 1;                 // what an automatic attack takes from the enemy

  // The side's round start is over.
  void finishRoundStart();
  // An attack of this side is over as the army reports it: both refills (the defender's
  // first, each starting with its side's morale check) after the enemy lost `kills`, then
  // the attack end.
  void finishAttack(int kills = 0);
  // A refill of this side: its morale check.
  void refill();
  std::size_t count(std::string_view call) const;
  bool called(std::string_view call) const { return count(call) > 0; }

  // --- CBattleSide ---
  void setUp(const battle_side::SideSetup& s) override;
  void setEnemy(const battle_side::SidePtr& e) override;
  bool getReady(const battle_layers::LayersPtr& l, army_data::ArmyDataPtr d, bool npc,
                const std::string& dir) override;
  void setRoundStartFinishCallback(battle_side::Callback cb) override;
  void clearShiQiDownCallback() override;
  void turnNBModeOn(std::vector<std::string> tips) override;
  void turnTBModeOn() override;
  void roundStart() override;
  void autoAttack() override;
  void switchAutoFight(bool on) override;
  bool makeMainJiangReady() override;
  bool onTouchDown(float x, float y) override;
  void onTouchMove(float x, float y) override;
  bool onTouchEnd(float x, float y) override;
  void onTouchCancel(float x, float y) override;
  bool showBJDescription() override;
  bool hideBJDescription() override;
  void showBingJiangInfo(const engine::NodePtr& panel) override;
  void setJiangsVisible(bool visible) override;
  int morale() const override { return cdMorale; }
  int totalMorale() const override;
  int getLeftMoraleRatio() const override;
  void saveTo(common_tools::Json& record) override;
  void restoreFrom(const common_tools::Json& record) override;
  void release() override;

 private:
  void record(std::string call);
};

// Army data the controller accepts: one soldier card of each kind given.
std::shared_ptr<army_data::CRosterArmy> rosterData(int morale, std::vector<int> kinds = {1});

// A controller on the virtual clock over a running scene, making stand-in armies.
class ControllerField {
 public:
  ControllerField();
  ~ControllerField();

  engine::Headless app;
  engine::ScenePtr scene;
  BattlePtr battle = CBattle::newInstance();
  std::shared_ptr<FakeSide> me, npc;  // the sides of the last init
  std::vector<std::string> journal;   // both sides' calls in order
  std::shared_ptr<army_data::CRosterArmy> myData = rosterData(20), enemyData = rosterData(10);
  int wins = 0, losses = 0;
  std::vector<int> turnsFinished;
  bool sidesReady = true;  // what the stand-in armies' getReady answers
  int readyCalls = 0;
  int toUserTurns = 0;

  // Inputs as the game modes set them, then init on a fresh running scene; the fakes are
  // made by the controller's side factory.
  bool init();
  // Runs `seconds` of real time, event by event.
  void run(double seconds) { app.runFor(seconds); }
  // Game seconds at the present speed.
  void runGame(double seconds);
  // From the end of the player's attack: the gap, the enemy's round start and its gap, and
  // the enemy's attack, which takes nothing.
  void enemyTurn();

  // Touches delivered straight to the battle's touch handling (as the platform would).
  void down(float x, float y, int id = 1);
  void move(float x, float y, int id = 1);
  void up(float x, float y, int id = 1);
  // One finger: down, a small move (the dispatcher offers the touch then), up.
  void tap(float x, float y, int id = 1);
  // Two fingers down together and lifted at once.
  void twoFingerTap(float x1, float y1, float x2, float y2);

 private:
  // Two-finger taps are timed in wall-clock seconds: a clock that stands still.
  std::shared_ptr<common_tools::DeviceClock> _oldClock;
};

// The catalogue path of a sprite's picture ("Image/..."), wherever the file was found; "" for
// no sprite.
std::string picturePath(const engine::NodePtr& node);

// The lines the logger writes while it lives.
class LogLines {
 public:
  LogLines();
  ~LogLines();
  bool has(std::string_view part) const;
  std::vector<std::string> lines;

 private:
  std::function<void(std::string_view)> _old;
};

// The result screen as the battle reaches it: every getLayout and setFightType call.
class ResultRecorder {
 public:
  ResultRecorder();
  ~ResultRecorder();
  struct Shown {
    bool isWin;
    int ratio;
  };
  std::vector<Shown> shown;
  std::vector<int> fightTypes;
};

}  // namespace controller_fixtures
