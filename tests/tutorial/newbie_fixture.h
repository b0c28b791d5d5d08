#pragma once

// The new-player tutorial in a headless hall against the scripted game server: the screens it
// drives registered as the game registers them (the campaign and its result screen, the camp,
// the card detail, the formation editor), the tutorial's own modules, a new player at a chosen
// step (four White soldiers of kinds 1, 2, 3 and 5 in slots 1 to 4, the gift general's card 5),
// standing answers 0 for the tutorial's requests, the battle's facade fighting stand-in armies,
// and the player of tutorial/newbie_player.h to follow the walks.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "activities/activities_modules.h"
#include "activities/uTask.h"
#include "army/army_modules.h"
#include "army/mBingJiang.h"
#include "army/mZhenxing.h"
#include "army/uTent.h"
#include "battle/battle.h"
#include "battle/battle_services.h"
#include "data/fixtures/user_fixtures.h"
#include "data/local_data.h"
#include "engine/director.h"
#include "modules/mod_services.h"
#include "modules/mods_data.h"
#include "shell/hall_fixture.h"
#include "support/controller_fixtures.h"
#include "tutorial/newbie.h"
#include "tutorial/newbie_player.h"
#include "tutorial/newbie_walk.h"
#include "tutorial/tutorial_modules.h"
#include "tutorial/zhezhao.h"
#include "zhengzhan/battle_launch.h"
#include "zhengzhan/uFightResult.h"
#include "zhengzhan/zhengzhan_modules.h"

