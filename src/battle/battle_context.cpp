/*
 * Ties a battle's random draws, log and delayed calls to one shared object with an open flag.
 * Draws on the rules stream reach the log through an observer, and timers are registered under the
 * object's address so that closing can drop them together. Once closed, it does not open again.
 */
#include "battle/battle_context.h"

#include <exception>

#include "common/logger.h"

namespace battle_context {

std::shared_ptr<CBattleContext> CBattleContext::create() {
  return create(common_tools::randomNext());
}

std::shared_ptr<CBattleContext> CBattleContext::create(std::uint64_t seed) {
  std::shared_ptr<CBattleContext> c(new CBattleContext());
  common_tools::RandomGenerator seeds(seed);
  c->_rules = std::make_unique<battle_random::CSeededStream>(seeds.next());
  // The order of the two `next()` calls is part of the replay: swapping them would change both
  // streams for the same seed.
  c->_cosmetic = std::make_unique<battle_random::CSeededStream>(seeds.next());
  c->observeRules();
  return c;
}

CBattleContext::~CBattleContext() {
  close();
}

void CBattleContext::setRules(std::unique_ptr<battle_random::CRandomStream> stream) {
  // A null stream is ignored, so `rules()` has an object to refer to.
  if (!stream) return;
  _rules = std::move(stream);
  // The observer lives in the stream, so a replacement needs its own or its draws would miss the
  // log.
  observeRules();
}

void CBattleContext::setCosmetic(std::unique_ptr<battle_random::CRandomStream> stream) {
  if (stream) _cosmetic = std::move(stream);
}

void CBattleContext::observeRules() {
  _rules->setObserver([this](int lo, int hi, int value, std::string_view why) {
    _log.write([&] {
      // A draw of 37 from 1 to 100 for "hit" is written as "draw 1..100 = 37 hit".
      return "draw " + std::to_string(lo) + ".." + std::to_string(hi) + " = " +
             std::to_string(value) + (why.empty() ? "" : " " + std::string(why));
    });
  });
}

engine::TimerHandle CBattleContext::after(double seconds, std::function<void()> fn) {
  // 0 stands for no timer, and `cancel` ignores it.
  if (!_open) return 0;
  // The weak pointer keeps a pending timer from prolonging the context's life; the callback checks
  // again that it exists and is open.
  std::weak_ptr<CBattleContext> weak = weak_from_this();
  return engine::Scheduler::instance().scheduleOnce(
      [weak, fn = std::move(fn)] {
        auto self = weak.lock();
        if (self && self->_open && fn) fn();
      },
      seconds < 0 ? 0 : seconds, this);
}

void CBattleContext::cancel(engine::TimerHandle handle) {
  if (handle) engine::Scheduler::instance().unschedule(handle);
}

void CBattleContext::close() {
  if (!_open) return;
  _open = false;
  engine::Scheduler::instance().unscheduleAllForKey(this);
}

bool CBattleContext::guarded(std::string_view what, const std::function<void()>& step) {
  // An empty `step` also ends here: calling it throws `std::bad_function_call`, which is logged
  // and gives false.
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    logger::error("battle step " + std::string(what) + " failed: " + e.what());
  } catch (...) {
    logger::error("battle step " + std::string(what) + " failed");
  }
  return false;
}

}  // namespace battle_context
