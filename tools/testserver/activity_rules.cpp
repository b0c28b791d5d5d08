#include "testserver/activity_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/prop_config.h"
#include "data/data_manager.h"
#include "modules/acts_data.h"
#include "modules/growgifts_data.h"
#include "modules/timinggifts_data.h"
#include "testserver/card_rules.h"
#include "testserver/server_clock.h"
#include "testserver/server_log.h"

namespace activity_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::CPlayer;
using game_world::Ctx;
using game_world::Json;
using growgifts_data::GGCT;
using growgifts_data::GGState;

// The player's part of the online count: `secs`, the seconds counted so far.
constexpr const char* kOnlinePart = "online";
// The growth rows claimed, by id.
constexpr const char* kGrowPart = "growgifts";
// Today's meals: `day` (local) and `taken` (three flags).
constexpr const char* kMealPart = "meals";
// Gift codes: the codes this player used, and the kinds of code taken.
constexpr const char* kCodesPart = "codes";
constexpr const char* kCodeKindsPart = "codekinds";
// The server-wide record of the codes used, code -> player id.
constexpr const char* kUsedCodesKey = "giftcodes_used";

// Counts the open stretch of a player into the player's seconds and starts it again at `now`;
// true when that added time (a stretch of no time changes nothing).
bool foldOnline(game_world::CWorld& world, CPlayer& player, std::int64_t now) {
  auto it = world.onlineSince.find(player.id());
  if (it == world.onlineSince.end()) return false;
  // A clock set back counts nothing and starts the stretch again from its new time.
  if (now <= it->second) {
    it->second = now;
    return false;
  }
  Json& part = player.part(kOnlinePart);
  part["secs"] = player_doc::wholeOf(part.value("secs", Json(0))) + (now - it->second);
  it->second = now;
  return true;
}

bool claimedRow(CPlayer& player, int id) {
  const Json& claimed = player.part(kGrowPart, Json::array());
  return std::find(claimed.begin(), claimed.end(), Json(id)) != claimed.end();
}

// [state, the player's amount of the row's kind] of row `id` now.
Json rowState(Ctx& ctx, int id) {
  const auto& row = growgifts_data::Rows[id];
  double amount = 0;
  if (row.ggct == GGCT.UserLevel) amount = ctx.player.level();
  if (row.ggct == GGCT.TotalDeposit) amount = ctx.player.num("deposit");
  if (row.ggct == GGCT.TotalOnlineMinutes)
    amount = static_cast<double>(onlineMinutes(ctx.world, ctx.player, ctx.now));
  int state = amount >= row.value ? GGState.Available : GGState.NotAvailable;
  if (claimedRow(ctx.player, id)) state = GGState.Finish;
  // The recharge rows run only during the deposit event.
  if (row.ggct == GGCT.TotalDeposit && !growgifts_data::isDepositEventRunning(ctx.now))
    state = GGState.NotActive;
  return Json::array({state, player_doc::number(amount)});
}

int growStates(Ctx& ctx) {
  auto ids = ctx.args.wholeList(3, growgifts_data::Rows.size());
  if (!ids) return RT.EInvalidArgument;
  Json states = Json::array();
  for (long long id : *ids) {
    if (!growgifts_data::Rows.contains(static_cast<int>(id))) return RT.EInvalidArgument;
    states.push_back(rowState(ctx, static_cast<int>(id)));
  }
  ctx.reply["states"] = states;
  return 0;
}

int growClaim(Ctx& ctx) {
  auto id = ctx.args.whole(3);
  if (!id || !growgifts_data::Rows.contains(static_cast<int>(*id))) return RT.EInvalidArgument;
  int row = static_cast<int>(*id);
  Json state = rowState(ctx, row);
  // A refusal is an answer too: no gifts, and the row's state.
  if (state[0] != GGState.Available) {
    ctx.reply["state"] = Json::array({state[0]});
    return 0;
  }
  ctx.player.part(kGrowPart, Json::array()).push_back(row);
  const auto& gifts = growgifts_data::Rows[row].gifts;
  std::vector<std::pair<int, long long>> items(gifts.props.begin(), gifts.props.end());
  Json base = Json::object();
  if (gifts.money > 0) base["money"] = gifts.money;
  if (gifts.ingot > 0) base["ingot"] = gifts.ingot;
  ctx.reply["gifts"] = card_rules::grant(ctx, items, base);
  return 0;
}

// Today's taken flags, started afresh on a new local day.
Json& mealsToday(Ctx& ctx) {
  Json& meals = ctx.player.part(kMealPart);
  std::string today = server_clock::localDay(ctx.now);
  if (meals.value("day", Json("")) != Json(today) || !meals.contains("taken") ||
      !meals["taken"].is_array() || meals["taken"].size() != std::size(kMealHours))
    meals = {{"day", today}, {"taken", Json::array({false, false, false})}};
  return meals["taken"];
}