namespace newbie_fixture {

namespace MT = event::MessageType;
using common_tools::Json;
using res_config::UIID;

inline constexpr int kSave = 59;
inline constexpr long long kGift = 5;

// A new player's login data at tutorial step `nb`.
inline Json newPlayer(int nb) {
  using user_fixtures::bingRecord;
  using user_fixtures::jiangRecord;
  using user_fixtures::text;
  return {{"b",
           {{"id", 7},
            {"name", "新手"},
            {"exp", 0},
            {"money", 10000},
            {"ingot", 200},
            {"forage", 30},
            {"writ", 10},
            {"progress", 0}}},
          {"o", {{"nb", nb}}},
          {"bs",
           {text(bingRecord(1, 1, 1, 1)), text(bingRecord(2, 2, 2, 1)),
            text(bingRecord(3, 3, 3, 1)), text(bingRecord(4, 4, 5, 1))}},
          {"js", {text(jiangRecord(kGift, 0, 18, 0, 2, 3))}},
          {"ps", {{"1003", 2}}},
          {"lm", Json::object()}};
}

// The player's cards after step 5: the White soldiers 1 to 4 spare, the Green soldiers 20 to 23
// of kinds 1, 2, 3 and 5 in slots 1 to 4 and the spare Green 24 and 25, the gift general in
// slot 1, and the first task's 20 fragments (its reward) for the steps from 8 on.
inline void afterTheFormation(Json& data) {
  using user_fixtures::bingRecord;
  using user_fixtures::text;
  data["bs"] = Json::array();
  const int kinds[] = {1, 2, 3, 5};
  for (int i = 0; i < 4; ++i) {
    data["bs"].push_back(text(bingRecord(1 + i, 0, kinds[i], 1)));
    data["bs"].push_back(text(bingRecord(20 + i, 1 + i, kinds[i], 2)));
  }
  data["bs"].push_back(text(bingRecord(24, 0, 6, 2)));
  data["bs"].push_back(text(bingRecord(25, 0, 1, 2)));
  data["js"] = {text(user_fixtures::jiangRecord(kGift, 1, 18, 0, 2, 3))};
  data["b"]["progress"] = 1;
  data["b"]["exp"] = 300;
  data["ps"] = {{"5019", 20}};
}

class NewbieTest : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    zhengzhan_modules::load();
    army_modules::load();
    activities_modules::load();
    tutorial_modules::load();
    battle::controller().setSideFactory([](bool isNPC) {
      auto side = std::make_shared<controller_fixtures::FakeSide>(isNPC);
      side->cdMorale = isNPC ? 10 : 20;
      return side;
    });
    for (int mt : {kSave, 62, 64, 66, 19, 23, 81, 30, 22, 20, 35}) replies[mt] = Json::object();
    replies[25] = {{"d", hall_fixture::kToday}};
    replies[61] = {{"n", "曹孟德"}};
    replies[66] = {{"r", false}};
    // The saves among the UI events, where the tutorial sends them.
    logger::addMedium([this](const std::string& line) {
      const std::string mark = "INFO|tutorial: save ";
      if (line.rfind(mark, 0) == 0)
        events.push_back({"SAVE", common::EventArgs::of(std::stoi(line.substr(mark.size())))});
    });
  }
  void TearDown() override {
    newbie::testing::reset();
    mBingJiang::testing::reset();
    mZhenxing::testing::reset();
    uTent::release();
    uTask::testing::reset();
    mods_data::channel().resetForTesting();
    uFightResult::testing::reset();
    battle_launch::testing::reset();
    battle::controller().setSideFactory(nullptr);
    battle::turnOffNBMode();
    battle::release();
    battle_services::resetForTests();
    data_manager::setCurrentBarrier(nullptr);
    HallTest::TearDown();
  }

  // A new player at step `nb` (login data changed by `change`) enters the hall.
  std::shared_ptr<data_manager::CUser> enterAt(int nb,
                                               const std::function<void(Json&)>& change = {}) {
    Json data = newPlayer(nb);
    if (change) change(data);
    auto user = player(std::move(data));
    // The module channel acts for the player (the campaign's star lists go through it).
    mod_services::load();
    mods_data::channel().init(user);
    hall::initGame();
    app.advance(0);
    app.advance(0);
    return getCurrentUserData();
  }

  // Frames of 0.05 s with the network polled.
  void run(double seconds) { pump(seconds); }

  // The player acts until `done` holds (at most `limit` s of game time): one act a frame, or a
  // frame of 0.05 s with the network polled when there is nothing to do.
  bool playUntil(const std::function<bool()>& done, double limit = 120) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    double t = 0;
    while (!done()) {
      if (t > limit || std::chrono::steady_clock::now() > giveUp) return false;
      if (player_.act(app) == newbie_player::Act::None) {
        app.advance(0.05);
        t += 0.05;
      }
      test_support::pollFor(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool playToStep(int step) {
    return playUntil([step] { return newbie::testing::step() == step; });
  }

  // The steps saved, in order.
  std::vector<int> saves() const {
    std::vector<int> out;
    for (const auto& f : server->jsonFrames())
      if (f.is_array() && f.size() > 2 && f[0] == kSave) out.push_back(f[2].get<int>());
    return out;
  }
  // The tutorial's story from the recorded event at `from` on: the screen switches
  // ("UI_CHANGE 2 3": the camp on its fragments), the formation editor's opening
  // ("OPEN_MODULE 51"), GOTO_ZHANYI, the NEWBIE_* events with their argument, SCENE_CHANGE with
  // its scene, and the saves where they went ("[save 5]"); LOAD_USERINFO too with `reloads`
  // (the screens the tutorial drives send their own).
  std::vector<std::string> story(std::size_t from = 0, bool reloads = false) const {
    auto arg = [](const common::EventArgs& a, std::size_t i) -> std::string {
      if (const auto* s = a.tryGet<std::string>(i)) return " " + *s;
      if (!a.has(i)) return "";
      try {
        return " " + std::to_string(a.get<int>(i));
      } catch (...) {
        return "";
      }
    };
    std::vector<std::string> out;
    for (std::size_t i = from; i < events.size(); ++i) {
      const auto& e = events[i];
      if (e.name == "SAVE") {
        out.push_back("[save " + std::to_string(e.args.getOr<int>(0, -1)) + "]");
      } else if (e.name == "UI_CHANGE") {
        out.push_back(e.name + arg(e.args, 0) + arg(e.args, 1));
      } else if (e.name == "OPEN_MODULE") {
        if (e.args.getOr<int>(0, 0) == UIID.zhenxing) out.push_back(e.name + arg(e.args, 0));
      } else if (e.name == "LOAD_USERINFO") {
        if (reloads) out.push_back(e.name);
      } else if (e.name == "GOTO_ZHANYI" || e.name == "SCENE_CHANGE" ||
                 e.name.rfind("NEWBIE_", 0) == 0) {
        out.push_back(e.name + arg(e.args, 0));
      }
    }
    return out;
  }
  // The position of the next recorded event.
  std::size_t mark() const { return events.size(); }

  newbie_player::CPlayer player_;
};

}  // namespace newbie_fixture
