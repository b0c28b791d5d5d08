#pragma once

// The contest's screens in a headless hall against the scripted game server: the campaign
// fixture (this folder's modules stand on the campaign's launcher and result screen) with the
// contest's modules registered as the game registers them, other players as the server lists
// them, and the roads into the two screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/exp_config.h"
#include "data/data_manager.h"
#include "engine/list_view.h"
#include "modules/pvpranking_data.h"
#include "zhengba/config.h"
#include "zhengba/contest_parts.h"
#include "zhengba/jifenzhan.h"
#include "zhengba/paimingzhan.h"
#include "zhengba/uList.h"
#include "zhengba/zhengba_modules.h"
#include "zhengzhan/campaign_fixture.h"

namespace contest_fixture {

using campaign_fixture::Json;
using campaign_fixture::kUid;
namespace MT = event::MessageType;

inline constexpr int kRanking = 2001;

// A listed player as the server sends one: the basic record, the deployed soldiers and the
// generals (of the general types given, in slots 1 to n).
inline Json triple(long long id, const std::string& name, int level = 14,
                   std::vector<int> generalTypes = {2}, Json extra = Json::object()) {
  using user_fixtures::bingRecord;
  using user_fixtures::jiangRecord;
  using user_fixtures::text;
  Json basic = {{"id", id}, {"name", name}, {"exp", exp_config::getLevelThreshold(level)}};
  basic.merge_patch(extra);
  Json bings = Json::array(), jiangs = Json::array();
  for (int slot = 1; slot <= 4; ++slot)
    bings.push_back(text(bingRecord(id * 10 + slot, slot, slot)));
  int slot = 0;
  for (int jtype : generalTypes) {
    ++slot;
    jiangs.push_back(text(jiangRecord(id * 10 + 5 + slot, slot, jtype)));
  }
  return Json::array({basic, bings, jiangs});
}

// A GetTotalpointList reply with one leader and nobody around.
inline Json oneLeaderBoard(const Json& leader, int points) {
  return {{"udst", {leader}},    {"tv", {points}}, {"udsa", Json::array()},
          {"av", Json::array()}, {"as", 0},        {"my", 0}};
}

// A GetPvpTargets reply: the targets with their results (None 0, Win 1, Lose -1).
inline Json targetsReply(const std::vector<std::pair<Json, int>>& targets, int paid = 0) {
  Json ts = Json::array(), us = Json::array();
  for (const auto& [t, result] : targets) {
    ts.push_back(Json::array({t[0]["id"], result}));
    us.push_back(t);
  }
  Json reply = {{"ts", ts}, {"us", us}};
  if (paid) reply["pp"] = paid;
  return reply;
}

class ContestTest : public campaign_fixture::CampaignTest {
 protected:
  void SetUp() override {
    CampaignTest::SetUp();
    resetContest();
    zhengba_modules::load();
    // Pushes reach the channels (the ranking's Defeat).
    data_manager::load();
  }
  void TearDown() override {
    resetContest();
    CampaignTest::TearDown();
  }
  void resetContest() {
    for (const auto& m : {jifenzhan::module(), paimingzhan::module()})
      if (m->isOpen()) m->release();
    jifenzhan::testing::reset();
  }

  // A player at `level` with `writs` and `ingots` in the hall, its channels bound.
  std::shared_ptr<data_manager::CUser> enterContest(int level = 14, int writs = 10,
                                                    int ingots = 100, Json extra = Json::object()) {
    Json b = {{"b", {{"writ", writs}, {"ingot", ingots}, {"point", 40}, {"straightwin", 2}}}};
    b.merge_patch(extra);
    return enterAs(30, level, b);
  }

  // The points battle through its event, with these targets answering its first request.
  void openPoints(const Json& reply) {
    script(41, reply);
    send(MT::OPEN_ZHENGZB, std::string(zhengba_config::kPoints));
    run(0.3);
  }

  // The ranking battle through its event, the field open (closing at `hour`, 24 unless said),
  // the player at `rank` with `above` placed directly over it.
  void openRanking(const std::vector<Json>& above, std::optional<long long> rank, bool open = true,
                   int hour = 24) {
    script(kRanking, 6, {{"av", open}, {"nh", hour}});
    script(kRanking, 5, rank ? Json{{"rank", *rank}} : Json::object());
    if (open) script(kRanking, 2, aboveReply(above, rank));
    send(MT::OPEN_ZHENGZB, std::string(zhengba_config::kRanking));
    run(0.3);
  }
  static Json aboveReply(const std::vector<Json>& above, std::optional<long long> rank) {
    Json reply = {{"uds", above}};
    if (rank) reply["ur"] = *rank;
    return reply;
  }

  // A shown row's player.
  static data_manager::UserPtr playerOf(const engine::WidgetPtr& row) {
    const auto* u = row ? row->fieldAs<data_manager::UserPtr>("object") : nullptr;
    return u ? *u : nullptr;
  }
  static std::vector<engine::WidgetPtr> itemsOf(const std::shared_ptr<engine::ListView>& list) {
    return list ? list->getItems() : std::vector<engine::WidgetPtr>{};
  }
  // A board's rows: each item's row once built (none for a gap or a row not built yet).
  static std::vector<engine::WidgetPtr> boardRows(const std::shared_ptr<engine::ListView>& list) {
    std::vector<engine::WidgetPtr> out;
    for (const auto& item : itemsOf(list))
      out.push_back(item->getChildren().empty()
                        ? nullptr
                        : std::dynamic_pointer_cast<engine::Widget>(item->getChildren().front()));
    return out;
  }
};

}  // namespace contest_fixture
