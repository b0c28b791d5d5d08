// The bag, the store, the tavern and the recharge screen: opening each (its layout loaded, its
// widgets found and filled, then released), and the bag's and the store's grids filled with
// 300 items (only the rows in view are built). Goals: under 8 ms an opening, under 2 ms a fill.
// No game server answers: the store's points list and the tavern's worker list fail at once
// and leave their lists as they are.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "army/mPay.h"
#include "army/uBag.h"
#include "army/uHotel.h"
#include "army/uStore.h"
#include "bench_world.h"
#include "common/common_tools.h"
#include "config/prop_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/scene.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"

namespace {

using common_tools::Json;

// The first 300 items a bag can list (no fragments), 5 of each.
std::vector<int> shopsBenchItemIds() {
  std::vector<int> ids;
  for (std::size_t c = 0; c < prop_config::PD().size() && ids.size() < 300; ++c) {
    if (static_cast<int>(c) + 1 == prop_config::PT.Material) continue;
    for (const auto& row : prop_config::PD()[c]) {
      if (ids.size() == 300) break;
      ids.push_back(row.pid);
    }
  }
  return ids;
}

struct Shops {
  bench_support::BenchWorld world{"army_shops_bench"};
  engine::Headless& app = world.app;
  std::shared_ptr<engine::TouchGroup> layer;

  Shops() {
    res_config::loadSpriteFrameCache();
    Json ps = Json::object();
    for (int pid : shopsBenchItemIds()) ps[std::to_string(pid)] = 5;
    Json js = Json::array();
    for (int i = 1; i <= 8; ++i)
      js.push_back({{"id", 100 + i},
                    {"jtype", i},
                    {"color", 3},
                    {"star", 0},
                    {"level", 1},
                    {"exp", 0},
                    {"chuzhan", i <= 4 ? i : 0}});
    auto user = world.login(Json{{"b",
                                  {{"id", 7},
                                   {"name", "曹操"},
                                   {"exp", 5000},
                                   {"money", 1000},
                                   {"ingot", 500},
                                   {"deposit", 30}}},
                                 {"ps", ps},
                                 {"js", js}});
    mod_services::load();
    mods_data::init(user);
    auto scene = engine::Scene::create();
    layer = engine::TouchGroup::create();
    scene->addChild(layer, 1);
    engine::Director::instance().replaceScene(scene);
    app.advance(0);
  }
  ~Shops() {
    uBag::testing::reset();
    uStore::testing::reset();
    uHotel::testing::reset();
    mPay::testing::reset();
  }
};

enum ShopsScreen { kBag, kStore, kHotel, kPay };

void BM_OpenAScreen(benchmark::State& state) {
  Shops shops;
  const auto screen = static_cast<ShopsScreen>(state.range(0));
  for (auto _ : state) {
    switch (screen) {
      case kBag:
        uBag::getLayout(shops.layer);
        shops.app.advance(0);
        uBag::release();
        break;
      case kStore:
        uStore::getLayout(shops.layer, uStore::kIngotTab);
        shops.app.advance(0);
        uStore::release();
        break;
      case kHotel:
        uHotel::getLayout(shops.layer);
        shops.app.advance(0);
        uHotel::release();
        break;
      case kPay:
        mPay::getLayout(shops.layer, mPay::kVipTab);
        shops.app.advance(0);
        mPay::close();
        break;
    }
  }
}
BENCHMARK(BM_OpenAScreen)
    ->ArgName("bag0_store1_hotel2_pay3")
    ->Arg(kBag)
    ->Arg(kStore)
    ->Arg(kHotel)
    ->Arg(kPay)
    ->Unit(benchmark::kMillisecond);

void BM_BagWith300Items(benchmark::State& state) {
  Shops shops;
  uBag::getLayout(shops.layer);
  for (auto _ : state) {
    uBag::testing::rebuildList();
    shops.app.advance(0);
  }
  uBag::release();
}
BENCHMARK(BM_BagWith300Items)->Unit(benchmark::kMillisecond);

void BM_StoreWith300Items(benchmark::State& state) {
  Shops shops;
  uStore::getLayout(shops.layer, uStore::kIngotTab);
  std::vector<prop_config::PropPtr> rows;
  for (int pid : shopsBenchItemIds()) {
    auto p = prop_config::getPropByPID(static_cast<long long>(pid));
    p->price = 100;
    rows.push_back(p);
  }
  rows = uStore::pointRows(rows);
  for (auto _ : state) {
    uStore::testing::showRows(uStore::kPointTab, rows);
    shops.app.advance(0);
  }
  uStore::release();
}
BENCHMARK(BM_StoreWith300Items)->Unit(benchmark::kMillisecond);

}  // namespace
