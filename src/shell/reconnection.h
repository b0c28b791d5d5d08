#pragma once

// The reconnection overlay: it watches the connection to the game server. Every
// server second divisible by 5 it tests the socket; when the socket is not open
// it covers the screen (nothing below can be touched), reconnects and logs the
// same player in again, and offers a retry button when that fails. A login that
// no longer holds (status 39: no session, or another player came back) goes
// back to the zone list instead, since no retry could bring the player back.

#include <functional>
#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/layer.h"
#include "engine/text.h"

namespace reconnection {

inline constexpr int kCheckEvery = 5;  // server seconds
inline constexpr double kDotStep = 0.5;
inline constexpr const char* kReconnecting = "网络中断，正在重新连接";
inline constexpr const char* kFailed = "哎呀，连接失败，再试一下吧！~";
inline constexpr float kRetryScale = 0.85f;
inline constexpr std::uint8_t kMaskOpacity = 150;

// Registers the SYS_TIMER test and the LOGOUT clean-up on the UI bus (once; the
// hall calls it when it builds the game scene).
void load();

// One test of the connection. `callback`, when given, is called once with false,
// whatever the test finds (the busy overlay takes itself down on that answer).
// Does nothing more while the overlay is present; otherwise, when the socket is
// not open, starts a reconnection.
void checkState(std::function<void(bool)> callback = {});
// Puts the overlay up on the running scene (replacing one that is up) and
// reconnects.
void startConnection();

namespace testing {
bool isPresent();
std::shared_ptr<engine::Layer> overlay();
std::shared_ptr<engine::Text> text();
// The retry button, once a reconnection has failed.
std::shared_ptr<engine::Button> retryButton();
void reset();
}  // namespace testing

}  // namespace reconnection
