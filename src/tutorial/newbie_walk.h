#pragma once

// What the new-player tutorial's steps share (the driver, tutorial/newbie, and the steps'
// modules newbie_opening, newbie_army, newbie_task and newbie_growth): the tutorial as it runs,
// its step panel, its private guidance overlay and the walk's stage kinds over it, the adviser's
// bubble and the finger, the holes taken from the target widgets by name, the got-items panel,
// the step save and the wait for the return from a battle.
//
// A step panel is a copy of the layout's template "touchModule" (full screen, touch-enabled) on
// the tutorial widget at the origin: it swallows every touch the overlay's touch model does not
// take, so the player can only follow the walk. Its tap listener is empty between two expected
// taps; a listener acts once, on touch-up, and empties itself first.
//
// Stage kinds (the overlay is the tutorial's own zhezhao::COverlay, laid on the step panel):
//  - pointing: the finger hidden, the hole on the target, darkening; when dark the border
//    flashes, the finger shows beside the target and the touch model takes the tap;
//  - quick pointing: the same without the darkening;
//  - flash: the hole on the target and the whole dimming pulsing, no finger; the touch model
//    takes the tap;
//  - spot: the hole on the target, darkening, the hole blinking once when dark; no tap;
//  - dim-all: the hole off-screen, so the panel takes a tap anywhere;
//  - clears: the overlay fades out, which also switches the touch model off.
//
// Holes follow their targets: a target is a path of widget names under one of the hall's layers
// (the frame, the screens' UI layer) or the tutorial's own group, optionally ending on an item
// of a list, and its hole covers the widget's rectangle on the screen. A target is looked up
// again every 0.05 s until it stands still (screens open with animations and fill their lists
// on replies); one not found within kTargetWait makes the stage a dim-all one, so a changed
// screen never leaves the walk without a tap that goes on.
//
// Saves: one at a time. A save asked while another is out waits for its reply (the result
// screen's save of 7 goes through the same gate); a save whose socket is lost answers -3.
//
// Every delayed call of a step is an action of its panel, so it dies with the panel; what must
// outlive the panel is tied to the run (`live`): a release, a logout or a later getLayout makes
// it do nothing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "config/card_data.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/touch_group.h"
#include "engine/types.h"
#include "engine/ui_layout.h"
#include "tutorial/zhezhao.h"
#include "widgets/items.h"

