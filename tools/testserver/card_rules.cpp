#include "testserver/card_rules.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "config/card_data.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "testserver/bot_players.h"
#include "testserver/daily_rules.h"
#include "testserver/server_clock.h"

namespace card_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::CPlayer;
using game_world::Ctx;
using game_world::Json;

// A stint in the tavern pays at most this long, at this rate per card level
// and hour; a general may come back after 30 minutes; at most 10 hires.
constexpr std::int64_t kStintCap = 172800;
constexpr std::int64_t kMinStint = 1800;
constexpr double kPayPerLevelHour = 10;
constexpr long long kMaxHires = 10;
// Helpers listed per soldier kind.
constexpr std::size_t kHelpersPerKind = 6;
constexpr int kMaxFeed = 10;

game_config::BingPtr soldierCard(const Json& rec) {
  return game_config::CBingData::newInstance1(rec);
}

game_config::JiangPtr generalCard(const Json& rec) {
  return game_config::CJiangData::newInstance1(rec);
}

Json& workers(CPlayer& p) {
  return p.part("workers");
}

bool isWorking(CPlayer& p, long long jid) {
  return workers(p).contains(std::to_string(jid));
}

bool deployed(const Json& rec) {
  return player_doc::wholeOf(rec.value("chuzhan", Json(0))) > 0;
}

bool distinct(const std::vector<long long>& ids) {
  return std::set<long long>(ids.begin(), ids.end()).size() == ids.size();
}

// --- Selling, feeding, star raising -------------------------------------------

int sell(Ctx& ctx, bool generals) {
  auto ids = ctx.args.wholeList(2);
  if (!ids || ids->empty() || !distinct(*ids)) return RT.EInvalidArgument;
  const int refused = generals ? RT.EInvalidJiangID : RT.EInvalidBingID;
  double total = 0;
  for (long long cid : *ids) {
    Json* rec = generals ? ctx.player.jiang(cid) : ctx.player.bing(cid);
    if (!rec || deployed(*rec) || (generals && isWorking(ctx.player, cid))) return refused;
    total += generals ? generalCard(*rec)->getSellPrice() : soldierCard(*rec)->getSellPrice();
  }
  auto& cards = ctx.player.part(generals ? "js" : "bs");
  for (long long cid : *ids) cards.erase(std::to_string(cid));
  ctx.player.add("money", total, false);
  ctx.reply["money"] = player_doc::number(ctx.player.num("money"));
  return 0;
}

int levelUp(Ctx& ctx, bool generals) {
  auto target = ctx.args.whole(2);
  auto sources = ctx.args.wholeList(3, kMaxFeed);
  if (!target || !sources || sources->empty() || !distinct(*sources)) return RT.EInvalidArgument;
  const int refused = generals ? RT.EInvalidJiangID : RT.EInvalidBingID;
  Json* rec = generals ? ctx.player.jiang(*target) : ctx.player.bing(*target);
  if (!rec) return refused;
  std::vector<game_config::CardPtr> fed;
  for (long long cid : *sources) {
    Json* src = generals ? ctx.player.jiang(cid) : ctx.player.bing(cid);
    if (cid == *target || !src || deployed(*src) || (generals && isWorking(ctx.player, cid)))
      return refused;
    fed.push_back(generals ? std::static_pointer_cast<game_config::CCardBase>(generalCard(*src))
                           : std::static_pointer_cast<game_config::CCardBase>(soldierCard(*src)));
  }
  int maxLevel = ctx.player.level();
  double price = 0;
  Json preview;
  if (generals) {
    auto result = generalCard(*rec)->calcLevelUpMoney(fed, maxLevel);
    if (!result.card) return RT.EInvalidArgument;
    price = result.price;
    preview = result.card->userData->toJson();
  } else {
    auto result = soldierCard(*rec)->calcLevelUpMoney(fed, maxLevel);
    if (!result.card) return RT.EInvalidArgument;
    price = result.price;
    preview = result.card->userData->toJson();
  }
  if (ctx.player.num("money") < price) return RT.ENoEnoughMoney;
  (*rec)["level"] = preview.value("level", Json(1));
  (*rec)["exp"] = preview.value("exp", Json(0));
  ctx.reply["level"] = (*rec)["level"];
  ctx.reply["exp"] = (*rec)["exp"];
  auto& cards = ctx.player.part(generals ? "js" : "bs");
  for (long long cid : *sources) cards.erase(std::to_string(cid));
  ctx.player.add("money", -price, false);
  ctx.reply["money"] = player_doc::number(ctx.player.num("money"));
  daily_rules::countTask(ctx,
                         generals ? task_config::DET.JiangLevelUp : task_config::DET.BingLevelUp);
  daily_rules::countActiveness(ctx, generals ? activeness_data::Activeness.JiangLevelUp
                                             : activeness_data::Activeness.BingLevelUp);
  return 0;
}

