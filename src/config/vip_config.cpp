/*
 * Reads vip.json once into level thresholds, privilege rows, pay rows and card rows, and answers
 * lookups on them. A deposit leads through getVIPLevel to a level, and a level through
 * getVIPPrivils to a row whose numeric fields value() fetches by name. readTables enforces the row
 * counts and order that let the lookups index directly. The label and field-name tables at the top
 * are compiled in and do not depend on the file.
 */
#include "config/vip_config.h"

#include <cmath>
#include <stdexcept>

#include "config/catalog_loader.h"
#include "config/config_util.h"

namespace vip_config {

using common_tools::FrozenMap;
using common_tools::Json;

const FrozenMap<std::string> PrivilsExplain{
    {"MaxAutoFight", "自动战斗: 速度 × "},
    {"MaxWorkers", "酒馆打工武将数量上限: "},
    {"DailyPVEJingYing", "精英关卡每日挑战次数: "},
    {"DailyMSRefresh", "神秘商店每日刷新次数: "},
    {"DailyUseYJ", "援将每日可使用次数: "},
    {"DailyBuyGJLCB", "每日可购买高级粮草包数量: "},
    {"DailyBuySBJYS", "每日可购买双倍经验石数量: "},
    {"DailyBuySCL", "每日可购买守城令数量: "},
    {"DailyBuyTFL", "每日可购买讨伐令数量: "},
    {"MaxForage", "粮草上限: "},
    {"ReachAwards", "额外赠送以下物品: "},
    {"ReachDiscounts", "可购打折礼包(限购一次): "},
};

// Fixes the sequence of the labels apart from the map. ReachDiscounts has a label in
// PrivilsExplain but no place here.
const std::vector<std::string> PrivilsExplainOrder{
    "MaxAutoFight", "MaxWorkers",    "DailyPVEJingYing", "DailyMSRefresh",
    "DailyUseYJ",   "DailyBuyGJLCB", "DailyBuySBJYS",    "DailyBuySCL",
    "DailyBuyTFL",  "MaxForage",     "ReachAwards",
};

// SBJYSCount and Discounts are not privilege field names, so value() throws for these two keys.
const FrozenMap<std::string> LimitField{
    {"DailyPVEJingYing", "d_pvejingying"},
    {"DailyMSRefresh", "d_msrefresh"},
    {"DailyUseYJ", "d_useyj"},
    {"DailyBuyGJLCB", "d_buygjlcb"},
    {"DailyBuySBJYS", "d_buysbjys"},
    {"DailyBuySCL", "d_buyscl"},
    {"DailyBuyTFL", "d_buytfl"},
    {"SBJYSCount", "sbjys_count"},
    {"Discounts", "b_reachdiscounts"},
};

const std::vector<int> LimitBuyProp{PidGJLCB, PidSBJYS, PidSCL, PidTFL};

// Finds the member by comparing names, so a new numeric privilege needs a line here as well as in
// readTables. ReachAwards and ReachDiscounts hold lists and therefore end in the throw.
int VIPPrivilsRow::value(std::string_view field) const {
  if (field == "MaxAutoFight") return MaxAutoFight;
  if (field == "MaxWorkers") return MaxWorkers;
  if (field == "DailyPVEJingYing") return DailyPVEJingYing;
  if (field == "DailyMSRefresh") return DailyMSRefresh;
  if (field == "DailyUseYJ") return DailyUseYJ;
  if (field == "DailyBuyGJLCB") return DailyBuyGJLCB;
  if (field == "DailyBuySBJYS") return DailyBuySBJYS;
  if (field == "DailyBuySCL") return DailyBuySCL;
  if (field == "DailyBuyTFL") return DailyBuyTFL;
  if (field == "MaxForage") return MaxForage;
  throw std::invalid_argument("ERROR: " + std::string(field) + " is no numeric VIP privilege");
}

namespace {

constexpr const char* kFile = "vip.json";

struct Tables {
  std::vector<long long> range;
  std::vector<VIPPrivilsRow> privils;
  std::vector<PayRow> pay;
  std::vector<MCardRow> mcards;
};

using config_util::ints;

// The cap of 1000000000 fits in an int, so the cast loses nothing.
int integer(const catalog_loader::Row& r, const char* field) {
  return static_cast<int>(r.integerIn(field, 0, 1000000000));
}

Tables readTables() {
  Tables t;
  catalog_loader::CatalogFile file(kFile);
  auto head = file.top();
  t.range = head.integers("VIPLevelRange", MAX_VIP_LEVEL);
  // Equal neighbours are rejected too: 10, 20, 20 fails at i = 2, since two levels sharing a
  // threshold could not be told apart.
  for (std::size_t i = 1; i < t.range.size(); ++i)
    if (t.range[i] <= t.range[i - 1]) head.fail("VIPLevelRange", "not ascending");

  auto rows = file.rows("VIPPrivils", "vip");
  // getVIPPrivils indexes rows by level without a further size check, so a short table must not
  // get through.
  if (rows.size() != MAX_VIP_LEVEL + 1) head.fail("VIPPrivils", "needs 11 rows, VIP 0 to 10");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    if (r.integer("vip") != static_cast<long long>(i)) r.fail("vip", "rows run from VIP 0 up");
    VIPPrivilsRow p;
    p.MaxAutoFight = integer(r, "MaxAutoFight");
    p.MaxWorkers = integer(r, "MaxWorkers");
    p.DailyPVEJingYing = integer(r, "DailyPVEJingYing");
    p.DailyMSRefresh = integer(r, "DailyMSRefresh");
    p.DailyUseYJ = integer(r, "DailyUseYJ");
    p.DailyBuyGJLCB = integer(r, "DailyBuyGJLCB");
    p.DailyBuySBJYS = integer(r, "DailyBuySBJYS");
    p.DailyBuySCL = integer(r, "DailyBuySCL");
    p.DailyBuyTFL = integer(r, "DailyBuyTFL");
    p.MaxForage = integer(r, "MaxForage");
    auto ra = r.child("ReachAwards");
    p.ReachAwards.propIDs = ints(ra, "propIDs");
    p.ReachAwards.propCounts = ints(ra, "propCounts");
    if (p.ReachAwards.propIDs.size() != p.ReachAwards.propCounts.size())
      ra.fail("propCounts", "needs one count per id");
    auto rd = r.child("ReachDiscounts");
    p.ReachDiscounts.propIDs = ints(rd, "propIDs");
    p.ReachDiscounts.propPrices = ints(rd, "propPrices");
    if (p.ReachDiscounts.propIDs.size() != p.ReachDiscounts.propPrices.size())
      rd.fail("propPrices", "needs one price per id");
    t.privils.push_back(std::move(p));
  }
  for (const auto& r : file.rows("PayList", "price"))
    t.pay.push_back({integer(r, "price"), integer(r, "num"), integer(r, "gift")});
  for (const auto& r : file.rows("MCardList", "id"))
    t.mcards.push_back({integer(r, "id"), r.text("name"), integer(r, "price"), r.text("des")});
  return t;
}

const Tables& tables() {
  static const Tables t = readTables();
  return t;
}

}  // namespace

