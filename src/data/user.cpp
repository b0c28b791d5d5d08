#include "data/user.h"

#include <cmath>
#include <limits>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/config_util.h"
#include "config/exp_config.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "config/sign_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "engine/json_reader.h"

namespace data_manager {

namespace {

constexpr int kTotalSignDay = sign_config::TOTAL_SIGN_DAY;

using detail::describe;
using detail::isWhole;

using game_config::CardRecord;
using F = CardRecord::Field;

std::optional<long long> wholeField(const CardRecord& record, F field) {
  return record.whole<long long>(field);
}

std::optional<int> intField(const CardRecord& record, F field) {
  return record.whole<int>(field);
}

bool inRange(std::optional<long long> v, long long lo, long long hi) {
  return v && *v >= lo && *v <= hi;
}

using game_config::Record;

bool rejectCard(const char* what, const Json& record, const std::string& why) {
  logger::warn(std::string(what) + " record left out (" + why + "): " + describe(record));
  return false;
}
bool rejectCard(const char* what, const CardRecord& record, const std::string& why) {
  return rejectCard(what, record.toJson(), why);
}

// Every field read as a number; a field that is not numeric is dropped.
void numericFields(CardRecord& rec, const char* what) {
  rec.filter([what](std::string_view key, Json& value) {
    if (value.is_number_integer()) return true;
    if (auto n = readNumber(value)) {
      value = numberJson(*n);
      return true;
    }
    logger::warn(std::string(what) + ": field " + std::string(key) + " is not a number (" +
                 describe(value) + "), left out");
    return false;
  });
}

// A deployed slot outside the formation would hide the card from both the
// formation and the camp: the field is dropped and the card counts as not
// deployed.
void checkSlot(CardRecord& rec, const char* what, int slots) {
  const Json* v = rec.find(F::chuzhan);
  if (!v || (v->is_number_integer() && v->get<long long>() == 0)) return;
  if (inRange(wholeField(rec, F::chuzhan), 0, slots)) return;
  logger::warn(std::string(what) + ": slot " + describe(*v) + " out of range, not deployed");
  rec.erase(F::chuzhan);
}

// Level and experience feed the growth and power formulas; a value that no level
// or experience can be drops out (the card then counts it as 0).
void checkGrowth(CardRecord& rec, const char* what) {
  if (const Json* v = rec.find(F::level); v && !rec.whole<int>(F::level)) {
    logger::warn(std::string(what) + ": level " + describe(*v) + " is not a level, left out");
    rec.erase(F::level);
  }
  if (const Json* v = rec.find(F::exp); v && !rec.whole<long long>(F::exp)) {
    logger::warn(std::string(what) + ": experience " + describe(*v) + " left out");
    rec.erase(F::exp);
  }
}

// The checks of a soldier's record, made in place; false when it is left out.
bool checkBing(CardRecord& rec, bool needId) {
  numericFields(rec, "soldier card");
  if (needId && !wholeField(rec, F::id)) return rejectCard("soldier card", rec, "no id");
  auto btype = intField(rec, F::btype);
  if (!btype || !game_config::BAT.contains(*btype))
    return rejectCard("soldier card", rec, "unknown soldier kind");
  if (!inRange(wholeField(rec, F::color), 1, game_config::kColorCount))
    return rejectCard("soldier card", rec, "colour out of range");
  if (!inRange(wholeField(rec, F::number), 1, game_config::MAX_NUMSTAR))
    return rejectCard("soldier card", rec, "grade out of range");
  checkSlot(rec, "soldier card", game_config::ARMY.nBingCount);
  checkGrowth(rec, "soldier card");
  return true;
}

bool checkJiang(CardRecord& rec, bool needId) {
  numericFields(rec, "general card");
  if (needId && !wholeField(rec, F::id)) return rejectCard("general card", rec, "no id");
  auto jtype = intField(rec, F::jtype);
  if (!jtype || !game_config::findJiangRow(*jtype))
    return rejectCard("general card", rec, "unknown general type");
  if (!inRange(wholeField(rec, F::star), 0, game_config::MAX_NUMSTAR))
    return rejectCard("general card", rec, "star out of range");
  if (rec.find(F::color) && !inRange(wholeField(rec, F::color), 1, game_config::kColorCount))
    return rejectCard("general card", rec, "colour out of range");
  checkSlot(rec, "general card", game_config::ARMY.nMaxJiang);
  checkGrowth(rec, "general card");
  return true;
}

// The record of a card given as a JSON object.
Record objectRecord(const Json& record, const char* what) {
  if (!record.is_object()) {
    rejectCard(what, record, "not a record");
    return nullptr;
  }
  return std::make_shared<CardRecord>(CardRecord::fromJson(record));
}

// The record of a card sent as JSON text; none for blank text, and (with a
// warning) for text that is unreadable or no record. The common flat text is
// read straight into the record.
Record textRecord(std::string_view text, const char* what) {
  auto rec = std::make_shared<CardRecord>();
  // The codec's rule: a null member is no member.
  bool flat = engine::json_reader::readFlatObject(text, [&rec](std::string_view key, Json&& value) {
    if (value.is_null()) {
      rec->erase(key);
    } else {
      (*rec)[key].swap(value);
    }
  });
  if (flat) return rec;
  Json decoded;
  try {
    decoded = common_tools::JSON.decode(text);
  } catch (const std::exception& e) {
    logger::warn(std::string(what) + " record left out (unreadable: " + e.what() + ")");
    return nullptr;
  }
  if (decoded.is_null()) return nullptr;
  return objectRecord(decoded, what);
}

BingPtr checkedBing(Record rec, bool needId) {
  if (!rec || !checkBing(*rec, needId)) return nullptr;
  return game_config::CBingData::newInstance1(std::move(rec));
}

JiangPtr checkedJiang(Record rec, bool needId) {
  if (!rec || !checkJiang(*rec, needId)) return nullptr;
  return game_config::CJiangData::newInstance1(std::move(rec));
}

// Puts a card into its table under its id (replacing one of the same id) and,
// when deployed, into its slot.
template <class Ptr>
Ptr storeCard(std::map<long long, Ptr>& table, std::optional<std::map<int, long long>>& slots,
              Ptr card) {
  if (!card) return nullptr;
  long long cid = detail::cardId(*card);
  table[cid] = card;
  int slot = card->userData->template whole<int>(F::chuzhan).value_or(0);
  if (slot > 0) {
    if (!slots) slots.emplace();
    (*slots)[slot] = cid;
  }
  return card;
}

// Adds `count` of an item to a bag; false when the id names no catalogue row.
bool putInBag(std::map<int, PropPtr>& bag, int pid, long long count) {
  if (auto it = bag.find(pid); it != bag.end()) {
    // Counts come from the server; a sum no count can hold stays at the bound.
    it->second->count = common_tools::saturatingAdd(it->second->count, count);
    return true;
  }
  auto prop = prop_config::CProp::newInstance1(pid);
  if (!prop) return false;
  prop->id = pid;
  prop->count = count;
  bag.emplace(pid, std::move(prop));
  return true;
}

}  // namespace

namespace detail {

long long cardId(const game_config::CCardBase& card) {
  if (!card.userData) return 0;
  return wholeField(*card.userData, F::id).value_or(0);
}

const Json& field(const Json& record, const char* key) {
  static const Json none;
  if (!record.is_object()) return none;
  auto it = record.find(key);
  return it == record.end() ? none : *it;
}

std::string describe(const Json& value) {
  return value.is_string() ? value.get<std::string>() : common_tools::JSON.encode(value);
}

bool isWhole(double v) {
  return std::isfinite(v) && std::floor(v) == v;
}

void numericFieldsInPlace(Json& record, const char* what) {
  for (auto it = record.begin(); it != record.end();) {
    if (it->is_number_integer()) {
      ++it;
    } else if (auto n = readNumber(*it)) {
      *it = numberJson(*n);
      ++it;
    } else {
      logger::warn(std::string(what) + ": field " + it.key() + " is not a number (" +
                   describe(*it) + "), left out");
      it = record.erase(it);
    }
  }
}

bool addToBag(CUser& user, int pid, long long count) {
  return user.props && putInBag(*user.props, pid, count);
}

}  // namespace detail

// ---------------------------------------------------------------------------

// One rule for every number the server or a catalogue hands over.
std::optional<double> readNumber(const Json& value) {
  return common_tools::readNumber(value);
}

Json numberJson(double value) {
  return common_tools::numberJson(value);
}

BingPtr makeBing(const Json& record, bool needId) {
  return checkedBing(objectRecord(record, "soldier card"), needId);
}

JiangPtr makeJiang(const Json& record, bool needId) {
  return checkedJiang(objectRecord(record, "general card"), needId);
}

const Json* workInfoOf(const game_config::CJiangData& card) {
  if (!card.userData) return nullptr;
  const Json* v = card.userData->find(kWorkInfo);
  return v && !v->is_null() ? v : nullptr;
}

void setWorkInfo(game_config::CJiangData& card, Json workInfo) {
  if (!card.userData) card.userData = std::make_shared<CardRecord>();
  (*card.userData)[kWorkInfo] = std::move(workInfo);
}

void clearWorkInfo(game_config::CJiangData& card) {
  if (card.userData) card.userData->erase(kWorkInfo);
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
  if (auto v = common_tools::readWhole<long long>(detail::field(userData, "id"))) id = *v;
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
  for (const char* f : {"year", "month", "day"})
    if (!readNumber(detail::field(*it, f))) return std::nullopt;
  return common_tools::DateRecord::fromJson(*it);
}

// --- Derived values ---------------------------------------------------------

long long CUser::getProgress() const {
  return userWhole("progress").value_or(0);
}

std::optional<long long> CUser::userWhole(const std::string& key) const {
  if (!hasUserData()) return std::nullopt;
  auto it = userData.find(key);
  if (it == userData.end()) return std::nullopt;
  return common_tools::readWhole<long long>(*it);
}

int CUser::getLevel() {
  if (!hasUserData()) return -1;
  // A listed player's record is kept as received, where amounts may be text.
  auto exp = userNum("exp");
  int level = exp ? exp_config::getLevelByExp(*exp) : -1;
  _level = level;
  return level;
}

std::pair<long long, long long> CUser::getLevelUpInfo() {
  auto exp = userNum("exp");
  if (!exp) return {0, 0};
  auto info = exp_config::getLevelUpInfo(*exp);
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
  // The cards' fields are checked as they arrive, so the sum stays far inside
  // the range; a power that could not be held counts as none.
  long long power = common_tools::wholeOf<long long>(std::ceil(sum)).value_or(0);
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
      buff->count = common_tools::wholeOf<long long>(std::floor(*uses)).value_or(0);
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
  long long progress = getProgress();
  // One past the last stage id any catalogue has is as far as a chapter lookup
  // needs; the clamp keeps the +1 from overflowing.
  if (progress == std::numeric_limits<long long>::max()) --progress;
  return links::chapterOfStage(progress + 1);
}

int CUser::getNextSignDay() const {
  long long sign = userWhole("sign").value_or(0);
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
  if (getLevel() != before) raiseDataEvent(DE.UserLevelChanged);
  clearCache();
}

void CUser::_addDeposit(const Json& v) {
  auto amount = readNumber(v);
  if (!amount || !hasUserData()) return;
  int before = getVIPLevel();
  addToField("deposit", *amount, false);
  if (getVIPLevel() != before) raiseDataEvent(DE.VIPLevelChanged);
  clearCache();
}

void CUser::_addProp(int pid, long long count) {
  if (props && !putInBag(*props, pid, count))
    logger::warn("item " + std::to_string(pid) + " is in no catalogue, not added to the bag");
  raisePropChange();
}

void CUser::_addProps1(const Json& pids, const Json& counts) {
  if (!pids.is_array() || !counts.is_array() || pids.size() != counts.size()) return;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    auto pid = common_tools::readWhole<int>(pids[i]);
    auto count = common_tools::readWhole<long long>(counts[i]);
    if (!pid || !count) {
      logger::warn("award item " + describe(pids[i]) + " x " + describe(counts[i]) +
                   " is not an item id and count, left out");
      continue;
    }
    _addProp(*pid, *count);
  }
}

