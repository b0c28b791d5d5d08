/*
 * Loads the item tables from props.json and answers questions about items by id. Each row passes
 * through readRow, load adds the indexes of card items and newbie packs, and current() holds the
 * result for the whole program. rowOf finds a row from the digits of the id alone, which works
 * because readRow refuses a table with gaps or rows out of order. An item is a CProp with a plain
 * pointer into these tables, so the tables must outlive it. Unknown ids give a null item, and the
 * list builders leave them out with a warning.
 */
#include "config/prop_config.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/catalog_loader.h"
#include "config/config_util.h"
#include "config/game_config.h"
#include "config/res_config.h"

namespace prop_config {

// UP is constexpr, so its values are ready whenever this map is built during static
// initialization. A new member of UP has to be added here by hand.
const std::map<std::string, int> UP_TABLE{
    {"hufu", UP.hufu},
    {"hufu2", UP.hufu2},
    {"liangcao", UP.liangcao},
    {"liangcao2", UP.liangcao2},
    {"zhaoxian", UP.zhaoxian},
    {"zhaoxian2", UP.zhaoxian2},
    {"mubing", UP.mubing},
    {"mubing2", UP.mubing2},
    {"jingbing", UP.jingbing},
    {"mingjiang", UP.mingjiang},
    {"mubingjuan", UP.mubingjuan},
    {"mubingjuan2", UP.mubingjuan2},
    {"zhaoxianjuan", UP.zhaoxianjuan},
    {"zhaoxianjuan2", UP.zhaoxianjuan2},
    {"shoucheng", UP.shoucheng},
    {"taofa", UP.taofa},
    {"shuangbei", UP.shuangbei},
    {"qunying", UP.qunying},
};

namespace {

constexpr const char* kFile = "props.json";
// Indexed by category - 1, so the order must follow PT. With two names swapped, the rows would
// fail readRow's pid check: those of PMaterial, category 5, start at 5001.
constexpr const char* kTableNames[CATEGORY_COUNT] = {
    "PRecovery", "PStrategy", "PLottery",    "PBingJiang", "PMaterial",
    "PSpecial",  "PFilter",   "PFunctional", "PRandom",    "PSet",
};

using config_util::intField;

int intFieldOr(const catalog_loader::Row& r, const char* field, int fallback) {
  return r.has(field) ? intField(r, field) : fallback;
}

// `position` counts from 1 within the table, so the third row of category 4 must have pid 4003.
// Each check counts on r.fail not returning, since the code after it uses the value as valid.
PropRow readRow(int category, std::size_t position, const catalog_loader::Row& r) {
  const Json& json = r.json();
  PropRow row;
  row.pid = intField(r, "pid");
  if (row.pid != category * 1000 + static_cast<int>(position))
    r.fail("pid", "must be " + std::to_string(category * 1000 + position) +
                      ": rows run in id order without gaps");
  row.name = r.text("name");
  row.desc = r.textOr("desc", "");
  row.pz = intField(r, "pz");
  if (row.pz < 1 || row.pz > 5) r.fail("pz", "quality must be 1 to 5");
  row.uselevel = intField(r, "uselevel");

  if (category == PT.Recovery) {
    // Written as the kind's name ("Writ") or its value (2).
    if (r.value("prop").is_string())
      row.prop = DT[r.key("prop", DT, "DT")];
    else
      row.prop = r.code("prop", DT, "DT");
    const Json& value = r.list("value");
    if (value.empty()) r.fail("value", "needs [amount, weight] pairs");
    for (const auto& pair : value) {
      // Both numbers must be whole: [50, 2500] is taken, while [50, 0.25] and [50] are refused.
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
          !pair[1].is_number_integer())
        r.fail("value", "needs [amount, weight] pairs");
      row.value.emplace_back(pair[0].get<long long>(), pair[1].get<int>());
    }
  }
  if (category == PT.Material) {
    row.count = intField(r, "count");
    row.target = intField(r, "target");
    // target has no such check, because 0 stands for no composed card and getSPIconFile copes with
    // a target that is no card item.
    if (row.count < 1) r.fail("count", "needs at least one piece");
  }
  if (category == PT.BingJiang || category == PT.Strategy) {
    row.jtype = intFieldOr(r, "jtype", 0);
    row.btype = intFieldOr(r, "btype", 0);
    // The two sides are equal when both fields are zero or both are set, so a row must name
    // exactly one. getBJRecord relies on this when it tests jtype alone.
    if ((row.jtype != 0) == (row.btype != 0)) r.fail("jtype", "a card row has jtype or btype");
    if (category == PT.Strategy && row.jtype == 0) r.fail("jtype", "a tactic card is a general");
    row.color = intField(r, "color");
    if (row.color < 1 || row.color > 5) r.fail("color", "colour must be 1 to 5");
    // Only a soldier row has a grade to read; a general's numstar stays 0.
    if (row.btype != 0) {
      row.numstar = intField(r, "numstar");
      if (row.numstar < 1 || row.numstar > 5) r.fail("numstar", "grade must be 1 to 5");
    }
  }
  if (category == PT.Filter) row.lastRound = intFieldOr(r, "lastRound", 0);
  if (category == PT.Set) {
    row.money = r.integerOr("money", 0);
    row.ingot = r.integerOr("ingot", 0);
    // An empty record reads back as an empty list.
    if (r.has("props") && !(r.value("props").is_array() && r.value("props").empty())) {
      const Json& props = r.value("props");
      if (!props.is_object()) r.fail("props", "needs a record of item id -> count");
      for (auto it = props.begin(); it != props.end(); ++it) {
        // The id is an object key and therefore always text, which toInt has to read. The count
        // must be a JSON number, so a count in quotes is refused even if toInt could read it.
        auto id = config_util::toInt(Json(it.key()));
        auto count = config_util::toInt(it.value());
        if (!id || !count || !it.value().is_number()) r.fail("props", "needs item id -> count");
        row.props.emplace_back(*id, *count);
      }
      // In text order the key "10004" would come before "3001"; sorting the pairs gives numeric id
      // order.
      std::sort(row.props.begin(), row.props.end());
    }
  }
  row.record = json;
  return row;
}

// cardItems points at rows inside `tables`. Moving a Tables keeps those pointers good, because the
// vectors hand over their buffers, but a copy would still point into the source's rows.
struct Tables {
  std::vector<std::vector<PropRow>> tables;
  std::map<int, const PropRow*> cardItems;
  std::map<int, int> newbieGifts;
};

Tables load(const catalog_loader::CatalogFile& file) {
  Tables c;
  c.tables.resize(CATEGORY_COUNT);
  for (int category = 1; category <= CATEGORY_COUNT; ++category) {
    auto rows = file.rows(kTableNames[category - 1], "pid");
    auto& table = c.tables[category - 1];
    for (std::size_t i = 0; i < rows.size(); ++i)
      table.push_back(readRow(category, i + 1, rows[i]));
  }
  // Built after every table is complete, so the pointers stay valid.
  for (const auto& row : c.tables[PT.BingJiang - 1]) c.cardItems[row.pid] = &row;
  for (const auto& row : c.tables[PT.Set - 1]) {
    if (row.name.find("新手礼包") == std::string::npos) continue;
    // emplace does not overwrite, so a second pack with the same uselevel is noticed here instead
    // of silently losing its place. The map can therefore give one pack id per level.
    if (!c.newbieGifts.emplace(row.uselevel, row.pid).second)
      throw catalog_loader::CatalogError(kFile, "pid " + std::to_string(row.pid), "uselevel",
                                         "a second newbie pack for one level");
  }
  return c;
}

// The one holder that the lookups and the testing functions share. Being local to the function, it
// is constructed at the first call and not during static initialization.
config_util::Catalogue<Tables>& current() {
  static config_util::Catalogue<Tables> c([] { return load(catalog_loader::CatalogFile(kFile)); });
  return c;
}

const Tables& catalogue() {
  return current().get();
}

// Splits the id: 5274 is category 5, row 274, found at index 273 of that table. An id such as 4000
// gives row 0 and has no row. The arithmetic stays in long long, so a huge id is refused by the
// range checks and not cut down to a valid one.
const PropRow* rowOf(long long pid) {
  if (pid < 0) return nullptr;
  long long category = pid / 1000;
  long long row = pid % 1000;
  if (category < 1 || category > CATEGORY_COUNT) return nullptr;
  const auto& table = catalogue().tables[category - 1];
  if (row < 1 || row > static_cast<long long>(table.size())) return nullptr;
  return &table[row - 1];
}

std::optional<long long> idOf(const Json& pid) {
  return config_util::toInteger(pid);
}

}  // namespace

