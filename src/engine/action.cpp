#include "engine/action.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/node.h"
#include "engine/progress_timer.h"

namespace engine {

namespace {
constexpr double kEps = 1e-9;
constexpr double kPi = std::numbers::pi;

double clamp01(double t) {
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}
float lerp(float a, float b, double t) {
  return static_cast<float>(a + (b - a) * t);
}
uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
  double v = a + (static_cast<double>(b) - a) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
Vec2 bezierAt(const BezierConfig& c, double t) {
  double u = 1 - t;
  double a = u * u * u, b = 3 * t * u * u, cc = 3 * t * t * u, d = t * t * t;
  return {static_cast<float>(b * c.controlPoint_1.x + cc * c.controlPoint_2.x +
                             d * c.endPosition.x + a * 0),
          static_cast<float>(b * c.controlPoint_1.y + cc * c.controlPoint_2.y +
                             d * c.endPosition.y + a * 0)};
}
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
  std::erase(actions, nullptr);
  return actions;
}
}  // namespace

// ---- base ----

ActionPtr Action::reverse() const {
  throw std::logic_error("this action has no reverse");
}

void Action::startWithTarget(Node* target) {
  _target = target;
  _stopped = false;
}

void Action::stop() {
  _stopped = true;
}

std::optional<double> Action::timeToNextEvent() const {
  return std::nullopt;
}

double Action::nextEventAfter(double) const {
  return _duration;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _elapsed = 0;
  _done = false;
}

void ActionInterval::step(double dt) {
  if (_stopped || _done) return;
  _elapsed += dt;
  double t = 1;
  if (_duration > 0 && _elapsed + kEps < _duration) t = _elapsed / _duration;
  if (t >= 1) _done = true;
  update(t);
}

bool ActionInterval::isDone() const {
  return _done;
}

std::optional<double> ActionInterval::timeToNextEvent() const {
  if (_done || _stopped) return std::nullopt;
  return std::max(0.0, nextEventAfter(_elapsed) - _elapsed);
}

// ---- moves ----

std::shared_ptr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
  return std::make_shared<MoveBy>(duration, delta);
}
ActionPtr MoveBy::clone() const {
  return create(_duration, _delta);
}
ActionPtr MoveBy::reverse() const {
  return create(_duration, Vec2() - _delta);
}
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = _previous = target->getPosition();
}
void MoveBy::update(double t) {
  // Follow moves made by others meanwhile, so that several moves add up.
  Vec2 now = _target->getPosition();
  _start += now - _previous;
  Vec2 next(lerp(_start.x, _start.x + _delta.x, t), lerp(_start.y, _start.y + _delta.y, t));
  if (t >= 1) next = _start + _delta;
  _target->setPosition(next);
  _previous = next;
}

std::shared_ptr<MoveTo> MoveTo::create(double duration, Vec2 position) {
  return std::make_shared<MoveTo>(duration, position);
}
ActionPtr MoveTo::clone() const {
  return create(_duration, _end);
}
ActionPtr MoveTo::reverse() const {
  throw std::logic_error("MoveTo has no reverse");
}
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  _delta = _end - target->getPosition();
}

// ---- scale ----

std::shared_ptr<ScaleTo> ScaleTo::create(double duration, float scale) {
  return std::make_shared<ScaleTo>(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(double duration, float sx, float sy) {
  return std::make_shared<ScaleTo>(duration, sx, sy);
}
ActionPtr ScaleTo::clone() const {
  return create(_duration, _endX, _endY);
}
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
  _deltaX = _endX - _startX;
  _deltaY = _endY - _startY;
}
void ScaleTo::update(double t) {
  if (t >= 1) {
    _target->setScale(_endX, _endY);
    return;
  }
  _target->setScale(static_cast<float>(_startX + _deltaX * t),
                    static_cast<float>(_startY + _deltaY * t));
}

std::shared_ptr<ScaleBy> ScaleBy::create(double duration, float scale) {
  return std::make_shared<ScaleBy>(duration, scale, scale);
}
std::shared_ptr<ScaleBy> ScaleBy::create(double duration, float sx, float sy) {
  return std::make_shared<ScaleBy>(duration, sx, sy);
}
ActionPtr ScaleBy::clone() const {
  return create(_duration, _byX, _byY);
}
ActionPtr ScaleBy::reverse() const {
  return create(_duration, 1 / _byX, 1 / _byY);
}
void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
  _endX = _startX * _byX;
  _endY = _startY * _byY;
  _deltaX = _endX - _startX;
  _deltaY = _endY - _startY;
}

