#include "testserver/player_doc.h"

#include <algorithm>
#include <cmath>

#include "config/exp_config.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"
#include "modules/activeness_data.h"
#include "testserver/server_clock.h"
#include "testserver/wire.h"

namespace player_doc {

namespace {

double asNumber(const Json& v) {
  return v.is_number() ? v.get<double>() : 0;
}

// The counters a new day zeroes (the double-experience uses and the recharge
// discounts carry over).
const char* const kDailyCounters[] = {"d_pvejingying", "d_msrefresh", "d_useyj", "d_buygjlcb",
                                      "d_buysbjys",    "d_buyscl",    "d_buytfl"};

Json cardTexts(const Json& cards, bool deployedOnly) {
  Json out = Json::array();
  if (!cards.is_object()) return out;
  for (const auto& [key, rec] : cards.items()) {
    if (deployedOnly && asNumber(rec.value("chuzhan", Json(0))) <= 0) continue;
    out.push_back(wire::encode(rec));
  }
  return out;
}

Json freshTasks() {
  Json counts = Json::array();
  for (std::size_t i = 0; i < task_config::DailyTasks().size(); ++i) counts.push_back(0);
  return counts;
}

Json freshActiveness() {
  Json de = Json::array();
  for (int i = 0; i < activeness_data::kEventCount; ++i) de.push_back(0);
  return {{"de", de}, {"aws", Json::array()}};
}

}  // namespace

Json number(double v) {
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9.0e15)
    return static_cast<long long>(v);
  return v;
}

long long wholeOf(const Json& v) {
  return v.is_number() ? static_cast<long long>(v.get<double>()) : 0;
}

const std::vector<std::string>& dateKeys() {
  static const std::vector<std::string> keys = {"last_sign",  "next_forage",  "next_writ",
                                                "yinhu_end",  "jinfeng_end",  "yulong_end",
                                                "last_yinhu", "last_jinfeng", "last_yulong"};
  return keys;
}

long long CPlayer::id() const {
  return static_cast<long long>(num("id"));
}

std::string CPlayer::name() const {
  auto b = doc.find("b");
  if (b == doc.end()) return "";
  auto n = b->find("name");
  return n != b->end() && n->is_string() ? n->get<std::string>() : "";
}

double CPlayer::num(const char* key) const {
  auto b = doc.find("b");
  if (b == doc.end() || !b->is_object()) return 0;
  auto it = b->find(key);
  return it == b->end() ? 0 : asNumber(*it);
}

void CPlayer::set(const char* key, double value) {
  doc["b"][key] = number(value);
}

void CPlayer::add(const char* key, double value, bool clampAtZero) {
  double v = num(key) + value;
  if (clampAtZero && v < 0) v = 0;
  set(key, v);
}

int CPlayer::level() const {
  return exp_config::getLevelByExp(num("exp"));
}

int CPlayer::vipLevel() const {
  return std::max(0, vip_config::getVIPLevel(num("deposit")));
}

Json& CPlayer::o() {
  return part("o");
}

std::optional<std::int64_t> CPlayer::instant(const char* key) const {
  auto o = doc.find("o");
  if (o == doc.end()) return std::nullopt;
  auto it = o->find(key);
  if (it == o->end() || !it->is_number()) return std::nullopt;
  return it->get<std::int64_t>();
}

void CPlayer::setInstant(const char* key, std::int64_t seconds) {
  o()[key] = seconds;
}

int CPlayer::nb() const {
  auto o = doc.find("o");
  if (o == doc.end()) return -1;
  return static_cast<int>(asNumber(o->value("nb", Json(-1))));
}

Json* CPlayer::bing(long long cardId) {
  auto& cards = part("bs");
  auto it = cards.find(std::to_string(cardId));
  return it == cards.end() ? nullptr : &*it;
}

Json* CPlayer::jiang(long long cardId) {
  auto& cards = part("js");
  auto it = cards.find(std::to_string(cardId));
  return it == cards.end() ? nullptr : &*it;
}