const std::vector<long long>& VIPLevelRange() {
  return tables().range;
}
const std::vector<VIPPrivilsRow>& VIPPrivils() {
  return tables().privils;
}

int getVIPLevel(double deposit) {
  // NaN compares false with every number, so it is taken out before the threshold search.
  if (std::isnan(deposit)) return -1;
  return common_tools::calcLevelBelonged(tables().range, deposit);
}

int getVIPLevel(const Json& deposit) {
  // A number sent as a string is not converted; it gives -1, as null does.
  if (!deposit.is_number()) return -1;
  return getVIPLevel(deposit.get<double>());
}

std::optional<long long> getRangeForVIPLevel(int lv) {
  // VIP 0 has no threshold: level 1 reads range[0] and level 10 reads range[9].
  if (lv < 1 || lv > MAX_VIP_LEVEL) return std::nullopt;
  return tables().range[lv - 1];
}

const VIPPrivilsRow& getVIPPrivils(int level) {
  const auto& rows = tables().privils;
  // Falls back to VIP 0 on both sides, so level 11 gets the first row, not the VIP 10 one.
  if (level < 0 || level > MAX_VIP_LEVEL) return rows.front();
  return rows[level];
}

const VIPPrivilsRow& getVIPPrivils(const Json& level) {
  auto n = config_util::toInteger(level);
  // Tested before the cast to int, so that a huge value cannot narrow into the valid range.
  if (!n || *n < 0 || *n > MAX_VIP_LEVEL) return tables().privils.front();
  return getVIPPrivils(static_cast<int>(*n));
}

const FrozenMap<std::string>& getVIPVIPExplain() {
  return PrivilsExplain;
}
const std::vector<std::string>& getVIPVIPExplainOrder() {
  return PrivilsExplainOrder;
}
const std::vector<PayRow>& getPayList() {
  return tables().pay;
}
const std::vector<MCardRow>& getMCardList() {
  return tables().mcards;
}

void load() {
  tables();
}

}  // namespace vip_config
