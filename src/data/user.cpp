#include "data/user.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/exp_config.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "config/sign_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"

namespace data_manager {

namespace {

constexpr int kTotalSignDay = sign_config::TOTAL_SIGN_DAY;

std::string fieldText(const Json& value) {
  return value.is_string() ? value.get<std::string>() : common_tools::JSON.encode(value);
}

bool isWhole(double v) {
  return std::isfinite(v) && std::floor(v) == v;
}

// Every field of a record read as a number; fields that are not numeric drop out.
Json numericFields(const Json& record, const char* what) {
  Json out = Json::object();
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (auto n = readNumber(it.value())) {
      out[it.key()] = numberJson(*n);
    } else {
      logger::warn(std::string(what) + ": field " + it.key() + " is not a number (" +
                   fieldText(it.value()) + "), left out");
    }
  }
  return out;
}

std::optional<long long> wholeField(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  auto n = readNumber(*it);
  if (!n || !isWhole(*n)) return std::nullopt;
  return static_cast<long long>(*n);
}

bool inRange(std::optional<long long> v, long long lo, long long hi) {
  return v && *v >= lo && *v <= hi;
}

std::optional<Json> rejectCard(const char* what, const Json& record, const std::string& why) {
  logger::warn(std::string(what) + " record left out (" + why + "): " + fieldText(record));
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------

std::optional<double> readNumber(const Json& value) {
  if (value.is_number()) {
    double v = value.get<double>();
    if (std::isfinite(v)) return v;
    return std::nullopt;
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    // Plain decimal text only: no blanks, no hex, no "inf".
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos)
      return std::nullopt;
    const char* begin = s.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end != begin && *end == '\0' && std::isfinite(v)) return v;
  }
  return std::nullopt;
}

Json numberJson(double value) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (isWhole(value) && std::fabs(value) <= kExact) return Json(static_cast<long long>(value));
  return Json(value);
}

std::optional<Json> readBingRecord(const Json& record, bool needId) {
  if (!record.is_object()) return rejectCard("soldier card", record, "not a record");
  Json rec = numericFields(record, "soldier card");
  if (needId && !wholeField(rec, "id")) return rejectCard("soldier card", record, "no id");
  auto btype = wholeField(rec, "btype");
  if (!btype || !game_config::BAT.contains(static_cast<int>(*btype)))
    return rejectCard("soldier card", record, "unknown soldier kind");
  if (!inRange(wholeField(rec, "color"), 1, game_config::kColorCount))
    return rejectCard("soldier card", record, "colour out of range");
  if (!inRange(wholeField(rec, "number"), 1, game_config::MAX_NUMSTAR))
    return rejectCard("soldier card", record, "grade out of range");
  return rec;
}

std::optional<Json> readJiangRecord(const Json& record, bool needId) {
  if (!record.is_object()) return rejectCard("general card", record, "not a record");
  Json rec = numericFields(record, "general card");
  if (needId && !wholeField(rec, "id")) return rejectCard("general card", record, "no id");
  auto jtype = wholeField(rec, "jtype");
  if (!jtype || !game_config::Jiangs().contains(static_cast<int>(*jtype)))
    return rejectCard("general card", record, "unknown general type");
  if (!inRange(wholeField(rec, "star"), 0, game_config::MAX_NUMSTAR))
    return rejectCard("general card", record, "star out of range");
  if (rec.contains("color") && !inRange(wholeField(rec, "color"), 1, game_config::kColorCount))
    return rejectCard("general card", record, "colour out of range");
  return rec;
}

BingPtr makeBing(const Json& record, bool needId) {
  auto rec = readBingRecord(record, needId);
  if (!rec) return nullptr;
  return game_config::CBingData::newInstance1(std::make_shared<Json>(std::move(*rec)));
}

JiangPtr makeJiang(const Json& record, bool needId) {
  auto rec = readJiangRecord(record, needId);
  if (!rec) return nullptr;
  return game_config::CJiangData::newInstance1(std::make_shared<Json>(std::move(*rec)));
}

const Json* workInfoOf(const game_config::CJiangData& card) {
  if (!card.userData || !card.userData->is_object()) return nullptr;
  auto it = card.userData->find(kWorkInfo);
  if (it == card.userData->end() || it->is_null()) return nullptr;
  return &*it;
}

