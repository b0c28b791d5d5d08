#pragma once

// The battle launch every fight outside the tutorial's fixed-roster ones goes through: the
// campaign stage, the city defence, the points battle and the ranking battle. One launcher,
// driven by the four-mode table below; the opener gives what is its own (the stage or the
// opponent, the writs and the power ratio of a points fight, what it hides in the new scene).
//
// The steps (each mode's differences in its row):
//  1. The enemy of the next battle is set and the other one cleared (a stage with
//     setCurrentBarrier, an opponent with setPvpUser; the city defence makes a new mirror of
//     the player and switches the controller into the round-limited mode with the round
//     limit at once); the result screen's fight type is set.
//  2. The start animation ZDKS goes on the running scene at the centre, z 10; 0.01 s later it
//     plays "Start"; touch input goes off for the campaign and the city defence.
//  3. When "Start" ends: the busy overlay, and the mode's start request.
//  4. At the reply the busy overlay goes (which switches touch back on).
//  5. Status 0: `onStarted`; a new scene with a cloud holder at z 2, into which the running
//     animation moves (its actions kept); the new scene runs; `beforeInit` and the row's own
//     preparation (closing the top back-stack entry, leaving the round-limited mode, the
//     power ratio); the controller's init. When it is ready the closing movement plays; when
//     that ends the controller starts and SCENE_CHANGE ("battle") is dispatched, in the row's
//     order. A battle that cannot be built goes back to the hall (BATTLE_RETURN).
//  6. Any other status: the status text, the row's recovery request, the animation removed,
//     then `onFailed`.
//
//               fight type  touch off  start request                          closing       order
//  Campaign     pve 1       yes        EnterBarrier [23, uid, stage, elite]    NormalEnd     start,
//  scene CityDefence  blcx 4      yes        ActBLCX [67, uid, 1]                    NormalEnd
//  scene, start Points       pvp 2       no         PvpStart [44, uid, opponent, writs]
//  Normal/Strong start, scene Ranking      paiming 5   no         PVPStart [2001, uid, 3, opponent]
//  NormalEnd     start, scene In the new scene: Campaign leaves the round-limited mode and sets
//  ratio 1; CityDefence sets ratio 1 only; Points closes the top back-stack entry, leaves the mode,
//  sets 1 or 1.5 (1.5 plays "StrongEnd"); Ranking closes the top entry and leaves the mode. A
//  failed start recovers forage (Campaign), writs (Points, Ranking) or nothing (CityDefence).
//
// The tutorial's battle (Tutorial: the tutorial stage, fight type newbie 3) sends no start
// request: step 3 goes straight on to step 5 when "Start" ends, without the busy overlay; it
// leaves the round-limited mode and sets ratio 1 in the new scene, plays NormalEnd, starts the
// controller and then dispatches SCENE_CHANGE, as the campaign does; touch stays on.
//
// A launch asked while another runs (a second tap before the first reply) is refused.

#include <functional>
#include <string>

#include "config/chapter_config.h"
#include "data/user.h"

namespace battle_launch {

enum class Mode { Campaign, CityDefence, Points, Ranking, Tutorial };

enum class Recovery { Forage, Writ, None };

// A row of the four-mode table.
struct ModeRow {
  int fightType;
  bool touchOff;
  // True: the controller starts, then SCENE_CHANGE; false: the other way round.
  bool startFirst;
  Recovery recovery;
  // In the new scene before init.
  bool closesTopEntry;
  bool leavesRoundLimit;
  bool setsRatio;
  // The start request goes out under the busy overlay (the tutorial's battle sends none).
  bool startRequest;
};
const ModeRow& row(Mode mode);

// The ZDKS movements.
inline constexpr const char* kStart = "Start";
inline constexpr const char* kNormalEnd = "NormalEnd";
inline constexpr const char* kStrongEnd = "StrongEnd";
// The moment "Start" plays after the animation is put up.
inline constexpr double kStartDelay = 0.01;
// The z order of the animation on the running scene and of its holder in the battle scene.
inline constexpr int kAnimZ = 10;
inline constexpr int kHolderZ = 2;

struct Launch {
  Mode mode = Mode::Campaign;
  chapter_config::BarrierPtr stage;  // Campaign, Tutorial: the stage, its kind from bIsJingYing
  data_manager::UserPtr opponent;    // Points, Ranking
  int writs = 1;                     // Points: 1 or 3
  double powerRatio = 1;             // Points: 1 or 1.5
  // The opener's part of step 5 (the campaign releases its help panel and hides its detail).
  std::function<void()> beforeInit;
  // The start request succeeded (the openers forget their fight-help record).
  std::function<void()> onStarted;
  // The start request failed with this status, after the launcher's own handling.
  std::function<void(int status)> onFailed;
};

// Runs a launch; false when it cannot start (another runs, no player, a campaign launch
// without a stage, a PvP launch without an opponent).
bool launch(Launch l);
// From step 1 to the end of step 5 or 6.
bool isLaunching();

namespace testing {
// Forgets a launch in progress.
void reset();
}  // namespace testing

}  // namespace battle_launch
