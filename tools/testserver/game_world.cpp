#include "testserver/game_world.h"

namespace game_world {

std::optional<CPlayer> CWorld::load(long long playerId) {
  const Json* doc = store.player(playerId);
  if (!doc) return std::nullopt;
  CPlayer player(*doc);
  player_doc::settleDay(player, clock.seconds());
  return player;
}

void CWorld::save(const CPlayer& player) {
  auto uid = player.doc.value("uid", Json(""));
  store.savePlayer(player.id(), uid.is_string() ? uid.get<std::string>() : "", player.doc);
}

long long CWorld::randomInt(long long lo, long long hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<long long> dist(lo, hi);
  return dist(rng);
}

namespace {

Json requestValues(const Ctx& ctx) {
  Json values = Json::array();
  for (std::size_t i = 2; i < ctx.args.size(); ++i) values.push_back(ctx.args.at(i));
  return values;
}

}  // namespace

void remember(Ctx& ctx, const char* key) {
  ctx.player.part("last")[key] = {
      {"values", requestValues(ctx)}, {"reply", ctx.reply}, {"at", ctx.now}};
}

bool isRepeat(Ctx& ctx, const char* key) {
  const Json& last = ctx.player.part("last");
  auto it = last.find(key);
  if (it == last.end() || !it->is_object()) return false;
  auto at = it->value("at", Json(0));
  if (!at.is_number() || ctx.now - at.get<std::int64_t>() > kRepeatWindow) return false;
  if (it->value("values", Json()) != requestValues(ctx)) return false;
  ctx.reply = it->value("reply", Json::object());
  return true;
}

int morale(int level) {
  if (level < 20) return 15;
  if (level < 30) return 18;
  if (level < 40) return 20;
  if (level < 50) return 22;
  return 25;
}

const Handler* CHandlers::find(int mt) const {
  auto it = plain_.find(mt);
  return it == plain_.end() ? nullptr : &it->second;
}

const Handler* CHandlers::find(int mt, int smt) const {
  auto it = sub_.find({mt, smt});
  return it == sub_.end() ? nullptr : &it->second;
}

bool CHandlers::isSubTyped(int mt) const {
  auto it = sub_.lower_bound({mt, INT32_MIN});
  return it != sub_.end() && it->first.first == mt;
}

}  // namespace game_world