void setWorkInfo(game_config::CJiangData& card, Json workInfo) {
  if (!card.userData) card.userData = std::make_shared<Json>(Json::object());
  (*card.userData)[kWorkInfo] = std::move(workInfo);
}

void clearWorkInfo(game_config::CJiangData& card) {
  if (card.userData && card.userData->is_object()) card.userData->erase(kWorkInfo);
}

std::optional<double> VIPPrivils::counter(const std::string& key) const {
  if (!limits_.is_object()) return 0.0;
  auto it = limits_.find(key);
  if (it == limits_.end()) return std::nullopt;
  return readNumber(*it);
}

void raisePropChange() {
  gUIEventMgr().dispatchEvent(event::MessageType::PROP_CHANGE);
}

// ---------------------------------------------------------------------------

void CUser::init1(const Json& basic) {
  if (!basic.is_object()) return;
  userData = basic;
  if (auto v = userNum("id")) id = static_cast<long long>(*v);
}

std::optional<double> CUser::userNum(const std::string& key) const {
  if (!hasUserData()) return std::nullopt;
  auto it = userData.find(key);
  if (it == userData.end()) return std::nullopt;
  return readNumber(*it);
}

double CUser::userNumOr(const std::string& key, double fallback) const {
  return userNum(key).value_or(fallback);
}

std::optional<common_tools::DateRecord> CUser::oprDate(const std::string& key) const {
  if (!oprData.is_object()) return std::nullopt;
  auto it = oprData.find(key);
  if (it == oprData.end() || !it->is_object()) return std::nullopt;
  common_tools::DateRecord d;
  auto get = [&](const char* f, int& out) {
    auto n = readNumber(it->value(f, Json()));
    if (!n) return false;
    out = static_cast<int>(*n);
    return true;
  };
  if (!get("year", d.year) || !get("month", d.month) || !get("day", d.day)) return std::nullopt;
  get("hour", d.hour);
  get("min", d.min);
  get("sec", d.sec);
  get("wday", d.wday);
  get("yday", d.yday);
  return d;
}

// --- Derived values ---------------------------------------------------------

long long CUser::getProgress() const {
  return static_cast<long long>(userNumOr("progress", 0));
}

int CUser::getLevel() {
  if (!hasUserData()) return -1;
  auto it = userData.find("exp");
  int level = exp_config::getLevelByExp(it == userData.end() ? Json() : *it);
  _level = level;
  return level;
}

std::pair<long long, long long> CUser::getLevelUpInfo() {
  if (!hasUserData()) return {0, 0};
  auto it = userData.find("exp");
  auto info = exp_config::getLevelUpInfo(it == userData.end() ? Json() : *it);
  _nextLevelExp = info.first;
  _currLUExp = info.second;
  return info;
}

int CUser::getVIPLevel() const {
  auto deposit = userNum("deposit");
  if (!deposit) return 0;
  return std::max(0, vip_config::getVIPLevel(*deposit));
}

VIPPrivils CUser::getVIPPrivils() const {
  return VIPPrivils(vip_config::getVIPPrivils(getVIPLevel()), _limits);
}

std::string CUser::getVipLevelImage() const {
  return res_config::getVipImg(getVIPLevel());
}

long long CUser::getPower() {
  if (!bings || !jiangs) return 0;
  auto soldiers = getUsingBings();
  auto generals = getUsingJiangs();
  double sum = 0;
  for (int i = 1; i <= game_config::ARMY.nMaxJiang; ++i) {
    if (static_cast<std::size_t>(i) <= soldiers.size()) {
      const auto& b = soldiers[static_cast<std::size_t>(i - 1)];
      sum += b->getAttack() * 3 + b->getLife();
    }
    auto g = generals.find(i);
    if (g != generals.end()) sum += g->second->getPower();
  }
  long long power = static_cast<long long>(std::ceil(sum));
  _power = power;
  return power;
}

int CUser::getMorale() {
  int level = _level ? *_level : getLevel();
  int morale = level < 20 ? 15 : level < 30 ? 18 : level < 40 ? 20 : level < 50 ? 22 : 25;
  _morale = morale;
  return morale;
}

