// Stable interface: the frame scheduler (timers, the global time scale, the action manager).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
using TimerHandle = uint64_t;  // 0 is never a valid handle

enum class TimeKind : uint8_t {
  Scaled,    // game time: multiplied by the global time scale (battle speed)
  Unscaled,  // wall-clock time: the server clock, network deadlines
};

// Timers. An entry fires on the first frame at which its elapsed time reaches its interval
// (an interval of 0 fires on the next frame, then every frame). Elapsed time starts counting
// on the frame after the entry is scheduled. When one frame spans several intervals, a
// repeating entry fires once per interval. Entries due in the same frame fire in the order
// they were scheduled. Every callback is guarded: an exception ends it and reaches the
// error hook. An owner (a node, or any key) cancels its entries when torn down; entries owned
// by a node wait while the node is not running.
class Scheduler {
 public:
  using Callback = std::function<void(double dt)>;
  static constexpr unsigned kRepeatForever = 0xffffffffu;

  static Scheduler& instance();

  struct Options {
    double interval = 0;
    unsigned repeat = kRepeatForever;  // extra firings after the first: 0 = once
    double delay = 0;                  // first firing after `delay` instead of `interval`
    TimeKind time = TimeKind::Scaled;
    const void* key = nullptr;  // owner key for unscheduleAllForKey
    Node* node = nullptr;       // owner node (set by Node::schedule)
  };
  TimerHandle schedule(Callback callback, const Options& options);
  // Repeating every `interval` seconds of scaled time.
  TimerHandle scheduleRepeating(Callback callback, double interval, const void* key = nullptr,
                                TimeKind time = TimeKind::Scaled);
  // Once, after `delay` seconds.
  TimerHandle scheduleOnce(std::function<void()> callback, double delay, const void* key = nullptr,
                           TimeKind time = TimeKind::Scaled);
  // Harmless for an unknown or finished handle.
  void unschedule(TimerHandle handle);
  bool isScheduled(TimerHandle handle) const;
  void unscheduleAllForKey(const void* key);
  void unscheduleAllForNode(const Node* node);
  void unscheduleAll();
  size_t timerCount() const { return _byHandle.size(); }

  // The global time scale; 1 is normal speed, 2 runs game time twice as fast.
  double getTimeScale() const { return _timeScale; }
  void setTimeScale(double scale);

  // Starts a new frame: what is scheduled or run from here on waits for the next frame.
  // update() begins one itself when the caller has not.
  void beginFrame();
  uint64_t frame() const { return _frame; }

  // One frame: scaled entries and actions advance by dt * timeScale, unscaled by dt.
  void update(double dt);
  // Real seconds until the next timer firing or action step that ends something
  // (nullopt when nothing is pending). Per-frame entries (interval 0, repeating) do not count,
  // not even before their first firing: they run on whatever frame comes next.
  std::optional<double> timeToNextEvent() const;
  // Whether the frame being run jumps to the next due event without being drawn (a headless
  // skip). Per-frame work that only shows something (particles) then defers itself until it
  // is drawn or asked, so a skipped step costs what falls due in it, not every emitter's
  // simulation; timers and actions run as in any frame, at their exact times and in order.
  bool isSkipping() const { return _skipping; }
  void setSkipping(bool skipping) { _skipping = skipping; }
  // For a virtual clock: the real moment by which every network deadline falling due within
  // the next `seconds` has stood for its delay in real time too, each delay counted up to
  // `cap` seconds; nothing when none falls due. A network deadline is a one-shot unscaled
  // timer (TimeKind::Unscaled). Asked inside a frame, before update().
  std::optional<std::chrono::steady_clock::time_point> deadlinesStandBy(double seconds,
                                                                        double cap) const;
  // Game (scaled) seconds elapsed in total, and unscaled seconds.
  double scaledTime() const { return _scaledTime; }
  double unscaledTime() const { return _unscaledTime; }

 private:
  struct Entry {
    TimerHandle handle;
    Callback callback;
    double interval, elapsed, firstDue;
    unsigned remaining;  // firings left after the next; kRepeatForever = endless
    uint64_t frame;      // the frame it was scheduled in
    std::chrono::steady_clock::time_point since;  // the real moment it was scheduled
    bool fired = false, dead = false;
    TimeKind time;
    const void* key;
    Node* node;
  };
  void compact();

  std::vector<std::unique_ptr<Entry>> _entries;
  std::unordered_map<TimerHandle, Entry*> _byHandle;
  TimerHandle _next = 1;
  double _timeScale = 1;
  double _scaledTime = 0, _unscaledTime = 0;
  bool _updating = false;
  bool _needsCompact = false;
  bool _frameBegun = false;
  bool _skipping = false;
  uint64_t _frame = 0;
  Entry* _current = nullptr;
};

// Advances the actions of running nodes. Owned by the scheduler's frame; nodes register
// themselves while they are running and have actions.
class ActionManager {
 public:
  static ActionManager& instance();
  void update(double dt);                         // dt already scaled
  std::optional<double> timeToNextEvent() const;  // in scaled seconds
  size_t runningNodeCount() const;

 private:
  friend class Node;
  void add(Node* node);
  void remove(Node* node);
  void updateNode(Node* node, double dt, uint64_t frame);
  void compact();
  std::vector<Node*> _nodes;
  bool _updating = false;
  bool _holes = false;
};

}  // namespace engine
