// The activity hub and the sign-in: opening the hub with every entry answered (its layout, the
// tiles that need no reply, the four requests and their answers, the tiles they bring), and
// opening the sign-in with its layout and seven rows. Goal: each at most 8 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "activities/activities_modules.h"
#include "activities/uHuodong.h"
#include "bench_world.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "data/ws_client.h"
#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "modules/acts_data.h"
#include "shell/hall.h"
#include "shell/screen_registry.h"
#include "support/test_server.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace {

namespace MT = event::MessageType;
using res_config::UIID;

// The hall of a player past the tutorial, linked to a server that answers nothing: the bench
// hands the answers to the link itself, so that only the game's own work is timed.
struct ActivitiesHall {
  bench_support::BenchWorld world{"activities_bench"};
  engine::Headless& app = world.app;
  test_support::TestServer server;
  ActivitiesHall() {
    acts_data::load();
    activities_modules::load();
    screen_registry::setHubLoginCheck({});
    // Inside the deposit event, the first meal window open.
    game_tools::setServerTime(common_tools::DateRecord{2015, 6, 8, 12, 30, 0});
    ws_client::setGameHost(server.address());
    bool open = false;
    ws_client::connectServer(nullptr, [&](int status) { open = status == 0; });
    test_support::pollUntil([&] { return open; });
    auto user = world.login(common_tools::Json{
        {"b", {{"id", 7}, {"name", "曹操"}, {"exp", 5000}, {"money", 1000}, {"ingot", 50}}}});
    acts_data::init(user);
    world.enterHall();
  }
  ~ActivitiesHall() { ws_client::testing::reset(); }
  void home() {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.home);
    app.advance(0);
  }
};

std::string activitiesAnswer(int mt, int smt, const common_tools::Json& states) {
  return common_tools::Json{{"mt", mt}, {"s", 0}, {"_smt", smt}, {"states", states}}.dump();
}

void BM_OpenTheHubWithEveryEntryAnswered(benchmark::State& state) {
  ActivitiesHall hall;
  using J = common_tools::Json;
  const std::string meals = activitiesAnswer(2003, 1, J::array({false, false, false}));
  const std::string online =
      activitiesAnswer(2002, 3, J::parse("[[2,4],[2,4],[2,4],[2,4],[2,4],[2,4]]"));
  const std::string level =
      activitiesAnswer(2002, 1, J::parse("[[3,12],[2,12],[2,12],[2,12],[2,12]]"));
  const std::string recharge =
      activitiesAnswer(2002, 2, J::parse("[[4,50],[3,50],[2,50],[2,50],[2,50],[2,50]]"));
  std::size_t tiles = 0;
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.huodong);
    hall.app.advance(0);
    for (const auto* answer : {&meals, &online, &level, &recharge})
      ws_client::testing::receiveFrame(*answer);
    hall.app.advance(0);
    state.PauseTiming();
    tiles = uHuodong::testing::list()->getItemCount();
    hall.home();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_OpenTheHubWithEveryEntryAnswered)->Unit(benchmark::kMillisecond);

void BM_OpenTheSignIn(benchmark::State& state) {
  ActivitiesHall hall;
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.sign);
    hall.app.advance(0);
    state.PauseTiming();
    hall.home();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheSignIn)->Unit(benchmark::kMillisecond);

}  // namespace
