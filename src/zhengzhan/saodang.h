#pragma once

// The sweep: a stage the player has won with three stars cleared without a battle. The module
// hears SAODANG (source, stage) for the whole run (listen(), from the hall hook); the sweep
// button of a three-star stage row sends it with the campaign as the source.
//
// On SAODANG from the campaign, the checks in this order; the first that fails refuses with
// nothing sent and neither event below:
//  1. 40 or more generals: "营帐已满，请处理武将后再行扫荡!" for 2 s;
//  2. forage below 3 (normal) or 5 (elite), whatever the stage's own cost: the tip
//     "您的粮草不足，请补充！" with the quick-use panel of item 1003 when held, else of 1004
//     when held, else the quick-buy-and-use panel of 1004 while today's purchases allow;
//  3. no crusade token (6002): the quick-buy panel of 6002 with "您的讨伐令不足，请补充！".
// The panels go to the hall's frame layer centred at height 620. Then, under the busy
// overlay, SAODANG_BEGIN and the sweep request ([1002, uid, 2, stage, elite]). Status 0: the
// result panel opens, forage is asked again, LOAD_USERINFO and SAODANG_OVER (stage) go out;
// SAODANG_END follows the panel's close. Another status: its text, and SAODANG_END at once.
// The push router holds level-up pop-ups from SAODANG_BEGIN to SAODANG_END.
//
// Result panel: touch is off (held) for its first 1.1 s while the rewards pop in; then the
// backdrop takes taps, its closer stands on the back stack and OK shows. OK, a tap beside it
// or the back key closes it.

#include <memory>

#include "config/chapter_config.h"
#include "engine/ui_layout.h"

namespace saodang {

// Sweep sources.
struct STPTable {
  static constexpr int zhanyi = 1;
};
inline constexpr STPTable STP;

inline constexpr int kCrusadeToken = 6002;
inline constexpr int kCampFull = 40;
inline constexpr const char* kCampFullTip = "营帐已满，请处理武将后再行扫荡!";
inline constexpr const char* kForageTip = "您的粮草不足，请补充！";
inline constexpr const char* kTokenTip = "您的讨伐令不足，请补充！";
// Where the quick panels stand on the frame layer.
inline constexpr float kPanelY = 620;

// The forage a sweep of the stage needs: 5 for an elite stage, 3 for a normal one.
int forageNeeded(const chapter_config::CBarrier& stage);

// Handles one SAODANG.
void onSaodang(int source, const chapter_config::BarrierPtr& stage);
// SAODANG's listener.
void listen();

namespace testing {
// The result panel's backdrop and OK button while it stands.
std::shared_ptr<engine::Layout> panel();
engine::WidgetPtr okButton();
void reset();
}  // namespace testing

}  // namespace saodang