void CUser::addProps(const std::vector<PropPtr>& list) {
  if (props)
    for (const auto& p : list)
      if (p && p->config) putInBag(*props, p->config->pid, p->count);
  raisePropChange();
}

void CUser::subProp(int pid, long long count) {
  if (!props) return;
  auto it = props->find(pid);
  if (it == props->end()) return;
  if (it->second->count > 1) {
    // A count taken out that no difference can hold empties the bag's entry or,
    // for a negative one, fills it to the bound.
    long long& held = it->second->count;
    if (__builtin_sub_overflow(held, count, &held))
      held = count > 0 ? 0 : std::numeric_limits<long long>::max();
    if (held < 1) props->erase(it);
  } else {
    props->erase(it);
  }
}

BingPtr CUser::_addBing(const Json& record) {
  if (record.is_null() || !bings) return nullptr;
  return storeCard(*bings, usingBingIDs, makeBing(record));
}

JiangPtr CUser::_addJiang(const Json& record) {
  if (record.is_null() || !jiangs) return nullptr;
  return storeCard(*jiangs, usingJiangIDs, makeJiang(record));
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
      logger::warn(std::string(what) + " list is not a list, left out: " + describe(list));
      return;
    }
    for (const auto& item : list) {
      if (item.is_string()) {
        add(textRecord(item.get_ref<const std::string&>(), what));
      } else if (item.is_object()) {
        add(std::make_shared<CardRecord>(CardRecord::fromJson(item)));
      } else {
        logger::warn(std::string(what) + " record left out (not text): " + describe(item));
      }
    }
  };
  each(bs, "soldier card",
       [this](Record r) { storeCard(*bings, usingBingIDs, checkedBing(std::move(r), true)); });
  each(js, "general card",
       [this](Record r) { storeCard(*jiangs, usingJiangIDs, checkedJiang(std::move(r), true)); });
}