// ---- rotation ----

std::shared_ptr<RotateTo> RotateTo::create(double duration, float degrees) {
  return std::make_shared<RotateTo>(duration, degrees);
}
ActionPtr RotateTo::clone() const {
  return create(_duration, _end);
}
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = std::fmod(target->getRotation(), 360.0f);
  _delta = std::fmod(_end, 360.0f) - _start;
  if (_delta > 180) _delta -= 360;
  if (_delta < -180) _delta += 360;
}
void RotateTo::update(double t) {
  _target->setRotation(t >= 1 ? _end : lerp(_start, _start + _delta, t));
}

std::shared_ptr<RotateBy> RotateBy::create(double duration, float degrees) {
  return std::make_shared<RotateBy>(duration, degrees);
}
ActionPtr RotateBy::clone() const {
  return create(_duration, _delta);
}
ActionPtr RotateBy::reverse() const {
  return create(_duration, -_delta);
}
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getRotation();
}
void RotateBy::update(double t) {
  _target->setRotation(t >= 1 ? _start + _delta : lerp(_start, _start + _delta, t));
}

// ---- opacity and colour ----

std::shared_ptr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
  return std::make_shared<FadeTo>(duration, opacity);
}
ActionPtr FadeTo::clone() const {
  return create(_duration, _end);
}
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getOpacity();
}
void FadeTo::update(double t) {
  _target->setOpacity(t >= 1 ? _end : lerpByte(_start, _end, t));
}

std::shared_ptr<FadeIn> FadeIn::create(double duration) {
  return std::make_shared<FadeIn>(duration);
}
ActionPtr FadeIn::clone() const {
  return create(_duration);
}
ActionPtr FadeIn::reverse() const {
  return FadeOut::create(_duration);
}

std::shared_ptr<FadeOut> FadeOut::create(double duration) {
  return std::make_shared<FadeOut>(duration);
}
ActionPtr FadeOut::clone() const {
  return create(_duration);
}
ActionPtr FadeOut::reverse() const {
  return FadeIn::create(_duration);
}

std::shared_ptr<TintTo> TintTo::create(double duration, uint8_t r, uint8_t g, uint8_t b) {
  return std::make_shared<TintTo>(duration, Color3B{r, g, b});
}
ActionPtr TintTo::clone() const {
  return std::make_shared<TintTo>(_duration, _end);
}
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getColor();
}
void TintTo::update(double t) {
  if (t >= 1) {
    _target->setColor(_end);
    return;
  }
  _target->setColor({lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t),
                     lerpByte(_start.b, _end.b, t)});
}

// ---- Bezier ----

std::shared_ptr<BezierBy> BezierBy::create(double duration, const BezierConfig& config) {
  return std::make_shared<BezierBy>(duration, config);
}
ActionPtr BezierBy::clone() const {
  return create(_duration, _config);
}
ActionPtr BezierBy::reverse() const {
  BezierConfig r;
  r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
  r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
  r.endPosition = Vec2() - _config.endPosition;
  return create(_duration, r);
}
void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = _previous = target->getPosition();
}
void BezierBy::update(double t) {
  Vec2 now = _target->getPosition();
  _start += now - _previous;
  Vec2 next = _start + (t >= 1 ? _config.endPosition : bezierAt(_config, t));
  _target->setPosition(next);
  _previous = next;
}

std::shared_ptr<BezierTo> BezierTo::create(double duration, const BezierConfig& config) {
  return std::make_shared<BezierTo>(duration, config);
}
ActionPtr BezierTo::clone() const {
  return create(_duration, _absolute);
}
void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  Vec2 s = target->getPosition();
  _config = {_absolute.controlPoint_1 - s, _absolute.controlPoint_2 - s, _absolute.endPosition - s};
}

