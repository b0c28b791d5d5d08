// The game's start as a player's first one: from what main.cpp runs to the hall (for the new
// account the server makes, the tutorial's first scene) of a process that has loaded nothing
// before (game_process.h); then the tutorial is played to its end, untimed, and every screen of
// the hall and the settings is drawn. The memory is this process's peak resident size after the
// walk (pictures load when they are first drawn), the game's alone. Goals: under 300 ms to the
// hall, under 150 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <exception>
#include <string>

#include "game_process.h"

namespace {

// One run a process: the game's modules are the process's own, so the start happens once.
void BM_StartToHallAndTour(benchmark::State& state) {
  for (auto _ : state) {
    std::string why;
    try {
      bench_support::GameProcess game("hall_start_bench");
      auto begin = std::chrono::steady_clock::now();
      why = game.startToHall();
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      if (why.empty()) {
        state.SetIterationTime(seconds);
        state.counters["start_to_hall_ms"] = seconds * 1000;
        why = game.playTutorial();
        if (why.empty()) why = game.walk();
        state.counters["screens_drawn"] = game.screensDrawn;
      }
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_StartToHallAndTour)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
