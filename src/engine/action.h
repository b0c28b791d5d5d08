// Stable interface: timed actions on nodes, their composition and easings.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "engine/types.h"

namespace engine {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

// An action changes its target over time. Run it with Node::runAction, which returns the
// action itself as the handle for Node::stopAction. Time runs in scaled (game) seconds; an
// action run during a frame starts advancing on the next frame, and reaches its end state
// exactly when its duration has elapsed. Stopping an action (or removing its node with
// cleanup) means none of its later callbacks run.
class Action : public std::enable_shared_from_this<Action> {
 public:
  virtual ~Action() = default;
  virtual ActionPtr clone() const = 0;
  // The reverse action; throws std::logic_error when there is none.
  virtual ActionPtr reverse() const;

  virtual void startWithTarget(Node* target);
  // Marks the action (and its parts) stopped; later steps do nothing.
  virtual void stop();
  // Advances by dt seconds (top-level actions only).
  virtual void step(double dt) = 0;
  // Sets the state at fraction t of the duration (0..1; easings may overshoot).
  virtual void update(double t) = 0;
  virtual bool isDone() const = 0;

  double getDuration() const { return _duration; }
  Node* getTarget() const { return _target; }
  bool isStopped() const { return _stopped; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

  // Own seconds from now until something ends (a part, a callback, the whole action).
  virtual std::optional<double> timeToNextEvent() const;
  // The next local time after `localTime` at which a part ends (default: the duration).
  virtual double nextEventAfter(double localTime) const;

 protected:
  Node* _target = nullptr;
  double _duration = 0;
  bool _stopped = false;
  int _tag = -1;

 private:
  friend class Node;
  friend class ActionManager;
  uint64_t _startFrame = 0;
};

// An action with a duration, driven by elapsed time.
class ActionInterval : public Action {
 public:
  void startWithTarget(Node* target) override;
  void step(double dt) override;
  bool isDone() const override;
  double getElapsed() const { return _elapsed; }
  std::optional<double> timeToNextEvent() const override;

 protected:
  explicit ActionInterval(double duration) { _duration = duration < 0 ? 0 : duration; }
  double _elapsed = 0;
  bool _done = false;
};

// An action that happens at once (its update(1) runs on its first step).
class ActionInstant : public ActionInterval {
 protected:
  ActionInstant() : ActionInterval(0) {}
};

// ---- properties ----
class MoveBy : public ActionInterval {
 public:
  static std::shared_ptr<MoveBy> create(double duration, Vec2 delta);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  MoveBy(double duration, Vec2 delta) : ActionInterval(duration), _delta(delta) {}

 protected:
  Vec2 _delta, _start, _previous;
};

class MoveTo : public MoveBy {
 public:
  static std::shared_ptr<MoveTo> create(double duration, Vec2 position);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  MoveTo(double duration, Vec2 position) : MoveBy(duration, {}), _end(position) {}

 private:
  Vec2 _end;
};

class ScaleTo : public ActionInterval {
 public:
  static std::shared_ptr<ScaleTo> create(double duration, float scale);
  static std::shared_ptr<ScaleTo> create(double duration, float sx, float sy);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  ScaleTo(double duration, float sx, float sy) : ActionInterval(duration), _endX(sx), _endY(sy) {}

 protected:
  float _startX = 1, _startY = 1, _endX, _endY, _deltaX = 0, _deltaY = 0;
};

class ScaleBy : public ScaleTo {
 public:
  static std::shared_ptr<ScaleBy> create(double duration, float scale);
  static std::shared_ptr<ScaleBy> create(double duration, float sx, float sy);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  ScaleBy(double duration, float sx, float sy) : ScaleTo(duration, sx, sy), _byX(sx), _byY(sy) {}

 private:
  float _byX, _byY;
};

class RotateTo : public ActionInterval {
 public:
  // Turns the shorter way round to `degrees`.
  static std::shared_ptr<RotateTo> create(double duration, float degrees);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  RotateTo(double duration, float degrees) : ActionInterval(duration), _end(degrees) {}

