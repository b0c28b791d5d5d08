#pragma once

// The feature-unlock guide: four features open at fixed lord levels (the draw at 6, the city
// defence at 8, the mysterious shop at 11, the contest at 14). Reaching one of them by a
// level-up shows the unlock panel; then, once per account, a guided walk leads the player into
// the feature over the guidance overlay (tutorial/zhezhao.h) and ends with the feature's first
// action done. Whether a walk is done is the server's unlock-guide step `lnb` (module type 1004,
// modules/newbie_data), read and written for the level the player is at.
//
// Entry points: `check(scene)` (the hall, through tutorial_entry's jiesuoCheck, when it first
// shows its scene after login and at NEWBIE_OVER) remembers the hall scene and starts the walk
// of the player's level without the panel; the LEVELUP_OK_CLICK listener (`load`) shows the
// panel of a level in the table and, when it closes, sends UI_CHANGE(home) and SHOW_UNLOCK and
// starts the walk. Only the exact level counts: a level passed by brings nothing.
//
// A walk: GetLevelNewbie; on status 0, a walk whose step is below its done value builds its
// container on the remembered scene (a layer at z kWalkZ, above the hall's touch mask, with a
// touch group and one touch-enabled 720 x 1280 panel: the walk's panel of the overlay) and locks
// the hall's touch with the hold (setTouchEnabled(false, true)), so no screen takes a touch and
// no screen's own unlock ends the lock; then it runs its steps (the tables below). It ends in one
// order whatever SetLevelNewbie answers: the layer goes with the overlay (clearAll), the touch
// is unlocked with the hold released, then the feature's final event goes out (the shop walk
// then closes the item detail it opened). A failed GetLevelNewbie shows nothing.
//
// The shop walk stores step 1 before its first text and shows the award's copper, when it has
// any, in the received-items window over the walk's panel; a walk found at step 1 (the award
// shown before) opens the shop at once and begins with its two shop texts.
//
// A LOGOUT ends a running walk where it is: its layer goes, the overlay is forgotten and the
// hold released; a reply of the old login does nothing. A walk cut short keeps the server's
// step, so it runs again at the next login at that level.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/types.h"
#include "engine/ui_layout.h"
#include "widgets/items.h"

namespace jiesuo {

inline constexpr const char* kUnlockText = "已解锁";
// Where a talk step puts its hole: wholly beside the screen, so only the walk's panel is tapped.
inline constexpr engine::Vec2 kOffScreen{-1000, 640};
// The walk's layer on the hall scene: above the touch mask, below the level-up pop-ups.
inline constexpr int kWalkZ = 4;
// The award window over the walk's panel.
inline constexpr int kAwardZ = 2;
// The copper item the award window shows.
inline constexpr int kCopperItem = 6003;

enum class StepKind {
  // The hole off-screen and dark at once; a tap anywhere goes on.
  Talk,
  // The hole fades in; then its border flashes, the finger shows and the hole takes a tap
  // (from the start when `holeAtOnce`).
  Pointing,
  // The screen is dark already: the hole, its flashing border, the finger and the tap at once.
  QuickPointing,
};

// The finger during a step: hidden, shown at the step's start, shown once the hole is dark, or
// kept shown and moved to the step's spot.
enum class Finger { Hidden, AtOnce, WhenDark, Kept };

// The bubble at a step's start: left as it is, slid in to `bubbleAt` with the step's text, or
// given the step's text where it stands.
enum class Speech { None, Show, Change };

// What else a step's tap does (bits).
inline constexpr unsigned kHideBubble = 1, kRemoveBubble = 2, kHideFinger = 4;

using EventArg = std::variant<std::monostate, int, std::string>;

struct Step {
  const char* id;
  StepKind kind;
  engine::Vec2 hole;
  float sx, sy;
  // The control under the hole, "<layout or screen>:<widget>" ("" for a talk step's off-screen
  // hole): what the layout test holds the hole against.
  const char* target;
  bool holeAtOnce;
  Finger finger;
  engine::Vec2 fingerAt;
  Speech speech;
  const char* text;
  engine::Vec2 bubbleAt;
  bool arrow;
  unsigned afterTap;
  // The event the tap sends (none for a talk step and the last step), with its argument.
  std::string_view event;
  EventArg arg;
};

struct Walk {
  int level;
  const char* image;  // the unlock panel's picture and its scale
  float scale;
  // The walk is done when the server's step is at least this.
  int doneStep;
  std::vector<Step> steps;
  // Sent after the walk ended, with its argument.
  std::string_view finalEvent;
  EventArg finalArg;
  // The shop walk: step 1 stores 1 first and shows the award; a walk found at step 1 begins at
  // `resumeAt` after sending the event of the step before it; the item detail the walk opened is
  // closed after the final event.
  bool storesAward = false;
  int resumeAt = 0;
  bool closesDetail = false;
};

// The unlock table, one row per unlock level.
const std::vector<Walk>& unlockTable();
// The row of `level`, or none.
const Walk* walkFor(int level);

// Remembers the hall scene and starts the walk of the player's level (no unlock panel).
void check(const engine::ScenePtr& scene);
// The level-up path: the unlock panel of `level` (when it has a row), then its walk.
void onLevelUpOk(int level);

// Registers LEVELUP_OK_CLICK and the LOGOUT clean-up (the module loader, once per run; again
// after a test emptied the UI bus).
void load();

namespace testing {
// The running walk's level (0: none), step index, layer, panel, bubble and finger.
int level();
int stepIndex();
std::shared_ptr<engine::Layer> layer();
std::shared_ptr<engine::Layout> panel();
std::shared_ptr<items::CNPCDialog> bubble();
std::shared_ptr<engine::Sprite> finger();
// Whether a GetLevelNewbie is waiting.
bool asking();
void reset();
}  // namespace testing

}  // namespace jiesuo
