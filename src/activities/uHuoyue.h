#pragma once

// The activeness screen (screen `huoyue`, 8): the score with its bar counting up, the five
// award tiers (claimable ones glow, tiers ahead are dimmed, taken ones stamped), the items of
// the tier shown with the arrow under it, and one row per activity the player's level reaches,
// with a go button while its count is short (none for the helper general and the tactic).
//
// The state is activeness_data's (cached until a claim, its push or LOGOUT); the screen keeps
// nothing between openings. The login check raises the red dot while a reached tier waits,
// and runs again on every state-change push of the service.

#include <memory>
#include <optional>

#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/loading_bar.h"
#include "engine/node.h"
#include "modules/activeness_data.h"
#include "shell/screen_registry.h"

namespace uHuoyue {

inline constexpr int kTiers[] = {10, 20, 50, 80, 100};

// What a tier's button shows for a state.
enum class TierLook { Active, Ahead, Taken };
TierLook tierLook(int tier, const activeness_data::State& state);
// The tier the red dot stands for: the first reached and not taken; none when none waits.
std::optional<int> waitingTier(const activeness_data::State& state);

// A row of the list: the activity and its count.
struct ActivityRow {
  int index = 0;
  long long count = 0;
  bool hasGo = false;
};
// The rows for a state and a player level, in index order.
std::vector<ActivityRow> activityRows(const activeness_data::State& state, int level);

void getLayout(const engine::NodePtr& parent);
void release();
void loginCheck();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
std::shared_ptr<engine::ListView> awardList();
std::shared_ptr<engine::Button> tierButton(int tier);
std::shared_ptr<engine::LoadingBar> scoreBar();
std::shared_ptr<engine::Node> arrow();
// The score shown, "" before a load.
std::string scoreText();
// The tier whose items are shown; 0 before a load.
int shownTier();
void reset();
}  // namespace testing

}  // namespace uHuoyue
