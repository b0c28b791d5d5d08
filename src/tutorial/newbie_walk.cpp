/*
 * Supplies what the tutorial's walks share: one run record, a step panel with its overlay, bubble
 * and finger, the search for targets on the screen, and a queue of progress saves. A step calls
 * newPanel first, then newFinger and newBubble, then point(), which polls a target until it rests,
 * sets the mask's hole around it and arms the tap. Delays and polls are actions of the panel and
 * go with it. The saves stand apart from the panel and go out one at a time. reset() drops the run
 * and the queue together.
 */
#include "tutorial/newbie_walk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <utility>

#include "activities/uTask.h"
#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/ws_client.h"
#include "engine/action.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "shell/hall.h"
#include "shell/msgTS.h"
#include "widgets/game_tools.h"
#include "widgets/widget_tools.h"

namespace newbie_walk {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;

// The one id for the scene listener, used by awaitReturn and stopAwaiting alike; run() builds its
// static on first call, so it can be used here during static initialisation.
const common::ListenerId kWalkSceneId(&run(), "newbie_walk_scene");

// Far beside the screen: the whole screen dims and nothing reaches the touch model.
constexpr engine::Vec2 kWalkOffScreen{-1000, -1000};
// The bubble's speech box and the adviser's face reach from 65 points below its place to 165
// above it, and 30 points past its right edge.
constexpr float kWalkBubbleBelow = 65, kWalkBubbleAbove = 165, kWalkBubbleX = -30;
// Its place (the lower-left corner's y): clear of the hole by a gap, within the screen and below
// the frame's top bar; in the middle of the screen when it speaks without a hole.
constexpr float kWalkBubbleLow = 75, kWalkBubbleHigh = 935, kWalkBubbleMiddle = 420;
constexpr float kWalkBubbleGap = 30;
// The finger's tip at the top of its picture: below the hole pointing up, or above a hole near
// the screen's bottom pointing down.
constexpr float kWalkFingerRoom = 90;

// A progress save as asked for: busy raises the loading overlay while it is out, and done, which
// may be empty, hears the status, success or not.
struct CWalkSave {
  int step;
  bool busy;
  std::function<void(int)> done;
};

// Saves leave waiting from the front, and out holds the one whose answer is still due. The serial
// goes up with each sending, so an answer can be matched to its save.
struct CWalkSaves {
  std::deque<CWalkSave> waiting;
  std::optional<CWalkSave> out;
  unsigned serial = 0;
};
CWalkSaves& walkSaves() {
  static CWalkSaves s;
  return s;
}

void walkSendNextSave();

// Ends the save that is out, whichever answer comes first: the model's reply or the lost socket.
// If save 7 went out as serial 3 and the socket loss settled it, a late reply for serial 3 finds
// either no save out or a higher serial, and is dropped.
void walkSaveAnswered(unsigned serial, int status) {
  auto& s = walkSaves();
  if (s.serial != serial || !s.out) return;
  // The slot is emptied before done runs, so done may call save() itself. The call at the end then
  // finds the slot taken and returns, or sends the next one waiting.
  CWalkSave done = std::move(*s.out);
  s.out.reset();
  if (done.busy) global::loadingComplete();
  if (done.done) done.done(status);
  walkSendNextSave();
}

// Does nothing while a save is out, which keeps the steps reaching the server in the order they
// were asked for.
void walkSendNextSave() {
  auto& s = walkSaves();
  if (s.out || s.waiting.empty()) return;
  s.out = std::move(s.waiting.front());
  s.waiting.pop_front();
  const unsigned serial = ++s.serial;
  const int step = s.out->step;
  logger::info("tutorial: save " + std::to_string(step));
  if (s.out->busy) global::loading();
  auto user = getCurrentUserData();
  if (!user) {
    // Answered along the usual path, so the overlay comes down, done hears the failure and the
    // next save gets its turn.
    walkSaveAnswered(serial, data_manager::RT.ENotLogin);
    return;
  }
  // A socket lost before the answer leaves the model's callback uncalled: the save ends with
  // the link's own failure, so the step can offer it again and the next save can go.
  ws_client::whenSocketLost([serial] { walkSaveAnswered(serial, data_manager::RT.EServerError); });
  user->setNBStatus(step, [serial](int status, const data_manager::VisualAwardInfoPtr&) {
    walkSaveAnswered(serial, status);
  });
}

// The tap of a widget's touch-up, once: the listener is emptied before `fn` runs.
engine::Widget::TouchCallback walkOnce(Tap fn) {
  return [fn = std::move(fn)](const engine::WidgetPtr& sender, engine::Widget::TouchEventType t) {
    // Other touch events, such as a press or a cancelled touch, leave the listener in place for
    // the next try.
    if (t != engine::Widget::TouchEventType::ENDED || !sender) return;
    sender->addTouchEventListener(nullptr);
    if (fn) fn();
  };
}

engine::NodePtr walkLayerOf(Where w) {
  switch (w) {
    case Where::Frame:
      return hall::frameLayer();
    case Where::Screen:
      return hall::uiLayer();
    case Where::Tutorial:
      return run().group;
  }
  // Reached only by a value outside the enum; findTarget treats a null layer as a target not
  // found.
  return nullptr;
}

// A node's own flag says nothing about its parents, so the whole chain up to the root is checked.
bool walkShown(const engine::Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// Tells a resting target from a moving one with a tolerance of half a point on each value: x 100
// and 100.4 count as the same, 100 and 100.5 do not.
bool walkSameRect(const engine::Rect& a, const engine::Rect& b) {
  constexpr float e = 0.5f;
  return std::abs(a.origin.x - b.origin.x) < e && std::abs(a.origin.y - b.origin.y) < e &&
         std::abs(a.size.width - b.size.width) < e && std::abs(a.size.height - b.size.height) < e;
}

// Polls `t` on the step panel until it stands still, then `found` with its rectangle; none
// after kTargetWait.
void walkWhenStill(const Target& t, std::function<void(std::optional<engine::Rect>)> found) {
  auto panel = run().panel;
  if (!panel) return;
  struct Poll {
    std::optional<engine::Rect> last;
    double waited = 0;
    bool done = false;
  };
  auto poll = std::make_shared<Poll>();
  // Only the pointer is kept, so the target must outlive the poll; the constants in targets do.
  const Target* target = &t;
  auto check = std::make_shared<std::function<void()>>();
  // The function refers to itself weakly, because a strong reference inside its own closure would
  // keep it alive for good.
  std::weak_ptr<std::function<void()>> weakCheck = check;
  std::weak_ptr<engine::Layout> weakPanel = panel;
  *check = [poll, target, found, weakCheck, weakPanel] {
    // A stage of a panel that went (or was replaced) lays nothing.
    auto standingPanel = weakPanel.lock();
    if (poll->done || !standingPanel || standingPanel != run().panel) return;
    auto node = findTarget(*target);
    std::optional<engine::Rect> now;
    if (node) now = worldRect(*node);
    // Needs the same rectangle in two polls running, so the first check never succeeds and a
    // target still sliding in is not taken too early.
    if (now && poll->last && walkSameRect(*now, *poll->last)) {
      poll->done = true;
      found(now);
      return;
    }
    // A target that is missing now empties this, so it has to be seen twice again after it comes
    // back.
    poll->last = now;
    // Counts poll intervals, not clock time. The limit also ends the wait for a target that is
    // there but never stops moving.
    poll->waited += kTargetPoll;
    if (poll->waited > kTargetWait) {
      poll->done = true;
      logger::warn(std::string("tutorial: ") + target->what +
                   " not found, the panel takes the tap");
      found(std::nullopt);
      return;
    }
    if (auto again = weakCheck.lock()) after(kTargetPoll, *again);
  };
  // The poll holds itself while its panel stands: every pending call is an action of the panel.
  panel->setField("newbie_walk_poll", check);
  (*check)();
}

// Converts a world point to the panel's own coordinates, in which the mask and the finger are
// placed; without a panel the point comes back unchanged.
engine::Vec2 walkOnPanel(engine::Vec2 world) {
  auto panel = run().panel;
  return panel ? panel->convertToNodeSpace(world) : world;
}

}  // namespace

// ---- the run ----

CRun& run() {
  static CRun r;
  return r;
}

Tap live(Tap fn) {
  return liveWith<>(std::move(fn));
}

// The widget marks a run in progress; reset() lets go of it.
bool standing() {
  return static_cast<bool>(run().widget);
}

// ---- the step panel ----

std::shared_ptr<engine::Layout> newPanel() {
  auto& r = run();
  // The old panel goes first, even when no new one can be made, so a null result also means that
  // no panel is standing.
  removePanel();
  if (!r.widget) return nullptr;
  if (!r.parts.touchModule) return nullptr;
  // The panel is a copy of the touch module, so its name, listener and children can change without
  // touching the original.
  auto panel = std::dynamic_pointer_cast<engine::Layout>(r.parts.touchModule->clone());
  panel->setName("newbie_step");
  panel->setPosition(0, 0);
  panel->setVisible(true);
  // Takes touches from the start with an empty listener, so a tap does nothing until onPanelTap
  // arms it.
  panel->setTouchEnabled(true);
  panel->addTouchEventListener(nullptr);
  r.widget->addChild(panel, 5);
  r.panel = panel;
  return panel;
}

// The bubble and the finger are children of the panel, so their references are dropped along with
// it. Calling this with no panel standing is allowed and still clears the overlay.
void removePanel() {
  auto& r = run();
  if (r.panel) r.panel->removeFromParent(true);
  r.panel.reset();
  r.bubble.reset();
  r.finger.reset();
  r.overlay.clearAll();
}

// Arms the panel for a single tap and replaces an earlier callback; an empty fn disarms it.
void onPanelTap(Tap fn) {
  auto panel = run().panel;
  if (!panel) return;
  panel->addTouchEventListener(fn ? walkOnce(std::move(fn)) : nullptr);
}

// The delay belongs to the panel that stands now. Without a panel fn is dropped, not run at once.
void after(double seconds, Tap fn) {
  auto panel = run().panel;
  if (!panel) return;
  panel->runAction(engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn))}));
}

