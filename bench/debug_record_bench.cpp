// The debug console's recording (the development build only: configure an optimised build
// with -DSANGUO_DEV=ON): one `record` of a battle of 56 soldiers a side, that is its snapshot,
// the JSON text and the send on the link to a debug server on loopback.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "battle/army.h"
#include "battle/battle.h"
#include "battle/battle_side.h"
#include "common/console.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "debug/debug_client.h"
#include "debug/debug_interface.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/log.h"
#include "support/battle_fixtures.h"
#include "support/test_server.h"

namespace {

// The battle's log lines and the console's prints would measure the console.
const bool kQuietRecord = [] {
  console::setWriter([](std::string_view) {});
  engine::setLogSink([](const char*, const std::string&) {});
  logger::setReporter(nullptr);
  return true;
}();

// A plain army of 8 rows of 7: 56 soldiers.
class CRecordedArmy : public CArmy {
 public:
  int _getRowCount() const override { return 8; }
  double getBingCellHeight() const override { return 60; }
};

std::shared_ptr<army_data::CRosterArmy> crowdedRoster(std::vector<int> kinds) {
  auto data = battle_fixtures::roster(kinds, 1000000);
  army_data::JiangSlots slots;
  for (int i = 0; i < 4; ++i) {
    slots[i + 1] = battle_fixtures::jiangCard(battle_fixtures::jiangLeading(kinds[i]), 3, 2, 10);
  }
  data->jiangs = slots;
  return data;
}

void BM_Record_56ASide(benchmark::State& state) {
  (void)kQuietRecord;
  engine::Headless app;
  static_data::load();
  res_config::loadSpriteFrameCache();
  test_support::TestServer peer;
  std::size_t received = 0;
  peer.onFrame([&](test_support::TestServer::Connection&, const std::string&) { ++received; });
  debug_client::connectToServer(peer.address());
  test_support::pollUntil([] { return debug_client::isConnected(); });

  auto& c = battle::controller();
  c.setSideFactory([](bool) { return battle_side::armySide(std::make_shared<CRecordedArmy>()); });
  c.setArmyData(crowdedRoster({1, 2, 3, 4}), crowdedRoster({3, 4, 5, 6}));
  c.setAutoFightLevel(3);
  auto scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  c.init(scene, [] {});
  app.runFor(0.3);
  c.start(1);
  app.runFor(20);  // into the fighting: applications, wounds, points
  if (battle::getMyArmy()->allBings().size() != 56) state.SkipWithError("not 56 a side");

  const common_tools::Json name = "onState";
  std::size_t bytes = 0;
  common_tools::Json snapshot = common_tools::Json::object();
  battle::saveTo(snapshot);
  bytes = common_tools::JSON.encode(snapshot).size();
  // Only the call is timed; the debug server's receipt is awaited after it, so every record
  // starts on an idle link.
  for (auto _ : state) {
    const std::size_t before = received;
    const auto start = std::chrono::steady_clock::now();
    debug_interface::record(&name);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    test_support::pollUntil([&] { return received > before; });
  }
  state.counters["snapshotBytes"] = static_cast<double>(bytes);
  debug_interface::endrec(nullptr);
  c.release();
  c.setSideFactory(nullptr);
  debug_client::testing::reset();
}
BENCHMARK(BM_Record_56ASide)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