const std::vector<std::vector<PropRow>>& PD() {
  return catalogue().tables;
}

// The casts to int lose nothing, because rowOf has already limited the category to CATEGORY_COUNT.
// count, price and id stay 0 for the caller to fill in.
PropPtr CProp::newInstance1(long long pid) {
  const PropRow* row = rowOf(pid);
  if (!row) return nullptr;
  auto prop = std::make_shared<CProp>();
  prop->pid = static_cast<int>(pid);
  prop->config = row;
  prop->ptype = static_cast<int>(pid / 1000);
  prop->state = PS.Normal;
  return prop;
}

// An empty text also covers a target that is not in the card item table and one that is a soldier
// card, since the icon is looked up by general type.
std::optional<std::string> CProp::getSPIconFile() const {
  if (ptype != PT.Material) return std::nullopt;
  if (config->target == 0) return std::string();
  const PropRow* card = getBJPropConfigByID(config->target);
  if (!card || card->jtype == 0) return std::string();
  return game_config::getJiangIconByType(card->jtype);
}

std::optional<std::string> CProp::getSuiPianBorder() const {
  if (ptype != PT.Material) return std::nullopt;
  return res_config::getSuiPianBorder(config->pz);
}

namespace {

// The picture rules shared by the small and the big picture.
std::string iconFile(const CProp& p, bool big) {
  // The picture stored under an item id, in the size asked for.
  auto own = [&](int pid) {
    return big ? res_config::getPropBigFile(pid) : res_config::getPropSmallFile(pid);
  };
  if (p.ptype == PT.Material) {
    // Scrolls belong to Material but show a picture of their own, so this test must come before
    // the general's icon. The dereference below it is sound because getSPIconFile returns none
    // only outside Material.
    if (isCanjuan(p.pid)) return own(p.pid);
    return *p.getSPIconFile();
  }
  if (p.ptype == PT.BingJiang) {
    // A general card item shows the general's small picture in both sizes.
    auto card = p.changeToBJ();
    if (auto jiang = std::dynamic_pointer_cast<game_config::CJiangData>(card))
      return jiang->getSmallFile();
    auto bing = std::dynamic_pointer_cast<game_config::CBingData>(card);
    if (!bing) return std::string();
    return big ? bing->getBigFile() : bing->getSmallFile();
  }
  // The name decides here, so a Set item without that word in its name falls through to its own
  // picture.
  if (p.ptype == PT.Set && p.config->name.find("礼包") != std::string::npos)
    return own(PID_GIFT_PICTURE);
  return own(p.pid);
}

}  // namespace