// ---- targets ----

engine::NodePtr findTarget(const Target& t) {
  engine::NodePtr node = walkLayerOf(t.where);
  // Each name is searched under the node found before it, so one name, such as list or cell1, can
  // serve several screens.
  for (const auto& name : t.path) {
    if (!node) return nullptr;
    node = engine::findNodeByName(node.get(), name);
  }
  // Item indexes count from 0: StageRow's 1 is the second item of its list. A negative index means
  // the named node itself.
  if (node && t.item >= 0) {
    auto list = std::dynamic_pointer_cast<engine::ListView>(node);
    node = list ? list->getItem(static_cast<std::size_t>(t.item)) : nullptr;
  }
  // Hidden or disabled counts as not found, so a poll keeps waiting for a button that exists but
  // cannot be used yet.
  if (!node || !walkShown(node.get())) return nullptr;
  if (auto w = std::dynamic_pointer_cast<engine::Widget>(node); w && !w->isEnabled())
    return nullptr;
  return node;
}

// Takes the box around all four corners in world space, so a scaled or rotated node is covered
// too. A node of 100 by 50 at half scale with its lower-left corner at (200, 300) gives (200, 300,
// 50, 25).
engine::Rect worldRect(const engine::Node& node) {
  const engine::Size s = node.getContentSize();
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0},
                              engine::Vec2{0, s.height}, engine::Vec2{s.width, s.height}}) {
    engine::Vec2 p = node.convertToWorldSpace(corner);
    // The first corner sets the bounds; starting from 0 would stretch the box to the screen's
    // origin.
    if (first) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      first = false;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

namespace targets {
namespace {
constexpr const char* kFrameLayout = "UI/Frame/Frame.ExportJson";
constexpr const char* kHomeLayout = "UI/Home/Home.ExportJson";
constexpr const char* kTentLayout = "UI/Tent/Tent.ExportJson";
constexpr const char* kZXLayout = "UI/Zhenxing/Zhenxing.ExportJson";
constexpr const char* kZhanyiLayout = "UI/Zhanyi/Zhanyi.ExportJson";
constexpr const char* kBJLayout = "UI/BingJiang/BingJiang.ExportJson";
constexpr const char* kListLayout = "UI/List/List.ExportJson";
}  // namespace

// The first text names the target in the log when a poll gives up, and the -1 after the path says
// that no list item is meant.
const Target CampEntry{"the camp entry", Where::Frame, {"btn_tent"}, -1, kFrameLayout, 1};
const Target TaskEntry{
    "the task entry", Where::Screen, {"pal_home", "btn_task"}, -1, kHomeLayout, 2};
const Target CampFirstJiang{"the camp's first general",
                            Where::Screen,
                            {"pal_tent", "lsv_jiang", "cell1"},
                            -1,
                            kTentLayout,
                            2};
const Target CampFirstBing{"the camp's first soldier",
                           Where::Screen,
                           {"pal_tent", "lsv_bing", "cell1"},
                           -1,
                           kTentLayout,
                           2};
const Target CampFormation{
    "the camp's formation button", Where::Screen, {"pal_tent", "btn_zhenxing"}, -1, kTentLayout, 2};
const Target CampFragments{
    "the camp's fragments tab", Where::Screen, {"pal_tent", "img_tabSuipian"}, -1, kTentLayout, 2};
const Target CampFirstFragment{"the first fragment",
                               Where::Screen,
                               {"pal_tent", "pal_suipian", "list", "cell1"},
                               -1,
                               kTentLayout,
                               3};
const Target CampUse{"the fragment's use button",
                     Where::Screen,
                     {"pal_tent", "pal_suipian", "btn_use"},
                     -1,
                     kTentLayout,
                     3};
const Target ZXGeneral1{
    "general slot 1", Where::Screen, {"pal_zhenxing", "tile_jiang1"}, -1, kZXLayout, 1};
const Target ZXGeneral2{
    "general slot 2", Where::Screen, {"pal_zhenxing", "tile_jiang2"}, -1, kZXLayout, 1};
const Target ZXSoldier4{
    "soldier slot 4", Where::Screen, {"pal_zhenxing", "tile_bing4"}, -1, kZXLayout, 1};
const Target ZXFirstEntry{"the chooser's first entry",
                          Where::Screen,
                          {"pal_zhenxing", "pal_choose", "lsv_choose"},
                          0,
                          kZXLayout,
                          3};
const Target StageRow{
    "the current stage", Where::Screen, {"pal_zhanyi", "pal_barrier", "list"}, 1, kZhanyiLayout, 3};
const Target StageFight{"the stage's fight button",
                        Where::Screen,
                        {"pal_zhanyi", "pal_config", "btn_fight"},
                        -1,
                        kZhanyiLayout,
                        3};
const Target DetailShengji{"the levelling button",
                           Where::Screen,
                           {"pal_root", "pal_main", "btn_shengji"},
                           -1,
                           kBJLayout,
                           3};
const Target DetailJinjie{"the star-raising button",
                          Where::Screen,
                          {"pal_root", "pal_main", "btn_jinjie"},
                          -1,
                          kBJLayout,
                          3};
const Target LevelAuto{"the one-key selection",
                       Where::Screen,
                       {"pal_root", "pal_shengji", "btn_yj"},
                       -1,
                       kBJLayout,
                       3};
const Target LevelPreview{"the level-up preview",
                          Where::Screen,
                          {"pal_root", "pal_main", "pal_preview"},
                          -1,
                          kBJLayout,
                          3};
const Target LevelUp{
    "the level-up button", Where::Screen, {"pal_root", "pal_shengji", "btn_sj"}, -1, kBJLayout, 3};
const Target StarUp{
    "the star-raise button", Where::Screen, {"pal_root", "pal_jinjie", "btn_jj"}, -1, kBJLayout, 3};
// The row's name comes from the task screen's own constant, so the two cannot drift apart.
const Target TaskMainRow{
    "the main-line task", Where::Screen, {"pal_list", uTask::kMainRow}, -1, kListLayout, 1};
const Target TaskGo{"the main-line task's go button",
                    Where::Screen,
                    {"pal_list", uTask::kMainRow, "btn_go"},
                    -1,
                    kListLayout,
                    1};

// Lists each target declared above by hand; a new one has to be added here too.
const std::vector<const Target*>& all() {
  static const std::vector<const Target*> every = {
      &CampEntry,     &TaskEntry,     &CampFirstJiang,    &CampFirstBing,
      &CampFormation, &CampFragments, &CampFirstFragment, &CampUse,
      &ZXGeneral1,    &ZXGeneral2,    &ZXSoldier4,        &ZXFirstEntry,
      &StageRow,      &StageFight,    &DetailShengji,     &DetailJinjie,
      &LevelAuto,     &LevelPreview,  &LevelUp,           &StarUp,
      &TaskMainRow,   &TaskGo};
  return every;
}
}  // namespace targets

// ---- the stages ----

void armHole(Tap fn) {
  // Makes the hole in the mask take one tap. Without a touch model nothing is armed and fn is
  // dropped.
  auto tm = run().overlay.touchModel();
  if (!tm) return;
  tm->setTouchEnabled(true);
  tm->addTouchEventListener(
      [fn = std::move(fn)](const engine::WidgetPtr& sender, engine::Widget::TouchEventType t) {
        if (t != engine::Widget::TouchEventType::ENDED || !sender) return;
        // Switched off on the first tap, so a second tap cannot run the step twice; a step that
        // wants a retry calls armHole again, as task6Launch does.
        sender->setTouchEnabled(false);
        sender->addTouchEventListener(nullptr);
        if (fn) fn();
      });
}

// Sets a mask whose hole has no size and lies off the screen. With darken the callback waits for
// closeMask; without it, dark runs before this function returns.
void dimAll(bool darken, Tap dark) {
  auto& r = run();
  if (!r.panel) return;
  r.overlay.setMask(r.panel, kWalkOffScreen, 0, 0);
  if (darken) {
    r.overlay.closeMask(std::move(dark));
  } else if (dark) {
    dark();
  }
}

void clears(Tap clear) {
  run().overlay.openMask(std::move(clear));
}

// Leads the player to one target: wait until it rests, set the hole, tell onHole where it is, play
// the look, then arm the tap and call ready. If the target never settles, onHole is skipped, but
// ready and onTap still get their turn, so a walk cannot hang on a missing button.
void point(const Point& p, Tap onTap, std::function<void(const engine::Rect&)> onHole, Tap ready) {
  auto& r = run();
  if (!r.panel || !p.target) return;
  hideFinger();
  // Callers pass a temporary, and the poll outlasts this call, so the lambdas need a copy.
  Point copy = p;
  walkWhenStill(*p.target, [copy, onTap, onHole, ready](std::optional<engine::Rect> rect) {
    auto& r2 = run();
    if (!r2.panel) return;
    if (!rect) {
      // The screen changed under the walk: the panel takes the tap instead.
      dimAll(false);
      // Runs before onTap goes on the panel, so onTap wins if ready has armed the panel too.
      if (ready) ready();
      if (!onTap) return;
      if (copy.tapAfter > 0) {
        after(copy.tapAfter, [onTap] { onPanelTap(onTap); });
      } else {
        onPanelTap(onTap);
      }
      return;
    }
    // The mask is placed by its centre: a rectangle at (200, 300) of 100 by 60 gives (250, 330) in
    // world space, then converted to the panel.
    const engine::Vec2 centre = walkOnPanel(
        {rect->origin.x + rect->size.width / 2, rect->origin.y + rect->size.height / 2});
    // The size is given in multiples of kTouchUnit. The padding is added to the full width and
    // height, so half of it falls on each side.
    r2.overlay.setMask(r2.panel, centre, (rect->size.width + kHolePad) / zhezhao::kTouchUnit,
                       (rect->size.height + kHolePad) / zhezhao::kTouchUnit);
    if (onHole) onHole(*rect);
    auto armed = [copy, onTap, ready, rect = *rect] {
      auto& r3 = run();
      switch (copy.look) {
        case Look::Pointing:
        case Look::Quick:
          if (copy.blink) {
            r3.overlay.quickFlashBorder();
          } else {
            r3.overlay.flashBorder();
          }
          if (copy.finger) showFinger(rect, copy.fingerScale);
          break;
        case Look::Flash:
          break;
        case Look::Spot:
          if (copy.blink) r3.overlay.quickFlashBorder();
          break;
      }
      // Spot only shows its target and leaves the hole unarmed even if onTap is given; its caller
      // arms the panel through ready.
      if (copy.look != Look::Spot && onTap) {
        if (copy.tapAfter > 0) {
          after(copy.tapAfter, [onTap] { armHole(onTap); });
        } else {
          armHole(onTap);
        }
      }
      if (ready) ready();
    };
    // Pointing and Spot hold everything in armed back until the mask has closed, while Quick and
    // Flash arm at once.
    switch (copy.look) {
      case Look::Pointing:
      case Look::Spot:
        r2.overlay.closeMask(armed);
        break;
      case Look::Quick:
        armed();
        break;
      case Look::Flash:
        r2.overlay.flashMask();
        armed();
        break;
    }
  });
}

// Opens a step with speech alone. The panel takes its tap only after the screen is dark and wait
// has passed; slideWhenDark moves the bubble's entry from the start to the end of the darkening.
void talkStart(const char* text, bool finger, double wait, bool slideWhenDark, Tap next) {
  if (!newPanel()) return;
  if (finger) newFinger();
  newBubble(text, true);
  if (!slideWhenDark) slideBubble();
  dimAll(true, live([wait, slideWhenDark, next] {
           if (slideWhenDark) slideBubble();
           after(wait, [next] { onPanelTap(next); });
         }));
}

// Three taps in a row: the camp entry, the formation button, then the slot. Each event opens the
// next screen before point() starts polling for a target on it. The slot is held by reference
// across the taps, so it must be one that lasts, like those in targets.
void walkToEditorSlot(const Target& slot, Tap onTap) {
  hideBubble();
  point({Look::Flash, &targets::CampEntry}, [&slot, onTap] {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.tent);
    point({Look::Flash, &targets::CampFormation}, [&slot, onTap] {
      gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, res_config::UIID.zhenxing);
      point({Look::Flash, &slot}, onTap);
    });
  });
}