int starUp(Ctx& ctx) {
  auto target = ctx.args.whole(2);
  auto source = ctx.args.whole(3);
  if (!target || !source || *target == *source) return RT.EInvalidArgument;
  Json* t = ctx.player.jiang(*target);
  Json* s = ctx.player.jiang(*source);
  if (!t || !s || deployed(*s) || isWorking(ctx.player, *source)) return RT.EInvalidJiangID;
  if (player_doc::wholeOf((*t)["jtype"]) != player_doc::wholeOf((*s)["jtype"]) ||
      player_doc::wholeOf((*t)["color"]) != player_doc::wholeOf((*s)["color"]))
    return RT.EColorNotMatch;
  long long star = player_doc::wholeOf(t->value("star", Json(0)));
  if (star >= game_config::MAX_NUMSTAR) return RT.EMaxCount;
  if (player_doc::wholeOf(s->value("star", Json(0))) > star) return RT.EColorNotMatch;
  (*t)["star"] = star + 1;
  ctx.player.part("js").erase(std::to_string(*source));
  ctx.reply["star"] = star + 1;
  return 0;
}

// --- Formation ----------------------------------------------------------------

bool usable(Ctx& ctx, const Json& soldier) {
  return soldierCard(soldier)->getUseLv() <= ctx.player.level();
}

// The soldier kind a general leads.
int kindOf(const Json& general) {
  auto row = game_config::Jiangs().find(static_cast<int>(player_doc::wholeOf(general["jtype"])));
  return row ? (*row)->oBType : 0;
}

// The soldier deployed in a slot; none when the slot is empty.
Json* soldierInSlot(CPlayer& p, long long slot) {
  for (auto& [key, rec] : p.part("bs").items())
    if (player_doc::wholeOf(rec.value("chuzhan", Json(0))) == slot) return &rec;
  return nullptr;
}

// A slot's general leads the kind of the slot's soldier.
bool leads(const Json& general, const Json* soldier) {
  return soldier && kindOf(general) == player_doc::wholeOf(soldier->value("btype", Json(0)));
}

int updateSoldierSlot(Ctx& ctx) {
  auto org = ctx.args.whole(2);
  auto fresh = ctx.args.whole(3);
  auto slot = ctx.args.whole(4);
  if (!org || !fresh || !slot || *slot < 1 || *slot > 4) return RT.EInvalidArgument;
  Json* card = ctx.player.bing(*fresh);
  if (!card) return RT.EInvalidBingID;
  if (!usable(ctx, *card)) return RT.ENoEnoughLevel;
  if (*org != -1) {
    Json* old = ctx.player.bing(*org);
    if (!old || player_doc::wholeOf((*old)["chuzhan"]) != *slot) return RT.EInvalidBingID;
    (*old)["chuzhan"] = 0;
  }
  (*card)["chuzhan"] = *slot;
  return 0;
}

