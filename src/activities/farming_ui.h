#pragma once

// Forage farming (screen `zl`, 14): three plots used in turn, three plantings a day, each
// ripe ten minutes after sowing and harvested for forage. The plot data (state, ripening
// time, seconds left, look stage) is the module's from the login check's first successful
// query for the whole run; the countdown runs on SYS_TIMER with the screen closed too, asks
// again when a planting ripens and raises the farming button's red dot for a ripe plot while
// the screen is closed. The screen itself sends no query when it opens, unless it has no plot
// data at all (then both buttons are off until one comes).
//
// While a query or a step waits (the request-in-flight mark) the countdown stands still. A
// reply that comes after the screen closed settles the plot data and the forage and touches
// no widget; a sowing whose screen closed before its animation ended clears the mark.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/common_tools.h"
#include "engine/armature.h"
#include "engine/button.h"
#include "engine/loading_bar.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "modules/farming_data.h"
#include "shell/screen_registry.h"

namespace farming_ui {

inline constexpr int kPlots = farming_data::kPlots;
// A growing plot looks nearly ripe below this many seconds left; its countdown line shows at
// most kShownMost seconds when drawn.
inline constexpr std::int64_t kNearlyRipe = 300;
inline constexpr std::int64_t kShownMost = 600;
// The harvest's flight ends at the frame's forage bar.
inline constexpr float kForageX = 580, kForageY = 1197;
inline constexpr const char* kRulesTitle = "活动规则";
inline constexpr const char* kHarvested = "收获成功";
inline constexpr const char* kQueryFailed = "获取数据失败";

struct Plot {
  int state = 0;  // farming_data::PRG
  std::optional<common_tools::DateRecord> ripeAt;
  std::optional<std::int64_t> left;  // seconds left, a growing plot's only
  int lookStage = 0;                 // 1 growing, 2 nearly ripe; 0 not drawn
};
using Plots = std::array<Plot, kPlots>;

// The plot data of a record at server second `now`.
Plots takeRecord(const farming_data::PlotRecord& record, std::int64_t now);

// How a drawing leaves the screen: the walk over the plots visits them in order and stops at
// the first that is not harvested; only visited plots change.
enum class ButtonLook { Active, Grey, Off };
struct PlotLook {
  bool visited = false;
  std::string crop;   // the sowing armature's movement; empty for a harvested plot
  int harvested = 0;  // the harvest armature's movement (the plot's number), 0 for none
  std::string countdown;
  int lookStage = 0;
};
struct FieldLook {
  std::array<PlotLook, kPlots> plots;
  int progress = 0;
  ButtonLook plant = ButtonLook::Off, harvest = ButtonLook::Off;
  // The weather is drawn again: every plot's goes, each growing plot gets one.
  bool weather = false;
};
FieldLook fieldLook(const Plots& plots);

// The rules window's text: four lines, each followed by an empty line.
std::string rulesText();

void getLayout(const engine::NodePtr& parent);
void release();
void loginCheck();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::LoadingBar> progress();
std::shared_ptr<engine::Button> plantButton();
std::shared_ptr<engine::Button> harvestButton();
std::shared_ptr<engine::Layout> plotPanel(int plot);
std::shared_ptr<engine::Text> countdown(int plot);
// The crop (sowing or harvest armature) and the weather armature standing in a plot's panel.
std::shared_ptr<engine::Armature> crop(int plot);
std::shared_ptr<engine::Armature> weather(int plot);
const std::optional<Plots>& plots();
bool marked();
bool counting();
// The plot data as a query would leave it, drawn when the screen is open.
void setPlots(const Plots& plots);
void reset();
}  // namespace testing

}  // namespace farming_ui
