#pragma once

// The settings pop-up of the hall and the owner of the logout.
//
// The pop-up opens from the home screen's settings button (the hall builds it on its
// frame layer at z 99): the music and sound switches, a panel with the seven
// spending-confirmation switches, the player's account id, the contact block, and
// buttons for the what's-new notice, the way back to the zone list and leaving the game.
// The back key closes the spending panel first when it is open, then the pop-up.
//
// The logout is the one way the rest of the game ends a login: the status display calls
// logoutAndBackToZoneList for status 39 (bound through game_tools::bindLogout), the busy
// overlay's time-out calls it too, and a channel logout while the hall stands runs
// logout() first.

#include <memory>
#include <string>
#include <vector>

#include "engine/check_box.h"
#include "engine/node.h"
#include "engine/ui_layout.h"

namespace mSetting {

inline constexpr const char* kTitle = "功能设置";
inline constexpr const char* kAccount = "账号ID:  ";
inline constexpr const char* kSpendingTitle = "消费管理";
inline constexpr const char* kSpendingLine = "(选中的项目在操作时将弹出确认提示)";
inline constexpr const char* kTipTitle = "温馨提示";
inline constexpr const char* kBackToZones = "确定要返回选区界面吗？";
inline constexpr const char* kLeaveGame = "确定要退出游戏吗？";
// The pop-up's centre above the bottom edge; the spending panel's place while closed.
inline constexpr float kPanelY = 630;
inline constexpr float kOffScreenX = 1720;
inline constexpr int kZ = 99;

// The spending switches in the order the panel shows them: the label and the switch key.
struct Spending {
  const char* label;
  const char* key;
};
const std::vector<Spending>& _gXFset();

// Builds the pop-up on `parent` (the hall's frame layer), opens it and pushes its closer
// on the back stack.
void getLayout(const engine::NodePtr& parent);
// Closes the pop-up (and the spending panel when it is open): the close animation, then
// the pop-up leaves its layer; its closer leaves the back stack at once.
void release();

// Ends the login on this device: the server clock stops (no SYS_TIMER any more), LOGOUT
// goes out on the UI bus so that every module drops its per-login state, the engine's
// caches are released, the background music stops (it stays loaded), and the game-server
// socket is closed without a word to the server, so that nothing the old session's server
// sends can land in the next login.
void logout();

// logout(), then a new scene with one touch group on which the login screen builds
// itself replaces the running scene. The hall's scene is left behind.
void logoutAndBackToZoneList();

namespace testing {
// The pop-up while it shows.
engine::WidgetPtr root();
std::shared_ptr<engine::Layout> mainPanel();
std::shared_ptr<engine::Layout> spendingPanel();
bool spendingOpen();
// The spending panel's boxes, in table order, while it is open.
std::vector<std::shared_ptr<engine::CheckBox>> spendingBoxes();
void reset();
}  // namespace testing

}  // namespace mSetting
