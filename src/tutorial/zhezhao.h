#pragma once

// The guidance overlay: the one visual and touch device of every guided walk. It dims the whole
// screen, cuts a hole over the control the player is to tap next, outlines the hole with a
// flashing yellow border, shows a pointing finger beside it and makes the hole a tap target of
// its own (the touch model). It makes no decision of the walk: a walk lays it on its own
// full-screen, touch-enabled panel above the screens, decides where the hole goes and what a
// tap on it does, and drives the screen underneath by UI events.
//
// How a walk uses it (every position is in design points on the walk's panel, which stands at
// the origin):
//
//   auto& ov = zhezhao::overlay();            // or the module functions below
//   ov.setMask(panel, {224, 245}, 2.8, 2.8);  // hole over the target, dark at once
//   ov.closeMask([=] {                        // fade in from clear; 0.4 s later:
//     zhezhao::flashBorder();                 //   the border flashes,
//     finger->setVisible(true);               //   the finger shows,
//     auto tm = zhezhao::getTouchModel();     //   and the hole takes one tap
//     tm->setTouchEnabled(true);
//     tm->addTouchEventListener([](auto&, auto type) { if (type == ENDED) ... });
//   });
//
// The three kinds of step:
//  - talk: setMask at an off-screen position (x -1000 or further left), so the whole screen is
//    dimmed and nothing can reach the touch model; the walk's panel takes a tap anywhere (clear
//    its listener on the first touch-up, so that a tap acts once).
//  - pointing: hide the finger, setMask on the target, closeMask and, when it calls back,
//    flashBorder, the finger shown, the touch model's touch on with the step's listener. A
//    quick pointing step (the screen is dark already) calls setMask and flashBorder at once.
//  - drive: the touch model's listener dispatches the UI events that make the screen act as
//    if its control had been tapped, then begins the next step. The control under the hole
//    never gets the tap: the touch model and the walk's panel take every touch.
//
// Layering on the walk's panel: the clip with its dim layer at z 1, the walk's speech bubble
// at z 2 (the walk adds it), the touch model with its border at z 3, the finger at z 4.
//
// Lifecycle: each setMask replaces the overlay as a whole, wherever the previous one stood
// (another scene included): the replaced clip and touch model leave the screen at once and
// stop where they are; their fades and cycles end and a callback given to closeMask or openMask
// of a replaced overlay never runs. A walk ends by removing its panel (the overlay and the
// finger go with it) and calling clearAll. The parts are held weakly: nodes that left the
// screen with their panel are gone, and the operations on them do nothing.
//
// Every fade, step and cycle is an action of the node it changes (the dim layer, the touch
// model, the finger), so it runs on the game clock and dies with its node.
//
// COverlay is the overlay itself; the module holds the application's one (overlay(), and the
// functions below act on it). The new-player tutorial keeps an instance of its own, which
// behaves exactly the same and never replaces the module's (it reaches its touch model with
// touchModel(); the module's getTouchModel reads the module's instance only).

#include <functional>
#include <memory>

#include "engine/clipping_node.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/types.h"
#include "engine/ui_layout.h"

