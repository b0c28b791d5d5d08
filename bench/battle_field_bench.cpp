// The battle's costs: one frame of a crowded battle (update and draw-list building) and whole
// seeded battles of the automatic play resolved with idle time skipped.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/console.h"
#include "common/logger.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "support/battle_fixtures.h"
#include "support/seeded_battle.h"

namespace {

using seeded_battle::CSeededBattle;

// The battle's log lines ("I'm not ready!!!" of every general the play tries) would measure
// the console.
const bool kQuiet = [] {
  console::setWriter([](std::string_view) {});
  engine::setLogSink([](const char*, const std::string&) {});
  logger::setReporter(nullptr);
  return true;
}();
using seeded_battle::Mode;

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
    steps += battle->run().clockSteps;
    state.PauseTiming();
    battle.reset();
    state.ResumeTiming();
  }
  state.counters["clockSteps"] =
      static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Skip60s_56ASide)->Unit(benchmark::kMillisecond);

}  // namespace
