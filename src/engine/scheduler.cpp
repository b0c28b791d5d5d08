#include "engine/scheduler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/action.h"
#include "engine/error_hook.h"
#include "engine/node.h"

namespace engine {

namespace {
// Float sums of exact steps can land a hair short of an interval; treat that as reached.
constexpr double kDueEps = 1e-9;

void keepMin(std::optional<double>& best, double value) {
  if (!best || value < *best) best = value;
}
}  // namespace

Scheduler& Scheduler::instance() {
  // Never destroyed: nodes held in statics may unschedule during exit.
  static Scheduler* scheduler = new Scheduler();
  return *scheduler;
}

TimerHandle Scheduler::schedule(Callback callback, const Options& options) {
  auto entry = std::make_unique<Entry>();
  entry->handle = _next++;
  entry->callback = std::move(callback);
  entry->interval = std::max(0.0, options.interval);
  entry->elapsed = 0;
  entry->firstDue = options.delay > 0 ? options.delay : entry->interval;
  entry->remaining = options.repeat == kRepeatForever ? kRepeatForever : options.repeat + 1;
  entry->frame = _frame;
  entry->since = std::chrono::steady_clock::now();
  entry->time = options.time;
  entry->key = options.key;
  entry->node = options.node;
  _byHandle[entry->handle] = entry.get();
  TimerHandle handle = entry->handle;
  _entries.push_back(std::move(entry));
  return handle;
}

TimerHandle Scheduler::scheduleRepeating(Callback callback, double interval, const void* key,
                                         TimeKind time) {
  Options options;
  options.interval = interval;
  options.key = key;
  options.time = time;
  return schedule(std::move(callback), options);
}

TimerHandle Scheduler::scheduleOnce(std::function<void()> callback, double delay, const void* key,
                                    TimeKind time) {
  Options options;
  options.interval = delay;
  options.repeat = 0;
  options.key = key;
  options.time = time;
  return schedule([cb = std::move(callback)](double) { cb(); }, options);
}

void Scheduler::unschedule(TimerHandle handle) {
  auto it = _byHandle.find(handle);
  if (it == _byHandle.end()) return;
  Entry* e = it->second;
  _byHandle.erase(it);
  e->dead = true;
  // A callback that cancels itself is still running; it is released at compaction.
  if (e != _current) e->callback = nullptr;
  _needsCompact = true;
  if (!_updating) compact();
}

bool Scheduler::isScheduled(TimerHandle handle) const {
  return _byHandle.count(handle) != 0;
}

void Scheduler::unscheduleAllForKey(const void* key) {
  if (!key) return;
  bool wasUpdating = _updating;
  _updating = true;  // compact once at the end
  for (auto& e : _entries) {
    if (!e->dead && e->key == key) unschedule(e->handle);
  }
  _updating = wasUpdating;
  if (!_updating && _needsCompact) compact();
}

void Scheduler::unscheduleAllForNode(const Node* node) {
  if (!node) return;
  bool wasUpdating = _updating;
  _updating = true;  // compact once at the end
  for (auto& e : _entries) {
    if (!e->dead && e->node == node) unschedule(e->handle);
  }
  _updating = wasUpdating;
  if (!_updating && _needsCompact) compact();
}

void Scheduler::unscheduleAll() {
  bool wasUpdating = _updating;
  _updating = true;
  for (auto& e : _entries) {
    if (!e->dead) unschedule(e->handle);
  }
  _updating = wasUpdating;
  if (!_updating) compact();
}

void Scheduler::setTimeScale(double scale) {
  _timeScale = scale < 0 ? 0 : scale;
}

void Scheduler::beginFrame() {
  ++_frame;
  _frameBegun = true;
}

void Scheduler::compact() {
  std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->dead; });
  _needsCompact = false;
}

void Scheduler::update(double dt) {
  // A frame run from inside a frame would walk the entries while they are being walked.
  if (_updating) throw std::logic_error("a frame cannot be advanced from inside a frame");
  if (!_frameBegun) beginFrame();
  _frameBegun = false;
  if (dt < 0) dt = 0;
  double scaled = dt * _timeScale;
  _unscaledTime += dt;
  _scaledTime += scaled;

  ActionManager::instance().update(scaled);

  _updating = true;
  const size_t count = _entries.size();  // entries added by callbacks wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    Entry* e = _entries[i].get();
    if (e->dead || e->frame >= _frame) continue;
    if (e->node && !e->node->isRunning()) continue;
    double step = e->time == TimeKind::Scaled ? scaled : dt;
    e->elapsed += step;
    double due = e->fired ? e->interval : e->firstDue;
    while (!e->dead && e->elapsed + kDueEps >= due) {
      e->elapsed = std::max(0.0, e->elapsed - due);
      e->fired = true;
      if (e->remaining != kRepeatForever && --e->remaining == 0) {
        _byHandle.erase(e->handle);
        e->dead = true;
        _needsCompact = true;
      }
      _current = e;
      double arg = due > 0 ? due : step;
      guardedCall([&] { e->callback(arg); });
      _current = nullptr;
      if (e->dead) {
        e->callback = nullptr;
        break;
      }
      due = e->interval;
      if (due <= 0) break;  // per-frame entries fire once a frame
    }
  }
  _updating = false;
  if (_needsCompact) compact();
}

