#include "testserver/sgml_rules.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "modules/sgml_data.h"
#include "testserver/card_rules.h"
#include "testserver/daily_rules.h"
#include "testserver/server_clock.h"

namespace sgml_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::Ctx;
using game_world::Json;

constexpr int kSgmlTenGenerals = 10;

// The player's draw record, its free count brought to the day: {day, aFT, aNT, bNT, cNT}
// (instants in seconds).
Json& sgmlRecord(Ctx& ctx) {
  auto& draw = ctx.player.part("sgml");
  const std::string today = server_clock::localDay(ctx.now);
  if (draw.value("day", Json("")) != today) {
    draw["day"] = today;
    draw["aFT"] = sgml_data::kFreeVisitsA;
  }
  return draw;
}

const char* sgmlTimeKey(const std::string& kind) {
  const auto& T = sgml_data::MLType;
  return kind == T.TypeA ? "aNT" : kind == T.TypeB ? "bNT" : "cNT";
}

// A kind's next free instant while it lies ahead; none once passed.
std::optional<std::int64_t> sgmlAhead(Ctx& ctx, const Json& draw, const char* key) {
  auto it = draw.find(key);
  if (it == draw.end() || !it->is_number()) return std::nullopt;
  std::int64_t at = player_doc::wholeOf(*it);
  if (at <= ctx.now) return std::nullopt;
  return at;
}

void sgmlPutTime(Ctx& ctx, const Json& draw, const char* key, const char* replyKey) {
  if (auto at = sgmlAhead(ctx, draw, key))
    ctx.reply[replyKey] = server_clock::isoTime(static_cast<double>(*at));
}

// The colour of a drawn general by the kind's qualities.
int sgmlColour(Ctx& ctx, const std::string& kind) {
  const auto& CLR = game_config::CLR;
  const auto& T = sgml_data::MLType;
  struct Weight {
    int colour, weight;
  };
  std::vector<Weight> table;
  if (kind == T.TypeA) {
    table = {{CLR.White, 50}, {CLR.Green, 35}, {CLR.Blue, 15}};
  } else if (kind == T.TypeB) {
    table = {{CLR.Green, 45}, {CLR.Blue, 40}, {CLR.Purple, 15}};
  } else {
    table = {{CLR.Blue, 50}, {CLR.Purple, 40}, {CLR.Orange, 10}};
  }
  long long pick = ctx.world.randomInt(1, 100);
  for (const auto& w : table) {
    pick -= w.weight;
    if (pick <= 0) return w.colour;
  }
  return table.back().colour;
}

// A new general's record of the kind's qualities (its id fresh in the player); a colour no
// general has gives way to the one below it.
Json sgmlGeneral(Ctx& ctx, const std::string& kind) {
  for (int colour = sgmlColour(ctx, kind); colour >= game_config::CLR.White; --colour)
    if (auto rec = card_rules::newGeneral(ctx, colour)) return *rec;
  throw std::runtime_error("the general catalogue has no general to draw");
}

std::size_t sgmlCamp() {
  return static_cast<std::size_t>(prop_config::CN.Jiang);
}

std::size_t sgmlGenerals(Ctx& ctx) {
  const Json& js = ctx.player.part("js");
  return js.is_object() ? js.size() : 0;
}

int sgmlState(Ctx& ctx) {
  Json& draw = sgmlRecord(ctx);
  ctx.reply["aFT"] = draw["aFT"];
  sgmlPutTime(ctx, draw, "aNT", "aNT");
  sgmlPutTime(ctx, draw, "bNT", "bNT");
  sgmlPutTime(ctx, draw, "cNT", "cNT");
  return 0;
}

int sgmlVisit(Ctx& ctx) {
  auto kind = ctx.args.text(3, 1);
  auto isFree = ctx.args.flag(4);
  if (!kind || !isFree) return RT.EInvalidArgument;
  auto price = sgml_data::MLPrice().find(*kind);
  if (price == sgml_data::MLPrice().end()) return RT.EInvalidArgument;
  if (sgmlGenerals(ctx) + 1 > sgmlCamp()) return RT.EMaxCount;
  Json& draw = sgmlRecord(ctx);
  const char* key = sgmlTimeKey(*kind);
  const bool kindA = *kind == sgml_data::MLType.TypeA;
  if (*isFree) {
    if (sgmlAhead(ctx, draw, key)) return RT.ENotTheTime;
    if (kindA && player_doc::wholeOf(draw["aFT"]) <= 0) return RT.EReachDailyLimits;
    if (kindA) draw["aFT"] = player_doc::wholeOf(draw["aFT"]) - 1;
    draw[key] = ctx.now + (kindA                              ? kFreeWaitA
                           : *kind == sgml_data::MLType.TypeB ? kFreeWaitB
                                                              : kFreeWaitC);
  } else {
    const bool copper = price->second.unit == shop_config::PU.Money;
    const char* field = copper ? "money" : "ingot";
    const auto cost = static_cast<double>(price->second.price);
    if (ctx.player.num(field) < cost) return copper ? RT.ENoEnoughMoney : RT.ENoEnoughIngot;
    ctx.player.add(field, -cost, true);
  }
  Json award = {{"jiang", sgmlGeneral(ctx, *kind)}};
  player_doc::applyAwards(ctx.player, award);
  ctx.reply.update(award);
  sgmlPutTime(ctx, draw, key, "nt");
  daily_rules::countActiveness(ctx, activeness_data::Activeness.ActSGML);
  return 0;
}

int sgmlTen(Ctx& ctx) {
  if (sgmlGenerals(ctx) + kSgmlTenGenerals > sgmlCamp()) return RT.EMaxCount;
  const auto cost = static_cast<double>(sgml_data::C_TEN_COST);
  if (ctx.player.num("ingot") < cost) return RT.ENoEnoughIngot;
  ctx.player.add("ingot", -cost, true);
  Json generals = Json::array();
  for (int i = 0; i < kSgmlTenGenerals; ++i)
    generals.push_back(sgmlGeneral(ctx, sgml_data::MLType.TypeC));
  Json award = {{"jiangs", generals}};
  player_doc::applyAwards(ctx.player, award);
  ctx.reply.update(award);
  daily_rules::countActiveness(ctx, activeness_data::Activeness.ActSGML);
  return 0;
}

}  // namespace

void add(game_world::CHandlers& h) {
  h.add(MT.ActSGML, sgml_data::Sub.QueryState, sgmlState);
  h.add(MT.ActSGML, sgml_data::Sub.InviteJiang, sgmlVisit);
  h.add(MT.ActSGML, sgml_data::Sub.TenGML, sgmlTen);
}

}  // namespace sgml_rules