std::string CProp::getSmallIconFile() const {
  return iconFile(*this, false);
}
std::string CProp::getBigIconFile() const {
  return iconFile(*this, true);
}

// Decides by category alone; the player's level against uselevel is not looked at here.
bool CProp::getCanUse() const {
  return ptype == PT.Recovery || ptype == PT.Lottery || ptype == PT.Material ||
         ptype == PT.Filter || ptype == PT.Random || ptype == PT.Set;
}

const std::string& CProp::getDescription() const {
  return config->desc;
}

// config must be set, as it is for items from newInstance1. The soldier's grade is stored as
// numstar in the row but goes under "number" in the card record.
std::optional<Json> CProp::getBJRecord() const {
  if (ptype != PT.BingJiang) return std::nullopt;
  const PropRow& row = *config;
  if (row.jtype != 0)
    return Json{{"jtype", row.jtype}, {"color", row.color}, {"star", 0}, {"level", 1}, {"exp", 0}};
  return Json{{"btype", row.btype},
              {"color", row.color},
              {"number", row.numstar},
              {"level", 1},
              {"exp", 0}};
}

// Builds a new card at each call, so a change to the result does not reach the item or a later
// card.
game_config::CardPtr CProp::changeToBJ() const {
  auto record = getBJRecord();
  if (!record) return nullptr;
  if (config->jtype != 0) {
    // A general the catalogue lacks has no card; the caller shows nothing.
    if (!game_config::Jiangs().find(config->jtype)) {
      config_util::warn("card item " + std::to_string(pid) + " names unknown general " +
                        std::to_string(config->jtype));
      return nullptr;
    }
    return game_config::CJiangData::newInstance1(*record);
  }
  return game_config::CBingData::newInstance1(*record);
}

