// The recruiting draw, the mysterious shop and forage farming: opening each (its layout loaded,
// its widgets found and filled from the state it holds, then released), and the shop's grid
// filled with 300 items (only the rows in view are built). Goals: under 8 ms an opening, under
// 2 ms the grid. No game server answers: the draw's opening query fails at once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "activities/farming_ui.h"
#include "activities/sgml_ui.h"
#include "activities/smsd_ui.h"
#include "bench_support.h"
#include "bench_world.h"
#include "common/common_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/shop_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"
#include "modules/farming_data.h"
#include "modules/sgml_data.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace {

using common_tools::Json;

// The stock items of the first `n` ids of the mysterious price list.
std::vector<prop_config::PropPtr> drawShopFarmStock(std::size_t n) {
  Json pairs = Json::array();
  for (const auto& [pid, price] : shop_config::getMysteriousProps()) {
    if (pairs.size() / 2 == n) break;
    pairs.push_back(pid);
    pairs.push_back(0);
  }
  auto stock = shop_config::makeMysteriousStock(pairs);
  // Past the end of the list, the same pieces again.
  const std::size_t listed = stock.size();
  for (std::size_t i = 0; listed > 0 && stock.size() < n; ++i) {
    auto again = stock[i % listed]->clone();
    stock.push_back(again);
  }
  return stock;
}

struct DrawShopFarm {
  bench_support::BenchWorld world{"draw_shop_farm_bench"};
  engine::Headless& app = world.app;
  std::shared_ptr<engine::TouchGroup> layer;

  DrawShopFarm() {
    res_config::loadSpriteFrameCache();
    bench_support::linesToStandardError();
    auto user = world.login(
        Json{{"b", {{"id", 7}, {"name", "曹操"}, {"exp", 50000}, {"money", 1000}, {"ingot", 500}}},
             {"o", {{"nb", -1}}},
             {"lm", {{"d_msrefresh", 2}}}});
    sgml_data::init(user);
    farming_data::init(user);
    smsd_ui::testing::setStock(drawShopFarmStock(6),
                               common_tools::epochToDbTime(common_tools::serverSeconds() + 3600));
    const auto& PRG = farming_data::PRG;
    farming_ui::Plots plots;
    plots[0].state = PRG.Harvest;
    plots[1].state = PRG.Planted;
    plots[1].left = 420;
    plots[2].state = PRG.NotPlant;
    farming_ui::testing::setPlots(plots);
    auto scene = engine::Scene::create();
    layer = engine::TouchGroup::create();
    scene->addChild(layer, 1);
    engine::Director::instance().replaceScene(scene);
    app.advance(0);
  }
  ~DrawShopFarm() {
    sgml_ui::testing::reset();
    smsd_ui::testing::reset();
    farming_ui::testing::reset();
    sgml_data::testing::reset();
    farming_data::testing::reset();
  }
};

enum DrawShopFarmScreen { kDraw, kShop, kFarm };

// The screen standing now is drawn from the game's pictures (checked once, untimed).
bool drawShopFarmDrawn(benchmark::State& state) {
  state.PauseTiming();
  engine::Renderer renderer;
  engine::Director::instance().drawScene(renderer);
  bool sound = bench_support::drawsTheGamesPictures(state, renderer);
  state.ResumeTiming();
  return sound;
}

void BM_OpenAScreen(benchmark::State& state) {
  DrawShopFarm world;
  const auto screen = static_cast<DrawShopFarmScreen>(state.range(0));
  bool checked = false;
  for (auto _ : state) {
    switch (screen) {
      case kDraw:
        sgml_ui::getLayout(world.layer);
        world.app.advance(0);
        break;
      case kShop:
        smsd_ui::getLayout(world.layer);
        world.app.advance(0);
        break;
      case kFarm:
        farming_ui::getLayout(world.layer);
        world.app.advance(0);
        break;
    }
    if (!checked) {
      checked = true;
      if (!drawShopFarmDrawn(state)) break;
    }
    switch (screen) {
      case kDraw:
        sgml_ui::release();
        break;
      case kShop:
        smsd_ui::release();
        break;
      case kFarm:
        farming_ui::release();
        break;
    }
  }
}
BENCHMARK(BM_OpenAScreen)
    ->ArgName("draw0_shop1_farm2")
    ->Arg(kDraw)
    ->Arg(kShop)
    ->Arg(kFarm)
    ->Unit(benchmark::kMillisecond);

void BM_ShopWith300Items(benchmark::State& state) {
  DrawShopFarm world;
  smsd_ui::getLayout(world.layer);
  auto stock = drawShopFarmStock(300);
  bool checked = false;
  for (auto _ : state) {
    smsd_ui::testing::setStock(stock);
    world.app.advance(0);
    if (!checked) {
      checked = true;
      if (!smsd_ui::testing::cell("cell1") || smsd_ui::testing::list()->getItemCount() != 100) {
        state.SkipWithError("the grid was not filled");
        break;
      }
      if (!drawShopFarmDrawn(state)) break;
    }
  }
  smsd_ui::release();
}
BENCHMARK(BM_ShopWith300Items)->Unit(benchmark::kMillisecond);

}  // namespace
