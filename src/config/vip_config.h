#pragma once

// The VIP catalogue: total recharge gives the VIP level 0 to 10, and each level
// its privileges, daily limits and the items granted on reaching it; also the
// recharge offers and the month card.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"

namespace vip_config {

inline constexpr int MAX_VIP_LEVEL = 10;

struct ReachAwardList {
  std::vector<int> propIDs;
  std::vector<int> propCounts;
};
struct DiscountList {
  std::vector<int> propIDs;
  std::vector<int> propPrices;
};

// One row of VIPPrivils. Rows are shared: lookups give the stored row.
struct VIPPrivilsRow {
  int MaxAutoFight = 0;
  int MaxWorkers = 0;
  // Runs of one elite stage a day.
  int DailyPVEJingYing = 0;
  int DailyMSRefresh = 0;
  int DailyUseYJ = 0;
  int DailyBuyGJLCB = 0;
  int DailyBuySBJYS = 0;
  int DailyBuySCL = 0;
  int DailyBuyTFL = 0;
  int MaxForage = 0;
  ReachAwardList ReachAwards;
  DiscountList ReachDiscounts;

  // A numeric privilege by its field name, as the recharge screen walks
  // PrivilsExplainOrder; an unknown name or ReachAwards is an error.
  int value(std::string_view field) const;
};

struct PayRow {
  int price = 0;  // yuan
  int num = 0;    // ingots bought
  int gift = 0;   // bonus ingots while a bonus period runs
};

struct MCardRow {
  int id = 0;
  std::string name;
  int price = 0;  // yuan
  std::string des;
};

// Labels of the twelve privilege fields, and the order of the eleven shown.
extern const common_tools::FrozenMap<std::string> PrivilsExplain;
extern const std::vector<std::string> PrivilsExplainOrder;

// Keys of today's counters in the player's limits record.
extern const common_tools::FrozenMap<std::string> LimitField;

inline constexpr int PidGJLCB = 1004;
inline constexpr int PidSBJYS = 7001;
inline constexpr int PidSCL = 6001;
inline constexpr int PidTFL = 6002;
// The items whose daily purchases the VIP level caps.
extern const std::vector<int> LimitBuyProp;

// Total recharge in yuan at which VIP 1 to 10 begin.
const std::vector<long long>& VIPLevelRange();
// Row k is VIP k.
const std::vector<VIPPrivilsRow>& VIPPrivils();

// VIP level of a total recharge: 0 below 10 yuan, 10 from 2000 on; -1 when
// the deposit is no number.
int getVIPLevel(double deposit);
int getVIPLevel(const common_tools::Json& deposit);

// Recharge at which VIP `lv` (1 to 10) begins; nothing for other levels.
std::optional<long long> getRangeForVIPLevel(int lv);

// The row of a VIP level; a level that is no number (a numeric text counts as
// one) or lies outside 0 to 10 gives the VIP 0 row.
const VIPPrivilsRow& getVIPPrivils(int level);
const VIPPrivilsRow& getVIPPrivils(const common_tools::Json& level);

const common_tools::FrozenMap<std::string>& getVIPVIPExplain();
const std::vector<std::string>& getVIPVIPExplainOrder();
const std::vector<PayRow>& getPayList();
const std::vector<MCardRow>& getMCardList();

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

}  // namespace vip_config