int updateGeneralSlot(Ctx& ctx) {
  auto org = ctx.args.whole(2);
  auto fresh = ctx.args.whole(3);
  auto slot = ctx.args.whole(4);
  if (!org || !fresh || !slot || *slot < 1 || *slot > 4) return RT.EInvalidArgument;
  Json* card = *fresh == -1 ? nullptr : ctx.player.jiang(*fresh);
  if (*fresh != -1 && !card) return RT.EInvalidJiangID;
  if (card && !leads(*card, soldierInSlot(ctx.player, *slot))) return RT.EInvalidArgument;
  if (*org != -1) {
    Json* old = ctx.player.jiang(*org);
    if (!old || player_doc::wholeOf((*old)["chuzhan"]) != *slot) return RT.EInvalidJiangID;
    (*old)["chuzhan"] = 0;
  }
  if (card) (*card)["chuzhan"] = *slot;
  return 0;
}

// Any list of the player's distinct soldiers (the camp holds at most 40), each with a slot;
// applied in order, as the client settles it: the card that stood in the slot leaves it, so the
// last card named for a slot stands there.
int setSoldierSlots(Ctx& ctx) {
  auto ids = ctx.args.wholeList(2, static_cast<std::size_t>(prop_config::CN.Bing));
  auto slots = ctx.args.wholeList(3, static_cast<std::size_t>(prop_config::CN.Bing));
  if (!ids || !slots || ids->size() != slots->size() || ids->empty() || !distinct(*ids))
    return RT.EInvalidArgument;
  for (std::size_t i = 0; i < ids->size(); ++i) {
    Json* card = ctx.player.bing((*ids)[i]);
    if (!card) return RT.EInvalidBingID;
    if ((*slots)[i] < 1 || (*slots)[i] > 4) return RT.EInvalidArgument;
    if (!usable(ctx, *card)) return RT.ENoEnoughLevel;
  }
  auto& cards = ctx.player.part("bs");
  for (std::size_t i = 0; i < ids->size(); ++i) {
    for (auto& [key, rec] : cards.items())
      if (player_doc::wholeOf(rec["chuzhan"]) == (*slots)[i]) rec["chuzhan"] = 0;
    (*ctx.player.bing((*ids)[i]))["chuzhan"] = (*slots)[i];
  }
  return 0;
}

int setFormation(Ctx& ctx) {
  auto soldiers = ctx.args.wholeList(2, 4);
  auto generals = ctx.args.at(3).is_null() ? std::optional<std::vector<std::optional<long long>>>(
                                                 std::vector<std::optional<long long>>{})
                                           : ctx.args.slotList(3, 4);
  if (!soldiers || soldiers->size() != 4 || !distinct(*soldiers) || !generals)
    return RT.EInvalidArgument;
  std::vector<long long> chosen;
  for (const auto& g : *generals)
    if (g) chosen.push_back(*g);
  if (!distinct(chosen)) return RT.EInvalidArgument;
  std::set<long long> kinds;
  for (long long cid : *soldiers) {
    Json* card = ctx.player.bing(cid);
    if (!card) return RT.EInvalidBingID;
    if (!usable(ctx, *card)) return RT.ENoEnoughLevel;
    kinds.insert(player_doc::wholeOf(card->value("btype", Json(0))));
  }
  // Four soldiers of four kinds, each slot's general leading its soldier's kind (a general at
  // work in the tavern may be deployed).
  if (kinds.size() != soldiers->size()) return RT.EInvalidArgument;
  for (long long cid : chosen)
    if (!ctx.player.jiang(cid)) return RT.EInvalidJiangID;
  for (std::size_t i = 0; i < generals->size(); ++i)
    if ((*generals)[i] &&
        !leads(*ctx.player.jiang(*(*generals)[i]), ctx.player.bing((*soldiers)[i])))
      return RT.EInvalidArgument;
  for (auto& [key, rec] : ctx.player.part("bs").items()) rec["chuzhan"] = 0;
  for (std::size_t i = 0; i < soldiers->size(); ++i)
    (*ctx.player.bing((*soldiers)[i]))["chuzhan"] = i + 1;
  for (auto& [key, rec] : ctx.player.part("js").items()) rec["chuzhan"] = 0;
  for (std::size_t i = 0; i < generals->size(); ++i)
    if ((*generals)[i]) (*ctx.player.jiang(*(*generals)[i]))["chuzhan"] = i + 1;
  return 0;
}

