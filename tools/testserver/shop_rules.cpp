#include "testserver/shop_rules.h"

#include <algorithm>
#include <numeric>

#include "config/game_config.h"
#include "config/gift_config.h"
#include "config/global_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"
#include "data/data_manager.h"
#include "modules/activeness_data.h"
#include "modules/mods_data.h"
#include "modules/vipshop_data.h"
#include "testserver/card_rules.h"
#include "testserver/daily_rules.h"
#include "testserver/server_clock.h"
#include "testserver/server_log.h"

namespace shop_rules {

namespace {

using data_manager::MT;
using data_manager::RT;
using game_world::CPlayer;
using game_world::Ctx;
using game_world::Json;

constexpr long long kMaxCount = 99;

// The basic-record field a price unit is paid from, and its shortage status.
const char* fieldOf(int unit) {
  if (unit == shop_config::PU.Money) return "money";
  if (unit == shop_config::PU.Point) return "point";
  return "ingot";
}

int shortageOf(int unit) {
  if (unit == shop_config::PU.Money) return RT.ENoEnoughMoney;
  if (unit == shop_config::PU.Point) return RT.ENoEnoughPoint;
  return RT.ENoEnoughIngot;
}

// The daily counter a capped item counts against, and its cap.
struct Cap {
  const char* counter;
  int limit;
};

std::optional<Cap> dailyCap(int pid, const vip_config::VIPPrivilsRow& row) {
  if (pid == vip_config::PidGJLCB) return Cap{"d_buygjlcb", row.DailyBuyGJLCB};
  if (pid == vip_config::PidSBJYS) return Cap{"d_buysbjys", row.DailyBuySBJYS};
  if (pid == vip_config::PidSCL) return Cap{"d_buyscl", row.DailyBuySCL};
  if (pid == vip_config::PidTFL) return Cap{"d_buytfl", row.DailyBuyTFL};
  return std::nullopt;
}

// A purchase paid in `unit`, as the game settles it: the items join the bag,
// the paid field's new value is answered, today's counters count it.
int pay(Ctx& ctx, int pid, long long count, long long price, int unit) {
  const char* field = fieldOf(unit);
  if (ctx.player.num(field) < static_cast<double>(price * count)) return shortageOf(unit);
  ctx.player.add(field, -static_cast<double>(price * count), false);
  ctx.player.addProp(pid, count);
  if (auto cap = dailyCap(pid, vip_config::getVIPPrivils(ctx.player.vipLevel())))
    ctx.player.addCounter(cap->counter, static_cast<double>(count));
  ctx.reply["pu"] = field;
  ctx.reply["v"] = player_doc::number(ctx.player.num(field));
  return 0;
}

std::optional<long long> countArg(Ctx& ctx) {
  auto count = ctx.args.whole(3);
  if (!count || *count < 1 || *count > kMaxCount) return std::nullopt;
  return count;
}

// --- Ingot shop ---------------------------------------------------------------

long long boughtToday(CPlayer& p, int pid) {
  return player_doc::wholeOf(p.part("vipBought").value(std::to_string(pid), Json(0)));
}

int buyNormal(Ctx& ctx) {
  auto pid = ctx.args.whole(2);
  auto count = countArg(ctx);
  if (!pid) return RT.EInvalidArgument;
  if (!count) return RT.EInvalidCount;
  auto item = shop_config::getNormalPropByID(*pid);
  if (!item) return RT.ENoSales;
  int id = static_cast<int>(*pid);
  int vip = ctx.player.vipLevel();
  if (auto from = vipshop_data::VIPProps.find(id);
      from != vipshop_data::VIPProps.end() && vip < from->second)
    return RT.ENoEnoughLevel;
  if (auto cap = dailyCap(id, vip_config::getVIPPrivils(vip));
      cap && ctx.player.counter(cap->counter) + static_cast<double>(*count) > cap->limit)
    return RT.EReachDailyLimits;
  const auto& limits = vipshop_data::VIPLimits[static_cast<std::size_t>(std::min(vip, 10))];
  if (auto limit = limits.find(id);
      limit != limits.end() && boughtToday(ctx.player, id) + *count > limit->second)
    return RT.EReachDailyLimits;
  if (int why = pay(ctx, id, *count, item->price, shop_config::SNormalPU())) return why;
  if (vipshop_data::VIPProps.count(id))
    ctx.player.part("vipBought")[std::to_string(id)] = boughtToday(ctx.player, id) + *count;
  daily_rules::countTask(ctx, task_config::DET.ShopWithIngot);
  daily_rules::countActiveness(ctx, activeness_data::Activeness.ShopIngot);
  return 0;
}

int vipShopCounts(Ctx& ctx) {
  Json counts = Json::object();
  for (const auto& [pid, level] : vipshop_data::VIPProps)
    counts[std::to_string(pid)] = boughtToday(ctx.player, pid);
  ctx.reply["bcnt"] = counts;
  return 0;
}

// --- Points exchange ----------------------------------------------------------

// Today's fragments on the points exchange, the same all day.
const Json& pointShop(Ctx& ctx) {
  auto& shop = ctx.player.part("pointShop");
  std::string today = server_clock::localDay(ctx.now);
  if (shop.value("day", Json("")) != today || !shop["ids"].is_array()) {
    std::vector<int> pool = shop_config::SPoint();
    std::shuffle(pool.begin(), pool.end(), ctx.world.rng);
    pool.resize(std::min(pool.size(), kPointShopItems));
    shop = {{"day", today}, {"ids", pool}};
  }
  return shop["ids"];
}

int pointList(Ctx& ctx) {
  const Json& ids = pointShop(ctx);
  Json counts = Json::array();
  for (std::size_t i = 0; i < ids.size(); ++i) counts.push_back(1);
  ctx.reply["propIDs"] = ids;
  ctx.reply["propCounts"] = counts;
  return 0;
}

int buyPoint(Ctx& ctx) {
  auto pid = ctx.args.whole(2);
  auto count = countArg(ctx);
  if (!pid) return RT.EInvalidArgument;
  if (!count) return RT.EInvalidCount;
  const Json& ids = pointShop(ctx);
  auto price = shop_config::getPointPrice(*pid);
  if (!price || std::find(ids.begin(), ids.end(), Json(*pid)) == ids.end()) return RT.ENoSales;
  if (int why = pay(ctx, static_cast<int>(*pid), *count, *price, shop_config::PU.Point)) return why;
  daily_rules::countTask(ctx, task_config::DET.ShowWithPoint);
  daily_rules::countActiveness(ctx, activeness_data::Activeness.ShopPoint);
  return 0;
}

// --- Mysterious shop ----------------------------------------------------------

void restock(Ctx& ctx, Json& shop) {
  std::vector<int> pool;
  for (const auto& [pid, price] : shop_config::getMysteriousProps()) pool.push_back(pid);
  std::shuffle(pool.begin(), pool.end(), ctx.world.rng);
  Json stock = Json::array();
  for (std::size_t i = 0; i < pool.size() && i < kMysteryStock; ++i)
    stock.push_back(Json::array({pool[i], 0}));
  std::int64_t start = server_clock::startOfLocalDay(ctx.now);
  shop = {{"stock", stock},
          {"next", start + ((ctx.now - start) / kMysteryPeriod + 1) * kMysteryPeriod}};
}

Json& mysteryShop(Ctx& ctx) {
  auto& shop = ctx.player.part("ms");
  if (!shop["stock"].is_array() || player_doc::wholeOf(shop.value("next", Json(0))) <= ctx.now)
    restock(ctx, shop);
  return shop;
}

void answerStock(Ctx& ctx, const Json& shop) {
  Json flat = Json::array();
  for (const auto& e : shop["stock"]) {
    flat.push_back(e[0]);
    flat.push_back(e[1]);
  }
  ctx.reply["ps"] = flat;
  ctx.reply["t"] = server_clock::isoTime(static_cast<double>(player_doc::wholeOf(shop["next"])));
}

int mysteryProps(Ctx& ctx) {
  answerStock(ctx, mysteryShop(ctx));
  return 0;
}

int mysteryRefresh(Ctx& ctx) {
  if (ctx.player.counter("d_msrefresh") >=
      vip_config::getVIPPrivils(ctx.player.vipLevel()).DailyMSRefresh)
    return RT.EReachDailyLimits;
  const auto price = static_cast<double>(
      shop_config::msRefreshPrice(player_doc::wholeOf(Json(ctx.player.counter("d_msrefresh")))));
  if (ctx.player.num("ingot") < price) return RT.ENoEnoughIngot;
  ctx.player.add("ingot", -price, false);
  ctx.player.addCounter("d_msrefresh", 1);
  auto& shop = ctx.player.part("ms");
  restock(ctx, shop);
  ctx.reply["i"] = player_doc::number(ctx.player.num("ingot"));
  answerStock(ctx, shop);
  return 0;
}

int buyMystery(Ctx& ctx) {
  auto pid = ctx.args.whole(2);
  auto count = ctx.args.whole(3);
  if (!pid) return RT.EInvalidArgument;
  if (count != 1) return RT.EInvalidCount;
  auto& shop = mysteryShop(ctx);
  const auto& table = shop_config::getMysteriousProps();
  for (auto& e : shop["stock"]) {
    if (e[0] != *pid) continue;
    if (e[1] != 0) return RT.ENoSales;  // sold already in this stock
    auto price = table.find(static_cast<int>(*pid));
    if (price == table.end()) return RT.ENoSales;
    if (int why = pay(ctx, static_cast<int>(*pid), 1, price->second.price, price->second.unit))
      return why;
    e[1] = 1;
    daily_rules::countActiveness(ctx, activeness_data::Activeness.MysShop);
    return 0;
  }
  return RT.ENoSales;
}

// --- Using items --------------------------------------------------------------

template <class T>
T weighted(Ctx& ctx, const std::vector<std::pair<T, int>>& table) {
  int total = 0;
  for (const auto& [v, w] : table) total += w;
  long long pick = ctx.world.randomInt(1, std::max(1, total));
  for (const auto& [v, w] : table) {
    pick -= w;
    if (pick <= 0) return v;
  }
  return table.back().first;
}

// A card drawn by a recruiting token: general tokens by colour, soldier tokens.
bool drawCard(Ctx& ctx, int pid, Json& award) {
  auto general = [&](int colour) {
    auto rec = card_rules::newGeneral(ctx, colour);
    if (!rec) return false;
    award["jiang"] = *rec;
    return true;
  };
  auto soldier = [&](int colour) {
    Json rec = {{"btype", ctx.world.randomInt(1, 6)},
                {"color", colour},
                {"number", 1},
                {"level", 1},
                {"exp", 0},
                {"chuzhan", 0},
                {"id", ctx.player.newCardId()}};
    award["bing"] = rec;
    return true;
  };
  const auto& UP = prop_config::UP;
  const auto& CLR = game_config::CLR;
  bool made = false;
  if (pid == UP.zhaoxian) {
    made = general(weighted<int>(ctx, {{CLR.Green, 70}, {CLR.Blue, 30}}));
  } else if (pid == UP.zhaoxian2) {
    made = general(weighted<int>(ctx, {{CLR.Blue, 70}, {CLR.Purple, 30}}));
  } else if (pid == UP.mingjiang) {
    made = general(CLR.Orange);
  } else if (pid == UP.mubing) {
    made = soldier(weighted<int>(ctx, {{CLR.White, 60}, {CLR.Green, 40}}));
  } else if (pid == UP.mubing2) {
    made = soldier(weighted<int>(ctx, {{CLR.Green, 60}, {CLR.Blue, 40}}));
  } else if (pid == UP.jingbing) {
    made = soldier(CLR.Purple);
  }
  return made;
}

// Boxes that open with a key, and what a box or a pouch holds.
const std::map<int, int> kBoxKeys = {{9002, 6006}, {9003, 6007}, {9004, 6008}, {9005, 6009}};

std::vector<std::pair<int, long long>> boxContents(Ctx& ctx, int pid) {
  int tier = pid - 9000;  // 1 the pouch, 2 to 5 the boxes by key
  long long money = 500 * tier * ctx.world.randomInt(1, 4);
  std::vector<std::pair<int, long long>> items = {{prop_config::PID_MONEY, money}};
  int extra = weighted<int>(ctx, {{prop_config::UP.liangcao, 40},
                                  {prop_config::UP.taofa, 30},
                                  {prop_config::UP.hufu, 20},
                                  {prop_config::UP.mubing, 10}});
  items.emplace_back(extra, tier);
  if (tier >= 4) items.emplace_back(prop_config::PID_INGOT, 10 * tier);
  return items;
}

int useProp(Ctx& ctx) {
  auto pidArg = ctx.args.whole(2);
  if (!pidArg) return RT.EInvalidArgument;
  auto prop = prop_config::getPropByPID(*pidArg);
  if (!prop || !prop->config) return RT.EInvalidPropID;
  int pid = prop->pid;
  const auto& row = *prop->config;
  long long held = ctx.player.propCount(pid);
  if (held < 1) return RT.ENoEnoughProp;
  if (ctx.player.level() < row.uselevel) return RT.ENoEnoughLevel;
  const auto& PT = prop_config::PT;
  Json award = Json::object();
  long long used = 1;
  if (prop->ptype == PT.Recovery) {
    if (row.value.empty()) return RT.EInvalidPropID;
    long long amount = weighted<long long>(ctx, row.value);
    const auto& DT = prop_config::DT;
    const char* key = row.prop == DT.Forage  ? "forage"
                      : row.prop == DT.Writ  ? "writ"
                      : row.prop == DT.Exp   ? "exp"
                      : row.prop == DT.Money ? "money"
                      : row.prop == DT.Ingot ? "ingot"
                                             : nullptr;
    if (!key) return RT.EInvalidPropID;
    award[key] = amount;
    player_doc::applyAwards(ctx.player, award);
  } else if (prop->ptype == PT.Strategy) {
    daily_rules::countActiveness(ctx, activeness_data::Activeness.UseBingFa);
  } else if (prop->ptype == PT.Lottery) {
    if (!drawCard(ctx, pid, award)) return RT.EInvalidPropID;
    player_doc::applyAwards(ctx.player, award);
  } else if (prop->ptype == PT.BingJiang) {
    award = card_rules::grant(ctx, {{pid, 1}});
  } else if (prop->ptype == PT.Material) {
    if (row.target == 0) return RT.EInvalidPropID;
    if (held < row.count) return RT.ENoEnoughProp;
    used = row.count;
    award = card_rules::grant(ctx, {{row.target, 1}});
  } else if (pid == vip_config::PidSBJYS) {
    ctx.player.addCounter("sbjys_count", static_cast<double>(row.lastRound));
  } else if (prop->ptype == PT.Random) {
    if (auto key = kBoxKeys.find(pid); key != kBoxKeys.end()) {
      if (ctx.player.propCount(key->second) < 1) return RT.ENoEnoughPartner;
      award["__ppID"] = key->second;
      award["__ppCount"] = 1;
    }
    award.update(card_rules::grant(ctx, boxContents(ctx, pid)));
  } else if (prop->ptype == PT.Set) {
    std::vector<std::pair<int, long long>> items(row.props.begin(), row.props.end());
    award = card_rules::grant(ctx, items, {{"money", row.money}, {"ingot", row.ingot}});
  } else {
    return RT.EInvalidPropID;
  }
  // The game takes the used item out after applying what it gave.
  held = ctx.player.propCount(pid);
  ctx.player.subProp(pid, held > 1 ? used : held);
  if (award.contains("__ppID"))
    ctx.player.subProp(static_cast<int>(player_doc::wholeOf(award["__ppID"])),
                       player_doc::wholeOf(award["__ppCount"]));
  ctx.reply.update(award);
  return 0;
}

// --- Gift packs and the month card --------------------------------------------

std::optional<int> giftKind(Ctx& ctx) {
  auto gt = ctx.args.whole(2);
  if (!gt || *gt < gift_config::GT.YinHu || *gt > gift_config::GT.YuLong) return std::nullopt;
  return static_cast<int>(*gt);
}

int gifts(Ctx& ctx) {
  auto gt = giftKind(ctx);
  if (!gt) return RT.EInvalidGiftType;
  const auto& gift = gift_config::getGiftByGT(*gt);
  auto end = ctx.player.instant((gift.name + "_end").c_str());
  if (!end || *end <= ctx.now) return RT.ENoEnoughGiftTime;
  std::string lastKey = "last_" + gift.name;
  auto last = ctx.player.instant(lastKey.c_str());
  if (last && *last >= server_clock::startOfLocalDay(ctx.now)) return RT.EAlreadyDone;
  std::vector<std::pair<int, long long>> items;
  for (std::size_t i = 0; i < gift.propIDs.size(); ++i)
    items.emplace_back(gift.propIDs[i], i < gift.propCounts.size() ? gift.propCounts[i] : 0);
  ctx.reply["gifts"] =
      card_rules::grant(ctx, items, {{"money", gift.money}, {"ingot", gift.ingot}});
  ctx.player.setInstant(lastKey.c_str(), ctx.now);
  ctx.reply["d"] = server_clock::isoTime(static_cast<double>(ctx.now));
  return 0;
}

// Extends a pack's time by its duration from now or from its end.
std::int64_t extendGift(CPlayer& p, int gt, std::int64_t now) {
  const auto& gift = gift_config::getGiftByGT(gt);
  std::string endKey = gift.name + "_end";
  std::int64_t from = std::max(now, p.instant(endKey.c_str()).value_or(now));
  std::int64_t end = from + static_cast<std::int64_t>(gift.glpp.last) * 86400;
  p.setInstant(endKey.c_str(), end);
  if (p.num("giftlevel") < gt) p.set("giftlevel", gt);
  return end;
}

int buyGift(Ctx& ctx) {
  auto gt = giftKind(ctx);
  if (!gt) return RT.EInvalidGiftType;
  const auto& glpp = gift_config::getGLPPByGT(*gt);
  // The game takes the price only in copper or ingots.
  if (glpp.PU == shop_config::PU.Money || glpp.PU == shop_config::PU.Ingot) {
    const char* field = fieldOf(glpp.PU);
    if (ctx.player.num(field) < static_cast<double>(glpp.price)) return shortageOf(glpp.PU);
    ctx.player.add(field, -static_cast<double>(glpp.price), true);
  }
  ctx.reply["d"] = server_clock::isoTime(static_cast<double>(extendGift(ctx.player, *gt, ctx.now)));
  return 0;
}

// --- Recharge -----------------------------------------------------------------

int submitDeposit(Ctx& ctx) {
  auto pfid = ctx.args.whole(2);
  auto trans = ctx.args.text(3, 64);
  auto amount = ctx.args.whole(4);
  if (!pfid || !trans || !amount) return RT.EInvalidArgument;
  if (*pfid != global_config::CURRENT_PFID) return RT.EPFError;
  auto order = ctx.world.store.deposit(*trans);
  std::string uid = ctx.player.doc.value("uid", Json("")).get<std::string>();
  if (!order || order->uid != uid || order->amount != *amount) {
    // The player hears of a payment that can't be credited (the hall's "充值失败"); a refusal
    // sends no pushes of its own, so this one goes at once, ahead of the answer.
    if (ctx.world.pushTo)
      ctx.world.pushTo(ctx.player.id(), wire::push(data_manager::_PT.DepositError));
    server_log::warn("recharge " + *trans + " refused for player " +
                     std::to_string(ctx.player.id()));
    return RT.EInvalidArgument;
  }
  if (order->credited) return RT.EAlreadyDone;
  long long ingots = 0;
  for (const auto& row : vip_config::getPayList())
    if (row.price == *amount) ingots = row.num;
  for (const auto& card : vip_config::getMCardList()) {
    if (card.price != *amount) continue;
    // The month card: its pack's days and the ingots its name promises.
    extendGift(ctx.player, gift_config::GT.YinHu, ctx.now);
    ingots = 300;
  }
  int vipBefore = ctx.player.vipLevel();
  Json award = {{"ingot", ingots}, {"deposit", *amount}};
  int vipAfter = std::max(
      0, vip_config::getVIPLevel(ctx.player.num("deposit") + static_cast<double>(*amount)));
  Json ids = Json::array(), counts = Json::array();
  for (int v = vipBefore + 1; v <= vipAfter; ++v) {
    const auto& reach = vip_config::getVIPPrivils(v).ReachAwards;
    for (std::size_t i = 0; i < reach.propIDs.size() && i < reach.propCounts.size(); ++i) {
      ids.push_back(reach.propIDs[i]);
      counts.push_back(reach.propCounts[i]);
    }
  }
  if (!ids.empty()) {
    award["propIDs"] = ids;
    award["propCounts"] = counts;
  }
  player_doc::applyAwards(ctx.player, award);
  ctx.pushes.push_back(wire::push(data_manager::_PT.DepositOK, award));
  player_store::Deposit credited = *order;
  credited.credited = true;
  ctx.afterSave.push_back([&store = ctx.world.store, credited] { store.saveDeposit(credited); });
  server_log::info("recharge " + *trans + " credited to player " + std::to_string(ctx.player.id()));
  return 0;
}

}  // namespace

void add(game_world::CHandlers& h) {
  h.add(MT.BuyNormalProp, buyNormal);
  h.add(MT.BuyPointProp, buyPoint);
  h.add(MT.BuyMysteriousProp, buyMystery);
  h.add(MT.UseProp, useProp);
  h.add(MT.GetMysteriousProps, mysteryProps);
  h.add(MT.PaidRefreshMShop, mysteryRefresh);
  h.add(mods_data::MMT.ModVIPShop, 1, vipShopCounts);
  h.add(mods_data::MMT.ModVIPShop, 2, pointList);
  h.add(MT.GetGifts, gifts);
  h.add(MT.BuyGift, buyGift);
  h.add(MT.SubmitDepositInfo, submitDeposit);
}

}  // namespace shop_rules