 private:
  float _end, _start = 0, _delta = 0;
};

class RotateBy : public ActionInterval {
 public:
  static std::shared_ptr<RotateBy> create(double duration, float degrees);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  RotateBy(double duration, float degrees) : ActionInterval(duration), _delta(degrees) {}

 private:
  float _delta, _start = 0;
};

class FadeTo : public ActionInterval {
 public:
  static std::shared_ptr<FadeTo> create(double duration, uint8_t opacity);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}

 protected:
  uint8_t _end, _start = 255;
};

class FadeIn : public FadeTo {
 public:
  static std::shared_ptr<FadeIn> create(double duration);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
 public:
  static std::shared_ptr<FadeOut> create(double duration);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
 public:
  static std::shared_ptr<TintTo> create(double duration, uint8_t r, uint8_t g, uint8_t b);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  TintTo(double duration, Color3B to) : ActionInterval(duration), _end(to) {}

 private:
  Color3B _end, _start;
};

struct BezierConfig {
  Vec2 controlPoint_1, controlPoint_2, endPosition;
};

class BezierBy : public ActionInterval {
 public:
  static std::shared_ptr<BezierBy> create(double duration, const BezierConfig& config);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  BezierBy(double duration, const BezierConfig& c) : ActionInterval(duration), _config(c) {}

 protected:
  BezierConfig _config;  // relative to the start position
  Vec2 _start, _previous;
};

class BezierTo : public BezierBy {
 public:
  static std::shared_ptr<BezierTo> create(double duration, const BezierConfig& config);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  BezierTo(double duration, const BezierConfig& c) : BezierBy(duration, c), _absolute(c) {}

 private:
  BezierConfig _absolute;
};

// Toggles visibility `blinks` times over the duration; restores visibility at the end.
class Blink : public ActionInterval {
 public:
  static std::shared_ptr<Blink> create(double duration, int blinks);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;
  double nextEventAfter(double localTime) const override;
  Blink(double duration, int blinks) : ActionInterval(duration), _blinks(blinks) {}

 private:
  int _blinks;
  bool _originalVisible = true;
};

// A turn about the vertical axis from one angle to another (degrees): the node's x scale
// follows |cos(angle)| of its scale at the start. Card flips swap faces at 90 degrees.
class TurnY : public ActionInterval {
 public:
  static std::shared_ptr<TurnY> create(double duration, float fromDegrees, float toDegrees);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  TurnY(double duration, float from, float to) : ActionInterval(duration), _from(from), _to(to) {}

 private:
  float _from, _to, _baseScaleX = 1;
};

// Moves a ProgressTimer's percentage (0-100).
class ProgressFromTo : public ActionInterval {
 public:
  static std::shared_ptr<ProgressFromTo> create(double duration, float from, float to);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void update(double t) override;
  ProgressFromTo(double duration, float from, float to)
      : ActionInterval(duration), _from(from), _to(to) {}

 protected:
  float _from, _to;
};

class ProgressTo : public ProgressFromTo {
 public:
  static std::shared_ptr<ProgressTo> create(double duration, float percent);
  ActionPtr clone() const override;
  void startWithTarget(Node* target) override;
  ProgressTo(double duration, float percent) : ProgressFromTo(duration, 0, percent) {}
};

// Calls `apply` with a value going from `from` to `to`.
class ActionFloat : public ActionInterval {
 public:
  static std::shared_ptr<ActionFloat> create(double duration, float from, float to,
                                             std::function<void(float)> apply);
  ActionPtr clone() const override;
  void update(double t) override;
  ActionFloat(double duration, float from, float to, std::function<void(float)> apply)
      : ActionInterval(duration), _from(from), _to(to), _apply(std::move(apply)) {}

 private:
  float _from, _to;
  std::function<void(float)> _apply;
};

class DelayTime : public ActionInterval {
 public:
  static std::shared_ptr<DelayTime> create(double duration);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void update(double) override {}
  explicit DelayTime(double duration) : ActionInterval(duration) {}
};

// ---- instants ----
class CallFunc : public ActionInstant {
 public:
  static std::shared_ptr<CallFunc> create(std::function<void()> callback);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void update(double t) override;
  explicit CallFunc(std::function<void()> cb) : _callback(std::move(cb)) {}