long long CPlayer::newCardId() {
  long long cardId = static_cast<long long>(asNumber(doc.value("nextCard", Json(1))));
  doc["nextCard"] = cardId + 1;
  return cardId;
}

Json CPlayer::addCard(const char* kind, Json record) {
  long long cardId = newCardId();
  record["id"] = cardId;
  if (!record.contains("chuzhan")) record["chuzhan"] = 0;
  if (!record.contains("exp")) record["exp"] = 0;
  part(kind)[std::to_string(cardId)] = record;
  return record;
}

Json CPlayer::addBing(Json record) {
  return addCard("bs", std::move(record));
}

Json CPlayer::addJiang(Json record) {
  return addCard("js", std::move(record));
}

long long CPlayer::propCount(int pid) const {
  auto ps = doc.find("ps");
  if (ps == doc.end() || !ps->is_object()) return 0;
  auto it = ps->find(std::to_string(pid));
  return it == ps->end() ? 0 : static_cast<long long>(asNumber(*it));
}

void CPlayer::addProp(int pid, long long count) {
  if (!prop_config::getPropByPID(static_cast<long long>(pid))) return;
  part("ps")[std::to_string(pid)] = propCount(pid) + count;
}

void CPlayer::subProp(int pid, long long count) {
  auto& ps = part("ps");
  auto key = std::to_string(pid);
  if (!ps.contains(key)) return;
  long long held = propCount(pid);
  if (held > 1 && held - count >= 1) {
    ps[key] = held - count;
  } else {
    ps.erase(key);
  }
}

double CPlayer::counter(const char* key) const {
  auto lm = doc.find("lm");
  if (lm == doc.end() || !lm->is_object()) return 0;
  auto it = lm->find(key);
  return it == lm->end() ? 0 : asNumber(*it);
}

void CPlayer::addCounter(const char* key, double count) {
  double v = counter(key) + count;
  part("lm")[key] = number(v < 0 ? 0 : v);
}

Json& CPlayer::part(const char* key, Json fallback) {
  auto it = doc.find(key);
  if (it == doc.end() || it->type() != fallback.type()) doc[key] = std::move(fallback);
  return doc[key];
}

Json newPlayer(long long id, const std::string& name, std::int64_t now) {
  CPlayer p(Json::object());
  p.doc["b"] = {{"id", id},         {"name", name},     {"exp", 0},      {"deposit", 0},
                {"money", 10000},   {"ingot", 200},     {"point", 0},    {"forage", 0},
                {"writ", kWritCap}, {"progress", 0},    {"sign", 0},     {"repute", 0},
                {"totalpoint", 0},  {"straightwin", 0}, {"giftlevel", 0}};
  p.set("forage", vip_config::getVIPPrivils(0).MaxForage);
  p.doc["o"] = {{"nb", 0}};
  p.doc["nextCard"] = 1;
  p.doc["bs"] = Json::object();
  p.doc["js"] = Json::object();
  // The first formation: one White soldier of four kinds in slots 1 to 4.
  const int kinds[] = {game_config::BT.GongBing, game_config::BT.BuBing, game_config::BT.QiBing,
                       game_config::BT.FaShi};
  for (int slot = 1; slot <= 4; ++slot)
    p.addBing({{"btype", kinds[slot - 1]},
               {"color", game_config::CLR.White},
               {"number", 1},
               {"level", 1},
               {"exp", 0},
               {"chuzhan", slot}});
  // The general the tutorial presents and deploys.
  p.addJiang({{"jtype", 18},
              {"color", game_config::CLR.Blue},
              {"star", 0},
              {"level", 2},
              {"exp", 0},
              {"chuzhan", 0}});
  p.doc["ps"] = {{"1003", 2}, {"6001", 1}, {"6002", 5}};
  p.doc["lm"] = Json::object();
  for (const char* key : kDailyCounters) p.doc["lm"][key] = 0;
  p.doc["lm"]["sbjys_count"] = 0;
  p.doc["stamina"] = {{"forageAt", now}, {"writAt", now}};
  p.doc["day"] = server_clock::localDay(now);
  p.doc["tasks"] = {{"daily", freshTasks()}, {"nw", true}, {"main", 0}};
  p.doc["act"] = freshActiveness();
  addMail(p, "欢迎主公来到三国乱世！这是为您准备的见面礼，请查收。",
          {{"exp", 0}, {"money", 1000}, {"propIDs", {1003, 6002}}, {"propCounts", {2, 5}}}, now);
  settleStamina(p, now);
  return p.doc;
}