PropPtr getPropByPID(long long pid) {
  return CProp::newInstance1(pid);
}

// An id that toInteger cannot read gives null, just like an id without a row.
PropPtr getPropByPID(const Json& pid) {
  auto id = idOf(pid);
  return id ? CProp::newInstance1(*id) : nullptr;
}

namespace {

// Counts are matched by position in `pids`, so a left-out id does not shift the rest: ids {1001,
// 9, 3001} with counts {2, 5, 1} give 1001 twice and 3001 once. The result can be shorter than
// `pids` and must not be indexed in step with it.
template <class Id>
std::vector<PropPtr> propsByIdsAndCounts(const std::vector<Id>& pids,
                                         const std::vector<long long>& counts) {
  std::vector<PropPtr> out;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    auto prop = getPropByPID(static_cast<long long>(pids[i]));
    if (!prop) {
      config_util::warn("unknown item id " + std::to_string(pids[i]) + " left out");
      continue;
    }
    prop->count = i < counts.size() ? counts[i] : 0;
    out.push_back(std::move(prop));
  }
  return out;
}

}  // namespace

std::vector<PropPtr> getPropsByPIDsAndCounts(const std::vector<long long>& pids,
                                             const std::vector<long long>& counts) {
  return propsByIdsAndCounts(pids, counts);
}

std::vector<PropPtr> getPropsByPIDsAndCounts(const std::vector<int>& pids,
                                             const std::vector<long long>& counts) {
  return propsByIdsAndCounts(pids, counts);
}

// Takes loosely typed input such as a mail attachment. Ids that are not a list give no items and
// no warning, and a count that is missing or unreadable becomes 0 while its item is kept.
std::vector<PropPtr> getPropsByPIDsAndCounts(const Json& pids, const Json& counts) {
  std::vector<PropPtr> out;
  if (!pids.is_array()) return out;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    auto prop = getPropByPID(pids[i]);
    if (!prop) {
      config_util::warn("unknown item id " + pids[i].dump() + " left out");
      continue;
    }
    long long count = 0;
    if (counts.is_array() && i < counts.size())
      count = config_util::toInteger(counts[i]).value_or(0);
    prop->count = count;
    out.push_back(std::move(prop));
  }
  return out;
}

// The items keep count 0; a caller that needs counts sets them afterwards.
std::vector<PropPtr> getPropsByPIDs(const std::vector<long long>& pids) {
  std::vector<PropPtr> out;
  for (long long pid : pids) {
    auto prop = getPropByPID(pid);
    if (prop)
      out.push_back(std::move(prop));
    else
      config_util::warn("unknown item id " + std::to_string(pid) + " left out");
  }
  return out;
}

const PropRow* getBJPropConfigByID(long long pid) {
  const auto& index = catalogue().cardItems;
  // Without this check the cast could turn a foreign id into a valid one: 4294971297 is 2^32 +
  // 4001 and would typically narrow to 4001.
  if (pid < INT32_MIN || pid > INT32_MAX) return nullptr;
  auto it = index.find(static_cast<int>(pid));
  return it == index.end() ? nullptr : it->second;
}

