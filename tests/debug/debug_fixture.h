#pragma once

// Fixtures of the debug console's tests: the lines it prints, a debug server (the scripted
// WebSocket peer on an ephemeral loopback port) that answers the configuration and calls the
// console's functions, and a seeded battle on the battle controller the console works on.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/army.h"
#include "battle/army_data.h"
#include "battle/battle.h"
#include "battle/battle_context.h"
#include "battle/battle_random.h"
#include "common/console.h"
#include "common/scene_tools.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager_login.h"
#include "debug/debug_client.h"
#include "debug/debug_interface.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/touch_dispatcher.h"
#include "support/battle_fixtures.h"
#include "support/test_server.h"

namespace debug_fixture {

using common_tools::Json;

// The lines the console prints while it lives (they reach no standard output then).
class Printed {
 public:
  Printed() {
    _old = console::setWriter([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~Printed() { console::setWriter(_old); }
  Printed(const Printed&) = delete;
  Printed& operator=(const Printed&) = delete;

  bool has(std::string_view line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  std::size_t count(std::string_view line) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  std::string text() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  void clear() { lines.clear(); }

  std::vector<std::string> lines;

 private:
  console::Writer _old;
};

// Compares `text` with tests/debug/golden/<name>.txt; SANGUO_UPDATE_GOLDEN=1 writes the file
// instead (a changed layout is then a reviewed change of the file).
inline void expectGolden(const std::string& name, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(SANGUO_TEST_DATA_DIR) / "debug" / "golden" / (name + ".txt");
  if (const char* update = std::getenv("SANGUO_UPDATE_GOLDEN"); update && *update == '1') {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "the printed layout differs from " << path;
}

// The debug server: answers "getConfiguration" with `config` (isOK `configOK`), records the
// game's calls and the replies to its own, and calls the console's functions.
class DebugPeer {
 public:
  DebugPeer() {
    debug_client::testing::reset();
    server.onFrame([this](test_support::TestServer::Connection& conn, const std::string& frame) {
      Json m = Json::parse(frame, nullptr, false);
      if (!m.is_object()) return;
      if (!m.contains("func")) {
        if (m.contains("cid") && m["cid"].is_number_integer()) {
          replies[m["cid"].get<std::int64_t>()] = m;
        }
        return;
      }
      calls.push_back(m);
      if (m["func"] == "getConfiguration") {
        Json reply = {{"cid", m["cid"]}, {"isOK", configOK}};
        if (configOK) reply["result"] = config;
        conn.send(reply.dump());
      }
    });
  }
  ~DebugPeer() { debug_client::testing::reset(); }

  // Connects the console and waits until its configuration question is answered.
  void connect(std::optional<std::string> address = std::nullopt) {
    const std::size_t before = callsOf("getConfiguration").size();
    ASSERT_TRUE(debug_client::connectToServer(address.value_or(server.address())));
    ASSERT_TRUE(test_support::pollUntil([&] {
      return callsOf("getConfiguration").size() > before && debug_client::isConnected();
    }));
    // The answer reaches the console.
    test_support::pollFor(std::chrono::milliseconds(20));
  }

  // Calls a console function and waits for its reply.
  Json call(const std::string& func, std::optional<Json> params = std::nullopt) {
    const std::int64_t cid = ++lastCid;
    Json m = {{"cid", cid}, {"func", func}};
    if (params) m["params"] = *params;
    // The server sends a long message in parts, as the link's framing asks.
    server.latest().sendSplit(m.dump());
    if (!test_support::pollUntil([&] { return replies.count(cid) > 0; })) return Json();
    return replies[cid];
  }

  // The game's calls of one server function, in order.
  std::vector<Json> callsOf(const std::string& func) const {
    std::vector<Json> out;
    for (const auto& c : calls)
      if (c["func"] == func) out.push_back(c);
    return out;
  }

  test_support::TestServer server;
  Json config = {{"ShowCommunication", false}};
  bool configOK = true;
  std::vector<Json> calls;
  std::map<std::int64_t, Json> replies;
  std::int64_t lastCid = 1000;
};

// A battle on the battle controller (the one the console works on), built from fixed rosters
// with catalogue generals, its draws seeded, in a running scene on the virtual clock.
class DebugBattle {
 public:
  explicit DebugBattle(std::uint64_t seed = 5) : seed(seed) {
    static_data::load();
    res_config::loadSpriteFrameCache();
    data_manager::gRuntimeConfig = data_manager::RuntimeConfig{};
    using battle_fixtures::jiangCard;
    using battle_fixtures::jiangLeading;
    using game_config::BT;
    mine = battle_fixtures::roster({BT.GongBing, BT.BuBing, BT.QiBing, BT.YaoShi}, 30);
    mine->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.GongBing), 2, 1, 5)},
                                         {2, jiangCard(jiangLeading(BT.BuBing), 3, 2, 10)},
                                         {4, jiangCard(jiangLeading(BT.YaoShi), 5, 5, 40)}};
    mine->helper = jiangCard(jiangLeading(BT.QiBing), 3, 2, 10);
    theirs = battle_fixtures::roster({BT.QiBing, BT.YaoShi, BT.FaShi, BT.WuShi}, 30);
    theirs->jiangs = army_data::JiangSlots{{1, jiangCard(jiangLeading(BT.FaShi), 4, 3, 20)},
                                           {3, jiangCard(jiangLeading(BT.WuShi), 2, 1, 8)}};
    // setJiang writes on the catalogue rows, which every battle of the process shares.
    for (const auto& data : {mine, theirs}) {
      std::vector<game_config::JiangPtr> cards = {data->helper};
      for (const auto& [slot, card] : *data->jiangs) cards.push_back(card);
      for (const auto& card : cards)
        if (card) _rows.emplace_back(card->config, *card->config);
    }
    auto& c = battle::controller();
    c.addListener(battle::BE.ToUserTurn, {this, "debug test"},
                  [this](const common::EventArgs&) { ++toUserTurns; });
  }
  ~DebugBattle() {
    engine::TouchDispatcher::instance().cancelAllTouches();
    auto& c = battle::controller();
    c.removeListener(battle::BE.ToUserTurn, {this, "debug test"});
    c.release();
    c.turnOffTBMode();
    c.setSideFactory(nullptr);
    scene_tools::setTimeScale(1);
    for (const auto& [row, before] : _rows) *row = before;
  }
  DebugBattle(const DebugBattle&) = delete;
  DebugBattle& operator=(const DebugBattle&) = delete;

  // Builds the battle in a new running scene; false when the controller refused it.
  bool init() {
    auto& c = battle::controller();
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    c.setArmyData(mine, theirs);
    // Each battle its own context (the next init closes the last), seeded alike.
    context = battle_context::CBattleContext::create(seed);
    c.useContext(context);
    ready = ended = false;
    c.setAutoFightLevel(3);
    c.setFinishCallback([this] { ended = true; }, [this] { ended = true; });
    c.setBackground(std::nullopt, std::nullopt);
    const bool built = c.init(scene, [this] { ready = true; });
    app.runFor(0.3);
    return built && ready;
  }
  // Starts the battle: fought automatically at `autoLevel`, or by hand when none.
  void start(std::optional<int> autoLevel = std::nullopt) { battle::controller().start(autoLevel); }
  // Runs the clock event by event until the player's round has started `n` times after an
  // enemy round; false when the battle ended first.
  bool runToUserTurns(int n, double limit = 900) {
    const double until = app.now() + limit;
    while (toUserTurns < n && !ended && app.now() < until) {
      if (!app.advanceToNextEvent(until - app.now())) break;
    }
    return toUserTurns >= n;
  }
  ArmyPtr my() const { return battle::getMyArmy(); }
  ArmyPtr npc() const { return battle::getNPCArmy(); }

  engine::Headless app;
  engine::ScenePtr scene;
  std::shared_ptr<army_data::CRosterArmy> mine, theirs;
  std::uint64_t seed;
  battle_context::ContextPtr context;
  int toUserTurns = 0;
  bool ready = false, ended = false;

 private:
  std::vector<std::pair<game_config::JiangRowPtr, game_config::JiangRow>> _rows;
};

// The battle on screen as the console records it.
inline Json snapshotNow() {
  Json s = Json::object();
  battle::saveTo(s);
  return s;
}

// Runs a console function straight from its table, as a call of the server would.
inline debug_interface::Answer run(const std::string& func,
                                   std::optional<Json> params = std::nullopt) {
  const auto* fn = debug_interface::find(func);
  EXPECT_TRUE(fn) << func;
  if (!fn) return {false, "no such function"};
  return (*fn)(params ? &*params : nullptr);
}

}  // namespace debug_fixture
