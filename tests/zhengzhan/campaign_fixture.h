#pragma once

// The campaign's screens in a headless hall against the scripted game server: the folder's
// modules registered as the game registers them, a player with a formation (four soldiers,
// one general) at a chosen progress and level, both message channels bound to it, and the
// battle's facade fighting stand-in armies that the test ends (controller_fixtures::FakeSide).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_services.h"
#include "config/chapter_config.h"
#include "config/exp_config.h"
#include "config/vip_config.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "modules/acts_data.h"
#include "modules/blcx_data.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "modules/sweep_data.h"
#include "shell/hall_fixture.h"
#include "support/controller_fixtures.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/config.h"
#include "zhengzhan/mFightHelp.h"
#include "zhengzhan/saodang.h"
#include "zhengzhan/uFightResult.h"
#include "zhengzhan/uList.h"
#include "zhengzhan/zhanyi.h"
#include "zhengzhan/zhengzhan_modules.h"

namespace campaign_fixture {

using common_tools::Json;
using hall_fixture::kNow;
namespace MT = event::MessageType;

inline constexpr int kUid = 7;
inline constexpr int kSweep = 1002;

// The battle launch's start animation under `root`, wherever it stands.
inline std::shared_ptr<engine::Armature> startAnimation(const engine::NodePtr& root) {
  if (!root) return nullptr;
  for (const auto& c : root->getChildren()) {
    if (auto a = std::dynamic_pointer_cast<engine::Armature>(c);
        a && a->getArmatureName() == res_config::ARMATURE["ZDKS"].Node)
      return a;
    if (auto found = startAnimation(c)) return found;
  }
  return nullptr;
}

// The player's login data: `progress`, the level's first experience, 40 forage, 10000 copper,
// three crusade tokens, four deployed soldiers of kinds 1 to 4 and a deployed general.
inline Json campaignPlayer(long long progress, int level = 10, Json extra = Json::object()) {
  using user_fixtures::bingRecord;
  using user_fixtures::jiangRecord;
  using user_fixtures::text;
  Json data = {{"b",
                {{"id", kUid},
                 {"name", "曹操"},
                 {"exp", exp_config::getLevelThreshold(level)},
                 {"progress", progress},
                 {"forage", 40},
                 {"writ", 10},
                 {"money", 10000},
                 {"ingot", 100}}},
               {"o", {{"nb", -1}}},
               {"bs",
                {text(bingRecord(1, 1, 1)), text(bingRecord(2, 2, 2)), text(bingRecord(3, 3, 3)),
                 text(bingRecord(4, 4, 4))}},
               {"js", {text(jiangRecord(11, 1, 1))}},
               {"ps", {{"6002", 3}}},
               {"lm", {{"d_useyj", 0}, {"d_buygjlcb", 0}}}};
  data.merge_patch(extra);
  return data;
}

class CampaignTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    resetCampaign();
    zhengzhan_modules::load();
    battle::controller().setSideFactory([this](bool isNPC) {
      auto side = std::make_shared<controller_fixtures::FakeSide>(isNPC);
      side->cdMorale = isNPC ? 10 : 20;
      (isNPC ? npc : me) = side;
      return side;
    });
  }
  void TearDown() override {
    battle::controller().setSideFactory(nullptr);
    resetCampaign();
    HallTest::TearDown();
  }

  void resetCampaign() {
    if (auto m = zhanyi::module(); m->isOpen()) m->release();
    uFightResult::testing::reset();
    saodang::testing::reset();
    mFightHelp::testing::reset();
    battle_launch::testing::reset();
    blcx_data::testing::reset();
    sweep_data::testing::reset();
    battle::release();
    battle::turnOffTBMode();
    battle_services::resetForTests();
    mods_data::channel().resetForTesting();
    acts_data::channel().resetForTesting();
    data_manager::setCurrentBarrier(nullptr);
    data_manager::gPvpUser = nullptr;
  }

  // A player past the tutorial in the hall, logged in through the channel login against the
  // scripted server (so a replayed request can log in again), its channels bound.
  std::shared_ptr<data_manager::CUser> enterAs(long long progress, int level = 10,
                                               Json extra = Json::object()) {
    replies[78] = campaignPlayer(progress, level, std::move(extra));
    mod_services::load();
    acts_data::load();
    // The zone's address, which a login again reconnects to.
    data_manager::gCurrentZone = {
        {"id", 1}, {"name", "一区"}, {"iport", server->address()}, {"state", 0}};
    std::optional<int> connected;
    data_manager::DConnectToServer([&](int s) { connected = s; });
    EXPECT_TRUE(runUntil([&] { return connected.has_value(); }));
    std::optional<int> status;
    data_manager::UserPtr user;
    data_manager::pfLogin("campaign-test", [&](int s, data_manager::UserPtr u) {
      status = s;
      user = u;
    });
    EXPECT_TRUE(runUntil([&] { return status.has_value(); }));
    data_manager::gCurrentUser = user;
    hall::initGame();
    app.advance(0);
    return user;
  }

  // The campaign screen through its event, as the hub's tile opens it.
  void openCampaign() {
    send(MT::OPEN_ZHENGZHAN, std::string("zy"));
    app.advance(0.3);
  }

  // A touch on a widget's centre, every phase delivered by the platform.
  void press(const engine::WidgetPtr& w) { tap(w); }

  // Answers of the star chain for a list of `n` stage numbers from `first`.
  void scriptStars(const std::vector<int>& normal, const std::vector<int>& elite,
                   const std::vector<int>& boxes, bool eliteFirst = false) {
    Json n = Json::array(), e = Json::array(), b = Json::array();
    for (int v : normal) n.push_back(v);
    for (int v : elite) e.push_back(v);
    for (int v : boxes) b.push_back(v);
    script(kSweep, 1, {{"stars", eliteFirst ? e : n}});
    script(kSweep, 1, {{"stars", eliteFirst ? n : e}});
    script(kSweep, 3, {{"status", b}});
  }

  // The frames of a message type (and sub-type, the third element, when given).
  std::vector<Json> framesOf(int mt, std::optional<int> smt = std::nullopt) const {
    std::vector<Json> out;
    for (const auto& f : server->jsonFrames()) {
      if (!f.is_array() || f.empty() || f[0] != mt) continue;
      if (smt && (f.size() < 3 || f[2] != *smt)) continue;
      out.push_back(f);
    }
    return out;
  }

  // Forgets the replies scripted and held so far (a table's next case).
  void forgetScripts() {
    scripted.clear();
    holding.clear();
    held.clear();
  }

  // The toast's text now ("" without one).
  static std::string toastText() {
    auto t = items::testing::toast();
    if (!t || !items::testing::toastShowing()) return "";
    auto texts = textsUnder(t);
    return texts.empty() ? "" : texts.front();
  }

  // Frames of 0.05 s for `seconds` of game time, the network polled; then frames that keep
  // the clock standing until the server has had nothing new to answer for a while, so that
  // a chain of requests and answers is over.
  void run(double seconds) {
    pump(seconds);
    // Quiet: nothing new reached the server for 80 ms of wall time (5 s at most).
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    auto quietSince = Clock::now();
    std::size_t seen = server->frames().size();
    while (Clock::now() < giveUp && Clock::now() - quietSince < std::chrono::milliseconds(80)) {
      app.advance(0);
      test_support::pollFor(std::chrono::milliseconds(2));
      if (std::size_t now = server->frames().size(); now != seen) {
        seen = now;
        quietSince = Clock::now();
      }
    }
    app.advance(0);
  }

  std::shared_ptr<controller_fixtures::FakeSide> me, npc;
};

}  // namespace campaign_fixture
