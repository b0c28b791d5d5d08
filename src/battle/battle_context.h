#pragma once

// What the two armies of one battle share besides each other: the two random streams, the
// battle log and the battle's clock. Every delayed step of the battle goes through
// `after`, and every animation end the battle waits for checks `isOpen`, so that once the
// battle is closed (the controller releases it) nothing of it fires into the next battle or
// into a released army.
//
// Completion order. The battle's steps end only in completions: delayed calls of `after`
// and the ends of skeletal-animation movements, both timers of the engine's scheduler, which
// fire completions due at the same moment in the order they were started, headless and in
// the window alike. The battle never waits on an action's own end callback; a move or a fade
// that a step waits for runs as an action for the picture and reports through `after` with
// the same duration (the action has reached its end state when that timer fires). So the
// order of completions, and with it the order of the rule draws, depends only on the game
// time at which things were started.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "battle/battle_log.h"
#include "battle/battle_random.h"
#include "engine/scheduler.h"

namespace battle_context {

class CBattleContext : public std::enable_shared_from_this<CBattleContext> {
 public:
  // Streams seeded from the application's generator (seeded once at start), so a seeded
  // game replays its battles.
  static std::shared_ptr<CBattleContext> create();
  // Streams seeded from `seed` (the rules' stream) and the next value (the cosmetic one).
  static std::shared_ptr<CBattleContext> create(std::uint64_t seed);
  ~CBattleContext();

  battle_random::CRandomStream& rules() { return *_rules; }
  battle_random::CRandomStream& cosmetic() { return *_cosmetic; }
  // Replaces a stream (tests script the draws). The rules' draws are written to the log.
  void setRules(std::unique_ptr<battle_random::CRandomStream> stream);
  void setCosmetic(std::unique_ptr<battle_random::CRandomStream> stream);

  battle_log::CBattleLog& log() { return _log; }
  // Writes a rule line when the log is on.
  template <class F>
  void logLine(F&& make) {
    _log.write(std::forward<F>(make));
  }

  // Calls `fn` once, `seconds` of game time from now (scaled by the battle speed), unless
  // the battle is closed meanwhile. The handle cancels it.
  engine::TimerHandle after(double seconds, std::function<void()> fn);
  void cancel(engine::TimerHandle handle);

  bool isOpen() const { return _open; }
  // Ends the battle's clock: pending calls are dropped and guards stop passing.
  void close();

  // Runs one step; an error in it is logged (and reported) with `what` instead of ending the
  // operation in progress, so the caller can still count the join the step belongs to.
  // Gives false when the step failed.
  bool guarded(std::string_view what, const std::function<void()>& step);

 private:
  CBattleContext() = default;
  void observeRules();

  std::unique_ptr<battle_random::CRandomStream> _rules, _cosmetic;
  battle_log::CBattleLog _log;
  bool _open = true;
};

using ContextPtr = std::shared_ptr<CBattleContext>;

}  // namespace battle_context
