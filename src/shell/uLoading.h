#pragma once

// The busy overlay: it stands between a request the player waits for and its
// answer. The hall turns LOADING, LOADING_COMPLETE and LOADING_TIMEOUT into
// getLayout(), release() and timeOut(). Touch is locked at once; the overlay
// draws nothing for the first 2 s (most answers come sooner), then dims the
// screen and shows the loading animation with a general's portrait; 9 s after it
// was asked for it gives up by itself, asks the reconnection overlay to test the
// connection and gives touch back.

#include <memory>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/widget.h"

namespace uLoading {

inline constexpr double kShowDelay = 2;  // seconds before anything is drawn
inline constexpr double kGiveUp = 9;     // seconds after which the overlay goes by itself
inline constexpr int kLayerZ = 10;       // on the running scene
inline constexpr float kPortraitScale = 0.6f;
// Portraits come from the first rows of the general catalogue.
inline constexpr std::size_t kMaxPortraits = 261;
inline constexpr const char* kTimeOutText = "服务器连接失败！";
inline constexpr double kTimeOutLogoutDelay = 1;

// Registers the LOGOUT clean-up on the UI bus (once; the hall calls it when it builds the
// game scene): an overlay up at a logout goes with the login that ended, so the next login's
// first LOADING puts a new one up.
void load();

// Puts the overlay up; nothing when one is up.
void getLayout();
// Takes it down and switches touch on; nothing (not even touch) when none is up.
void release();
// The link failed: takes the overlay down, tells the player the server cannot be
// reached and 1 s later logs out to the zone list. Failures that come while that
// logout waits join it: several failing requests end in one logout.
void timeOut();

// The portrait files the overlay picks from ("Image/Jiang/<sAbbr>_2.png"), in
// catalogue order, made once.
const std::vector<std::string>& portraits();

namespace testing {
bool isUp();
// The overlay's layer and layout while it is up.
std::shared_ptr<engine::Layer> layer();
engine::WidgetPtr layout();
// The portrait picture shown (empty before 2 s).
std::string portraitShown();
// Whether the animation shows.
bool animationShown();
void reset();
}  // namespace testing

}  // namespace uLoading