// ---- the bubble and the finger ----

void newBubble(const std::string& text, bool arrow) {
  auto& r = run();
  if (!r.panel) return;
  // One bubble at a time: the old one leaves the panel before its reference is replaced.
  if (r.bubble) r.bubble->removeFromParent();
  r.bubble = items::getNPCDialog(text, arrow);
  r.panel->addChild(r.bubble, zhezhao::kSpeechZ);
}

// Puts the bubble above a hole in the lower half of the screen and below one in the upper half. A
// hole from y 100 to 200 gives 200 + 30 + 65 = 295, so the speech box starts 30 above the hole;
// one from 1000 to 1100 gives 1000 - 30 - 165 = 805.
engine::Vec2 bubblePlace(std::optional<engine::Rect> hole) {
  if (!hole) return {kWalkBubbleX, kWalkBubbleMiddle};
  float y;
  if (hole->origin.y + hole->size.height / 2 < 640) {
    y = hole->maxY() + kWalkBubbleGap + kWalkBubbleBelow;
  } else {
    y = hole->minY() - kWalkBubbleGap - kWalkBubbleAbove;
  }
  // A tall hole can push the place off the screen: one from 300 to 900 asks for 995 and gets 935.
  return {kWalkBubbleX, std::clamp(y, kWalkBubbleLow, kWalkBubbleHigh)};
}

