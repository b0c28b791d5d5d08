#pragma once

// The result screen: the end of every battle and the only report of its outcome to the
// server. A launcher sets the fight type before its battle starts; the battle's end hooks
// (battle_services, registered by load()) and the scripted battles call getLayout with the
// outcome. The panel of the fight type goes over the running (battle) scene, the finish
// request of that type goes out, the answer is shown, and the buttons leave the battle with
// BATTLE_RETURN.
//
//  type     value  panel       finish request                     after any reply
//  pve      1      pal_pve     FinishBarrier [24, uid, stage, won, elite, ratio]
//                                                                  RecoverForage on status 0
//  pvp      2      pal_pvp     PvpFinish [45, uid, opponent, won, ratio]
//                                                                  RecoverWrit, PVP_OVER on 0
//  newbie   3      pal_newBie  none (its button is btn_nbOK)
//  blcx     4      pal_blcx    ActBLCX [67, uid, 2, kills, rounds] (OK shows at once)
//  paiming  5      pal_pvp     [2001, uid, 4, won, ratio]          RecoverWrit always,
//                                                                  PVP_OVER on 0 and 19
// Every reply clears both enemy globals (the stage and the opponent) and the busy overlay; a
// failed report shows its status and keeps OK, and nothing of it is stored for a retry. The
// ratio sent is a whole number from 0 to 100. A reply that comes after the panel went (the
// city defence's OK can be pressed first) settles the player model and shows nothing.
//
// Buttons (touch up): the music stops, BATTLE_RETURN goes out (OK: no screen; the camp and
// store buttons of a lost pve or pvp panel: tent 2, store 6), then the panel goes. The fight
// type stays set after the return, so BATTLE_RETURN's later listeners (the help panel) read
// which battle it was.

#include <functional>
#include <memory>

#include "common/common_tools.h"
#include "engine/ui_layout.h"

namespace uFightResult {

// clang-format off
#define SANGUO_UFIGHTRESULT_FT(X) \
  X(pve, 1) X(pvp, 2) X(newbie, 3) X(blcx, 4) X(paiming, 5)
// clang-format on
SANGUO_ENUM_TABLE(FTTable, int, SANGUO_UFIGHTRESULT_FT);
extern const FTTable FT;

// Ranking status: the battlefield closed before the report.
inline constexpr int kBattlefieldClosed = 19;
// The tutorial step a pve report also sends while the tutorial's flag is set.
inline constexpr int kNewbieStep = 7;

void setFightType(int type);
int getFightType();
// The tutorial sets it for its first real campaign stage and clears it afterwards.
void setNewbieModel(bool flag);
bool isNewbieModel();
// How that save goes out (the tutorial sends it through its own, which keeps one save out at a
// time); by default straight to the player model.
void setNewbieSave(std::function<void(int step)> send);

// Builds the result of the fight type set, over the running scene.
void getLayout(bool isWin, int leftMoraleRatio);

// Registers the result screen with the battle's services.
void load();

namespace testing {
// The shown panel (pal_pve, ...) while one stands.
std::shared_ptr<engine::Layout> panel();
// The OK button of the shown panel.
engine::WidgetPtr okButton();
void reset();
}  // namespace testing

}  // namespace uFightResult
