// Screen switching in the hall: from the home screen to a screen and back, each switch with
// its layout loaded, the old screen released and the textures nobody uses dropped, as the
// player's tab taps and back key do it; every switch is checked to have happened. Goal: under
// 8 ms a switch.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "bench_world.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "shell/hall.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace {

namespace MT = event::MessageType;
using res_config::UIID;

void BM_SwitchFromHomeToAScreenAndBack(benchmark::State& state) {
  bench_support::HomeHall hall("hall_bench");
  const int screen = static_cast<int>(state.range(0));
  const auto target = hall::screenFor(screen), home = hall::screenFor(UIID.home);
  if (!target) {
    state.SkipWithError("the hall has no screen of this id");
    return;
  }
  if (!home || hall::testing::currentScreen() != home) {
    state.SkipWithError("the hall did not open on its home screen");
    return;
  }
  // The hall announces each switch it finished.
  std::int64_t finished = 0;
  gUIEventMgr().addListener(MT::UI_CHANGE_OVER, common::ListenerId(&finished, "bench"),
                            [&finished](const common::EventArgs&) { ++finished; });
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, screen);
    hall.app.advance(0);
    const bool there = hall::testing::currentScreen() == target;
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
    hall.app.advance(0);
    if (!there || hall::testing::currentScreen() != home) {
      state.SkipWithError("a switch did not happen");
      break;
    }
  }
  gUIEventMgr().removeListenersOf(&finished);
  if (finished != state.iterations() * 2) state.SkipWithError("a switch did not finish");
  state.counters["switches"] = benchmark::Counter(static_cast<double>(state.iterations() * 2));
  state.counters["per_switch"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 2),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The bag (a tab) and the mail (a home entry), both placeholders until their screens exist.
BENCHMARK(BM_SwitchFromHomeToAScreenAndBack)
    ->Arg(UIID.bag)
    ->Arg(UIID.mail)
    ->Unit(benchmark::kMillisecond);

}  // namespace