namespace {
void walkBubbleUp(bool slide, std::optional<engine::Rect> hole) {
  auto& b = run().bubble;
  if (!b) return;
  const engine::Vec2 at = bubblePlace(hole);
  if (slide) {
    b->show(at);
  } else {
    b->setEnabled(true);
    b->setVisible(true);
    // Stops a slide still under way, which would otherwise go on moving the bubble away from its
    // new place.
    b->stopAllActions();
    b->setPosition(at);
  }
  // The bubble only speaks: the taps go to the step panel under it.
  b->setTouchEnabled(false);
}
}  // namespace

void slideBubble(std::optional<engine::Rect> hole) {
  walkBubbleUp(true, hole);
}

void showBubble(std::optional<engine::Rect> hole) {
  walkBubbleUp(false, hole);
}

// Hides through the enabled flag, which showBubble sets again; the bubble stays on the panel, so
// its text and arrow can be changed meanwhile.
void hideBubble() {
  if (auto& b = run().bubble) b->setEnabled(false);
}

void bubbleText(const std::string& text) {
  if (auto& b = run().bubble) b->changeText(text);
}

void bubbleArrow(bool on) {
  if (auto& b = run().bubble) b->changeHc(on);
}

void newFinger() {
  auto& r = run();
  if (!r.panel) return;
  if (r.finger) r.finger->removeFromParent();
  // Parked off the screen and hidden until showFinger has a hole to point at.
  r.finger = r.overlay.getFinger(r.panel, kWalkOffScreen);
  r.finger->setVisible(false);
}

