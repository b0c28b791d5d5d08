#pragma once

// The activity hub (screen 7): inside the common screen frame, a list with one tile per activity
// of the registry that is to be listed: the tiles that need no reply at once in row order, the
// others as their replies come while the hub is open. A tap on a tile does what its entry says;
// while a window entry's window is open the list takes no touches. OPEN_HUODONG(name) opens the
// hub and the named row's activity.

#include <memory>

#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uHuodong {

inline constexpr const char* kNotOpen = "活动未开放!";
inline constexpr double kNotOpenSeconds = 2;
// A tile held down shrinks to this scale.
inline constexpr float kPressedScale = 0.95f;

// Builds the hub on `parent` (the hall's UI layer).
void getLayout(const engine::NodePtr& parent);
// Stops listening to ACTIVITY_CLOSE, clears the layer and forgets the frame and the list.
void release();
// The hub as the hall's screen table holds it.
screen_registry::ScreenPtr module();
// Registers the OPEN_HUODONG listener (the module loader's hall hook runs it at each hall).
void listen();

namespace testing {
std::shared_ptr<engine::Layout> frame();
std::shared_ptr<engine::ListView> list();
// Whether the list takes touches now.
bool listTouchable();
}  // namespace testing

}  // namespace uHuodong
