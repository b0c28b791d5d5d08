// The battle's costs: one frame of a crowded battle (update and draw-list building) and whole
// seeded battles of the automatic play resolved with idle time skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "config/res_config.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "support/battle_fixtures.h"
#include "support/seeded_battle.h"

namespace {

using seeded_battle::CSeededBattle;
using seeded_battle::Mode;

// The battle's log lines ("I'm not ready!!!" of every general the play tries) would measure
// the console. The hall loads the common sheet before any battle: the strips' backs, the flags
// and the generals' frames are its pictures.
const bool kReady = [] {
  bench_support::dropLines();
  res_config::loadSpriteFrameCache();
  return true;
}();

// A seeded battle that did not end, or ran no clock, did not do its work.
bool foughtOut(benchmark::State& state, const seeded_battle::Result& r, bool toTheEnd) {
  if (r.clockSteps == 0 || r.gameTime <= 0) {
    state.SkipWithError("the battle's clock never ran");
    return false;
  }
  if (toTheEnd && r.winner.empty()) {
    state.SkipWithError("the battle did not end");
    return false;
  }
  return true;
}

// 56 soldiers a side with their generals, fighting under the automatic play: soldiers'
// keyframed animations, life bars, floating numbers, skill shows and points in flight.
void BM_BattleFrame_56ASide(benchmark::State& state) {
  seeded_battle::Options o;
  o.seed = 5;
  o.rows = 8;
  o.morale = 1000000;
  o.keepLog = false;
  CSeededBattle battle(o);
  battle.start();
  auto& f = battle.field();
  f.app.runFor(5);  // into the fighting
  engine::Renderer renderer;
  engine::Director::instance().drawScene(renderer);
  if (battle.ended()) state.SkipWithError("the battle ended before the frames were timed");
  if (!bench_support::drawsTheGamesPictures(state, renderer)) return;
  for (auto _ : state) {
    f.app.advance(1.0 / 60);
    engine::Director::instance().drawScene(renderer);
    benchmark::DoNotOptimize(renderer.commands().size());
  }
  state.counters["draws/frame"] = static_cast<double>(renderer.commands().size());
}
BENCHMARK(BM_BattleFrame_56ASide)->Unit(benchmark::kMicrosecond);

// One ordinary seeded battle from set-up to its end: the time per battle and its clock steps.
void BM_SeededBattle(benchmark::State& state) {
  std::size_t steps = 0;
  double gameTime = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    seeded_battle::Options o;
    o.seed = seed++ % 8 + 1;
    o.keepLog = false;
    auto r = seeded_battle::run(o);
    if (!foughtOut(state, r, true)) break;
    steps += r.clockSteps;
    gameTime += r.gameTime;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["clockSteps"] = static_cast<double>(steps) / n;
  state.counters["gameSeconds"] = gameTime / n;
}
BENCHMARK(BM_SeededBattle)->Unit(benchmark::kMillisecond);

// 60 s of game time of 56 soldiers a side fighting, skipped from event to event.
void BM_Skip60s_56ASide(benchmark::State& state) {
  std::size_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    seeded_battle::Options o;
    o.seed = 5;
    o.rows = 8;
    o.morale = 1000000;
    o.keepLog = false;
    o.gameSeconds = 60;
    auto battle = std::make_unique<CSeededBattle>(o);
    state.ResumeTiming();
    auto r = battle->run();
    state.PauseTiming();
    if (!foughtOut(state, r, false)) break;
    // A million morale a side fights the whole minute.
    if (r.gameTime < o.gameSeconds - 1) {
      state.SkipWithError("the battle ended before its minute was out");
      break;
    }
    steps += r.clockSteps;
    battle.reset();
    state.ResumeTiming();
  }
  state.counters["clockSteps"] =
      static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Skip60s_56ASide)->Unit(benchmark::kMillisecond);

}  // namespace
