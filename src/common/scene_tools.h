#pragma once

// The game's uses of the platform behind a few shared functions: delayed calls and
// polled flags on the scheduler, composed and canned actions, progress bars,
// skeletal animations, music and sound effects with their two switches, the
// global time scale, the drag test and the liveness tests of handles.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/frame_animation.h"
#include "engine/node.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/texture.h"
#include "engine/weak_ref.h"
#include "engine/websocket.h"
#include "engine/widget.h"

namespace scene_tools {

// The two sound switches; both start on and last across logins.
inline bool MusicEnabled = true;
inline bool SoundEnabled = true;

// ---- scheduler and time scale ----

// Calls `func` once, `seconds` of game time from now; can't be cancelled. An empty
// func is allowed. An interval of 0 fires on the next frame.
void delayCall(double seconds, std::function<void()> func);

double getTimeScale();
void setTimeScale(double ratio);

// The record through which a native callback hands one result to the frame loop:
// the producer fills the result and sets `flag` from 0 to 1.
struct FlagRecord {
  virtual ~FlagRecord() = default;
  int flag = 0;  // 0 waiting, 1 result ready, 2 handled or given up
  std::string name;
  engine::TimerHandle _tid_ = 0;  // the polling timer while watched
  common_tools::Json result;      // for producers without a record type of their own
};
using FlagPtr = std::shared_ptr<FlagRecord>;

// Polls the record every 0.1 s of game time (the first check 0.1 s from now), printing
// "<name> flag=<flag>"; at flag 1 sets it to 2, stops and calls back once.
void watchFlag(const FlagPtr& flagObj, std::function<void(const FlagPtr&)> callback);
template <class R>
requires std::is_base_of_v<FlagRecord, R>
void watchFlag(const std::shared_ptr<R>& flagObj,
               std::function<void(const std::shared_ptr<R>&)> cb) {
  watchFlag(FlagPtr(flagObj), [cb = std::move(cb)](const FlagPtr& f) {
    if (cb) cb(std::static_pointer_cast<R>(f));
  });
}
// Gives up a record still waiting (flag 0): the poll stops and flag becomes 2, so a
// later result is never delivered. A ready or handled record is left alone.
void unwatchFlag(const FlagPtr& flagObj);

// ---- actions ----

// None gives none; one gives that very action; more run one after another.
engine::ActionPtr sequenceAction(std::vector<engine::ActionPtr> actions);
// The same, but the actions run at the same time.
engine::ActionPtr spawnAction(std::vector<engine::ActionPtr> actions);
template <class... A>
engine::ActionPtr sequenceAction(A&&... actions) {
  return sequenceAction(std::vector<engine::ActionPtr>{engine::ActionPtr(actions)...});
}
template <class... A>
engine::ActionPtr spawnAction(A&&... actions) {
  return spawnAction(std::vector<engine::ActionPtr>{engine::ActionPtr(actions)...});
}

// Each runs on the node and gives the action; a null node does nothing (nullptr).
// Fade in over 0.2 s, then out over 1.5 s.
engine::ActionPtr flash(const engine::NodePtr& node);
// lastSecond x 10 shakes of 0.1 s (one when none); the node ends where it began.
engine::ActionPtr shake(const engine::NodePtr& node, std::optional<double> lastSecond = {});
// To (x, y) in `time` (0.5 when none) with ease-out of rate 3.
engine::ActionPtr slideTo(const engine::NodePtr& node, float x, float y,
                          std::optional<double> time = {});
// The same, then the node leaves its parent.
engine::ActionPtr slideToThenDelete(const engine::NodePtr& node, float x, float y,
                                    std::optional<double> time = {});
// After `delay`, by (x, y) in two eased halves while fading in then out.
engine::ActionPtr fadeAndMove(const engine::NodePtr& node, float x, float y,
                              std::optional<double> speed = {}, std::optional<double> delay = {});
// A white layer, the image at the centre and a black layer that fades out, waits
// `delaySeconds`, fades in; then all three go and `callback` runs.
void splash(const engine::NodePtr& scene, const std::string& image, double delaySeconds,
            std::function<void()> callback);

// A new sprite that plays the frame animation once, then leaves its parent and calls
// `onFinish`; the caller adds it to a parent.
std::shared_ptr<engine::Sprite> playOnceSprite(
    const std::shared_ptr<engine::FrameAnimation>& animation, std::function<void()> onFinish);
// A new sprite that repeats the frame animation for ever.
std::shared_ptr<engine::Sprite> playForeverSprite(
    const std::shared_ptr<engine::FrameAnimation>& animation);

// ---- progress bars ----

// A progress timer and the node that moves or fades the whole bar: the back sprite
// when there is one, else the timer itself.
struct ProgressBar {
  std::shared_ptr<engine::ProgressTimer> timer;
  engine::NodePtr __spRoot;
  engine::ProgressTimer* operator->() const { return timer.get(); }
  explicit operator bool() const { return static_cast<bool>(timer); }
};

// Bars grow from the left edge along x; panels sweep radially, in the reverse of the
// platform's direction. The back image is optional (null or empty); without a front
// image the result is empty and nothing is added.
ProgressBar createProgressBarByTexture(const engine::NodePtr& container,
                                       const std::shared_ptr<engine::Texture>& ttBack,
                                       const std::shared_ptr<engine::Texture>& ttFront, float x,
                                       float y);
ProgressBar createProgressBarByFile(const engine::NodePtr& container, const std::string& back,
                                    const std::string& front, float x, float y);
ProgressBar createProgressBarBySpriteFrameName(const engine::NodePtr& container,
                                               const std::string& back, const std::string& front,
                                               float x, float y);
ProgressBar createProgressPanelByTexture(const engine::NodePtr& container,
                                         const std::shared_ptr<engine::Texture>& ttBack,
                                         const std::shared_ptr<engine::Texture>& ttFront, float x,
                                         float y);
ProgressBar createProgressPanelByFile(const engine::NodePtr& container, const std::string& back,
                                      const std::string& front, float x, float y);
ProgressBar createProgressPanelBySpriteFrameName(const engine::NodePtr& container,
                                                 const std::string& back, const std::string& front,
                                                 float x, float y);

// ---- skeletal animations ----

// An animation's description in the resource catalogue: the folder (ending in "/")
// and the animation's name.
struct ArmatureConfig {
  std::optional<std::string> Path;
  std::optional<std::string> Node;
};

// Registers Path + Node + ".ExportJson" and gives a new node of the animation; none
// (and nothing registered) when Path or Node is missing.
std::shared_ptr<engine::Armature> createArmatureNode(const ArmatureConfig& config);
// Registers the file once, now, and gives a maker of new nodes that start `animName`
// (when given) with the loop setting. An incomplete config gives a maker of none.
std::function<std::shared_ptr<engine::Armature>()> getCreateArmatureNode(
    const ArmatureConfig& config, std::optional<std::string> animName = {}, bool isLoop = false);

// ---- sound ----

// Plays when SoundEnabled; loops only when `loop` is true.
void playEffect(const std::string& szFile, std::optional<bool> loop = {});
// Plays when MusicEnabled; loops unless `loop` is false.
void playMusic(const std::string& szFile, std::optional<bool> loop = {});
// Stops the music whatever the switch; releases its data when `isClear`.
void stopMusic(bool isClear = false);

// ---- touch and handles ----

// The widget's latest move lies more than 20 points from its touch start on x or y.
bool checkMove(const engine::Widget& object);
bool checkMove(const engine::WidgetPtr& object);

// The handle still refers to a live display object (of kind T).
template <class T = engine::Node>
bool isValidUserData(const engine::WeakRef& v) {
  return v.is<T>();
}
template <class T = engine::Node>
bool isValidUserData(const std::weak_ptr<engine::Node>& v) {
  return isValidUserData<T>(engine::WeakRef(v.lock()));
}

// The socket exists and is open.
bool isWSConnected(const std::shared_ptr<engine::WebSocket>& ws);

}  // namespace scene_tools