std::optional<double> Scheduler::timeToNextEvent() const {
  std::optional<double> best;
  for (auto& e : _entries) {
    if (e->dead) continue;
    if (e->node && !e->node->isRunning()) continue;
    double rate = e->time == TimeKind::Scaled ? _timeScale : 1.0;
    if (rate <= 0) continue;
    double due = e->fired ? e->interval : e->firstDue;
    // A per-frame entry runs on whatever frame comes next, so it is never an event to jump to,
    // not even before its first firing (counting that one made a fresh per-frame timer stall
    // the next jump with a zero-length frame).
    if (due <= 0 && e->interval <= 0 && (e->remaining == kRepeatForever || e->remaining > 1))
      continue;
    keepMin(best, std::max(0.0, due - e->elapsed) / rate);
  }
  if (_timeScale > 0) {
    if (auto a = ActionManager::instance().timeToNextEvent()) keepMin(best, *a / _timeScale);
  }
  return best;
}

std::optional<std::chrono::steady_clock::time_point> Scheduler::deadlinesStandBy(double seconds,
                                                                                 double cap) const {
  std::optional<std::chrono::steady_clock::time_point> by;
  for (auto& e : _entries) {
    // What update() would fire in a frame of `seconds`, of the one-shot unscaled entries.
    if (e->dead || e->frame >= _frame || e->time != TimeKind::Unscaled) continue;
    if (e->fired || e->remaining != 1) continue;
    if (e->node && !e->node->isRunning()) continue;
    if (e->elapsed + std::max(0.0, seconds) + kDueEps < e->firstDue) continue;
    auto stood = e->since + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(std::min(e->firstDue, cap)));
    if (!by || stood > *by) by = stood;
  }
  return by;
}

// ---- actions ----

ActionManager& ActionManager::instance() {
  static ActionManager* manager = new ActionManager();
  return *manager;
}

void ActionManager::add(Node* node) {
  if (node->_actionSlot >= 0) return;
  node->_actionSlot = static_cast<int>(_nodes.size());
  _nodes.push_back(node);
}

void ActionManager::remove(Node* node) {
  int slot = node->_actionSlot;
  if (slot < 0) return;
  node->_actionSlot = -1;
  if (_updating) {
    _nodes[static_cast<size_t>(slot)] = nullptr;
    _holes = true;
    return;
  }
  // Swap with the last; order between nodes does not matter outside a frame.
  Node* last = _nodes.back();
  _nodes.pop_back();
  if (last != node && static_cast<size_t>(slot) < _nodes.size()) {
    _nodes[static_cast<size_t>(slot)] = last;
    if (last) last->_actionSlot = slot;
  }
}

void ActionManager::compact() {
  size_t out = 0;
  for (size_t i = 0; i < _nodes.size(); ++i) {
    Node* n = _nodes[i];
    if (!n) continue;
    n->_actionSlot = static_cast<int>(out);
    _nodes[out++] = n;
  }
  _nodes.resize(out);
  _holes = false;
}

size_t ActionManager::runningNodeCount() const {
  size_t n = 0;
  for (Node* node : _nodes) n += node ? 1 : 0;
  return n;
}

void ActionManager::update(double dt) {
  uint64_t frame = Scheduler::instance().frame();
  _updating = true;
  const size_t count = _nodes.size();
  for (size_t i = 0; i < count; ++i) {
    Node* node = _nodes[i];
    if (!node) continue;
    // Keep the node alive while its actions run (RemoveSelf may drop the last owner).
    std::shared_ptr<Node> keep = node->weak_from_this().lock();
    if (!keep) continue;
    updateNode(node, dt, frame);
  }
  _updating = false;
  for (size_t i = 0; i < _nodes.size(); ++i) {
    Node* n = _nodes[i];
    if (n && n->getNumberOfRunningActions() == 0) {
      n->_actions.clear();
      n->_actionSlot = -1;
      _nodes[i] = nullptr;
      _holes = true;
    }
  }
  if (_holes) compact();
}

void ActionManager::updateNode(Node* node, double dt, uint64_t frame) {
  auto& actions = node->_actions;
  node->_actionsLocked = true;
  const size_t count = actions.size();
  for (size_t j = 0; j < count && node->_running; ++j) {
    if (!actions[j]) continue;
    ActionPtr action = actions[j];
    if (action->_startFrame >= frame) continue;
    bool ok = guardedCall([&] { action->step(dt); });
    if (!ok || action->isDone() || action->isStopped()) {
      // The action may have been stopped and replaced from inside its own step.
      if (j < actions.size() && actions[j] == action) actions[j] = nullptr;
      if (!action->isStopped()) action->stop();
    }
  }
  node->_actionsLocked = false;
  std::erase(actions, nullptr);
}

std::optional<double> ActionManager::timeToNextEvent() const {
  std::optional<double> best;
  for (Node* node : _nodes) {
    if (!node) continue;
    for (auto& action : node->_actions) {
      if (!action || action->isStopped()) continue;
      if (auto t = action->timeToNextEvent()) keepMin(best, *t);
    }
  }
  return best;
}

}  // namespace engine
