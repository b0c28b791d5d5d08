#pragma once

// The home screen: the first screen of the hall after login and the screen the back key
// finally returns to. Eleven feature buttons each open a screen or an overlay, some
// hidden until the lord reaches their level; red dots on the buttons say that something
// waits behind them; a player who has never paid also sees the first-recharge entry.
// The red dots come only from SHOW_NEW (the push router delivers them while the home
// screen of the hall scene shows); the screen never decides by itself that something is
// new. They outlive the screen and go only with LOGOUT.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "shell/screen_registry.h"

namespace uHome {

// A button of the screen: its widget, the screen it opens, whether it opens an overlay
// (OPEN_MODULE) rather than switching (UI_CHANGE), and its level gate (0: none).
struct Row {
  const char* widget;
  int uid;
  bool md;
  int lv;
};
const std::vector<Row>& _BTN_CONFIG();

// The first-recharge entry: its size and the list's x once it holds it (720 - 1.3 x 80).
inline constexpr float kFirstPayEntry = 80;
inline constexpr float kFirstPayListX = 616;

// Builds the screen on `parent` (the hall's UI layer), then calls `callBack` when given.
void getLayout(const engine::NodePtr& parent, std::function<void()> callBack = {});
// Empties the whole UI layer and forgets the screen.
void release();
// The home screen as the hall's screen table holds it.
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::Button> button(const std::string& widget);
const std::vector<std::string>& needShowRed();
bool hasRedDot(const std::string& widget);
std::shared_ptr<engine::ListView> activities();
void reset();
}  // namespace testing

}  // namespace uHome
