// The new-player tutorial of a new account, from the opening battle to the home screen after
// its end, headless against the bundled server as its own process (game_process.h): a player
// who follows its walks wins its battles and the clock skips idle time, so the time is the
// game's own work and the server's answers. Counts the screens it shows and the battles won.
// Goal: under 2 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <string>

#include "game_process.h"

namespace {

// One run a process: the game's modules are the process's own, so the start happens once.
void BM_WholeTutorial(benchmark::State& state) {
  for (auto _ : state) {
    std::string why;
    try {
      bench_support::GameProcess game("newbie_bench");
      why = game.startToHall();
      if (why.empty() && !newbie_walk::standing())
        why = "the new account did not start the tutorial";
      if (why.empty()) {
        auto begin = std::chrono::steady_clock::now();
        why = game.playTutorial();
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        state.counters["tutorial_ms"] = seconds * 1000;
        state.counters["screens_shown"] = game.screensShown;
        state.counters["battles_won"] = game.battlesWon;
      }
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
}
BENCHMARK(BM_WholeTutorial)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
