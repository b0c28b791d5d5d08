/*
 * Helpers for building scenes: timers, composed node actions, progress bars, skeletal animations,
 * sound and small touch checks. The action helpers assemble engine actions with sequenceAction and
 * spawnAction, which drop null steps; flash, shake, the slides and fadeAndMove start them through
 * run, which gives null when there is nothing to start. The progress bar functions differ in how
 * they load their images and in shape, and all end in makeBar. Delayed and polled calls live in
 * the engine's Scheduler.
 */
#include "common/scene_tools.h"

#include <cmath>

#include "common/console.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/sprite.h"

namespace scene_tools {

using engine::ActionPtr;
using engine::Scheduler;

// ---- scheduler and time scale ----

void delayCall(double seconds, std::function<void()> func) {
  // The callback has to cancel its own timer, but the id exists only once scheduling returns, so
  // both share a cell that is filled in afterwards.
  auto handle = std::make_shared<engine::TimerHandle>(0);
  *handle = Scheduler::instance().scheduleRepeating(
      [handle, func = std::move(func)](double) {
        // Cancelling first turns the repeating timer into a single call.
        Scheduler::instance().unschedule(*handle);
        if (func) func();
      },
      seconds);
}

double getTimeScale() {
  return Scheduler::instance().getTimeScale();
}
void setTimeScale(double ratio) {
  Scheduler::instance().setTimeScale(ratio);
}

// Polls the record every 0.1 seconds until its flag is 1, then calls back once. Flag 0 is pending,
// 1 is ready and 2 is finished or given up; _tid_ is the poll's timer id, with 0 for none.
void watchFlag(const FlagPtr& flagObj, std::function<void(const FlagPtr&)> callback) {
  if (!flagObj) return;
  // The poll holds the record: it is the hand-over between producer and game loop.
  flagObj->_tid_ = Scheduler::instance().scheduleRepeating(
      [flagObj, callback = std::move(callback)](double) {
        console::print(flagObj->name + " flag=" + std::to_string(flagObj->flag));
        if (flagObj->flag != 1) return;
        // Marked finished before the callback, so an unwatchFlag made from inside it does nothing.
        flagObj->flag = 2;
        Scheduler::instance().unschedule(flagObj->_tid_);
        flagObj->_tid_ = 0;
        if (callback) callback(flagObj);
      },
      0.1);
}

// Gives up only while the flag is still 0. Once it is 1 this does nothing, and the next poll still
// runs the callback.
void unwatchFlag(const FlagPtr& flagObj) {
  if (!flagObj || flagObj->flag != 0) return;
  if (flagObj->_tid_ != 0) Scheduler::instance().unschedule(flagObj->_tid_);
  flagObj->_tid_ = 0;
  flagObj->flag = 2;
}

// ---- actions ----

namespace {
std::vector<ActionPtr> present(std::vector<ActionPtr> actions) {
  std::erase(actions, nullptr);
  return actions;
}
ActionPtr run(const engine::NodePtr& node, const ActionPtr& action) {
  if (!node || !action) return nullptr;
  node->runAction(action);
  return action;
}
}  // namespace

// Null for no steps and the step itself for one, so the engine's Sequence gets at least two.
ActionPtr sequenceAction(std::vector<ActionPtr> actions) {
  actions = present(std::move(actions));
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return actions.front();
  return engine::Sequence::create(std::move(actions));
}

ActionPtr spawnAction(std::vector<ActionPtr> actions) {
  actions = present(std::move(actions));
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return actions.front();
  return engine::Spawn::create(std::move(actions));
}

ActionPtr flash(const engine::NodePtr& node) {
  if (!node) return nullptr;
  return run(node, sequenceAction(engine::FadeIn::create(0.2), engine::FadeOut::create(1.5)));
}

// Each shake is a 0.05 second move and its exact reverse, so the node ends where it began. The
// length is cut to whole tenths: 0.25 seconds gives two shakes, 0.05 gives none and a null result,
// and no length gives one.
ActionPtr shake(const engine::NodePtr& node, std::optional<double> lastSecond) {
  if (!node) return nullptr;
  // 0.3 s is three shakes though 0.3 * 10 is a hair above 3.
  int count =
      lastSecond ? common_tools::wholeOf<int>(std::floor(*lastSecond * 10 + 1e-9)).value_or(0) : 1;
  std::vector<ActionPtr> shakes;
  for (int i = 0; i < count; ++i) {
    shakes.push_back(
        sequenceAction(engine::EaseElasticIn::create(engine::MoveBy::create(0.05, {-3, 3})),
                       engine::EaseElasticIn::create(engine::MoveBy::create(0.05, {3, -3}))));
  }
  return run(node, sequenceAction(std::move(shakes)));
}

namespace {
// Moves to an absolute position, quickly at first and slowing towards the end, in 0.5 seconds by
// default.
ActionPtr slide(float x, float y, std::optional<double> time) {
  return engine::EaseOut::create(engine::MoveTo::create(time.value_or(0.5), {x, y}), 3);
}
}  // namespace

ActionPtr slideTo(const engine::NodePtr& node, float x, float y, std::optional<double> time) {
  if (!node) return nullptr;
  return run(node, slide(x, y, time));
}

ActionPtr slideToThenDelete(const engine::NodePtr& node, float x, float y,
                            std::optional<double> time) {
  if (!node) return nullptr;
  return run(node, sequenceAction(slide(x, y, time), engine::RemoveSelf::create()));
}

// speed is the length of the whole movement in seconds, so larger is slower. With x 100, y 40 and
// speed 1, the node moves by (50, 20) speeding up while it fades in for 0.5 seconds, then by (50,
// 20) slowing down while it fades out for 0.5. The delay comes first.
ActionPtr fadeAndMove(const engine::NodePtr& node, float x, float y, std::optional<double> speed,
                      std::optional<double> delay) {
  if (!node) return nullptr;
  const double half = speed.value_or(0.5) / 2;
  const engine::Vec2 step{x / 2, y / 2};
  auto move = sequenceAction(engine::EaseIn::create(engine::MoveBy::create(half, step), 3),
                             engine::EaseOut::create(engine::MoveBy::create(half, step), 3));
  auto fade = sequenceAction(engine::FadeIn::create(half), engine::FadeOut::create(half));
  return run(node,
             sequenceAction(engine::DelayTime::create(delay.value_or(0)), spawnAction(move, fade)));
}

// Stacks white, picture and black in that order, so black covers the picture at first. Black fades
// out in 0.5 seconds, stays clear for delaySeconds and returns in 0.6; then all three are removed
// and the callback runs. A delay of 2 takes 3.1 seconds.
void splash(const engine::NodePtr& scene, const std::string& image, double delaySeconds,
            std::function<void()> callback) {
  if (!scene) return;
  const engine::Size win = engine::Director::instance().getWinSize();
  auto white = engine::LayerColor::create({255, 255, 255, 255});
  auto picture = engine::Sprite::create(image);
  picture->setPosition(win.width / 2, win.height / 2);
  auto black = engine::LayerColor::create({0, 0, 0, 255});
  scene->addChild(white);
  scene->addChild(picture);
  scene->addChild(black);
  // Weak, because black owns the running action and the action holds the closure; a strong pointer
  // to black would make a cycle.
  std::weak_ptr<engine::Node> w = white, p = picture, b = black;
  black->runAction(
      sequenceAction(engine::FadeOut::create(0.5), engine::DelayTime::create(delaySeconds),
                     engine::FadeIn::create(0.6), engine::CallFunc::create([w, p, b, callback] {
                       for (const auto& weak : {w, p, b})
                         if (auto n = weak.lock()) n->removeFromParent();
                       if (callback) callback();
                     })));
}

// The sprite is returned without a parent, so the caller adds it to a node. After the last frame
// it removes itself, then onFinish runs.
std::shared_ptr<engine::Sprite> playOnceSprite(
    const std::shared_ptr<engine::FrameAnimation>& animation, std::function<void()> onFinish) {
  auto sprite = engine::Sprite::create();
  std::weak_ptr<engine::Sprite> weak = sprite;
  sprite->runAction(
      sequenceAction(engine::Animate::create(animation), engine::CallFunc::create([weak, onFinish] {
                       if (auto s = weak.lock()) s->removeFromParent();
                       if (onFinish) onFinish();
                     })));
  return sprite;
}

std::shared_ptr<engine::Sprite> playForeverSprite(
    const std::shared_ptr<engine::FrameAnimation>& animation) {
  auto sprite = engine::Sprite::create();
  sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
  return sprite;
}

// ---- progress bars ----

namespace {

// Builds the bar for all the create functions: a panel sweeps radially in reverse, a plain bar
// fills from the left. Both start full. With no container the bar is built but left unattached.
ProgressBar makeBar(const engine::NodePtr& container, const std::shared_ptr<engine::Sprite>& back,
                    const std::shared_ptr<engine::Sprite>& front, float x, float y, bool panel) {
  // Without a front image there is nothing to fill: no bar rather than a crash.
  if (!front) return {};
  auto timer = engine::ProgressTimer::create(front);
  if (panel) {
    timer->setType(engine::ProgressTimer::Type::RADIAL);
    timer->setReverseDirection(true);
  } else {
    timer->setType(engine::ProgressTimer::Type::BAR);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
  }
  timer->setPercentage(100);
  // Root and timer are the same node until a back image takes over as root, so moving or removing
  // __spRoot takes the whole bar along.
  ProgressBar bar{timer, timer};
  if (back) {
    back->setPosition(x, y);
    if (container) container->addChild(back);
    const engine::Size fs = front->getContentSize();
    // In the back's own coordinates, from the front's size: a front of 80 by 20 puts the timer at
    // (40, 10).
    timer->setPosition(fs.width / 2, fs.height / 2);
    back->addChild(timer);
    bar.__spRoot = back;
  } else {
    timer->setPosition(x, y);
    if (container) container->addChild(timer);
  }
  return bar;
}

// A null texture, or an empty name in the two functions below, becomes a null sprite: no back
// gives a bar without a frame, no front gives no bar.
std::shared_ptr<engine::Sprite> fromTexture(const std::shared_ptr<engine::Texture>& t) {
  return t ? engine::Sprite::createWithTexture(t) : nullptr;
}
std::shared_ptr<engine::Sprite> fromFile(const std::string& f) {
  return f.empty() ? nullptr : engine::Sprite::create(f);
}
std::shared_ptr<engine::Sprite> fromFrame(const std::string& f) {
  return f.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(f);
}

}  // namespace

ProgressBar createProgressBarByTexture(const engine::NodePtr& container,
                                       const std::shared_ptr<engine::Texture>& ttBack,
                                       const std::shared_ptr<engine::Texture>& ttFront, float x,
                                       float y) {
  return makeBar(container, fromTexture(ttBack), fromTexture(ttFront), x, y, false);
}
ProgressBar createProgressBarByFile(const engine::NodePtr& container, const std::string& back,
                                    const std::string& front, float x, float y) {
  return makeBar(container, fromFile(back), fromFile(front), x, y, false);
}
ProgressBar createProgressBarBySpriteFrameName(const engine::NodePtr& container,
                                               const std::string& back, const std::string& front,
                                               float x, float y) {
  return makeBar(container, fromFrame(back), fromFrame(front), x, y, false);
}
ProgressBar createProgressPanelByTexture(const engine::NodePtr& container,
                                         const std::shared_ptr<engine::Texture>& ttBack,
                                         const std::shared_ptr<engine::Texture>& ttFront, float x,
                                         float y) {
  return makeBar(container, fromTexture(ttBack), fromTexture(ttFront), x, y, true);
}
ProgressBar createProgressPanelByFile(const engine::NodePtr& container, const std::string& back,
                                      const std::string& front, float x, float y) {
  return makeBar(container, fromFile(back), fromFile(front), x, y, true);
}
ProgressBar createProgressPanelBySpriteFrameName(const engine::NodePtr& container,
                                                 const std::string& back, const std::string& front,
                                                 float x, float y) {
  return makeBar(container, fromFrame(back), fromFrame(front), x, y, true);
}

// ---- skeletal animations ----

namespace {
// registerFile and the creators dereference both fields without a check, so this test has to come
// first.
bool complete(const ArmatureConfig& c) {
  return c.Path && c.Node;
}
void registerFile(const ArmatureConfig& c) {
  // The parts are joined with nothing between them: "ui/" and "hero" give "ui/hero.ExportJson", so
  // Path brings its own slash.
  engine::ArmatureDataManager::instance().addArmatureFileInfo(*c.Path + *c.Node + ".ExportJson");
}
}  // namespace

std::shared_ptr<engine::Armature> createArmatureNode(const ArmatureConfig& config) {
  if (!complete(config)) return nullptr;
  registerFile(config);
  return engine::Armature::create(*config.Node);
}

// Registers the file once, at this call; the function it gives back makes a new armature each
// time. An incomplete config gives a function that returns null, so the result can be called
// either way.
std::function<std::shared_ptr<engine::Armature>()> getCreateArmatureNode(
    const ArmatureConfig& config, std::optional<std::string> animName, bool isLoop) {
  if (!complete(config)) return [] { return std::shared_ptr<engine::Armature>(); };
  registerFile(config);
  std::string name = *config.Node;
  return [name, animName, isLoop] {
    auto node = engine::Armature::create(name);
    if (animName) node->play(*animName, isLoop ? 1 : 0);
    return node;
  };
}

// ---- sound ----

void playEffect(const std::string& szFile, std::optional<bool> loop) {
  if (!SoundEnabled) return;
  engine::Audio::instance().playEffect(szFile, loop.value_or(false));
}

void playMusic(const std::string& szFile, std::optional<bool> loop) {
  // This only keeps new music from starting; it doesn't stop what is already playing.
  if (!MusicEnabled) return;
  engine::Audio::instance().playBackgroundMusic(szFile, loop.value_or(true));
}

void stopMusic(bool isClear) {
  // Doesn't look at MusicEnabled, so music can still be stopped after the switch is off.
  engine::Audio::instance().stopBackgroundMusic(isClear);
}

// ---- touch and handles ----

bool checkMove(const engine::Widget& object) {
  // More than 20 on either axis counts as a move: from (0, 0), a finger at (20, 20) hasn't moved
  // and one at (21, 0) has.
  const engine::Vec2 start = object.getTouchBeganPosition();
  const engine::Vec2 now = object.getTouchMovePosition();
  return std::fabs(now.x - start.x) > 20 || std::fabs(now.y - start.y) > 20;
}

bool checkMove(const engine::WidgetPtr& object) {
  return object && checkMove(*object);
}

bool isWSConnected(const std::shared_ptr<engine::WebSocket>& ws) {
  // A null handle counts as not connected, and so does a socket that is still connecting or
  // closing.
  return ws && ws->readyState() == engine::ReadyState::Open;
}

}  // namespace scene_tools