int cardsOf(Ctx& ctx) {
  Json b = Json::array(), j = Json::array();
  for (const auto& [key, rec] : ctx.player.part("bs").items()) b.push_back(rec);
  for (const auto& [key, rec] : ctx.player.part("js").items()) j.push_back(rec);
  ctx.reply["b"] = b;
  ctx.reply["j"] = j;
  return 0;
}

// --- Tavern -------------------------------------------------------------------

std::int64_t stintOf(const Json& work, std::int64_t now) {
  return std::max<std::int64_t>(0, now - work.value("start", Json(now)).get<std::int64_t>());
}

long long timeSalary(const Json& general, const Json& work, std::int64_t now) {
  double hours = static_cast<double>(std::min(stintOf(work, now), kStintCap)) / 3600.0;
  return static_cast<long long>(std::floor(
      hours * kPayPerLevelHour * static_cast<double>(player_doc::wholeOf(general["level"]))));
}

int userWorkers(Ctx& ctx) {
  Json ws = Json::array();
  auto& all = workers(ctx.player);
  for (auto it = all.begin(); it != all.end();) {
    long long jid = std::stoll(it.key());
    Json* general = ctx.player.jiang(jid);
    // A general sold or used up is no longer at work.
    if (!general) {
      it = all.erase(it);
      continue;
    }
    const Json& w = it.value();
    ws.push_back(
        {{"id", jid},
         {"start_time", server_clock::isoTime(static_cast<double>(w["start"].get<std::int64_t>()))},
         {"hired_count", w.value("hired", Json(0))},
         {"hired_rewards", w.value("rewards", Json(0))},
         {"time_salary", timeSalary(*general, w, ctx.now)}});
    ++it;
  }
  ctx.reply["ws"] = ws;
  return 0;
}

int makeWork(Ctx& ctx) {
  auto jid = ctx.args.whole(2);
  if (!jid) return RT.EInvalidArgument;
  if (!ctx.player.jiang(*jid) || isWorking(ctx.player, *jid)) return RT.EInvalidJiangID;
  int cap = vip_config::getVIPPrivils(ctx.player.vipLevel()).MaxWorkers;
  if (static_cast<int>(workers(ctx.player).size()) >= cap) return RT.EMaxCount;
  workers(ctx.player)[std::to_string(*jid)] = {{"start", ctx.now}, {"hired", 0}, {"rewards", 0}};
  ctx.reply["dt"] = server_clock::isoTime(static_cast<double>(ctx.now));
  return 0;
}

int makeRetire(Ctx& ctx) {
  auto jid = ctx.args.whole(2);
  if (!jid) return RT.EInvalidArgument;
  Json* general = ctx.player.jiang(*jid);
  auto& all = workers(ctx.player);
  auto key = std::to_string(*jid);
  if (!general || !all.contains(key)) return RT.EInvalidJiangID;
  const Json& w = all[key];
  if (stintOf(w, ctx.now) < kMinStint) return RT.ENotTheTime;
  long long pay =
      timeSalary(*general, w, ctx.now) + player_doc::wholeOf(w.value("rewards", Json(0)));
  all.erase(key);
  ctx.player.add("money", static_cast<double>(pay), false);
  ctx.reply["ts"] = pay;
  return 0;
}

// --- Helpers ------------------------------------------------------------------

Json helperRecord(long long owner, const Json& general) {
  Json rec = {{"id", owner * kHelperIdBase + player_doc::wholeOf(general["id"])},
              {"jtype", general["jtype"]},
              {"color", general["color"]},
              {"star", general.value("star", Json(0))},
              {"level", general["level"]},
              {"exp", 0},
              {"chuzhan", 0}};
  rec["hire_price"] = hirePrice(rec);
  return rec;
}

