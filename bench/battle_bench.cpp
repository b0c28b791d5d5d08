// A campaign stage fought through the battle facade at each automatic speed, from `init` to
// the end, headless with idle time skipped (the clock jumps from one due event to the next):
// the machine time one whole battle costs. The counters give what the battle lasted for a
// player watching it (seconds of real time at its speed) and its enemy turns.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "battle/battle.h"
#include "battle/battle_services.h"
#include "bench_support.h"
#include "common/common_tools.h"
#include "config/chapter_config.h"
#include "config/exp_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "config/vip_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/renderer.h"

namespace {

constexpr int kStage = 30;
constexpr double kLongest = 3600;  // seconds of real time a battle may last

// The recorded full player (the settlement benchmark's login reply), raised to a level and
// VIP level that allow every speed.
data_manager::UserPtr player() {
  namespace fs = std::filesystem;
  fs::path path = fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "fixtures" /
                  "login_full.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  auto user = data_manager::CUser::newInstance();
  user->_settleLoginData(common_tools::JSON.decode(text.str()));
  user->userData["exp"] = exp_config::getLevelThreshold(30);
  user->userData["deposit"] = *vip_config::getRangeForVIPLevel(6);
  user->clearCache();
  return user;
}

void BM_StageBattleThroughTheFacade(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  engine::Headless app;
  // Its log lines (every general's every try) would measure the console.
  bench_support::dropLines();
  static_data::load();
  // The hall loads the common sheet before any battle: the strips' backs, the flags and the
  // generals' frames are its pictures.
  res_config::loadSpriteFrameCache();
  common_tools::randomSeed(20150620);  // the same battles on every run
  data_manager::gCurrentUser = player();
  battle_services::setResultScreen({[](bool, int) {}, nullptr});
  auto& rc = data_manager::gRuntimeConfig;
  double watched = 0, turns = 0, won = 0;
  bool checked = false;
  for (auto _ : state) {
    data_manager::setCurrentBarrier(chapter_config::getNormalBarrierByID(kStage));
    battle::turnOffTBMode();
    battle::setGlobalPowerAdjustmentRatio(1);
    rc.IsAutoFight = true;
    rc.AFTimeScale = level;
    auto scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    bool ready = false;
    if (!battle::init(scene, [&] { ready = true; })) {
      state.SkipWithError("the stage's battle could not be set up");
      break;
    }
    while (!ready && app.advanceToNextEvent(1)) {
    }
    if (!ready) {
      state.SkipWithError("the battle never became ready");
      break;
    }
    if (!checked) {
      // What the player watches is drawn from the game's pictures (checked once, untimed).
      state.PauseTiming();
      engine::Renderer renderer;
      engine::Director::instance().drawScene(renderer);
      checked = true;
      if (!bench_support::drawsTheGamesPictures(state, renderer)) break;
      state.ResumeTiming();
    }
    battle::start();
    const double begin = app.now();
    auto& c = battle::controller();
    while (!c._isPeaceful && app.now() - begin < kLongest) {
      if (!app.advanceToNextEvent(kLongest)) break;
    }
    if (!c._isPeaceful) {
      state.SkipWithError("the battle did not end");
      break;
    }
    watched += app.now() - begin;
    turns += battle::getTurnCount() - 1;
    won += battle::getMyArmy()->cdMorale > 0 ? 1 : 0;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["watched_s"] = watched / n;
  state.counters["enemy_turns"] = turns / n;
  state.counters["won"] = won / n;
  battle::release();
}
BENCHMARK(BM_StageBattleThroughTheFacade)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
