// The city defence and the contest's two screens in a headless hall: opening each (its layout
// loaded, its widgets found and filled, then released), and the points board filled with 300
// players. Goals: under 8 ms an opening, under 2 ms the board. No game server answers: the
// contest screens' first requests fail at once, so what is timed is the client's own work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_world.h"
#include "common/common_tools.h"
#include "common/event.h"
#include "common/global.h"
#include "config/exp_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "data/user.h"
#include "engine/list_view.h"
#include "game/game_modules.h"
#include "modules/acts_data.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "zhengba/jifenzhan.h"
#include "zhengba/paimingzhan.h"
#include "zhengzhan/blcx.h"
#include "zhengzhan/hub.h"

namespace {

namespace MT = event::MessageType;
using common_tools::Json;

Json contestBenchCard(const char* kind, long long id, int slot, int type) {
  Json card = {{"id", id}, {"color", 3}, {"level", 20}, {"exp", 0}, {"chuzhan", slot}};
  card[kind] = type;
  if (std::string(kind) == "btype") card["number"] = 2;
  if (std::string(kind) == "jtype") card["star"] = 2;
  return Json(common_tools::JSON.encode(card));
}

// A player at level 14 with four soldiers, two generals and two defence tokens in the hall,
// both message channels bound to it.
struct ContestHall {
  bench_support::BenchWorld world{"contest_bench"};
  engine::Headless& app = world.app;
  ContestHall() {
    game_modules::load();
    Json bs = Json::array(), js = Json::array();
    for (int slot = 1; slot <= 4; ++slot) bs.push_back(contestBenchCard("btype", slot, slot, slot));
    for (int slot = 1; slot <= 2; ++slot)
      js.push_back(contestBenchCard("jtype", 10 + slot, slot, slot));
    auto user = world.login(Json{{"b",
                                  {{"id", 7},
                                   {"name", "曹操"},
                                   {"exp", exp_config::getLevelThreshold(14)},
                                   {"writ", 10},
                                   {"ingot", 100}}},
                                 {"bs", bs},
                                 {"js", js},
                                 {"ps", {{"6001", 2}}}});
    mod_services::load();
    acts_data::load();
    mods_data::init(user);
    acts_data::init(user);
    world.enterHall();
  }
};

// One opening from its hub through its event: the mode's screen built afresh, then released
// outside the timing.
void contestBenchOpening(benchmark::State& state, int hub, const char* event, const char* row,
                         const hub::ModePtr& mode) {
  ContestHall hall;
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, hub);
  hall.app.advance(0);
  for (auto _ : state) {
    gUIEventMgr().dispatchEvent(event, std::string(row));
    hall.app.advance(0);
    state.PauseTiming();
    if (!mode->isOpen()) state.SkipWithError("the screen did not open");
    mode->release();
    hall.app.advance(0);
    state.ResumeTiming();
  }
}

void BM_OpenTheCityDefence(benchmark::State& state) {
  contestBenchOpening(state, res_config::UIID.zhengzhan, MT::OPEN_ZHENGZHAN.data(), "blcx",
                      blcx::module());
}
BENCHMARK(BM_OpenTheCityDefence)->Unit(benchmark::kMillisecond);

void BM_OpenThePointsBattle(benchmark::State& state) {
  contestBenchOpening(state, res_config::UIID.zhengba, MT::OPEN_ZHENGZB.data(), "jfz",
                      jifenzhan::module());
}
BENCHMARK(BM_OpenThePointsBattle)->Unit(benchmark::kMillisecond);

void BM_OpenTheRankingBattle(benchmark::State& state) {
  contestBenchOpening(state, res_config::UIID.zhengba, MT::OPEN_ZHENGZB.data(), "pmz",
                      paimingzhan::module());
}
BENCHMARK(BM_OpenTheRankingBattle)->Unit(benchmark::kMillisecond);

// The points board with 300 players: 150 leaders and 150 around the player, each a row with
// its background, face, border, badge, name and points.
void BM_ThePointsBoardOf300Players(benchmark::State& state) {
  ContestHall hall;
  gUIEventMgr().dispatchEvent(MT::OPEN_ZHENGZB, std::string("jfz"));
  hall.app.advance(0);
  Json uds = Json::array();
  for (int i = 0; i < 300; ++i)
    uds.push_back(Json::array({{{"id", 1000 + i},
                                {"name", "玩家" + std::to_string(i)},
                                {"totalpoint", 5000 - i},
                                {"deposit", i * 10}},
                               {contestBenchCard("btype", 1, 1, 1)},
                               {contestBenchCard("jtype", 2, 1, 1 + i % 20)}}));
  auto players = data_manager::visualizeUsersInfo(uds);
  std::vector<data_manager::UserPtr> top(players.begin(), players.begin() + 150);
  std::vector<data_manager::UserPtr> around(players.begin() + 150, players.end());
  for (std::size_t i = 0; i < around.size(); ++i) around[i]->rank = static_cast<int>(151 + i);
  for (auto _ : state) {
    jifenzhan::testing::drawBoard(top, around);
    state.PauseTiming();
    if (jifenzhan::testing::boardList()->getItemCount() != 301) state.SkipWithError("no board");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThePointsBoardOf300Players)->Unit(benchmark::kMillisecond);

}  // namespace