// The helpers of a soldier kind: other players' generals at work with hires
// left, then generated players' generals.
Json helpersOf(Ctx& ctx, int kind) {
  Json out = Json::array();
  for (const auto& [owner, doc] : ctx.world.store.players()) {
    if (owner == ctx.player.id() || out.size() >= kHelpersPerKind) continue;
    auto w = doc.find("workers");
    if (w == doc.end() || !w->is_object()) continue;
    for (const auto& [key, work] : w->items()) {
      if (player_doc::wholeOf(work.value("hired", Json(0))) >= kMaxHires) continue;
      auto g = doc["js"].find(key);
      if (g == doc["js"].end() || kindOf(*g) != kind) continue;
      out.push_back(helperRecord(owner, *g));
      if (out.size() >= kHelpersPerKind) break;
    }
  }
  for (long long botId : bot_players::near(ctx.player.level(), 10)) {
    if (out.size() >= kHelpersPerKind) break;
    auto bot = bot_players::bot(botId);
    for (const auto& [key, g] : bot->part("js").items())
      if (kindOf(g) == kind && out.size() < kHelpersPerKind) out.push_back(helperRecord(botId, g));
  }
  return out;
}

int helperList(Ctx& ctx) {
  auto kind = ctx.args.whole(2);
  if (!kind || *kind < 1 || *kind > 6) return RT.EInvalidArgument;
  ctx.reply["js"] = helpersOf(ctx, static_cast<int>(*kind));
  return 0;
}

int helperLists(Ctx& ctx) {
  auto kinds = ctx.args.wholeList(2, 6);
  if (!kinds) return RT.EInvalidArgument;
  Json lists = Json::array();
  for (long long k : *kinds) {
    if (k < 1 || k > 6) return RT.EInvalidArgument;
    lists.push_back(helpersOf(ctx, static_cast<int>(k)));
  }
  ctx.reply["js"] = lists;
  return 0;
}

int hire(Ctx& ctx) {
  auto helperId = ctx.args.whole(2);
  if (!helperId || *helperId <= 0) return RT.EInvalidArgument;
  long long owner = *helperId / kHelperIdBase;
  std::string key = std::to_string(*helperId % kHelperIdBase);
  if (owner == ctx.player.id()) return RT.EInvalidJiangID;
  Json general;
  if (bot_players::isBot(owner)) {
    auto bot = bot_players::bot(owner);
    if (!bot->part("js").contains(key)) return RT.EInvalidJiangID;
    general = bot->part("js")[key];
  } else {
    const Json* doc = ctx.world.store.player(owner);
    if (!doc || !doc->contains("workers") || !(*doc)["workers"].contains(key) ||
        player_doc::wholeOf((*doc)["workers"][key].value("hired", Json(0))) >= kMaxHires)
      return RT.EInvalidJiangID;
    general = (*doc)["js"].value(key, Json());
    if (!general.is_object()) return RT.EInvalidJiangID;
  }
  if (ctx.player.counter("d_useyj") >= vip_config::getVIPPrivils(ctx.player.vipLevel()).DailyUseYJ)
    return RT.EReachDailyLimits;
  long long price = hirePrice(helperRecord(owner, general));
  if (ctx.player.num("money") < static_cast<double>(price)) return RT.ENoEnoughMoney;
  ctx.player.add("money", -static_cast<double>(price), false);
  ctx.player.addCounter("d_useyj", 1);
  ctx.reply["pr"] = price;
  daily_rules::countActiveness(ctx, activeness_data::Activeness.UseYuanJiang);
  if (!bot_players::isBot(owner)) {
    // The owner's share; the tavern keeps the rest as its fee.
    ctx.afterSave.push_back([&world = ctx.world, owner, key, price] {
      auto p = world.load(owner);
      if (!p || !p->part("workers").contains(key)) return;
      auto& w = p->part("workers")[key];
      w["hired"] = player_doc::wholeOf(w.value("hired", Json(0))) + 1;
      w["rewards"] = player_doc::wholeOf(w.value("rewards", Json(0))) + price / 2;
      world.save(*p);
    });
  }
  return 0;
}

int userInfo(Ctx& ctx) {
  auto other = ctx.args.whole(1);
  if (!other) return RT.EInvalidArgument;
  std::optional<CPlayer> p =
      bot_players::isBot(*other) ? bot_players::bot(*other) : ctx.world.load(*other);
  if (!p) return RT.EInvalidUserID;
  ctx.reply["id"] = p->id();
  ctx.reply["name"] = p->name();
  ctx.reply["bings"] = player_doc::deployedBySlot(*p, false);
  ctx.reply["jiangs"] = player_doc::deployedBySlot(*p, true);
  return 0;
}

}  // namespace

