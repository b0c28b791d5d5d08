/*
 * Keeps a player's farm as one small record, `zl`, and leads it from unsown to growing to ripe and
 * on to the next plot. No timer runs: farmingPlots brings the record up to date whenever a request
 * reads it. Both handlers therefore start there and end in farmingAnswer.
 */
#include "testserver/farming_rules.h"

#include <string>

#include "config/task_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "modules/farming_data.h"
#include "testserver/daily_rules.h"
#include "testserver/server_clock.h"

namespace farming_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::Ctx;
using game_world::Json;

// The player's plots brought to the day and the clock: {day, i, p, t}.
Json& farmingPlots(Ctx& ctx) {
  const auto& PRG = farming_data::PRG;
  auto& zl = ctx.player.part("zl");
  const std::string today = server_clock::localDay(ctx.now);
  // A record of another day, or none, is replaced whole, so an old `t` goes too.
  if (zl.value("day", Json("")) != today) zl = {{"day", today}, {"i", 1}, {"p", PRG.NotPlant}};
  // `t` is read just for a planted plot; the other states carry none.
  if (player_doc::wholeOf(zl["p"]) == PRG.Planted && player_doc::wholeOf(zl["t"]) <= ctx.now)
    zl["p"] = PRG.Ripe;
  return zl;
}

void farmingAnswer(Ctx& ctx, const Json& zl) {
  ctx.reply["i"] = zl["i"];
  ctx.reply["p"] = zl["p"];
  if (player_doc::wholeOf(zl["p"]) == farming_data::PRG.Planted)
    ctx.reply["t"] = server_clock::isoTime(static_cast<double>(player_doc::wholeOf(zl["t"])));
}

int farmingQuery(Ctx& ctx) {
  farmingAnswer(ctx, farmingPlots(ctx));
  return 0;
}

int farmingMoveOn(Ctx& ctx) {
  const auto& PRG = farming_data::PRG;
  Json& zl = farmingPlots(ctx);
  const long long plot = player_doc::wholeOf(zl["i"]);
  // After the third harvest `i` is 4, which ends the day here.
  if (plot < 1 || plot > farming_data::kPlots) return RT.EReachDailyLimits;
  const long long state = player_doc::wholeOf(zl["p"]);
  if (state == PRG.NotPlant) {
    zl["p"] = PRG.Planted;
    zl["t"] = ctx.now + farming_data::kGrowSeconds;
  } else if (state == PRG.Ripe) {
    // Plots count from 1 and the table from 0, so plot 2 reads entry 1, which is 9 forage.
    const int forage = farming_data::kHarvestForage[static_cast<std::size_t>(plot - 1)];
    ctx.player.add("forage", forage, true);
    ctx.reply["f"] = forage;
    zl["i"] = plot + 1;
    zl["p"] = plot < farming_data::kPlots ? PRG.NotPlant : PRG.Harvest;
    zl.erase("t");
    daily_rules::countTask(ctx, task_config::DET.ActFarming);
    daily_rules::countActiveness(ctx, activeness_data::Activeness.ActFarming);
  } else {
    return RT.ENotTheTime;  // still growing
  }
  farmingAnswer(ctx, zl);
  return 0;
}

}  // namespace

void add(game_world::CHandlers& h) {
  h.add(MT.ActFarming, farming_data::Sub.QueryState, farmingQuery);
  h.add(MT.ActFarming, farming_data::Sub.MoveOn, farmingMoveOn);
}

}  // namespace farming_rules