namespace zhezhao {

// One fade of the dim layer in closeMask and openMask.
inline constexpr double maskSpeed = 0.4;
// The dim layer when dark, and the border when shown (of 255).
inline constexpr int kFullDim = 120;
// Every border fade: 40 steps of maskSpeed / 40, 3 opacity units a step.
inline constexpr int kBorderSteps = 40;
inline constexpr double kBorderStep = maskSpeed / kBorderSteps;
inline constexpr int kBorderUnit = kFullDim / kBorderSteps;
// Each half of a dim pulse, and the hold of a border cycle.
inline constexpr double kFlashFade = maskSpeed * 2;
// The touch model is kTouchUnit·sx by kTouchUnit·sy points; its border is kBorderWidth thick.
inline constexpr float kTouchUnit = 50;
inline constexpr float kBorderWidth = 5;
// The finger swaps its two images every kFingerFrame seconds, at scale kFingerScale.
inline constexpr double kFingerFrame = 0.3;
inline constexpr float kFingerScale = 0.8f;
// The wait of flashMask when none is given, and of every flashBorder cycle.
inline constexpr double kFlashWait = 0.5;
// quickFlashBorder: after kQuickFlashDelay, hidden and shown for kQuickFlashBlink each, 4 times.
inline constexpr double kQuickFlashDelay = 0.5;
inline constexpr double kQuickFlashBlink = 0.03;
inline constexpr int kQuickFlashTimes = 4;

// Places on the walk's panel.
inline constexpr int kClipZ = 1;
inline constexpr int kSpeechZ = 2;
inline constexpr int kTouchModelZ = 3;
inline constexpr int kFingerZ = 4;

class COverlay {
 public:
  // Replaces the overlay with a new one on `parent` whose hole is centred on `pos`: the
  // previous clip (with its dim layer) and touch model (with its border and listener) leave
  // the screen at once. The new dim layer is dark at once; the new touch model has its touch
  // off and its border invisible. A scale of 0 gives no hole and a touch model of size 0. The
  // finger is not touched.
  void setMask(const engine::NodePtr& parent, engine::Vec2 pos, float sx = 0, float sy = 0);
  // Darkens: the dim layer from clear to dark in maskSpeed, then `callback`; the border from 0
  // up in 40 steps.
  void closeMask(std::function<void()> callback = {});
  // Clears: the touch model's touch off at once, the dim layer to clear in maskSpeed, then
  // `callback`; the border down to 0 in 40 steps.
  void openMask(std::function<void()> callback = {});
  // Pulses the whole dimming for ever, from clear: wait d, darken in 0.8 s, clear in 0.8 s,
  // wait d; the border in step with it: wait d, up in 40 steps, hold 0.8 s, down in 40 steps,
  // wait d.
  void flashMask(double d = kFlashWait);
  // Flashes the border only, from shown: wait 0.5 s, down in 40 steps, hold 0.8 s, up in 40
  // steps, wait 0.5 s, for ever. The dim layer is left as it is.
  void flashBorder();
  // Blinks the hole once: after 0.5 s the touch model (border included) is hidden for 0.03 s
  // and shown for 0.03 s, four times, and stays shown; a border cycle is not restarted.
  void quickFlashBorder();
  // A new finger at `pos`, z 4 on `parent`, scale 0.8, swapping up and down every 0.3 s
  // (beginning up) for as long as it exists; it becomes the current finger. The caller moves,
  // hides and shows it.
  std::shared_ptr<engine::Sprite> getFinger(const engine::NodePtr& parent, engine::Vec2 pos);
  // Forgets the clip, dim layer, touch model and finger without removing them.
  void clearAll();

  // The current parts (none before the first setMask, after clearAll, or once they left the
  // screen with their parent).
  std::shared_ptr<engine::ClippingNode> clip() const { return _clip.lock(); }
  std::shared_ptr<engine::LayerColor> dimLayer() const { return _dim.lock(); }
  std::shared_ptr<engine::Sprite> stencil() const { return _stencil.lock(); }
  std::shared_ptr<engine::Layout> touchModel() const { return _touchModel.lock(); }
  std::shared_ptr<engine::Sprite> finger() const { return _finger.lock(); }
  // The border's opacity (of 255); 0 without a touch model.
  int borderOpacity() const;

 private:
  // Stops the touch model's actions; a blink cut short leaves it shown.
  std::shared_ptr<engine::Layout> stopTouchModel() const;

  std::weak_ptr<engine::ClippingNode> _clip;
  std::weak_ptr<engine::LayerColor> _dim;
  std::weak_ptr<engine::Sprite> _stencil;
  std::weak_ptr<engine::Layout> _touchModel;
  std::weak_ptr<engine::Sprite> _finger;
};

// The application's one overlay.
COverlay& overlay();

void setMask(const engine::NodePtr& parent, engine::Vec2 pos, float sx = 0, float sy = 0);
void closeMask(std::function<void()> callback = {});
void openMask(std::function<void()> callback = {});
void flashMask(double d = kFlashWait);
void flashBorder();
void quickFlashBorder();
std::shared_ptr<engine::Sprite> getFinger(const engine::NodePtr& parent, engine::Vec2 pos);
// The current touch model: the caller switches its touch on and attaches its tap listener,
// which acts on the touch-up phase.
std::shared_ptr<engine::Layout> getTouchModel();
void clearAll();

}  // namespace zhezhao