int mealStates(Ctx& ctx) {
  ctx.reply["states"] = mealsToday(ctx);
  return 0;
}

int mealClaim(Ctx& ctx) {
  std::int64_t day = server_clock::startOfLocalDay(ctx.now);
  for (std::size_t i = 0; i < std::size(kMealHours); ++i) {
    std::int64_t opens = day + kMealHours[i].opens * 3600;
    std::int64_t closes = day + kMealHours[i].closes * 3600;
    if (ctx.now <= opens || ctx.now >= closes) continue;
    Json& taken = mealsToday(ctx);
    if (taken[i] == true) return RT.EAlreadyDone;
    taken[i] = true;
    ctx.reply["gifts"] = card_rules::grant(ctx, {}, {{"forage", kMealForage}});
    return 0;
  }
  return RT.ENotTheTime;
}

// A code's item and kind from giftcodes.json: `{"CODE": id}` (the item is the kind) or
// `{"CODE": {"item": id, "kind": "K"}}`.
struct GiftCode {
  int pid = 0;
  std::string kind;
};
std::optional<GiftCode> findCode(const std::string& dataDir, const std::string& code) {
  std::ifstream in(std::filesystem::path(dataDir) / "giftcodes.json");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  Json codes = Json::parse(text.str(), nullptr, false);
  if (codes.is_discarded() || !codes.is_object()) {
    server_log::warn("giftcodes.json is unreadable; no code is valid");
    return std::nullopt;
  }
  auto it = codes.find(code);
  if (it == codes.end()) return std::nullopt;
  GiftCode out;
  if (it->is_number_integer()) {
    out.pid = it->get<int>();
    out.kind = std::to_string(out.pid);
  } else if (it->is_object() && it->value("item", Json()).is_number_integer() &&
             it->value("kind", Json()).is_string()) {
    out.pid = (*it)["item"].get<int>();
    out.kind = (*it)["kind"].get<std::string>();
  } else {
    return std::nullopt;
  }
  if (!prop_config::getPropByPID(static_cast<long long>(out.pid))) return std::nullopt;
  return out;
}

bool contains(const Json& list, const Json& value) {
  return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

int giftCode(Ctx& ctx) {
  auto code = ctx.args.text(2, 32);
  if (!code || code->empty()) return RT.EInvalidArgument;
  auto found = findCode(ctx.world.dataDir, *code);
  if (!found) return RT.EInvalidArgument;
  Json used = ctx.world.store.record(kUsedCodesKey);
  if (!used.is_object()) used = Json::object();
  Json& mine = ctx.player.part(kCodesPart, Json::array());
  if (used.contains(*code) || contains(mine, Json(*code))) return RT.EAlreadyUse;
  Json& kinds = ctx.player.part(kCodeKindsPart, Json::array());
  if (contains(kinds, Json(found->kind))) return RT.EAlreadyDone;
  mine.push_back(*code);
  kinds.push_back(found->kind);
  ctx.player.addProp(found->pid, 1);
  ctx.reply["propid"] = found->pid;
  used[*code] = ctx.player.id();
  ctx.afterSave.push_back(
      [&store = ctx.world.store, used] { store.saveRecord(kUsedCodesKey, used); });
  return 0;
}

}  // namespace

long long onlineMinutes(game_world::CWorld& world, CPlayer& player, std::int64_t now) {
  foldOnline(world, player, now);
  const Json& doc = player.doc;
  auto part = doc.find(kOnlinePart);
  return part == doc.end() ? 0 : player_doc::wholeOf(part->value("secs", Json(0))) / 60;
}

void loggedIn(game_world::CWorld& world, CPlayer& player, std::int64_t now) {
  foldOnline(world, player, now);
  world.onlineSince[player.id()] = now;
}

void loggedOut(game_world::CWorld& world, long long playerId, std::int64_t now) {
  if (!world.onlineSince.count(playerId)) return;
  if (auto player = world.load(playerId); player && foldOnline(world, *player, now))
    world.save(*player);
  world.onlineSince.erase(playerId);
}

void add(game_world::CHandlers& h) {
  const int grow = acts_data::AMT.ActGrowGifts;
  h.add(grow, growgifts_data::SubAMT.QueryState1, growStates);
  h.add(grow, growgifts_data::SubAMT.QueryState2, growStates);
  h.add(grow, growgifts_data::SubAMT.QueryState3, growStates);
  h.add(grow, growgifts_data::SubAMT.GetMyGifts, growClaim);
  const int meals = acts_data::AMT.ActTimingGifts;
  h.add(meals, timinggifts_data::SubAMT.QueryState, mealStates);
  h.add(meals, timinggifts_data::SubAMT.GetMyGifts, mealClaim);
  h.add(MT.GetGiftPackage, giftCode);
}

}  // namespace activity_rules