long long hirePrice(const Json& rec) {
  return static_cast<long long>(std::ceil(generalCard(rec)->getPower() * 0.5));
}

Json grant(Ctx& ctx, const std::vector<std::pair<int, long long>>& items, Json base) {
  Json award = base.is_object() ? std::move(base) : Json::object();
  auto addAmount = [&](const char* key, long long n) {
    award[key] = player_doc::wholeOf(award.value(key, Json(0))) + n;
  };
  Json ids = Json::array(), counts = Json::array();
  for (auto [pid, n] : items) {
    if (n <= 0) continue;
    if (pid == prop_config::PID_MONEY) {
      addAmount("money", n);
    } else if (pid == prop_config::PID_INGOT) {
      addAmount("ingot", n);
    } else if (pid == 6005) {
      addAmount("point", n);
    } else if (prop_config::isBingJiangType(static_cast<long long>(pid))) {
      auto prop = prop_config::getPropByPID(static_cast<long long>(pid));
      auto rec = prop ? prop->getBJRecord() : std::nullopt;
      if (!rec) continue;
      bool general = rec->contains("jtype");
      for (long long k = 0; k < n; ++k) {
        Json card = *rec;
        card["id"] = ctx.player.newCardId();
        card["chuzhan"] = 0;
        award[general ? "jiangs" : "bings"].push_back(card);
      }
    } else if (prop_config::getPropByPID(static_cast<long long>(pid))) {
      ids.push_back(pid);
      counts.push_back(n);
    }
  }
  if (!ids.empty()) {
    award["propIDs"] = ids;
    award["propCounts"] = counts;
  }
  player_doc::applyAwards(ctx.player, award);
  return award;
}

std::optional<Json> newGeneral(Ctx& ctx, int colour) {
  auto types = game_config::getJiangsByColor(colour);
  if (types.empty()) return std::nullopt;
  const auto pick = ctx.world.randomInt(0, static_cast<long long>(types.size()) - 1);
  return Json{{"jtype", types[static_cast<std::size_t>(pick)]},
              {"color", colour},
              {"star", 0},
              {"level", 1},
              {"exp", 0},
              {"chuzhan", 0},
              {"id", ctx.player.newCardId()}};
}

void giveCardItem(Ctx& ctx, int pid) {
  Json award = grant(ctx, {{pid, 1}});
  for (auto [many, one] : {std::pair{"bings", "bing"}, {"jiangs", "jiang"}})
    if (award.contains(many) && !award[many].empty()) ctx.reply[one] = award[many][0];
}

void add(game_world::CHandlers& h) {
  h.add(MT.GetBingsAndJiangs, cardsOf);
  h.add(MT.SellBings, [](Ctx& c) { return sell(c, false); });
  h.add(MT.SellJiangs, [](Ctx& c) { return sell(c, true); });
  h.add(MT.JiangStarUp, starUp);
  h.add(MT.JiangLevelUp, [](Ctx& c) { return levelUp(c, true); });
  h.add(MT.BingLevelUp, [](Ctx& c) { return levelUp(c, false); });
  h.add(MT.UpdateChuZhanBing, updateSoldierSlot);
  h.add(MT.UpdateChuZhanJiang, updateGeneralSlot);
  h.add(MT.SetBingsChuZhan, setSoldierSlots);
  h.add(MT.UpdateBJsChuZhan, setFormation);
  h.add(MT.GetUserWorkers, userWorkers);
  h.add(MT.MakeJiangWork, makeWork);
  h.add(MT.MakeJiangRetire, makeRetire);
  h.add(MT.GetYuanJiangList, helperList);
  h.add(MT.GetMultipleYJLists, helperLists);
  h.add(MT.UseYuanJiang, hire);
  h.add(MT.GetUserInfo, userInfo);
}

}  // namespace card_rules
