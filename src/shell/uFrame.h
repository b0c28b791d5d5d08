#pragma once

// The frame bars around every screen of the hall: the top bar (portrait, name, level,
// experience, copper, ingots, power, forage and writ with their recovery countdowns, the
// VIP badge, the buff strip and the clock) and the bottom tab bar, whose six tabs switch
// the main screens. The hall builds the frame once per login on its frame layer, above
// the screen, so the bars stay while screens change beneath them.
//
// Two duties besides drawing: building the frame starts the server clock's tick, and
// every tick asks the server to settle forage and writ recovery once the announced
// moment has passed (one request of a kind in flight; a failed one keeps its mark until
// the next login, so no further request of that kind goes out). LOAD_USERINFO from any
// screen refills the bars; what changed blinks. While a battle scene replaces the hall
// the tick's listener is off; the hall's refresh after the battle puts it back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace uFrame {

// The writ cap is the frame's own; the forage cap follows the VIP level.
inline constexpr long long kWritCap = 3;
// The power shown while the tutorial step is below 4, whatever the cards.
inline constexpr long long kTutorialPower = 736;
inline constexpr int kTutorialPowerSteps = 4;
inline constexpr const char* kNoCountdown = "--:--";
inline constexpr const char* kNoExp = "--/--";
// One blink: shown and hidden three times 0.18 s each way, then 0.1 s.
inline constexpr double kBlinkStep = 0.18;
inline constexpr int kBlinks = 3;
inline constexpr double kBlinkRest = 0.1;

// A tab of the bottom bar: the widget, the screen it opens and its level gate (0: none).
struct Tab {
  const char* widget;
  int uid;
  int lv;
};
const std::vector<Tab>& btns();

// "主公等级" + lv + "开放！"
std::string gateText(int lv);
// A countdown of r seconds: "--:--" at r <= 0, else minutes and seconds (MM:SS), whole
// hours left out.
std::string countdownText(long long r);
// The server second as the device's local time of day, HH:MM:SS.
std::string clockText(std::int64_t second);
// The experience bar: floor(gained / span * 100), held to 0..100; full at the top level
// (no span), where the label reads "0/0".
int expPercent(long long gained, long long span);
// The decimal digits of a gain, most significant first.
std::vector<int> digitsOf(long long gain);

// Builds the bars on `parent` (the hall's frame layer), fills them, registers the
// handlers and starts the server clock tick. Once per login.
void getLayout(const engine::NodePtr& parent);
// Refills the bars from the player and puts the tick's listener back (the hall calls it
// when a battle returns).
void refresh();

namespace testing {
engine::NodePtr root();
// The frame's labels by their names (txt_tongban, txt_yuanbao, txt_power, txt_lc,
// txt_lcCD, txt_jl, txt_jlCD, txt_expPer, txt_time, txt_name, txt_level).
std::shared_ptr<engine::Widget> label(const std::string& name);
std::string labelText(const std::string& name);
bool recovering(bool forage);
// The power roll's panel while it runs.
std::shared_ptr<engine::Layout> powerRoll();
bool stripShown();
bool stripMoving();
bool hasRedDot(const std::string& tab);
void reset();
}  // namespace testing

}  // namespace uFrame