// ---- blink, turn, progress, float ----

std::shared_ptr<Blink> Blink::create(double duration, int blinks) {
  return std::make_shared<Blink>(duration, std::max(1, blinks));
}
ActionPtr Blink::clone() const {
  return create(_duration, _blinks);
}
void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _originalVisible = target->isVisible();
}
void Blink::stop() {
  if (!_stopped && _target) _target->setVisible(_originalVisible);
  ActionInterval::stop();
}
void Blink::update(double t) {
  if (t >= 1) {
    _target->setVisible(_originalVisible);
    return;
  }
  double slice = 1.0 / _blinks;
  double m = std::fmod(t, slice);
  _target->setVisible(m > slice / 2);
}
double Blink::nextEventAfter(double localTime) const {
  double half = _duration / (2.0 * _blinks);
  if (half <= 0) return _duration;
  double next = std::floor((localTime + kEps) / half + 1) * half;
  return std::min(next, _duration);
}

std::shared_ptr<TurnY> TurnY::create(double duration, float fromDegrees, float toDegrees) {
  return std::make_shared<TurnY>(duration, fromDegrees, toDegrees);
}
ActionPtr TurnY::clone() const {
  return create(_duration, _from, _to);
}
ActionPtr TurnY::reverse() const {
  return create(_duration, _to, _from);
}
void TurnY::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Starting mid-turn: recover the unturned scale.
  double c = std::fabs(std::cos(_from * kPi / 180));
  _baseScaleX = c > 1e-6 ? static_cast<float>(target->getScaleX() / c) : target->getScaleX();
}
void TurnY::update(double t) {
  double angle = (t >= 1 ? _to : _from + (_to - _from) * t) * kPi / 180;
  _target->setScaleX(static_cast<float>(_baseScaleX * std::fabs(std::cos(angle))));
}

std::shared_ptr<ProgressFromTo> ProgressFromTo::create(double duration, float from, float to) {
  return std::make_shared<ProgressFromTo>(duration, from, to);
}
ActionPtr ProgressFromTo::clone() const {
  return create(_duration, _from, _to);
}
ActionPtr ProgressFromTo::reverse() const {
  return create(_duration, _to, _from);
}
void ProgressFromTo::update(double t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
    timer->setPercentage(t >= 1 ? _to : lerp(_from, _to, t));
  }
}

std::shared_ptr<ProgressTo> ProgressTo::create(double duration, float percent) {
  return std::make_shared<ProgressTo>(duration, percent);
}
ActionPtr ProgressTo::clone() const {
  return create(_duration, _to);
}
void ProgressTo::startWithTarget(Node* target) {
  ProgressFromTo::startWithTarget(target);
  if (auto* timer = dynamic_cast<ProgressTimer*>(target)) _from = timer->getPercentage();
}

std::shared_ptr<ActionFloat> ActionFloat::create(double duration, float from, float to,
                                                 std::function<void(float)> apply) {
  return std::make_shared<ActionFloat>(duration, from, to, std::move(apply));
}
ActionPtr ActionFloat::clone() const {
  return create(_duration, _from, _to, _apply);
}
void ActionFloat::update(double t) {
  if (_apply) _apply(t >= 1 ? _to : lerp(_from, _to, t));
}

std::shared_ptr<DelayTime> DelayTime::create(double duration) {
  return std::make_shared<DelayTime>(duration);
}
ActionPtr DelayTime::clone() const {
  return create(_duration);
}
ActionPtr DelayTime::reverse() const {
  return create(_duration);
}

// ---- instants ----

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> callback) {
  return std::make_shared<CallFunc>(std::move(callback));
}
ActionPtr CallFunc::clone() const {
  return create(_callback);
}
ActionPtr CallFunc::reverse() const {
  return clone();
}
void CallFunc::update(double) {
  if (_stopped || !_callback) return;
  _callback();
}