const std::vector<buff_config::BuffPtr>& CUser::getBuff() {
  _buff.clear();
  // Only the month card has a day badge of its own; the other two gift kinds
  // have no badge row and show none.
  if (auto end = oprDate("yinhu_end")) {
    long long days = common_tools::getDiffDay(common_tools::dbTimeToEpoch(*end));
    if (days > 0) {
      if (auto buff = buff_config::CBuff::newInstance1(buff_config::BUFF_MCARD_INDEX)) {
        buff->count = days;
        _buff.push_back(buff);
      }
    }
  }
  if (auto uses = getVIPPrivils().getSBJYSCount(); uses && *uses > 0) {
    if (auto buff = buff_config::CBuff::newInstance1(buff_config::BUFF_SBJY_INDEX)) {
      buff->count = static_cast<long long>(*uses);
      _buff.push_back(buff);
    }
  }
  return _buff;
}

std::string CUser::getFace() const {
  if (auto main = getMainJiang()) return main->getBigFile();
  return res_config::RES["ComDefaultFace"];
}

std::string CUser::getSmallFace() const {
  if (auto main = getMainJiang()) return main->getSmallFile();
  return res_config::RES["ComDefaultFaceSmall"];
}

int CUser::getMaxChapter() const {
  return links::chapterOfStage(static_cast<long long>(userNumOr("progress", 0)) + 1);
}

int CUser::getNextSignDay() const {
  auto sign = static_cast<long long>(userNumOr("sign", 0));
  long long day = sign % kTotalSignDay;
  if (day < 0) day += kTotalSignDay;
  return static_cast<int>(day) + 1;
}

std::optional<bool> CUser::isNewBie() const {
  if (!oprData.is_object()) return std::nullopt;
  auto it = oprData.find("nb");
  if (it == oprData.end()) return false;
  auto nb = readNumber(*it);
  return nb && *nb > -1 && *nb < 12;
}

void CUser::clearCache() {
  _level.reset();
  _power.reset();
  _morale.reset();
  _nextLevelExp.reset();
  _currLUExp.reset();
}

// --- Card views --------------------------------------------------------------

std::vector<BingPtr> CUser::getUsingBings() const {
  std::vector<BingPtr> out;
  if (!usingBingIDs || !bings) return out;
  for (int slot = 1; slot <= game_config::ARMY.nBingCount; ++slot) {
    auto s = usingBingIDs->find(slot);
    if (s == usingBingIDs->end()) continue;
    auto c = bings->find(s->second);
    if (c != bings->end()) out.push_back(c->second);
  }
  return out;
}

std::map<int, JiangPtr> CUser::getUsingJiangs() const {
  std::map<int, JiangPtr> out;
  if (!usingJiangIDs || !jiangs) return out;
  for (int slot = 1; slot <= game_config::ARMY.nMaxJiang; ++slot) {
    auto s = usingJiangIDs->find(slot);
    if (s == usingJiangIDs->end()) continue;
    auto c = jiangs->find(s->second);
    if (c != jiangs->end()) out[slot] = c->second;
  }
  return out;
}

JiangPtr CUser::getMainJiang() const {
  if (!usingJiangIDs || !jiangs) return nullptr;
  for (int slot = 1; slot <= game_config::ARMY.nMaxJiang; ++slot) {
    auto s = usingJiangIDs->find(slot);
    if (s == usingJiangIDs->end()) continue;
    auto c = jiangs->find(s->second);
    if (c != jiangs->end()) return c->second;
  }
  return nullptr;
}

std::vector<BingPtr> CUser::getNoUseBings() const {
  std::vector<BingPtr> out;
  if (!bings) return out;
  for (const auto& [cid, card] : *bings)
    if (card->num("chuzhan") == 0) out.push_back(card);
  return out;
}

std::vector<JiangPtr> CUser::getNoUseJiangs(bool isWorking) const {
  std::vector<JiangPtr> out;
  if (!jiangs) return out;
  for (const auto& [cid, card] : *jiangs) {
    if (card->num("chuzhan") != 0) continue;
    if (!isWorking && workInfoOf(*card)) continue;
    out.push_back(card);
  }
  return out;
}

std::vector<JiangPtr> CUser::getCanWorkJiangs() const {
  std::vector<JiangPtr> out;
  if (!jiangs) return out;
  for (const auto& [cid, card] : *jiangs)
    if (!workInfoOf(*card)) out.push_back(card);
  return out;
}

// --- Adders ------------------------------------------------------------------

void CUser::addToField(const char* key, double v, bool clampAtZero) {
  if (!hasUserData() || !std::isfinite(v)) return;
  double now = userNumOr(key, 0) + v;
  if (clampAtZero && now < 0) now = 0;
  userData[key] = numberJson(now);
}