 private:
  std::function<void()> _callback;
  bool _called = false;
};

class Show : public ActionInstant {
 public:
  static std::shared_ptr<Show> create();
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void update(double t) override;
};

class Hide : public ActionInstant {
 public:
  static std::shared_ptr<Hide> create();
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void update(double t) override;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
 public:
  static std::shared_ptr<RemoveSelf> create();
  ActionPtr clone() const override;
  void update(double t) override;
};

// ---- composition ----
class Sequence : public ActionInterval {
 public:
  static std::shared_ptr<Sequence> create(std::vector<ActionPtr> actions);
  static std::shared_ptr<Sequence> create(std::initializer_list<ActionPtr> actions) {
    return create(std::vector<ActionPtr>(actions));
  }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;
  double nextEventAfter(double localTime) const override;
  explicit Sequence(std::vector<ActionPtr> actions);

 private:
  std::vector<ActionPtr> _actions;
  std::vector<double> _starts;
  size_t _current = 0;
  bool _currentStarted = false;
};

class Spawn : public ActionInterval {
 public:
  static std::shared_ptr<Spawn> create(std::vector<ActionPtr> actions);
  static std::shared_ptr<Spawn> create(std::initializer_list<ActionPtr> actions) {
    return create(std::vector<ActionPtr>(actions));
  }
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;
  double nextEventAfter(double localTime) const override;
  explicit Spawn(std::vector<ActionPtr> actions);

 private:
  std::vector<ActionPtr> _actions;
  std::vector<bool> _finished;
};

class Repeat : public ActionInterval {
 public:
  static std::shared_ptr<Repeat> create(ActionPtr action, unsigned times);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;
  double nextEventAfter(double localTime) const override;
  Repeat(ActionPtr action, unsigned times);

 private:
  ActionPtr _inner;
  unsigned _times, _completed = 0;
};

class RepeatForever : public Action {
 public:
  static std::shared_ptr<RepeatForever> create(ActionPtr action);
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(double dt) override;
  void update(double) override {}
  bool isDone() const override { return false; }
  std::optional<double> timeToNextEvent() const override;
  explicit RepeatForever(ActionPtr action) : _inner(std::move(action)) {}

 private:
  ActionPtr _inner;
  double _innerElapsed = 0;
};

// ---- easing ----
namespace easing {
double inRate(double t, double rate);
double outRate(double t, double rate);
double inOutRate(double t, double rate);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticIn(double t, double period = 0.3);
double elasticOut(double t, double period = 0.3);
double bounceOut(double t);
double sineInOut(double t);
}  // namespace easing

// Wraps an interval action and reshapes its time; ends exactly at the inner end state.
class EaseAction : public ActionInterval {
 public:
  using Curve = std::function<double(double)>;
  static std::shared_ptr<EaseAction> create(ActionPtr inner, Curve curve, Curve reverseCurve = {});
  ActionPtr clone() const override;
  ActionPtr reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;
  EaseAction(ActionPtr inner, Curve curve, Curve reverseCurve);

 private:
  ActionPtr _inner;
  Curve _curve, _reverseCurve;
};

struct EaseIn {
  static ActionPtr create(ActionPtr action, double rate);
};
struct EaseOut {
  static ActionPtr create(ActionPtr action, double rate);
};
struct EaseInOut {
  static ActionPtr create(ActionPtr action, double rate);
};
struct EaseBackIn {
  static ActionPtr create(ActionPtr action);
};
struct EaseBackOut {
  static ActionPtr create(ActionPtr action);
};
struct EaseBackInOut {
  static ActionPtr create(ActionPtr action);
};
struct EaseElasticIn {
  static ActionPtr create(ActionPtr action, double period = 0.3);
};
struct EaseElasticOut {
  static ActionPtr create(ActionPtr action, double period = 0.3);
};
struct EaseBounceOut {
  static ActionPtr create(ActionPtr action);
};
struct EaseSineInOut {
  static ActionPtr create(ActionPtr action);
};

}  // namespace engine
