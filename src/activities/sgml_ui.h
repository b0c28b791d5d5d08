#pragma once

// The general-recruiting draw (screen `sgml`, 15): three visit tiles (kind A for copper with
// five free visits a day, B and C for ingots with one free visit every 24 and 72 hours) and
// the ten-visit on the third tile. The draw's state (free count, next free times, seconds
// left, free flags) is the module's for the whole run: rebuilt by every successful state
// query, counted down on SYS_TIMER from the login check's first successful query on, screen
// open or not, and the red dot raised while the screen is closed when a kind turns free.
//
// A state query started while the screen is closed raises no busy overlay and ends none: a
// request ends only an overlay it raised itself. A visit's reply or a query's that comes
// after the screen closed settles the model and the state and touches no widget.
// SGML_BAIFANG (kind letter), which the feature-unlock walk sends, takes one free visit of
// that kind whatever the tile shows.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/common_tools.h"
#include "engine/button.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "modules/sgml_data.h"
#include "shell/screen_registry.h"

namespace sgml_ui {

inline constexpr int kKinds = 3;
// A single visit is refused at this many generals, the ten-visit above kTenVisitMost.
inline constexpr std::size_t kCampLimit = 40;
inline constexpr std::size_t kTenVisitMost = 30;
inline constexpr const char* kCampFull = "营帐已达上限！无法拜访。";
inline constexpr const char* kCampShort = "营帐空位不足！无法拜访。";
inline constexpr const char* kUsedUp = "今日免费次数已用完!";
inline constexpr const char* kFreeAfter = " 后免费";
inline constexpr const char* kRulesTitle = "规则说明";

// One kind's derived state (index 0 is A, 1 B, 2 C).
struct Kind {
  std::optional<long long> freeCount;  // kind A only
  std::optional<common_tools::DateRecord> nextTime;
  std::optional<std::int64_t> lastTime;  // seconds left, only while positive
  bool isFree = false;
};
using Derived = std::array<Kind, kKinds>;
struct Derivation {
  Derived kinds;
  // A kind turned free while the screen is closed: the red dot rises, and no kind after it
  // is derived from this reply.
  bool redDot = false;
};
Derivation derive(const sgml_data::DrawState& state, std::int64_t now, bool screenOpen);

// How a tile shows its kind.
struct TileLook {
  bool freeMark = false;
  bool pricePanel = false;
  std::string timeText;
  std::string countLine;  // kind A's "今日免费次数(N/5)"; empty for the others
};
TileLook tileLook(int index, const Kind& kind);

// Kind `index`'s letter, its unit word ("铜板", "元宝") and its price as the panel shows it.
std::string kindLetter(int index);
std::string unitWord(int index);
std::string priceText(int index);

// The tip refusing a visit for a camp of `generals` generals; none when it may go.
std::optional<std::string> visitRefusal(std::size_t generals, bool tenVisit);

std::string rulesText();

void getLayout(const engine::NodePtr& parent);
void release();
void loginCheck();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::Layout> tile(int index);
std::shared_ptr<engine::Button> tenButton();
std::shared_ptr<engine::Text> timeText(int index);
std::shared_ptr<engine::Text> countLine();
// The derived state; none before the first successful query.
const Derived* state();
bool outstanding();
// The countdown listens on SYS_TIMER.
bool counting();
void reset();
}  // namespace testing

}  // namespace sgml_ui