void showFinger(const engine::Rect& hole, float scale) {
  auto& f = run().finger;
  if (!f) return;
  const float x = hole.origin.x + hole.size.width * 0.6f;
  // The anchor at the top middle is the fingertip, so scaling and turning leave the tip where it
  // is placed.
  f->setAnchorPoint({0.5f, 1});
  f->setScale(scale);
  // The room needed shrinks with the scale: 90 points at scale 1, 63 at 0.7. A hole from y 20 to
  // 80 at scale 1 is too low, so the finger turns over with its tip at 80 - 18 = 62; a hole from
  // 300 to 360 gets the tip at 318.
  if (hole.minY() < kWalkFingerRoom * scale) {
    f->setRotation(180);
    f->setPosition(walkOnPanel({x, hole.maxY() - hole.size.height * 0.3f}));
  } else {
    f->setRotation(0);
    f->setPosition(walkOnPanel({x, hole.minY() + hole.size.height * 0.3f}));
  }
  f->setVisible(true);
}

void hideFinger() {
  if (auto& f = run().finger) f->setVisible(false);
}

// ---- the got-items panel ----

void showGotItems(const std::string& title, const std::vector<int>& itemIds, Tap onOk) {
  auto& r = run();
  if (!r.panel) return;
  auto got = engine::Layout::create();
  got->setName("newbie_got");
  got->setContentSize({720, 1280});
  got->setAnchorPoint({0.5f, 0.5f});
  got->setPosition(360, 640);
  got->setTouchEnabled(true);
  got->setBackGroundImageMode(engine::Layout::BackGroundImageMode::CENTRE);
  got->setBackGroundImage(wt::res("BackPanel3"));

  auto caption = wt::text(title, "DH", 36, wt::color("yellow"));
  wt::outline(*caption, wt::color("brown"), 2);
  caption->setPosition(360, 780);
  got->addChild(caption, 1);

  // Each tile stands in a holder of its size at the scale, with room below for its name and
  // beside it for the list's overlapping margin.
  constexpr float kNameRoom = 34, kSideRoom = 28;
  auto list = engine::ListView::create();
  list->setName("newbie_got_list");
  list->setDirection(engine::ScrollView::Direction::HORIZONTAL);
  list->setItemsMargin(kGotItemsMargin);
  list->setClippingEnabled(true);
  float rowHeight = 0, rowWidth = 0;
  for (int pid : itemIds) {
    auto prop = prop_config::getPropByPID(static_cast<long long>(pid));
    // An id without a prop or a tile is skipped, so the list may end up shorter than itemIds, or
    // empty with only the caption and the OK.
    if (!prop) continue;
    auto item = items::getPropItemBig(prop);
    if (!item) continue;
    item->setScale(kGotTileScale);
    const engine::Size is = item->getContentSize();
    const engine::Vec2 a = item->getAnchorPoint();
    const float w = is.width * kGotTileScale, h = is.height * kGotTileScale;
    auto holder = engine::Layout::create();
    holder->setContentSize({w + kSideRoom, h + kNameRoom});
    // A position places the anchor, so the anchor's share of the scaled size is added: a tile 100
    // wide with anchor 0.5 stands at 14 + 50 = 64 in a holder 128 wide.
    item->setPosition(kSideRoom / 2 + a.x * w, kNameRoom + a.y * h);
    holder->addChild(item);
    list->pushBackCustomItem(holder);
    rowHeight = std::max(rowHeight, h + kNameRoom);
    // The margin counts from the second tile on, since it lies between tiles.
    rowWidth += w + kSideRoom + (list->getItemCount() > 1 ? kGotItemsMargin : 0);
  }
  list->setContentSize({670, rowHeight});
  // A single item stands in the middle; more start at the panel's left.
  const float x = list->getItemCount() == 1 ? 360 - rowWidth / 2 : 25;
  list->setPosition(x, 640 - rowHeight / 2 + 10);
  got->addChild(list, 1);

  auto ok = wt::button(wt::res("BtnOK"), wt::res("BtnOKT"));
  ok->setName("newbie_got_ok");
  ok->setPosition({360, 500});
  // The button is a child of got, so a strong reference in its listener would form a cycle that
  // keeps both alive.
  std::weak_ptr<engine::Layout> weak = got;
  ok->addTouchEventListener(walkOnce([weak, onOk] {
    auto g = weak.lock();
    if (!g) return;
    // The panel leaves and onOk runs only after the closing animation, so the next step does not
    // start under it.
    game_tools::animationClose(g, [weak, onOk] {
      if (auto g2 = weak.lock()) g2->removeFromParent();
      if (onOk) onOk();
    });
  }));
  got->addChild(ok, 1);
  r.panel->addChild(got, 4);
  game_tools::animationOpen(got);
}

