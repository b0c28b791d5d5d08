#pragma once

// The three VIP gift packs: their kinds, contents, privileges, duration and
// price. Kind 1 is the pack behind the month card.

#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"

namespace gift_config {

using common_tools::FrozenMap;

#define SANGUO_GT(X) X(YinHu, 1) X(JinFeng, 2) X(YuLong, 3)
SANGUO_ENUM_TABLE(GTTable, int, SANGUO_GT);
#undef SANGUO_GT
inline const GTTable GT;

struct GLPPRow {
  int last = 0;  // days
  long long price = 0;
  int PU = 0;  // shop_config PU
};

struct GiftRow {
  int gt = 0;
  std::string name;  // the stem of the player's operation-record fields
  std::vector<int> propIDs;
  std::vector<long long> propCounts;
  long long money = 0;
  long long ingot = 0;
  std::vector<std::string> droit;
  GLPPRow glpp;
};

// The packs by kind; an unknown kind is the frozen table's error.
const GiftRow& getGiftByGT(int gt);
const GLPPRow& getGLPPByGT(int gt);
int getGiftLevelByGT(int gt);
const std::vector<std::string>& getDroitByGT(int gt);
const std::string& getNameByGT(int gt);
// The pack's items with counts, built once per kind and shared.
const std::vector<prop_config::PropPtr>& getPropsByGT(int gt);
const std::vector<prop_config::PropPtr>& getYinHuProps();
const std::vector<prop_config::PropPtr>& getJinFengProps();
const std::vector<prop_config::PropPtr>& getYuLongProps();

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

}  // namespace gift_config