Json operationRecord(const CPlayer& player) {
  Json o = player.doc.value("o", Json::object());
  if (!o.is_object()) o = Json::object();
  for (const auto& key : dateKeys()) {
    auto it = o.find(key);
    if (it != o.end() && it->is_number()) *it = server_clock::isoTime(it->get<double>());
  }
  return o;
}

Json loginData(const CPlayer& player, const Json& pfuid) {
  Json data = {{"b", player.doc.value("b", Json::object())},
               {"o", operationRecord(player)},
               {"bs", cardTexts(player.doc.value("bs", Json::object()), false)},
               {"js", cardTexts(player.doc.value("js", Json::object()), false)},
               {"ps", player.doc.value("ps", Json::object())},
               {"lm", player.doc.value("lm", Json::object())}};
  if (!pfuid.is_null()) data["pfuid"] = pfuid;
  return data;
}

Json userTriple(const CPlayer& player) {
  int vip = player.vipLevel();
  double shownDeposit =
      vip > 0 ? static_cast<double>(vip_config::getRangeForVIPLevel(vip).value_or(0)) : 0;
  Json basic = {{"id", player.id()},
                {"name", player.name()},
                {"exp", number(player.num("exp"))},
                {"deposit", number(shownDeposit)},
                {"totalpoint", number(player.num("totalpoint"))},
                {"repute", number(player.num("repute"))},
                {"straightwin", number(player.num("straightwin"))}};
  return Json::array({basic, cardTexts(player.doc.value("bs", Json::object()), true),
                      cardTexts(player.doc.value("js", Json::object()), true)});
}

Json deployedBySlot(const CPlayer& player, bool generals) {
  Json out = Json::object();
  Json cards = player.doc.value(generals ? "js" : "bs", Json::object());
  if (!cards.is_object()) return out;
  for (const auto& [key, rec] : cards.items()) {
    int slot = static_cast<int>(asNumber(rec.value("chuzhan", Json(0))));
    if (slot >= 1 && slot <= 4) out[std::to_string(slot)] = rec;
  }
  return out;
}