std::shared_ptr<Show> Show::create() {
  return std::make_shared<Show>();
}
ActionPtr Show::clone() const {
  return create();
}
ActionPtr Show::reverse() const {
  return Hide::create();
}
void Show::update(double) {
  _target->setVisible(true);
}

std::shared_ptr<Hide> Hide::create() {
  return std::make_shared<Hide>();
}
ActionPtr Hide::clone() const {
  return create();
}
ActionPtr Hide::reverse() const {
  return Show::create();
}
void Hide::update(double) {
  _target->setVisible(false);
}

std::shared_ptr<RemoveSelf> RemoveSelf::create() {
  return std::make_shared<RemoveSelf>();
}
ActionPtr RemoveSelf::clone() const {
  return create();
}
void RemoveSelf::update(double) {
  _target->removeFromParent(true);
}

// ---- Sequence ----

Sequence::Sequence(std::vector<ActionPtr> actions)
    : ActionInterval(0), _actions(withoutNulls(std::move(actions))) {
  double t = 0;
  for (auto& a : _actions) {
    if (!dynamic_cast<ActionInterval*>(a.get())) {
      throw std::invalid_argument("Sequence: an endless action cannot be a step");
    }
    _starts.push_back(t);
    t += a->getDuration();
  }
  _duration = t;
}
std::shared_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
  return std::make_shared<Sequence>(std::move(actions));
}
ActionPtr Sequence::clone() const {
  std::vector<ActionPtr> copies;
  for (auto& a : _actions) copies.push_back(a->clone());
  return create(std::move(copies));
}
ActionPtr Sequence::reverse() const {
  std::vector<ActionPtr> reversed;
  for (auto it = _actions.rbegin(); it != _actions.rend(); ++it)
    reversed.push_back((*it)->reverse());
  return create(std::move(reversed));
}
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = 0;
  _currentStarted = false;
}
void Sequence::stop() {
  ActionInterval::stop();
  for (auto& a : _actions) a->stop();
}
void Sequence::update(double t) {
  double time = clamp01(t) * _duration;
  if (t >= 1) time = _duration;
  while (_current < _actions.size()) {
    if (_stopped) return;
    Action* a = _actions[_current].get();
    if (!_currentStarted) {
      a->startWithTarget(_target);
      _currentStarted = true;
    }
    double start = _starts[_current], d = a->getDuration();
    if (time + kEps >= start + d) {
      a->update(1);
      if (_stopped) return;
      ++_current;
      _currentStarted = false;
      continue;
    }
    if (time >= start) a->update((time - start) / d);
    return;
  }
}
double Sequence::nextEventAfter(double localTime) const {
  for (size_t i = 0; i < _actions.size(); ++i) {
    double start = _starts[i], d = _actions[i]->getDuration();
    if (start + d > localTime + kEps) {
      // A time within kEps of a step's start counts as reached, as update() counts it: a
      // start a hair ahead would be an event that no frame ever gets past.
      if (localTime + kEps < start) return start;
      return std::min(start + d,
                      start + _actions[i]->nextEventAfter(std::max(0.0, localTime - start)));
    }
  }
  return _duration;
}

// ---- Spawn ----

Spawn::Spawn(std::vector<ActionPtr> actions)
    : ActionInterval(0), _actions(withoutNulls(std::move(actions))) {
  for (auto& a : _actions) {
    if (!dynamic_cast<ActionInterval*>(a.get())) {
      throw std::invalid_argument("Spawn: an endless action cannot be a part");
    }
    _duration = std::max(_duration, a->getDuration());
  }
  _finished.assign(_actions.size(), false);
}
std::shared_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
  return std::make_shared<Spawn>(std::move(actions));
}
ActionPtr Spawn::clone() const {
  std::vector<ActionPtr> copies;
  for (auto& a : _actions) copies.push_back(a->clone());
  return create(std::move(copies));
}
ActionPtr Spawn::reverse() const {
  std::vector<ActionPtr> reversed;
  for (auto& a : _actions) reversed.push_back(a->reverse());
  return create(std::move(reversed));
}
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (size_t i = 0; i < _actions.size(); ++i) {
    _finished[i] = false;
    _actions[i]->startWithTarget(target);
    if (_stopped) return;
  }
}
void Spawn::stop() {
  ActionInterval::stop();
  for (auto& a : _actions) a->stop();
}
void Spawn::update(double t) {
  double time = t >= 1 ? _duration : clamp01(t) * _duration;
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_stopped) return;
    if (_finished[i]) continue;
    double d = _actions[i]->getDuration();
    if (time + kEps >= d) {
      _finished[i] = true;
      _actions[i]->update(1);
    } else {
      _actions[i]->update(time / d);
    }
  }
}
double Spawn::nextEventAfter(double localTime) const {
  double best = _duration;
  for (auto& a : _actions) {
    if (a->getDuration() > localTime + kEps) best = std::min(best, a->nextEventAfter(localTime));
  }
  return best;
}

