// The cards' screens: opening the camp, the card detail and the formation editor, each with its
// layout loaded (goal: under 8 ms each), and the camp's fragments tab shown and a card list of
// 300 cards filled (goal: under 2 ms each). The player holds 300 generals, 40 soldiers and 60
// fragment stacks; the lists fill lazily, as the game's do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "army/army_modules.h"
#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "bench_world.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/input.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "shell/hall.h"
#include "shell/reconnection.h"
#include "shell/uLoading.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/items.h"

namespace {

namespace MT = event::MessageType;
using common_tools::Json;
using res_config::UIID;

struct ArmyHall {
  bench_support::BenchWorld world{"army_bench"};
  engine::Headless& app = world.app;
  ArmyHall() {
    army_modules::load();
    Json bs = Json::array(), js = Json::array(), ps = Json::object();
    for (int i = 0; i < 40; ++i)
      bs.push_back({{"id", 1 + i},
                    {"btype", 1 + i % 6},
                    {"color", 1 + i % 3},
                    {"number", 1},
                    {"level", 1 + i % 20},
                    {"exp", 0},
                    {"chuzhan", i < 4 ? i + 1 : 0}});
    bs[3]["btype"] = 5;  // four kinds in the four slots
    for (int i = 0; i < 300; ++i)
      js.push_back({{"id", 1000 + i},
                    {"jtype", 1 + i % 250},
                    {"color", 1 + i % 5},
                    {"star", i % 6},
                    {"level", 1 + i % 60},
                    {"exp", 0},
                    {"chuzhan", i < 2 ? i + 1 : 0}});
    for (int i = 0; i < 60; ++i) ps[std::to_string(5001 + i)] = 1 + i * 3;
    world.login(Json{
        {"b", {{"id", 7}, {"name", "曹操"}, {"exp", 500000}, {"money", 100000}, {"ingot", 50}}},
        {"bs", bs},
        {"js", js},
        {"ps", ps}});
    world.enterHall(1.5);  // the login checks, the connection check 1 s after them among them
    // No server answers here: the clock's connection check and the busy overlay of the
    // requests that fail would cover the screen.
    game_tools::stopTimer();
    reconnection::testing::reset();
    uLoading::testing::reset();
    global::setTouchEnabled(true, false);
    app.advance(0.1);
  }
  ~ArmyHall() {
    mBingJiang::testing::reset();
    mZhenxing::testing::reset();
    engine::Director::instance().reset();
  }
  void tap(float x, float y) {
    engine::injectTap(x, y);
    app.advance(0.02);
  }
};

void BM_OpenTheCamp(benchmark::State& state) {
  ArmyHall hall;
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent);
    hall.app.advance(0);
    state.PauseTiming();
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
    hall.app.advance(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheCamp)->Unit(benchmark::kMillisecond);

// Times `open` alone; the overlay is closed again outside the timing.
template <class Open, class Close>
void armyBenchOverlay(benchmark::State& state, Open open, Close close) {
  ArmyHall hall;
  for (auto _ : state) {
    open();
    hall.app.advance(0);
    state.PauseTiming();
    close();
    iUImgr::closeAll();
    hall.app.advance(0.3);
    state.ResumeTiming();
  }
}

void BM_OpenTheCardDetail(benchmark::State& state) {
  armyBenchOverlay(
      state,
      [] {
        game_config::CardPtr card = getCurrentUserData()->jiangs->at(1000);
        gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.bingjing, card);
      },
      [] { mBingJiang::testing::reset(); });
}
BENCHMARK(BM_OpenTheCardDetail)->Unit(benchmark::kMillisecond);

void BM_OpenTheFormationEditor(benchmark::State& state) {
  armyBenchOverlay(
      state, [] { gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.zhenxing); },
      [] { mZhenxing::testing::reset(); });
}
BENCHMARK(BM_OpenTheFormationEditor)->Unit(benchmark::kMillisecond);

// A tap on the fragments tab head, its list of 60 stacks filled.
void BM_ShowTheFragmentsTab(benchmark::State& state) {
  ArmyHall hall;
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent);
  hall.app.advance(0.5);
  for (auto _ : state) {
    hall.tap(470, 1030);
    state.PauseTiming();
    hall.app.advance(0.4);
    hall.tap(130, 1030);
    hall.app.advance(0.4);
    state.ResumeTiming();
  }
  if (uTent::testing::fragments().size() != 60) state.SkipWithError("the fragments did not show");
}
BENCHMARK(BM_ShowTheFragmentsTab)->Unit(benchmark::kMillisecond);

// The generals list of 300 cards filled again, as a refresh does it.
void BM_FillACardListOf300(benchmark::State& state) {
  ArmyHall hall;
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.tent);
  hall.app.advance(0.5);
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::REFRESH_LIST);
    hall.app.advance(0);
  }
  if (uTent::testing::countText() != "300/40") state.SkipWithError("the generals did not show");
}
BENCHMARK(BM_FillACardListOf300)->Unit(benchmark::kMillisecond);

}  // namespace
