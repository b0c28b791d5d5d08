#pragma once

// The screens and overlays of the later subsystems (campaign, contest, camp, shops,
// activities, daily and social screens), as the hall reaches them by screen id. Each
// screen's module registers itself here when it loads (a higher folder includes this
// header); an id whose module has not registered opens a titled placeholder with a way
// back, so every entry of the hall's tables leads somewhere.
//
// The convention every screen keeps (a screen module):
//  - getLayout(parent, args) builds the screen into `parent` (the hall's UI layer) and
//    registers the screen's own listeners; `args` are the further arguments that came
//    with UI_CHANGE (a tab index);
//  - release() removes the screen's own listeners and clears the whole UI layer (every
//    widget on it, overlays included); a screen without it is simply replaced;
//  - loginCheck(), where the screen can raise a red dot at login: registers what it needs
//    and sends LOGIN_CHECK_NEW with its screen id when something is new.
// An overlay module has getLayout(parent, args) only and closes itself; the hall never
// releases it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/event_dispatcher.h"
#include "engine/node.h"

namespace screen_registry {

class CScreenModule {
 public:
  virtual ~CScreenModule() = default;
  virtual void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) = 0;
  virtual bool hasRelease() const { return true; }
  virtual void release() {}
  virtual bool hasLoginCheck() const { return false; }
  virtual void loginCheck() {}
};
using ScreenPtr = std::shared_ptr<CScreenModule>;

class COverlayModule {
 public:
  virtual ~COverlayModule() = default;
  virtual void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) = 0;
};
using OverlayPtr = std::shared_ptr<COverlayModule>;

// The screen ids 2 to 16 and the overlay ids 51, 52 and 54 are theirs; the home screen
// (1), the settings (50) and the level-up pop-up (53) belong to the hall itself. Any
// other id is a programming error (std::invalid_argument). A later registration
// replaces an earlier one.
void registerScreen(int uid, ScreenPtr module);
void registerOverlay(int uid, OverlayPtr module);

// The registered module of a screen id 2 to 16, else its placeholder (one per id, kept
// for the run, so that "the module is the current screen" holds across switches); none
// for any other id.
ScreenPtr screen(int uid);
// Likewise for the overlay ids 51, 52 and 54.
OverlayPtr overlay(int uid);

// The placeholder's title of a screen or overlay id of these tables; none otherwise.
std::optional<std::string> title(int uid);

// The activity hub's check of every row at login (huodong_config.loginCheck over the
// hub's rows, in order). Nothing until the hub registers it.
void setHubLoginCheck(std::function<void()> check);
void hubLoginCheck();

// What the modules above the shell do each time the hall builds its game scene (their
// listeners that stand while a hall does, such as a mode's jump events or the ten-card
// show): the hall runs every hook, in the order of registration, at each initGame after
// its own listeners are reset and before the home screen is built. A hook registered
// again under the same key replaces the earlier one in its place.
void addHallHook(const std::string& key, std::function<void()> hook);
void runHallHooks();

namespace testing {
// Forgets every registration and placeholder.
void reset();
}  // namespace testing

}  // namespace screen_registry