void CUser::_addMoney(double v) {
  addToField("money", v, true);
}
void CUser::_addIngot(double v) {
  addToField("ingot", v, true);
}
void CUser::_addPoint(double v) {
  addToField("point", v, true);
}
void CUser::_addForage(double v) {
  addToField("forage", v, true);
}
void CUser::_addWrit(double v) {
  addToField("writ", v, true);
}

void CUser::_addCurrency(int unit, double v) {
  if (unit == 1) {
    _addMoney(v);
  } else if (unit == 3) {
    _addIngot(v);
  }
}

void CUser::_addExp(const Json& v) {
  auto amount = readNumber(v);
  if (!amount || !hasUserData()) return;
  int before = getLevel();
  addToField("exp", *amount, false);
  if (getLevel() != before) raiseDataEvent(DE["UserLevelChanged"]);
  clearCache();
}

void CUser::_addDeposit(const Json& v) {
  auto amount = readNumber(v);
  if (!amount || !hasUserData()) return;
  int before = getVIPLevel();
  addToField("deposit", *amount, false);
  if (getVIPLevel() != before) raiseDataEvent(DE["VIPLevelChanged"]);
  clearCache();
}

void CUser::_addProp(int pid, long long count) {
  if (props) {
    auto it = props->find(pid);
    if (it != props->end()) {
      it->second->count += count;
    } else if (auto prop = prop_config::CProp::newInstance1(pid)) {
      prop->id = pid;
      prop->count = count;
      props->emplace(pid, prop);
    } else {
      logger::warn("item " + std::to_string(pid) + " is in no catalogue, not added to the bag");
    }
  }
  raisePropChange();
}

void CUser::_addProps1(const Json& pids, const Json& counts) {
  if (!pids.is_array() || !counts.is_array() || pids.size() != counts.size()) return;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    auto pid = readNumber(pids[i]);
    auto count = readNumber(counts[i]);
    if (!pid || !count || !isWhole(*pid)) {
      logger::warn("award item " + fieldText(pids[i]) + " x " + fieldText(counts[i]) +
                   " is not an item id and count, left out");
      continue;
    }
    _addProp(static_cast<int>(*pid), static_cast<long long>(*count));
  }
}

void CUser::addProps(const std::vector<PropPtr>& list) {
  if (props) {
    for (const auto& p : list) {
      if (!p || !p->config) continue;
      int pid = p->config->pid;
      auto it = props->find(pid);
      if (it != props->end()) {
        it->second->count += p->count;
      } else if (auto prop = prop_config::CProp::newInstance1(pid)) {
        prop->id = pid;
        prop->count = p->count;
        props->emplace(pid, prop);
      }
    }
  }
  raisePropChange();
}

void CUser::subProp(int pid, long long count) {
  if (!props) return;
  auto it = props->find(pid);
  if (it == props->end()) return;
  if (it->second->count > 1) {
    it->second->count -= count;
    if (it->second->count < 1) props->erase(it);
  } else {
    props->erase(it);
  }
}

BingPtr CUser::_addBing(const Json& record) {
  if (record.is_null() || !bings) return nullptr;
  auto card = makeBing(record);
  if (!card) return nullptr;
  long long cid = static_cast<long long>(card->num("id"));
  (*bings)[cid] = card;
  int slot = static_cast<int>(card->num("chuzhan"));
  if (slot > 0) {
    if (!usingBingIDs) usingBingIDs.emplace();
    (*usingBingIDs)[slot] = cid;
  }
  return card;
}

JiangPtr CUser::_addJiang(const Json& record) {
  if (record.is_null() || !jiangs) return nullptr;
  auto card = makeJiang(record);
  if (!card) return nullptr;
  long long cid = static_cast<long long>(card->num("id"));
  (*jiangs)[cid] = card;
  int slot = static_cast<int>(card->num("chuzhan"));
  if (slot > 0) {
    if (!usingJiangIDs) usingJiangIDs.emplace();
    (*usingJiangIDs)[slot] = cid;
  }
  return card;
}

