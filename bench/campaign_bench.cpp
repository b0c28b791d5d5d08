// The campaign's screens in a headless hall: opening the campaign screen with its largest
// stage list (a chapter's ten normal stages), the result screen, and the help panel's chooser
// filled with 300 helpers. Goals: the first two under 8 ms, the chooser under 2 ms. No server
// answers: the lists' star requests fail at once, so what is timed is the client's own work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "game/game_modules.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "shell/hall.h"
#include "shell/screen_registry.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "zhengzhan/mFightHelp.h"
#include "zhengzhan/uFightResult.h"
#include "zhengzhan/zhanyi.h"

namespace {

namespace MT = event::MessageType;
using common_tools::Json;

Json campaignBenchCard(long long id, int slot, int kind) {
  return Json(common_tools::JSON.encode(Json{{"id", id},
                                             {"btype", kind},
                                             {"color", 2},
                                             {"number", 1},
                                             {"level", 5},
                                             {"exp", 0},
                                             {"chuzhan", slot}}));
}

struct CampaignHall {
  engine::Headless app;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("campaign_bench_" + std::to_string(::getpid()));
  data_manager::UserPtr user;
  CampaignHall() {
    std::filesystem::create_directories(dir);
    engine::file_utils::setWritablePath(dir.string());
    engine::reopenUserStore((dir / "settings.db").string());
    engine::TouchDispatcher::instance().install();
    static_data::load();
    res_config::bindAssetSizes();
    items::load();
    game_tools::setServerTime();
    game_modules::load();
    user = data_manager::CUser::newInstance();
    user->_settleLoginData(Json{{"b",
                                 {{"id", 7},
                                  {"name", "曹操"},
                                  {"exp", 50000},
                                  {"money", 100000},
                                  {"forage", 40},
                                  {"progress", 10}}},
                                {"o", {{"nb", -1}}},
                                {"bs",
                                 {campaignBenchCard(1, 1, 1), campaignBenchCard(2, 2, 2),
                                  campaignBenchCard(3, 3, 3), campaignBenchCard(4, 4, 4)}}});
    data_manager::gCurrentUser = user;
    mod_services::load();
    mods_data::init(user);
    hall::initGame();
    app.advance(0.5);
  }
  ~CampaignHall() {
    hall::testing::reset();
    data_manager::gCurrentUser = nullptr;
    engine::reopenUserStore();
    std::filesystem::remove_all(dir);
  }
};

// From the hub (the screen the campaign opens in): the campaign screen built afresh, its
// chapters, and chapter 1's ten normal stages, as the hub's tile and a chapter's tap do it.
void BM_OpenTheCampaignAndItsLargestStageList(benchmark::State& state) {
  CampaignHall hall;
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.zhengzhan);
  hall.app.advance(0);
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::GOTO_ZHANYI, 1);
    hall.app.advance(0);
    state.PauseTiming();
    if (zhanyi::testing::stageRows().size() != 10) state.SkipWithError("no stage list");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheCampaignAndItsLargestStageList)->Unit(benchmark::kMillisecond);

// The same from the home screen on a cold texture cache (the hall drops unused textures at
// every switch): the hub's switch and the three full-screen backgrounds decoded on the way.
void BM_FromHomeToTheLargestStageList(benchmark::State& state) {
  CampaignHall hall;
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(MT::GOTO_ZHANYI, 1);
    hall.app.advance(0);
    state.PauseTiming();
    if (zhanyi::testing::stageRows().size() != 10) state.SkipWithError("no stage list");
    gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.home);
    hall.app.advance(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FromHomeToTheLargestStageList)->Unit(benchmark::kMillisecond);

void BM_TheResultScreen(benchmark::State& state) {
  CampaignHall hall;
  uFightResult::setFightType(uFightResult::FTTable::newbie);
  for (auto _ : state) {
    uFightResult::getLayout(true, 80);
    hall.app.advance(0);
    state.PauseTiming();
    uFightResult::testing::reset();
    hall.app.advance(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TheResultScreen)->Unit(benchmark::kMillisecond);

void BM_TheChooserOpensWith300Helpers(benchmark::State& state) {
  CampaignHall hall;
  // 75 helpers of each deployed soldier's kind, as the player's lists already fetched.
  long long id = 1000;
  for (int kind = 1; kind <= 4; ++kind) {
    std::vector<game_config::JiangPtr> list;
    for (const auto& [jtype, row] : game_config::Jiangs()) {
      if (row->oBType != kind) continue;
      while (list.size() < 75) {
        auto j = data_manager::makeJiang(Json{{"id", ++id},
                                              {"jtype", jtype},
                                              {"color", 2},
                                              {"star", 1},
                                              {"level", 5},
                                              {"exp", 0},
                                              {"chuzhan", 0}},
                                         false);
        data_manager::setWorkInfo(*j, Json{{"hire_price", 100}});
        list.push_back(j);
      }
      break;
    }
    hall.user->_innJiangs[kind] = list;
  }
  mFightHelp::getLayout(hall::uiLayer());
  for (auto _ : state) {
    mFightHelp::testing::openChooser(true);
    hall.app.advance(0);
    state.PauseTiming();
    mFightHelp::testing::closeChooser();
    hall.app.advance(0.3);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TheChooserOpensWith300Helpers)->Unit(benchmark::kMillisecond);

}  // namespace
