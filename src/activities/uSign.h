#pragma once

// The daily sign-in (screen 9): seven consecutive days of the 30-day cycle inside the common
// screen frame, the days already signed marked, today's row highlighted; a tap on today's row
// signs (once per server day) and plays the sign animation up to the reward window. While
// today's row waits for its tap it shakes every fifth server second.

#include <memory>
#include <optional>

#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uSign {

inline constexpr int kShownDays = 7;
inline constexpr const char* kSigned = "已签到";
inline constexpr float kPressedScale = 0.95f;

// Which seven days show and where today's row stands among them, for the next day to sign
// `nextDay` (1 to 30) and whether the player signed today.
struct Plan {
  int first = 1;                // the first day shown
  std::optional<int> todayDay;  // none: no row is today's (day 30 was signed today)
  std::optional<int> position;  // today's row among the seven, 1 to 7
};
Plan plan(int nextDay, bool signedToday);
// The vertical scroll, in percent of the scroll range, that brings today's row at `position`
// into view (none above the third row), held at 100.
std::optional<float> scrollPercent(int position);

// Builds the screen on `parent` (the hall's UI layer).
void getLayout(const engine::NodePtr& parent);
// Stops listening to SYS_TIMER, clears the layer and forgets the screen's state.
void release();
// The screen as the hall's screen table holds it.
screen_registry::ScreenPtr module();

namespace testing {
std::shared_ptr<engine::ListView> list();
// Today's row while it can still be signed on this opening.
std::shared_ptr<engine::Layout> rowToSign();
bool inProgress();
}  // namespace testing

}  // namespace uSign
