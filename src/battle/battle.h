#pragma once

// The battle facade: what every game mode fights through. It keeps one controller for the
// life of the program and fills its inputs at each `init` from the player-data globals: the
// player (`gCurrentUser`) against the campaign stage (`gCurrentBarrier`) when one is set,
// else the opponent (`gPvpUser`); the stored automatic-fighting choice is read at `start`.
// The outcome goes to the result screen (battle_services) with the won flag and the
// winner's remaining morale in percent.
//
// The mode switches and the power ratio are set before `init` and stay until cleared:
// `turnOnNBMode(tips)` / `turnOffNBMode()` (the end of a battle clears the flag only),
// `turnOnTBMode(maxRound)` / `turnOffTBMode()` (which also move the enemy grid to 805 and
// back to 770), `setGlobalPowerAdjustmentRatio` (cleared by the end of a battle).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/army.h"
#include "battle/controller.h"
#include "common/common_tools.h"
#include "config/game_config.h"
#include "engine/scene.h"

namespace battle {

inline const controller::BETable& BE = controller::BE;

// The facade's controller.
CBattle& controller();

void setGlobalPowerAdjustmentRatio(std::optional<double> ratio);
void turnOnNBMode(std::vector<std::string> tips);
void turnOffNBMode();
void turnOnTBMode(int maxRound);
void turnOffTBMode();
// Fills the inputs and builds the battle; false (nothing built) when the player or the
// enemy cannot make an army.
bool init(const engine::ScenePtr& scene, std::function<void()> onFinish);
void start();
void release();
void addListener(const common::EventKey& event, const common::ListenerId& id,
                 common::CEventDispatcher::Listener fn);
void removeListener(const common::EventKey& event, const common::ListenerId& id);
ArmyPtr getMyArmy();
ArmyPtr getNPCArmy();
int getTurnCount();
int getKillCount();
void saveTo(common_tools::Json& obj);
void restoreFrom(const common_tools::Json& obj);
void iAmWin();
void refreshMorale();

// Forwarded to the controller.
void enableTouch();
void disableTouch();
void showMeBeingAttack();
void hideJiangFrame(const std::string& dir, int index);
void startSlowMotion();
void forwardSlowDown();
void stopSlowMotion();
void stopArmyTouchListeners();
void refreshBingJiangInfo();

// The outcome hooks: the result screen with the player's remaining morale in percent on a
// win, the enemy's on a loss.
void gOnMyWinCallback();
void gOnMyLoseCallback();

// --- shared with the development twin battle1 ---

// The enemy of the next battle as the globals give it: the stage when one is set (its line-up
// built when missing), else the opponent; with its background.
struct Enemy {
  army_data::ArmyDataPtr data;
  chapter_config::BarrierPtr stage;  // none for a PvP or city-defence battle
  std::optional<std::string> image;
  std::optional<game_config::ArmatureCfg> armature;
};
Enemy enemyOfTheNextBattle();
// The automatic-fighting level of the current player: its VIP privilege from level 5 on.
std::optional<int> autoFightLevelOfPlayer();
// Hands the outcome of `battle` to the result screen.
void reportOutcome(CBattle& battle, bool isWin);

}  // namespace battle
