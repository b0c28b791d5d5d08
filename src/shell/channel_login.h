#pragma once

// The channel login: one attempt asks the channel SDK to log in and watches a
// record that its result callback fills; a poll every 0.1 s hands the result
// over on the game's thread. A login opens the login screen; a login error tries
// again 0.1 s later; a void session or a result without one starts the channel
// re-login (the bare background, then a new attempt). A logout inside the SDK,
// at any later moment, starts the channel re-login too.
//
// The session id (sid) is a secret: it is kept in the run-time record only and
// never written to a log line, a report or a dump.

#include <functional>
#include <memory>
#include <string>

#include "common/scene_tools.h"
#include "engine/touch_group.h"

namespace channel_login {

// Where the SDK's floating button stands: the middle of the right edge.
inline constexpr float kFloatButtonX = 720;
inline constexpr float kFloatButtonY = 1280 * 0.5f;

// The record of one attempt (flag 0 waiting, 1 result recorded, 2 handled).
struct LoginWatch : scene_tools::FlagRecord {
  int status = 0;
  std::string sid, uid, nickName;
};

// One channel-login attempt. Needs the SDK bridge.
void platformLogin();
// The channel re-login: the waiting attempt is given up, the session forgotten,
// the floating button hidden, the bare background shown, and 0.1 s later a new
// attempt.
void _relogin();

// Builds the login screen on the touch group of the new scene that a login
// opens. The login screen's module installs itself here; until it does, the
// scene shows only the background.
using LoginScreen = std::function<void(const std::shared_ptr<engine::TouchGroup>& group)>;
void setLoginScreen(LoginScreen build);

namespace testing {
// The latest attempt's record.
std::shared_ptr<LoginWatch> latest();
void reset();
}  // namespace testing

}  // namespace channel_login