// Tests the number range only, so 4999 passes whether or not such a row exists. Use
// getBJPropConfigByID to learn whether there is a row.
bool isBingJiangType(long long pid) {
  return pid >= 4000 && pid < 5000;
}

bool isBingJiangType(const Json& pid) {
  auto n = config_util::toNumber(pid);
  return n && *n >= 4000 && *n < 5000;
}

bool isCanjuan(long long pid) {
  return pid == UP.mubingjuan || pid == UP.mubingjuan2 || pid == UP.zhaoxianjuan ||
         pid == UP.zhaoxianjuan2;
}

// Listed by id because the category does not settle it: the scrolls 5276 and 5277 are Material,
// while the tokens such as 3001 are Lottery. The scrolls therefore also answer true to isCanjuan.
bool isJiangLotteryItem(long long pid) {
  return pid == UP.zhaoxian || pid == UP.zhaoxian2 || pid == UP.zhaoxianjuan ||
         pid == UP.zhaoxianjuan2 || pid == UP.mingjiang;
}

bool isBingLotteryItem(long long pid) {
  return pid == UP.mubing || pid == UP.mubing2 || pid == UP.mubingjuan || pid == UP.mubingjuan2 ||
         pid == UP.jingbing;
}

const std::map<int, int>& getAllNewbieGift() {
  return catalogue().newbieGifts;
}

// Lists only the pack's items. Its money and ingot are separate fields of the row and must be read
// from there.
std::vector<PropPtr> getWhatPropInGift(long long pid) {
  std::vector<PropPtr> out;
  const PropRow* row = rowOf(pid);
  if (!row || pid / 1000 != PT.Set) return out;
  for (const auto& [id, count] : row->props) {
    auto prop = getPropByPID(id);
    if (!prop) {
      config_util::warn("pack " + std::to_string(pid) + " holds unknown item " +
                        std::to_string(id));
      continue;
    }
    prop->count = count;
    out.push_back(std::move(prop));
  }
  return out;
}

std::optional<std::string> getPropFrom(const CProp& prop) {
  // Keyed by the exact display name, so renaming an item in the data file drops its hint until the
  // name here follows. "高级募兵令" and "募兵令" are separate entries. The map is built once, at the first
  // call.
  static const std::map<std::string, std::string, std::less<>> hints = [] {
    std::map<std::string, std::string, std::less<>> m;
    auto add = [&m](std::initializer_list<const char*> names, const char* hint) {
      for (const char* n : names) m.emplace(n, hint);
    };
    add({"守城令"}, "商城购买、签到领取");
    add({"讨伐令", "名将令", "精兵令", "双倍经验石"}, "商城购买、任务、活动产出");
    add({"高级募兵令"}, "商城购买、兵临城下产出！");
    add({"高级招贤令"}, "活跃度奖励、活动产出！");
    add({"募兵残卷"}, "兵临城下产出！");
    add({"募兵令", "粮草包"}, "商城购买、任意关卡概率掉落！");
    add({"铜雀宝箱", "银虎宝箱", "金凤宝箱", "玉龙宝箱"}, "任意关卡概率掉落！");
    add({"蛋黄粽子", "咸蛋粽子", "蜜枣粽子", "豆沙粽子"}, "端午节活动关卡产出");
    return m;
  }();
  if (!prop.config) return std::nullopt;
  auto it = hints.find(prop.config->name);
  if (it == hints.end()) return std::nullopt;
  return it->second;
}

void load() {
  catalogue();
}

namespace testing {
void loadFrom(const catalog_loader::CatalogFile& file) {
  // The new tables are read in full before replace is called, so a file that fails to load leaves
  // the catalogue in force as it was.
  current().replace(load(file));
}
void restore() {
  current().restore();
}
}  // namespace testing

}  // namespace prop_config
