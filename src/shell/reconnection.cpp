/*
 * Tests the server connection on a timer and, when it is down, puts up a blocking layer and starts
 * a reconnection. checkState() leads to startConnection(), whose answer comes back through
 * answered(), which removes the overlay, ends the login or shows the retry button. The single
 * gOverlay record ties these steps together, and its generation number keeps an old answer from
 * touching a newer overlay.
 */
#include "shell/reconnection.h"

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/director.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "shell/mSetting.h"
#include "widgets/widget_tools.h"

namespace reconnection {

namespace wt = widget_tools;
namespace MT = event::MessageType;

namespace {

constexpr engine::Vec2 kTextAt{360, 700};
constexpr engine::Vec2 kRetryAt{360, 600};
constexpr float kTextSize = 30;
constexpr int kOverlayZ = 20;

struct Overlay {
  // Held weakly: the overlay lives on its scene, and one that went away with its
  // scene is absent.
  engine::WeakRef layer;
  std::weak_ptr<engine::Text> text;
  std::weak_ptr<engine::Button> retry;
  // Zero means that no timer runs.
  engine::TimerHandle dots = 0;
  // Tells the answer of this overlay's reconnection from one of an overlay
  // replaced since.
  unsigned generation = 0;
};
Overlay gOverlay;
// Counts up for each overlay and is never set back. The first overlay gets 1, so the 0 of an empty
// record belongs to no reconnection.
unsigned gGeneration = 0;

// Works in any state: with the layer already gone, only the record is cleared. The cleared
// generation also makes a pending answer stale.
void removeOverlay() {
  if (auto layer = gOverlay.layer.lock()) {
    if (gOverlay.dots) layer->unschedule(gOverlay.dots);
    layer->removeFromParent();
  }
  gOverlay = Overlay{};
}

void stopDots() {
  if (auto layer = gOverlay.layer.lock(); layer && gOverlay.dots) layer->unschedule(gOverlay.dots);
  gOverlay.dots = 0;
}

void onSysTimer(const common::EventArgs& args) {
  // A missing second counts as 1, which is not divisible by 5, so such an event tests nothing.
  auto second = args.getOr<long long>(0, 1);
  if (second % kCheckEvery == 0) checkState();
}

void onLogout(const common::EventArgs&) {
  // The overlay and its reconnection belong to the login that ended.
  removeOverlay();
}

void showFailure() {
  // The timer must stop first, or its next tick would write the reconnecting line over the failure
  // text.
  stopDots();
  auto layer = gOverlay.layer.lock();
  auto text = gOverlay.text.lock();
  if (!layer || !text) return;
  text->setString(kFailed);
  auto retry = wt::button(wt::res("BtnChongshi"), wt::res("BtnChongshiT"));
  retry->setScale(kRetryScale);
  retry->setPosition(kRetryAt);
  // The failed overlay stays up, and while it does checkState() starts nothing, so the periodic
  // test does not retry by itself. A tap replaces the whole overlay, this button included.
  wt::onTouchUp(retry, [] { startConnection(); });
  text->getParent()->addChild(retry, 1);
  gOverlay.retry = retry;
}

void answered(unsigned generation, int status) {
  // If the player retries and overlay 2 replaces overlay 1, a late answer for 1 is dropped here.
  // The second condition covers a layer that went with its scene while the record still carries
  // its generation.
  if (generation != gOverlay.generation || !gOverlay.layer.alive()) return;
  logger::info("reconnection: status " + std::to_string(status));
  if (status == 0) {
    stopDots();
    removeOverlay();
    return;
  }
  if (status == data_manager::RT.ENotLogin) {
    // The overlay is taken down before the scene changes, so the LOGOUT listener finds an empty
    // record and does nothing.
    removeOverlay();
    mSetting::logoutAndBackToZoneList();
    return;
  }
  showFailure();
}

}  // namespace

void load() {
  // The address identifies the listeners, so it has to be static to be the same on every call.
  // Both can share it because they listen to different events.
  static const int owner = 0;
  gUIEventMgr().addListener(MT::SYS_TIMER, common::ListenerId(&owner, "reconnection"), onSysTimer);
  gUIEventMgr().addListener(MT::LOGOUT, common::ListenerId(&owner, "reconnection"), onLogout);
}

void checkState(std::function<void(bool)> callback) {
  if (gOverlay.layer.alive()) {
    if (callback) callback(false);
    return;
  }
  bool connected = data_manager::isServerConnected();
  // The caller hears back before a new overlay goes up, so whatever it takes down is gone by then.
  if (callback) callback(false);
  if (!connected) startConnection();
}

void startConnection() {
  // Also drops the generation of the earlier attempt, even when no scene runs and no new overlay
  // follows.
  removeOverlay();
  auto* scene = engine::Director::instance().getRunningScene();
  if (!scene) {
    logger::warn("reconnection without a running scene");
    return;
  }
  auto layer = engine::Layer::create();
  auto group = engine::TouchGroup::create();
  auto panel = wt::panel({720, 1280});
  panel->setBackGroundColor(wt::color("zhezhao"));
  panel->setBackGroundColorOpacity(kMaskOpacity);
  // Takes every touch, so nothing below reacts while the link is down.
  panel->setTouchEnabled(true);
  panel->setSwallowTouches(true);
  auto text = wt::text(kReconnecting, "DH", kTextSize);
  wt::outline(*text, wt::color("brown"));
  text->setPosition(kTextAt);
  panel->addChild(text, 1);
  group->addWidget(panel);
  layer->addChild(group);
  scene->addChild(layer, kOverlayZ);

  gOverlay.layer = engine::WeakRef(layer);
  gOverlay.text = text;
  // Set before the request goes out, so that even an answer given within the call finds its
  // overlay.
  gOverlay.generation = ++gGeneration;
  auto dotsShown = std::make_shared<int>(0);
  // The timer's closure holds the text weakly, so it does not prolong the text's life.
  std::weak_ptr<engine::Text> weakText = text;
  gOverlay.dots = layer->schedule(
      [weakText, dotsShown](double) {
        auto t = weakText.lock();
        if (!t) return;
        *dotsShown = (*dotsShown + 1) % 4;
        // The count runs 1, 2, 3, 0 in steps of half a second, so the line shows no dots again
        // after two seconds.
        t->setString(std::string(kReconnecting) +
                     std::string(static_cast<std::size_t>(*dotsShown), '.'));
      },
      kDotStep);

  unsigned generation = gOverlay.generation;
  data_manager::reconnectAndLogin([generation](int status) { answered(generation, status); });
}

namespace testing {
bool isPresent() {
  return gOverlay.layer.alive();
}
std::shared_ptr<engine::Layer> overlay() {
  return gOverlay.layer.lockAs<engine::Layer>();
}
std::shared_ptr<engine::Text> text() {
  return gOverlay.text.lock();
}
std::shared_ptr<engine::Button> retryButton() {
  return gOverlay.retry.lock();
}
// gGeneration runs on, so an answer to a request made before the reset does not match a later
// overlay.
void reset() {
  removeOverlay();
}
}  // namespace testing

}  // namespace reconnection