void CUser::_settleBingJiangData(const Json& bs, const Json& js) {
  if (!bings) bings.emplace();
  if (!jiangs) jiangs.emplace();
  if (!usingBingIDs) usingBingIDs.emplace();
  if (!usingJiangIDs) usingJiangIDs.emplace();
  // Each card arrives as JSON text of its record; a record sent as an object
  // is taken as it is.
  auto each = [](const Json& list, const char* what, const auto& add) {
    if (list.is_null()) return;
    if (!list.is_array()) {
      logger::warn(std::string(what) + " list is not a list, left out: " + fieldText(list));
      return;
    }
    for (const auto& item : list) {
      if (item.is_object()) {
        add(item);
        continue;
      }
      if (!item.is_string()) {
        logger::warn(std::string(what) + " record left out (not text): " + fieldText(item));
        continue;
      }
      Json rec;
      try {
        rec = common_tools::JSON.decode(item.get_ref<const std::string&>());
      } catch (const std::exception& e) {
        logger::warn(std::string(what) + " record left out (unreadable: " + e.what() + ")");
        continue;
      }
      add(rec);
    }
  };
  each(bs, "soldier card", [this](const Json& r) {
    if (!r.is_null()) _addBing(r);
  });
  each(js, "general card", [this](const Json& r) {
    if (!r.is_null()) _addJiang(r);
  });
}

// --- Award info ----------------------------------------------------------------

void CUser::addAwards(const Json& ai) {
  if (!ai.is_object()) return;
  auto amount = [&](const char* key) -> std::optional<double> {
    auto it = ai.find(key);
    if (it == ai.end()) return std::nullopt;
    auto n = readNumber(*it);
    if (!n) logger::warn(std::string("award ") + key + " is not a number: " + fieldText(*it));
    return n;
  };
  if (auto v = amount("forage")) _addForage(*v);
  if (auto v = amount("writ")) _addWrit(*v);
  if (auto v = amount("exp")) _addExp(*v);
  if (auto v = amount("money")) _addMoney(*v);
  if (auto v = amount("ingot")) _addIngot(*v);
  if (auto v = amount("point")) _addPoint(*v);
  if (ai.contains("propIDs") || ai.contains("propCounts")) {
    const Json& pids = ai.value("propIDs", Json());
    const Json& counts = ai.value("propCounts", Json());
    if (!pids.is_array() || !counts.is_array() || pids.size() != counts.size())
      logger::warn("award items and counts don't pair up, left out: " + fieldText(pids) + " / " +
                   fieldText(counts));
    _addProps1(pids, counts);
  }
  if (auto ps = ai.find("ps"); ps != ai.end() && ps->is_array()) {
    for (const auto& e : *ps) {
      auto pid = e.is_object() ? readNumber(e.value("pid", Json())) : std::nullopt;
      auto count = e.is_object() ? readNumber(e.value("count", Json())) : std::nullopt;
      if (!pid || !count || !isWhole(*pid)) {
        logger::warn("award item left out: " + fieldText(e));
        continue;
      }
      _addProp(static_cast<int>(*pid), static_cast<long long>(*count));
    }
  }
  if (auto b = ai.find("bing"); b != ai.end()) _addBing(*b);
  if (auto bs = ai.find("bings"); bs != ai.end() && bs->is_array())
    for (const auto& r : *bs) _addBing(r);
  if (auto j = ai.find("jiang"); j != ai.end()) _addJiang(*j);
  if (auto js = ai.find("jiangs"); js != ai.end() && js->is_array())
    for (const auto& r : *js) _addJiang(r);
  if (auto d = ai.find("deposit"); d != ai.end()) {
    if (!readNumber(*d)) logger::warn("award deposit is not a number: " + fieldText(*d));
    _addDeposit(*d);
  }
}

// --- Counters --------------------------------------------------------------------

void CUser::_addUserLimitCount(const std::string& field, std::optional<double> count) {
  if (!_limits.is_object()) return;
  double add = count.value_or(1);
  double now = 0;
  if (auto it = _limits.find(field); it != _limits.end()) now = readNumber(*it).value_or(0);
  now += add;
  if (now < 0) now = 0;
  _limits[field] = numberJson(now);
}

void CUser::_addBuyPropLimit(int pid, double count) {
  const char* field = nullptr;
  switch (pid) {
    case vip_config::PidGJLCB:
      field = "d_buygjlcb";
      break;
    case vip_config::PidSBJYS:
      field = "d_buysbjys";
      break;
    case vip_config::PidSCL:
      field = "d_buyscl";
      break;
    case vip_config::PidTFL:
      field = "d_buytfl";
      break;
    default:
      return;
  }
  _addUserLimitCount(field, count);
}

}  // namespace data_manager
