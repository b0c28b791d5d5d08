#include "testserver/pvp_rules.h"

#include <algorithm>

#include "config/task_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "modules/acts_data.h"
#include "modules/pvpranking_data.h"
#include "testserver/bot_players.h"
#include "testserver/daily_rules.h"
#include "testserver/server_clock.h"

namespace pvp_rules {

namespace {

using data_manager::MT;
using data_manager::PvpResult;
using data_manager::RT;
using game_world::CPlayer;
using game_world::Ctx;
using game_world::Json;

constexpr std::size_t kTargets = 3;
constexpr long long kMaxList = 10;
constexpr int kContestLevel = 11;
constexpr std::int64_t kSeason = 7 * 86400;
constexpr const char* kBoardKey = "ranking";

// A listed player: a real one as saved, or a generated one.
std::optional<CPlayer> someone(Ctx& ctx, long long id) {
  if (bot_players::isBot(id)) return bot_players::bot(id);
  return ctx.world.load(id);
}

// --- Points battle ------------------------------------------------------------

Json freshTargets(Ctx& ctx) {
  int level = ctx.player.level();
  std::vector<long long> pool;
  for (const auto& [id, doc] : ctx.world.store.players()) {
    if (id == ctx.player.id()) continue;
    CPlayer other(doc);
    if (std::abs(other.level() - level) <= 5 && !other.part("bs").empty()) pool.push_back(id);
  }
  for (long long id : bot_players::near(level, 3)) pool.push_back(id);
  std::shuffle(pool.begin(), pool.end(), ctx.world.rng);
  if (pool.size() > kTargets) pool.resize(kTargets);
  Json targets = Json::array();
  for (long long id : pool) targets.push_back(Json::array({id, PvpResult.None}));
  return targets;
}

Json& targets(Ctx& ctx) {
  return ctx.player.part("pvp")["targets"];
}

bool allFought(const Json& list) {
  for (const auto& t : list)
    if (t[1] == PvpResult.None) return false;
  return true;
}

int pvpTargets(Ctx& ctx) {
  auto paid = ctx.args.flag(2);
  if (!paid) return RT.EInvalidArgument;
  auto& list = targets(ctx);
  if (*paid) {
    if (ctx.player.num("ingot") < kRefreshPrice) return RT.ENoEnoughIngot;
    ctx.player.add("ingot", -static_cast<double>(kRefreshPrice), false);
    ctx.reply["pp"] = kRefreshPrice;
    list = freshTargets(ctx);
  } else if (!list.is_array() || list.empty() || allFought(list)) {
    list = freshTargets(ctx);
  }
  // A target whose player is gone is left out of both lists, which pair by place.
  Json ts = Json::array(), us = Json::array();
  for (const auto& t : list) {
    if (auto p = someone(ctx, player_doc::wholeOf(t[0]))) {
      ts.push_back(t);
      us.push_back(player_doc::userTriple(*p));
    }
  }
  ctx.reply["ts"] = ts;
  ctx.reply["us"] = us;
  return 0;
}

Json* targetEntry(Ctx& ctx, long long id) {
  auto& list = targets(ctx);
  if (!list.is_array()) return nullptr;
  for (auto& t : list)
    if (player_doc::wholeOf(t[0]) == id) return &t;
  return nullptr;
}

int pvpStart(Ctx& ctx) {
  auto target = ctx.args.whole(2);
  auto writs = ctx.args.whole(3);
  if (!target || !writs || (*writs != 1 && *writs != 3)) return RT.EInvalidArgument;
  const Json& fight = ctx.player.part("fight");
  if (fight.value("kind", Json("")) == "pvp" && fight.value("target", Json(0)) == *target &&
      game_world::isRepeat(ctx, "pvpStart"))
    return 0;
  if (ctx.player.level() < kContestLevel) return RT.ENoEnoughLevel;
  Json* entry = targetEntry(ctx, *target);
  if (!entry || (*entry)[1] != PvpResult.None) return RT.EInvalidPvpUserID;
  if (ctx.player.num("writ") < static_cast<double>(*writs)) return RT.ENoEnoughWrit;
  ctx.player.add("writ", -static_cast<double>(*writs), false);
  ctx.player.doc["fight"] = {{"kind", "pvp"}, {"target", *target}, {"writs", *writs}};
  game_world::remember(ctx, "pvpStart");
  return 0;
}

int pvpFinish(Ctx& ctx) {
  auto target = ctx.args.whole(2);
  auto won = ctx.args.flag(3);
  auto ratio = ctx.args.number(4);
  if (!target || !won || !ratio || *ratio < 0 || *ratio > 100) return RT.EInvalidArgument;
  const Json fight = ctx.player.part("fight");
  Json* entry = targetEntry(ctx, *target);
  if (fight.value("kind", Json("")) != "pvp" || fight.value("target", Json(0)) != *target || !entry)
    return game_world::isRepeat(ctx, "pvpFinish") ? 0 : static_cast<int>(RT.EInvalidPvpUserID);
  ctx.player.doc.erase("fight");
  int writs = static_cast<int>(player_doc::wholeOf(fight.value("writs", Json(1))));
  long long p = pointsOf(*won, writs), r = reputeOf(*won);
  (*entry)[1] = *won ? PvpResult.Lose : PvpResult.Win;
  ctx.player.add("point", static_cast<double>(p), false);
  ctx.player.add("totalpoint", static_cast<double>(p), false);
  ctx.player.add("repute", static_cast<double>(r), false);
  ctx.player.set("straightwin", *won ? ctx.player.num("straightwin") + 1 : 0);
  auto& pvp = ctx.player.part("pvp");
  pvp["daily"] = player_doc::wholeOf(pvp.value("daily", Json(0))) + 1;
  ctx.reply["p"] = p;
  ctx.reply["r"] = r;
  daily_rules::countTask(ctx, task_config::DET.Pvp);
  if (*won) daily_rules::countTask(ctx, task_config::DET.PvpWin);
  daily_rules::countActiveness(ctx, activeness_data::Activeness.PVP);
  game_world::remember(ctx, "pvpFinish");
  return 0;
}

// --- Rank lists ---------------------------------------------------------------

struct Ranked {
  long long id;
  double value;
};

std::vector<Ranked> rankBy(Ctx& ctx, const char* field) {
  std::vector<Ranked> out;
  for (const auto& [id, doc] : ctx.world.store.players())
    out.push_back({id, CPlayer(doc).num(field)});
  // The player's working copy may hold a newer value than the saved one.
  for (auto& r : out)
    if (r.id == ctx.player.id()) r.value = ctx.player.num(field);
  std::stable_sort(out.begin(), out.end(),
                   [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
  return out;
}

struct Window {
  std::size_t top = 0, from = 0, to = 0, mine = 0;
};

std::optional<Window> window(Ctx& ctx, const std::vector<Ranked>& ranked) {
  auto first = ctx.args.whole(2);
  auto around = ctx.args.whole(3);
  if (!first || !around || *first < 0 || *first > kMaxList || *around < 0 || *around > kMaxList)
    return std::nullopt;
  Window w;
  w.top = std::min<std::size_t>(static_cast<std::size_t>(*first), ranked.size());
  for (std::size_t i = 0; i < ranked.size(); ++i)
    if (ranked[i].id == ctx.player.id()) w.mine = i;
  std::size_t a = static_cast<std::size_t>(*around);
  w.from = w.mine > a ? w.mine - a : 0;
  w.to = std::min(ranked.size(), w.mine + a + 1);
  return w;
}

int totalPointList(Ctx& ctx) {
  auto ranked = rankBy(ctx, "totalpoint");
  auto w = window(ctx, ranked);
  if (!w) return RT.EInvalidArgument;
  Json udst = Json::array(), tv = Json::array(), udsa = Json::array(), av = Json::array();
  auto triple = [&](long long id) {
    if (id == ctx.player.id()) return player_doc::userTriple(ctx.player);
    auto p = ctx.world.load(id);
    return p ? player_doc::userTriple(*p) : Json::array({Json::object(), {}, {}});
  };
  for (std::size_t i = 0; i < w->top; ++i) {
    udst.push_back(triple(ranked[i].id));
    tv.push_back(player_doc::number(ranked[i].value));
  }
  for (std::size_t i = w->from; i < w->to; ++i) {
    udsa.push_back(triple(ranked[i].id));
    av.push_back(player_doc::number(ranked[i].value));
  }
  ctx.reply.update(
      {{"udst", udst}, {"tv", tv}, {"udsa", udsa}, {"av", av}, {"as", w->from}, {"my", w->mine}});
  return 0;
}

long long mainGeneralType(const CPlayer& p) {
  auto generals = player_doc::deployedBySlot(p, true);
  for (int slot = 1; slot <= 4; ++slot)
    if (generals.contains(std::to_string(slot)))
      return player_doc::wholeOf(generals[std::to_string(slot)].value("jtype", Json(0)));
  return 0;
}

int reputeList(Ctx& ctx) {
  auto ranked = rankBy(ctx, "repute");
  auto w = window(ctx, ranked);
  if (!w) return RT.EInvalidArgument;
  Json tn = Json::array(), tv = Json::array(), tj = Json::array(), an = Json::array(),
       av = Json::array();
  auto player = [&](long long id) {
    return id == ctx.player.id() ? std::optional<CPlayer>(ctx.player) : ctx.world.load(id);
  };
  for (std::size_t i = 0; i < w->top; ++i) {
    auto p = player(ranked[i].id);
    tn.push_back(p ? p->name() : "");
    tv.push_back(player_doc::number(ranked[i].value));
    long long jt = p ? mainGeneralType(*p) : 0;
    tj.push_back(jt > 0 ? Json(jt) : Json());
  }
  for (std::size_t i = w->from; i < w->to; ++i) {
    auto p = player(ranked[i].id);
    an.push_back(p ? p->name() : "");
    av.push_back(player_doc::number(ranked[i].value));
  }
  ctx.reply.update({{"tn", tn},
                    {"tv", tv},
                    {"tj", tj},
                    {"an", an},
                    {"av", av},
                    {"as", w->from},
                    {"my", w->mine}});
  return 0;
}

// --- Season -------------------------------------------------------------------

std::int64_t seasonOf(std::int64_t now) {
  return now / kSeason;
}

Json seasonAward(const CPlayer& p) {
  long long repute = static_cast<long long>(p.num("repute"));
  return {{"ingot", 50 + std::min<long long>(repute / 10, 450)},
          {"propIDs", Json::array()},
          {"propCounts", Json::array()}};
}

int pvpState(Ctx& ctx) {
  ctx.reply["st"] = data_manager::QXZBState.SeasonActive;
  ctx.reply["t"] = server_clock::isoTime(static_cast<double>((seasonOf(ctx.now) + 1) * kSeason));
  return 0;
}

int seasonAwards(Ctx& ctx) {
  ctx.reply["ingot"] = seasonAward(ctx.player);
  ctx.reply["rp"] = player_doc::number(ctx.player.num("repute"));
  return 0;
}

int mySeasonAward(Ctx& ctx) {
  auto& pvp = ctx.player.part("pvp");
  if (player_doc::wholeOf(pvp.value("season", Json(-1))) == seasonOf(ctx.now))
    return RT.EAlreadyDone;
  pvp["season"] = seasonOf(ctx.now);
  Json award = seasonAward(ctx.player);
  player_doc::applyAwards(ctx.player, award);
  ctx.reply["gai"] = award;
  ctx.reply["ingot"] = award;
  ctx.reply["rp"] = player_doc::number(ctx.player.num("repute"));
  return 0;
}

// --- Ranking battle -----------------------------------------------------------

Json board(Ctx& ctx) {
  Json b = ctx.world.store.record(kBoardKey);
  if (!b.is_array()) {
    b = Json::array();
    // The generated players hold the first places, the strongest on top.
    std::vector<long long> bots;
    for (int i = 0; i < bot_players::kBotCount; ++i) bots.push_back(bot_players::kFirstBotId + i);
    std::stable_sort(bots.begin(), bots.end(), [](long long a, long long c) {
      return bot_players::levelOf(a) > bot_players::levelOf(c);
    });
    for (std::size_t i = 0; i < kBoardBots && i < bots.size(); ++i) b.push_back(bots[i]);
  }
  return b;
}

// The player's place (1-based), joining the board at its end on first use.
std::size_t placeOf(Ctx& ctx, Json& b) {
  for (std::size_t i = 0; i < b.size(); ++i)
    if (player_doc::wholeOf(b[i]) == ctx.player.id()) return i + 1;
  b.push_back(ctx.player.id());
  Json saved = b;
  ctx.afterSave.push_back(
      [&store = ctx.world.store, saved] { store.saveRecord(kBoardKey, saved); });
  return b.size();
}

// The players of places from + 1 to `to`; a player who is gone keeps its place with an empty
// record (the client skips it), so that the ranks the client counts from `ur` stay right.
Json triples(Ctx& ctx, const Json& b, std::size_t from, std::size_t to) {
  Json uds = Json::array();
  for (std::size_t i = from; i < to && i < b.size(); ++i) {
    auto p = someone(ctx, player_doc::wholeOf(b[i]));
    uds.push_back(p ? player_doc::userTriple(*p) : Json::array({Json::object(), {}, {}}));
  }
  return uds;
}

std::optional<long long> listCount(Ctx& ctx) {
  auto count = ctx.args.whole(3);
  if (!count || *count < 0 || *count > kMaxList) return std::nullopt;
  return count;
}

bool open(Ctx& ctx) {
  return server_clock::localHour(ctx.now) >= kRankingOpensAt;
}

int topLists(Ctx& ctx) {
  auto count = listCount(ctx);
  if (!count) return RT.EInvalidArgument;
  Json b = board(ctx);
  ctx.reply["uds"] = triples(ctx, b, 0, static_cast<std::size_t>(*count));
  return 0;
}

int aboveUsers(Ctx& ctx) {
  auto count = listCount(ctx);
  if (!count) return RT.EInvalidArgument;
  Json b = board(ctx);
  std::size_t mine = placeOf(ctx, b);
  std::size_t n = static_cast<std::size_t>(*count);
  std::size_t from = mine - 1 > n ? mine - 1 - n : 0;
  ctx.reply["uds"] = triples(ctx, b, from, mine - 1);
  ctx.reply["ur"] = mine;
  return 0;
}

int rankStart(Ctx& ctx) {
  auto target = ctx.args.whole(3);
  if (!target) return RT.EInvalidArgument;
  if (!open(ctx)) return RT.ENotTheTime;
  if (ctx.player.num("writ") < 1) return RT.ENoEnoughWrit;
  Json b = board(ctx);
  std::size_t mine = placeOf(ctx, b);
  bool above = false;
  for (std::size_t i = 0; i + 1 < mine; ++i)
    if (player_doc::wholeOf(b[i]) == *target) above = true;
  if (!above) return RT.EInvalidPvpUserID;
  ctx.player.doc["fight"] = {{"kind", "rank"}, {"target", *target}};
  return 0;
}

int rankFinish(Ctx& ctx) {
  auto won = ctx.args.flag(3);
  auto ratio = ctx.args.number(4);
  if (!won || !ratio || *ratio < 0 || *ratio > 100) return RT.EInvalidArgument;
  Json fight = ctx.player.part("fight");
  if (fight.value("kind", Json("")) != "rank") return RT.EInvalidPvpUserID;
  if (!open(ctx)) {
    ctx.player.doc.erase("fight");
    return RT.ENotTheTime;
  }
  ctx.player.doc.erase("fight");
  long long target = player_doc::wholeOf(fight["target"]);
  Json b = board(ctx);
  std::size_t before = placeOf(ctx, b);
  ctx.reply["rf"] = before;
  std::size_t theirs = 0;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (player_doc::wholeOf(b[i]) == target) theirs = i + 1;
  std::size_t after = before;
  if (*won && theirs > 0 && theirs < before) {
    std::swap(b[theirs - 1], b[before - 1]);
    after = theirs;
    Json saved = b;
    ctx.afterSave.push_back([&world = ctx.world, saved, target] {
      world.store.saveRecord(kBoardKey, saved);
      if (!bot_players::isBot(target))
        world.pushTo(target,
                     wire::push(acts_data::AMT.ActPVPRanking, {}, pvpranking_data::SubAPT.Defeat));
    });
  }
  ctx.reply["rt"] = after;
  ctx.player.add("writ", -1, true);
  daily_rules::countActiveness(ctx, activeness_data::Activeness.ActPVPRanking);
  return 0;
}

int myRank(Ctx& ctx) {
  Json b = board(ctx);
  ctx.reply["rank"] = placeOf(ctx, b);
  return 0;
}

int available(Ctx& ctx) {
  bool av = open(ctx);
  ctx.reply["av"] = av;
  ctx.reply["nh"] = av ? 24 : kRankingOpensAt;
  return 0;
}

}  // namespace

long long pointsOf(bool won, int writs) {
  long long base = won ? 20 : 5;
  return writs >= 3 ? base * 3 / 2 : base;
}

long long reputeOf(bool won) {
  return won ? 10 : 2;
}

void add(game_world::CHandlers& h) {
  h.add(MT.GetPvpState, pvpState);
  h.add(MT.GetPvpTargets, pvpTargets);
  h.add(MT.GetTotalpointList, totalPointList);
  h.add(MT.GetReputeList, reputeList);
  h.add(MT.PvpStart, pvpStart);
  h.add(MT.PvpFinish, pvpFinish);
  h.add(MT.queryQXZBAwards, seasonAwards);
  h.add(MT.GetMyQXZBAward, mySeasonAward);
  h.add(MT.GetPvpWinPoint, [](Ctx& c) {
    c.reply["p"] = pointsOf(true, 1);
    return 0;
  });
  h.add(MT.GetDailyPvp, [](Ctx& c) {
    c.reply["cnt"] = c.player.part("pvp").value("daily", Json(0));
    return 0;
  });
  const int amt = acts_data::AMT.ActPVPRanking;
  const auto& sub = pvpranking_data::SubAMT;
  h.add(amt, sub.GetTopLists, topLists);
  h.add(amt, sub.GetAboveUsers, aboveUsers);
  h.add(amt, sub.PVPStart, rankStart);
  h.add(amt, sub.PVPFinish, rankFinish);
  h.add(amt, sub.GetMyRank, myRank);
  h.add(amt, sub.IsAvailable, available);
}

}  // namespace pvp_rules