// ---- Repeat ----

Repeat::Repeat(ActionPtr action, unsigned times)
    : ActionInterval(0), _inner(std::move(action)), _times(times) {
  if (!dynamic_cast<ActionInterval*>(_inner.get())) {
    throw std::invalid_argument("Repeat needs an action with a duration");
  }
  _duration = _inner->getDuration() * times;
}
std::shared_ptr<Repeat> Repeat::create(ActionPtr action, unsigned times) {
  return std::make_shared<Repeat>(std::move(action), times);
}
ActionPtr Repeat::clone() const {
  return create(_inner->clone(), _times);
}
ActionPtr Repeat::reverse() const {
  return create(_inner->reverse(), _times);
}
void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _completed = 0;
  if (_times > 0) _inner->startWithTarget(target);
}
void Repeat::stop() {
  ActionInterval::stop();
  _inner->stop();
}
void Repeat::update(double t) {
  double time = t >= 1 ? _duration : clamp01(t) * _duration;
  double d = _inner->getDuration();
  while (_completed < _times) {
    if (_stopped) return;
    if (time + kEps >= (_completed + 1) * d) {
      _inner->update(1);
      if (_stopped) return;
      ++_completed;
      if (_completed < _times) _inner->startWithTarget(_target);
      continue;
    }
    _inner->update((time - _completed * d) / d);
    return;
  }
}
double Repeat::nextEventAfter(double localTime) const {
  double d = _inner->getDuration();
  if (d <= 0 || _times == 0) return _duration;
  double k = std::min<double>(_times - 1, std::floor((localTime + kEps) / d));
  return std::min(_duration, k * d + _inner->nextEventAfter(localTime - k * d));
}

// ---- RepeatForever ----

std::shared_ptr<RepeatForever> RepeatForever::create(ActionPtr action) {
  if (!dynamic_cast<ActionInterval*>(action.get())) {
    throw std::invalid_argument("RepeatForever needs an action with a duration");
  }
  return std::make_shared<RepeatForever>(std::move(action));
}
ActionPtr RepeatForever::clone() const {
  return create(_inner->clone());
}
ActionPtr RepeatForever::reverse() const {
  return create(_inner->reverse());
}
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _inner->startWithTarget(target);
}
void RepeatForever::stop() {
  Action::stop();
  _inner->stop();
}
void RepeatForever::step(double dt) {
  if (_stopped) return;
  auto* inner = static_cast<ActionInterval*>(_inner.get());
  inner->step(dt);
  for (int guard = 0; !_stopped && inner->isDone() && guard < 1000; ++guard) {
    double over = inner->getElapsed() - inner->getDuration();
    inner->startWithTarget(_target);
    if (inner->getDuration() <= 0 || over <= kEps) break;
    inner->step(over);
  }
}
std::optional<double> RepeatForever::timeToNextEvent() const {
  if (_stopped) return std::nullopt;
  return _inner->timeToNextEvent();
}

// ---- easing ----