// --- Award info ----------------------------------------------------------------

void CUser::addAwards(const Json& ai) {
  if (!ai.is_object()) return;
  auto amount = [&](const char* key) -> std::optional<double> {
    auto it = ai.find(key);
    if (it == ai.end()) return std::nullopt;
    auto n = readNumber(*it);
    if (!n) logger::warn(std::string("award ") + key + " is not a number: " + describe(*it));
    return n;
  };
  if (auto v = amount("forage")) _addForage(*v);
  if (auto v = amount("writ")) _addWrit(*v);
  if (auto v = amount("exp")) _addExp(*v);
  if (auto v = amount("money")) _addMoney(*v);
  if (auto v = amount("ingot")) _addIngot(*v);
  if (auto v = amount("point")) _addPoint(*v);
  if (ai.contains("propIDs") || ai.contains("propCounts")) {
    const Json& pids = detail::field(ai, "propIDs");
    const Json& counts = detail::field(ai, "propCounts");
    if (!pids.is_array() || !counts.is_array() || pids.size() != counts.size())
      logger::warn("award items and counts don't pair up, left out: " + describe(pids) + " / " +
                   describe(counts));
    _addProps1(pids, counts);
  }
  if (auto ps = ai.find("ps"); ps != ai.end() && ps->is_array()) {
    for (const auto& e : *ps) {
      auto pid = common_tools::readWhole<int>(detail::field(e, "pid"));
      auto count = common_tools::readWhole<long long>(detail::field(e, "count"));
      if (!pid || !count) {
        logger::warn("award item left out: " + describe(e));
        continue;
      }
      _addProp(*pid, *count);
    }
  }
  if (auto b = ai.find("bing"); b != ai.end()) _addBing(*b);
  if (auto bs = ai.find("bings"); bs != ai.end() && bs->is_array())
    for (const auto& r : *bs) _addBing(r);
  if (auto j = ai.find("jiang"); j != ai.end()) _addJiang(*j);
  if (auto js = ai.find("jiangs"); js != ai.end() && js->is_array())
    for (const auto& r : *js) _addJiang(r);
  if (auto d = ai.find("deposit"); d != ai.end()) {
    if (!readNumber(*d)) logger::warn("award deposit is not a number: " + describe(*d));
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
