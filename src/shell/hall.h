#pragma once

// The hall: the one game scene a logged-in player sees, from the login screen's
// hand-over until the next logout, and the switchboard of the client. It builds the
// scene and its layers, shows the frame bars and the home screen, starts the new-player
// tutorial or else the login checks, and then turns the UI events of gUIEventMgr into
// screen switches (UI_CHANGE), overlays (OPEN_MODULE), modal windows (SHOW_MODEWIN,
// SHOW_MODEWIN_FULL), toasts (SHOW_TIPSLAYER), the touch switch (TOUCH_ENABLED), the
// busy overlay (LOADING...), banners and message boxes; it handles the device back key
// and the return from a battle (BATTLE_RETURN).
//
// The game scene's children, bottom to top: the game layer (background, UI layer at z 1,
// frame layer at z 2; it owns the back key), the tips layer, the tutorial layer while
// the player is in the tutorial, the touch mask, and at z 5 one level-up layer per
// pop-up.
//
// What the hall keeps belongs to one login: each initGame and each LOGOUT put the touch
// switch, its hold, the back key's flag and the exit prompt back to their start, and a
// LOGOUT lets the scene go, so nothing of one session (or one account) reaches the next.
//
// On BATTLE_RETURN the order of the steps is this module's, after the return-from-battle
// algorithm of the hall: the scene first, then the caches, the music, the frame, the
// server time, the tips layer, the screen named, and SCENE_CHANGE("hall") last. The push
// router therefore delivers what waited for the hall scene (a level-up pop-up, a new
// day) only after the tips layer was emptied and the new screen was built, so the
// pop-up is never swept away by the clean-up and stands over the screen the player
// returned to. The UI kit's toast listener, registered at the global set-up, runs before
// the hall's, so the toast is forgotten before its node goes with the tips layer.

#include <memory>
#include <optional>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace hall {

inline constexpr const char* kExitPrompt = "再按一次退出游戏";
// The strip of a server broadcast: its centre 1000 points above the bottom, 10 s.
inline constexpr float kBroadcastY = 1000;
inline constexpr double kBroadcastTime = 10;
// A tavern general asks to be seen after 10 hires or 48 hours at work.
inline constexpr long long kHotelHires = 9;
inline constexpr long long kHotelSeconds = 172800;
// The month card's gift kind and the ingot item its reward window shows.
inline constexpr int kMonthCardGift = 1;
inline constexpr int kMonthCardBuff = 1;

inline constexpr const char* kTipTitle = "温馨提示";
inline constexpr const char* kVipUp = "恭喜您VIP等级提升!\n奖励已发放到您的背包！";
inline constexpr const char* kDepositOkTitle = "充值成功";
inline constexpr const char* kDepositOk = "您的充值已到账!";
inline constexpr const char* kDepositErrorTitle = "充值失败";
inline constexpr const char* kDepositError = "请稍候重新操作!";

// Builds and shows the hall for the player just logged in. The login screen calls it
// 0.01 s after its bar reaches 100 %, once per login.
void initGame();

// Whether a login's hall stands (from initGame to the next LOGOUT).
bool isInHall();

// The game scene GScene and its layers while the hall stands; none otherwise.
engine::ScenePtr gameScene();
std::shared_ptr<engine::Layer> gameLayer();
std::shared_ptr<engine::TouchGroup> uiLayer();
std::shared_ptr<engine::TouchGroup> frameLayer();
std::shared_ptr<engine::Layer> tipsLayer();
std::shared_ptr<engine::Layer> tutorialLayer();

// The module a screen id switches to: the home screen for 1, the registered screen or
// its placeholder for 2 to 16, none for 17 and any other id.
screen_registry::ScreenPtr screenFor(int uid);

namespace testing {
screen_registry::ScreenPtr currentScreen();
bool hasCloseAll();
bool touchEnabled();
std::optional<bool> touchHold();
// Whether the exit prompt shows (a back press noted).
bool exitPromptShowing();
bool backKeyEnabled();
// The touch mask's panel while the hall stands.
std::shared_ptr<engine::Layout> touchMask();
// Lets the hall go and puts every flag back to its start.
void reset();
}  // namespace testing

}  // namespace hall