// ---- saves and returns ----

void save(int n, bool busy, std::function<void(int status)> done) {
  // Goes out at once when no save is out, else waits its turn; done is called with the status on
  // failure too, but not if reset() drops the save first.
  walkSaves().waiting.push_back({n, busy, std::move(done)});
  walkSendNextSave();
}

bool saveOut() {
  return walkSaves().out.has_value();
}

void awaitReturn(Tap fn) {
  // A registration under the same id would be ignored and keep an earlier `fn`.
  stopAwaiting();
  gUIEventMgr().addListener(MT::SCENE_CHANGE, kWalkSceneId,
                            [fn = live(std::move(fn))](const common::EventArgs& a) {
                              // The change into the battle itself does not count and leaves the
                              // listener in place for the change that follows.
                              if (a.getOr<std::string>(0, "") == msgTS::SceneID.battle) return;
                              // Removed before fn runs, because fn may start a step that calls
                              // awaitReturn again under the same id, and a later removal would
                              // take that new listener away.
                              gUIEventMgr().removeListener(MT::SCENE_CHANGE, kWalkSceneId);
                              fn();
                            });
}

void stopAwaiting() {
  gUIEventMgr().removeListener(MT::SCENE_CHANGE, kWalkSceneId);
}

void reloadUserInfo() {
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
}

// Ends the run in one go: the listener and the panel, the driver's parts and working data, then
// the saves. The done callbacks of dropped saves are not called.
void reset() {
  auto& r = run();
  stopAwaiting();
  removePanel();
  r.group.reset();
  r.widget.reset();
  r.parts = CParts{};
  r.gift.reset();
  r.tmpBings.reset();
  r.tmpJiangs.reset();
  r.step = -1;
  ++r.serial;
  auto& s = walkSaves();
  // A save out settles the model when it is answered; nothing waits for it any more.
  if (s.out && s.out->busy) global::loadingComplete();
  s.out.reset();
  s.waiting.clear();
  ++s.serial;
}

}  // namespace newbie_walk