namespace easing {
double inRate(double t, double rate) {
  return std::pow(t, rate);
}
double outRate(double t, double rate) {
  return std::pow(t, 1 / rate);
}
double inOutRate(double t, double rate) {
  t *= 2;
  if (t < 1) return 0.5 * std::pow(t, rate);
  return 1.0 - 0.5 * std::pow(2 - t, rate);
}
double backIn(double t) {
  const double s = 1.70158;
  return t * t * ((s + 1) * t - s);
}
double backOut(double t) {
  const double s = 1.70158;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
double backInOut(double t) {
  const double s = 1.70158 * 1.525;
  t *= 2;
  if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
  t -= 2;
  return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
double elasticIn(double t, double period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  double s = period / 4;
  t -= 1;
  return -std::pow(2, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}
double elasticOut(double t, double period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  double s = period / 4;
  return std::pow(2, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
double sineInOut(double t) {
  return -0.5 * (std::cos(kPi * t) - 1);
}
}  // namespace easing

EaseAction::EaseAction(ActionPtr inner, Curve curve, Curve reverseCurve)
    : ActionInterval(0),
      _inner(std::move(inner)),
      _curve(std::move(curve)),
      _reverseCurve(std::move(reverseCurve)) {
  if (!dynamic_cast<ActionInterval*>(_inner.get())) {
    throw std::invalid_argument("an easing needs an action with a duration");
  }
  _duration = _inner->getDuration();
}
std::shared_ptr<EaseAction> EaseAction::create(ActionPtr inner, Curve curve, Curve reverseCurve) {
  return std::make_shared<EaseAction>(std::move(inner), std::move(curve), std::move(reverseCurve));
}
ActionPtr EaseAction::clone() const {
  return create(_inner->clone(), _curve, _reverseCurve);
}
ActionPtr EaseAction::reverse() const {
  Curve forward = _curve;
  Curve mirrored =
      _reverseCurve ? _reverseCurve : [forward](double t) { return 1 - forward(1 - t); };
  return create(_inner->reverse(), mirrored, forward);
}
void EaseAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}
void EaseAction::stop() {
  ActionInterval::stop();
  _inner->stop();
}
void EaseAction::update(double t) {
  if (t >= 1) {
    _inner->update(1);
  } else if (t <= 0) {
    _inner->update(0);
  } else {
    _inner->update(_curve(t));
  }
}

namespace {
ActionPtr ease(ActionPtr a, EaseAction::Curve c, EaseAction::Curve r) {
  return EaseAction::create(std::move(a), std::move(c), std::move(r));
}
}  // namespace

ActionPtr EaseIn::create(ActionPtr a, double rate) {
  return ease(
      std::move(a), [rate](double t) { return easing::inRate(t, rate); },
      [rate](double t) { return easing::outRate(t, rate); });
}
ActionPtr EaseOut::create(ActionPtr a, double rate) {
  return ease(
      std::move(a), [rate](double t) { return easing::outRate(t, rate); },
      [rate](double t) { return easing::inRate(t, rate); });
}
ActionPtr EaseInOut::create(ActionPtr a, double rate) {
  auto c = [rate](double t) { return easing::inOutRate(t, rate); };
  return ease(std::move(a), c, c);
}
ActionPtr EaseBackIn::create(ActionPtr a) {
  return ease(std::move(a), easing::backIn, easing::backOut);
}
ActionPtr EaseBackOut::create(ActionPtr a) {
  return ease(std::move(a), easing::backOut, easing::backIn);
}
ActionPtr EaseBackInOut::create(ActionPtr a) {
  return ease(std::move(a), easing::backInOut, easing::backInOut);
}
ActionPtr EaseElasticIn::create(ActionPtr a, double period) {
  return ease(
      std::move(a), [period](double t) { return easing::elasticIn(t, period); },
      [period](double t) { return easing::elasticOut(t, period); });
}
ActionPtr EaseElasticOut::create(ActionPtr a, double period) {
  return ease(
      std::move(a), [period](double t) { return easing::elasticOut(t, period); },
      [period](double t) { return easing::elasticIn(t, period); });
}
ActionPtr EaseBounceOut::create(ActionPtr a) {
  return ease(std::move(a), easing::bounceOut, {});
}
ActionPtr EaseSineInOut::create(ActionPtr a) {
  return ease(std::move(a), easing::sineInOut, easing::sineInOut);
}

}  // namespace engine