void applyAwards(CPlayer& player, const Json& award) {
  if (!award.is_object()) return;
  auto amount = [&](const char* key) -> std::optional<double> {
    auto it = award.find(key);
    if (it == award.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  for (const char* key : {"forage", "writ"})
    if (auto v = amount(key)) player.add(key, *v, true);
  if (auto v = amount("exp")) player.add("exp", *v, false);
  for (const char* key : {"money", "ingot", "point"})
    if (auto v = amount(key)) player.add(key, *v, true);
  auto ids = award.find("propIDs");
  auto counts = award.find("propCounts");
  if (ids != award.end() && counts != award.end() && ids->is_array() && counts->is_array() &&
      ids->size() == counts->size())
    for (std::size_t i = 0; i < ids->size(); ++i)
      player.addProp(static_cast<int>(asNumber((*ids)[i])),
                     static_cast<long long>(asNumber((*counts)[i])));
  if (auto ps = award.find("ps"); ps != award.end() && ps->is_array())
    for (const auto& e : *ps)
      if (e.is_object())
        player.addProp(static_cast<int>(asNumber(e.value("pid", Json(0)))),
                       static_cast<long long>(asNumber(e.value("count", Json(0)))));
  auto putCard = [&](const char* part, const Json& rec) {
    if (!rec.is_object() || !rec.contains("id")) return;
    player.part(part)[std::to_string(static_cast<long long>(asNumber(rec["id"])))] = rec;
  };
  for (auto [one, many, part] : {std::tuple{"bing", "bings", "bs"}, {"jiang", "jiangs", "js"}}) {
    if (auto it = award.find(one); it != award.end()) putCard(part, *it);
    if (auto it = award.find(many); it != award.end() && it->is_array())
      for (const auto& rec : *it) putCard(part, rec);
  }
  if (auto v = amount("deposit")) player.add("deposit", *v, false);
}

bool settleDay(CPlayer& player, std::int64_t now) {
  std::string today = server_clock::localDay(now);
  if (player.doc.value("day", Json("")) == today) return false;
  player.doc["day"] = today;
  for (const char* key : kDailyCounters) player.part("lm")[key] = 0;
  player.doc["jy"] = Json::object();
  player.doc["tasks"]["daily"] = freshTasks();
  player.doc["tasks"]["nw"] = true;
  player.doc["act"] = freshActiveness();
  player.doc["vipBought"] = Json::object();
  player.part("pvp")["daily"] = 0;
  player.part("blcx")["dc"] = 0;
  player.set("straightwin", 0);
  return true;
}

void settleStamina(CPlayer& player, std::int64_t now) {
  struct Kind {
    const char* field;
    const char* clock;
    const char* next;
    std::int64_t interval;
    double cap;
  };
  const Kind kinds[] = {
      {"forage", "forageAt", "next_forage", kForageInterval,
       static_cast<double>(vip_config::getVIPPrivils(player.vipLevel()).MaxForage)},
      {"writ", "writAt", "next_writ", kWritInterval, static_cast<double>(kWritCap)}};
  auto& clocks = player.part("stamina");
  for (const auto& k : kinds) {
    std::int64_t at = clocks.value(k.clock, Json(now)).is_number()
                          ? clocks.value(k.clock, Json(now)).get<std::int64_t>()
                          : now;
    if (at > now) at = now;
    double amount = player.num(k.field);
    if (amount >= k.cap) {
      at = now;
    } else {
      std::int64_t steps = (now - at) / k.interval;
      if (steps > 0) {
        amount = std::min(k.cap, amount + static_cast<double>(steps));
        at += steps * k.interval;
        player.set(k.field, amount);
      }
      if (amount >= k.cap) at = now;
    }
    clocks[k.clock] = at;
    player.setInstant(k.next, at + k.interval);
  }
}

Json mailList(CPlayer& player, std::int64_t now) {
  auto& mails = player.part("mails", Json::array());
  Json kept = Json::array();
  Json out = Json::array();
  for (const auto& m : mails) {
    auto sent = m.value("senddate", Json(0)).get<std::int64_t>();
    if (sent + kMailLifetime <= now) continue;
    kept.push_back(m);
    out.push_back(
        {{"id", m["id"]},
         {"message", m.value("message", Json(""))},
         {"senddate", server_clock::isoTime(static_cast<double>(sent))},
         {"expireddate", server_clock::isoTime(static_cast<double>(sent + kMailLifetime))},
         {"props", wire::encode({{"ty", "AWARDS"}, {"info", m.value("info", Json())}})}});
  }
  mails = std::move(kept);
  return out;
}

void addMail(CPlayer& player, const std::string& message, const Json& info, std::int64_t now) {
  long long mailId = static_cast<long long>(asNumber(player.doc.value("nextMail", Json(1))));
  player.doc["nextMail"] = mailId + 1;
  player.part("mails", Json::array())
      .push_back({{"id", mailId}, {"message", message}, {"senddate", now}, {"info", info}});
}

}  // namespace player_doc