namespace newbie_walk {

using Tap = std::function<void()>;

// ---- the tutorial as it runs ----

// The named parts of the tutorial widget (the driver looks them up when it loads the layout).
struct CParts {
  std::shared_ptr<engine::Layout> touchModule;  // the step panel's template
  // The naming panel "step_1": its speech box, skip, OK and random-name buttons.
  std::shared_ptr<engine::Layout> naming;
  std::shared_ptr<engine::ImageView> namingBox;
  std::shared_ptr<engine::Button> skip, nameOk, randomName;
  // The gift presentation "step_3": its speech box, OK and detail area.
  std::shared_ptr<engine::Layout> gift;
  std::shared_ptr<engine::ImageView> giftBox;
  std::shared_ptr<engine::Button> giftOk;
  std::shared_ptr<engine::Layout> giftDetail;
};

struct CRun {
  std::shared_ptr<engine::TouchGroup> group;  // on the hall's tutorial layer, z 10
  std::shared_ptr<engine::Layout> widget;     // the tree of UI/Newbie/Newbie.ExportJson
  CParts parts;
  game_config::JiangPtr gift;                 // the gift general, shown at steps 3 and 4
  zhezhao::COverlay overlay;                  // the tutorial's private overlay
  std::shared_ptr<engine::Layout> panel;      // the step panel
  std::shared_ptr<items::CNPCDialog> bubble;  // the adviser's guide bubble of the step
  std::shared_ptr<engine::Sprite> finger;     // the step's finger
  // The player's real cards while the tutorial roster stands in (from the roster's
  // installation to step 3's OK).
  std::optional<std::map<long long, game_config::BingPtr>> tmpBings;
  std::optional<std::map<long long, game_config::JiangPtr>> tmpJiangs;
  int step = -1;
  // Counts the runs: a getLayout, a release and a logout each start a new count.
  unsigned serial = 0;
};
CRun& run();
// `fn` wrapped to run only while the run that wrapped it stands.
Tap live(Tap fn);
template <class... A>
std::function<void(A...)> liveWith(std::type_identity_t<std::function<void(A...)>> fn) {
  const unsigned serial = run().serial;
  return [serial, fn = std::move(fn)](A... a) {
    if (run().serial == serial && fn) fn(a...);
  };
}
// Whether a tutorial stands (from getLayout to release).
bool standing();

// ---- the step panel ----

// A new step panel on the tutorial widget, replacing the step's previous one (its overlay,
// bubble and finger go with it).
std::shared_ptr<engine::Layout> newPanel();
// Removes the step panel with everything on it and forgets the overlay.
void removePanel();
// The panel's next touch-up runs `fn` once; an empty `fn` empties the listener.
void onPanelTap(Tap fn);
// `fn` after `seconds` of game time, as an action of the step panel.
void after(double seconds, Tap fn);

// ---- targets and holes ----

enum class Where { Frame, Screen, Tutorial };
struct Target {
  const char* what;  // for the log
  Where where;
  // Widget names, each looked up under the one before it (the first under the layer).
  std::vector<std::string> path;
  // An item of the list the path ends on (from 0); -1 for the widget itself.
  int item = -1;
  // The layout the first `inLayout` names come from (the others the screen builds itself).
  const char* layout = "";
  std::size_t inLayout = 0;
};
// The widget a target names now (visible up the tree), or none.
engine::NodePtr findTarget(const Target& t);
// A node's rectangle on the screen.
engine::Rect worldRect(const engine::Node& node);
// How long a stage waits for its target to stand still.
inline constexpr double kTargetWait = 10;
inline constexpr double kTargetPoll = 0.05;
// The hole is this much larger than its target on each axis.
inline constexpr float kHolePad = 20;

// The targets of the walks.
namespace targets {
extern const Target CampEntry;       // the frame's camp tab
extern const Target TaskEntry;       // the home screen's task button
extern const Target CampFirstJiang;  // the camp's first general card
extern const Target CampFirstBing;   // the camp's first soldier card
extern const Target CampFormation;   // the camp's formation button
extern const Target CampFragments;   // the camp's fragments tab
extern const Target CampFirstFragment;
extern const Target CampUse;     // the fragment details' use button
extern const Target ZXGeneral1;  // the formation editor's general slots 1 and 2
extern const Target ZXGeneral2;
extern const Target ZXSoldier4;     // its soldier slot 4
extern const Target ZXFirstEntry;   // the first entry of its choose list
extern const Target StageRow;       // the campaign's second stage row (the current stage)
extern const Target StageFight;     // the stage detail's fight button
extern const Target DetailShengji;  // the card detail's levelling and star-raising buttons
extern const Target DetailJinjie;
extern const Target LevelAuto;     // the levelling panel's one-key selection
extern const Target LevelPreview;  // the level-up preview
extern const Target LevelUp;       // the levelling panel's level-up button
extern const Target StarUp;        // the star-raising panel's star-raise button
extern const Target TaskMainRow;   // the task screen's main-line row
extern const Target TaskGo;        // that row's go button
// Every target above, for the test that holds them to their layouts.
const std::vector<const Target*>& all();
}  // namespace targets

// ---- the overlay's stages ----

enum class Look { Pointing, Quick, Flash, Spot };
struct Point {
  Look look = Look::Pointing;
  const Target* target = nullptr;
  // The finger beside the hole (pointing and quick pointing), at this scale.
  bool finger = true;
  float fingerScale = zhezhao::kFingerScale;
  // When dark the hole blinks once (a spot; a pointing stage then blinks instead of flashing).
  bool blink = false;
  // The hole takes its tap this long after the stage is ready.
  double tapAfter = 0;
};
// Lays the stage on the step panel once its target stands still. `onHole` runs when the hole is
// set (with the target's rectangle); `ready` when the stage waits for its tap (after the
// darkening for pointing and spot stages); `onTap` is the hole's one tap (none for a spot; a
// stage whose target was not found takes it on the panel instead).
void point(const Point& p, Tap onTap, std::function<void(const engine::Rect&)> onHole = {},
           Tap ready = {});
// A talking start of a step: a new step panel (with a finger when `finger`) and the adviser's
// bubble, which slides in at once or, with `slideWhenDark`, once the overlay has darkened; `wait`
// after dark the panel takes the tap that runs `next`.
void talkStart(const char* text, bool finger, double wait, bool slideWhenDark, Tap next);
// The flashing walk from the home screen into the formation editor that steps 5 and 9 share:
// the camp entry, the camp's formation button, then `slot`, whose tap runs `onTap`.
void walkToEditorSlot(const Target& slot, Tap onTap);
// Dim-all: the hole off-screen; darkening when `darken` (then `dark` when dark), else dark at
// once (`dark` at once).
void dimAll(bool darken, Tap dark = {});
// Clears: the overlay fades out, then `clear`.
void clears(Tap clear = {});
// The hole's touch model takes one tap (touch on, then off again at the tap).
void armHole(Tap fn);

// ---- the bubble and the finger ----

// The step's adviser bubble, off-screen until shown, above the dimming.
void newBubble(const std::string& text, bool arrow);
// Slides the bubble in to its place for a hole at `hole` (none: the middle of the screen).
void slideBubble(std::optional<engine::Rect> hole = std::nullopt);
// Places it there at once.
void showBubble(std::optional<engine::Rect> hole = std::nullopt);
void hideBubble();
void bubbleText(const std::string& text);
void bubbleArrow(bool on);
// Where the bubble stands for a hole (its lower-left corner): above a hole in the lower half of
// the screen, below one in the upper half.
engine::Vec2 bubblePlace(std::optional<engine::Rect> hole);
// The step's finger, hidden until a stage shows it.
void newFinger();
void showFinger(const engine::Rect& hole, float scale = zhezhao::kFingerScale);
void hideFinger();

// ---- the got-items panel ----

inline constexpr float kGotTileScale = 0.8f;
inline constexpr float kGotItemsMargin = -20;
// The full-screen panel of what the player just received (the items only show the ids; the
// cards come with the server's replies), on the step panel at z 4; its OK closes it with the
// kit's close animation and then runs `onOk`.
void showGotItems(const std::string& title, const std::vector<int>& itemIds, Tap onOk);

// ---- saves and returns ----

// Saves step `n` (SetNBStatus), under the busy overlay when `busy`; `done` gets the status.
// One save is out at a time: this one waits for the one out.
void save(int n, bool busy, std::function<void(int status)> done);
bool saveOut();
// The first SCENE_CHANGE whose value is not "battle" removes the listener and runs `fn`.
void awaitReturn(Tap fn);
void stopAwaiting();
// LOAD_USERINFO.
void reloadUserInfo();

// Forgets the run's panel, the saves waiting and the listeners (a release or a logout).
void reset();

}  // namespace newbie_walk
