#pragma once

// The controller link: what an army, its soldiers and its generals ask of the battle
// controller. The controller implements it (its scene, turn machine, touch routing and
// slow motion); the army keeps it weakly in `CArmy::battle` and calls nothing else on the
// controller. Tests use a fake that records the calls (tests/support/battle_fixtures.h).
//
// | operation                | called by, and when                                          |
// |--------------------------|--------------------------------------------------------------|
// | enableTouch()            | the player's army, when a general's use and both refills      |
// |                          | after it are done and automatic fighting is off: touches on   |
// |                          | the armies are accepted again, the controller thinks again     |
// | disableTouch()           | the player's army, when a touch ends on a general, before the |
// |                          | skill starts: no touch reaches the armies until enableTouch    |
// | hideJiangFrame(dir, i)   | each army at set-up, for every occupied slot i (1 to 4): the  |
// |                          | empty-slot frame of that side and slot is hidden               |
// | showMeBeingAttack()      | the player's army, each time one of its soldiers is defeated: |
// |                          | a red flash over the screen                                    |
// | startSlowMotion()        | an army after each attack step when the opposing army is      |
// |                          | about to lose; a soldier hit by a strike back whose own army   |
// |                          | is about to lose; a general after its skill's life changes:   |
// |                          | slow motion starts unless automatic fighting or the round-     |
// |                          | bounded mode is on or it already runs                          |
// | forwardSlowDown()        | a soldier at each hit it shows: during slow motion the time   |
// |                          | scale becomes 0.6                                              |
// | stopArmyTouchListeners() | an army when its description card opens: the running touches  |
// |                          | of both armies are cancelled (each army gets onTouchCancel)    |
// | refreshBingJiangInfo()   | an army's automatic play after each general it tries and when |
// |                          | it picks its group; the player's army when a general's use     |
// |                          | and both refills after it are done: the detail panel is       |
// |                          | redrawn when shown                                             |
//
// | getTurnCount()           | the march variant's enemy block at each of its refills: the   |
// |                          | round counter of the round-bounded mode (0 elsewhere)          |
// | iAmWin()                 | the march variant's enemy block when a refill can neither add |
// |                          | nor move a soldier: the battle ends with the player's win      |
//
// None of these may call back into the army synchronously in a way that starts another step
// of it; the army relies on each returning before its own step goes on.

#include <string>

namespace battle_link {

class CBattleLink {
 public:
  virtual ~CBattleLink() = default;
  virtual void enableTouch() = 0;
  virtual void disableTouch() = 0;
  // dir: "u" for the upper army's strip, "d" for the lower one's; index 1 to 4.
  virtual void hideJiangFrame(const std::string& dir, int index) = 0;
  virtual void showMeBeingAttack() = 0;
  virtual void startSlowMotion() = 0;
  virtual void forwardSlowDown() = 0;
  virtual void stopArmyTouchListeners() = 0;
  virtual void refreshBingJiangInfo() = 0;
  // Only the round-bounded mode counts rounds and lets the enemy give up; a controller
  // without that mode keeps these.
  virtual int getTurnCount() const { return 0; }
  virtual void iAmWin() {}
};

}  // namespace battle_link
