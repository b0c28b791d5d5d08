#pragma once

// The three shops' catalogues: the ingot shop, the point shop and the
// mysterious shop, with their prices and the price units every priced thing of
// the game uses. What a player may buy today is the server's; these tables only
// supply ids, prices and units.

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "config/game_config.h"
#include "config/prop_config.h"

namespace shop_config {

using common_tools::FrozenMap;

// Price units. Not frozen by the game; held as a table for names and checks.
#define SANGUO_PU(X) X(Money, 1) X(Point, 2) X(Ingot, 3)
SANGUO_ENUM_TABLE(PUTable, int, SANGUO_PU);
#undef SANGUO_PU
inline const PUTable PU;

struct Price {
  long long price = 0;
  int unit = 0;
};

// The ingot shop in stored order, each with its price in ingots; built on the
// first call and the same objects given to every caller afterwards.
const std::vector<prop_config::PropPtr>& getNormalProps();
// The ingot shop's object of that id; none when the shop does not sell it.
prop_config::PropPtr getNormalPropByID(long long pid);

// The ingot shop's stored tables: item ids and prices by position, and the one
// unit of every row.
const std::vector<int>& SNormal();
const std::vector<long long>& SNormalPrice();
int SNormalPU();

// The point shop likewise, priced in points.
const std::vector<prop_config::PropPtr>& getPointProps();
// The point shop's parallel lists of fragment ids and prices.
const std::vector<int>& SPoint();
const std::vector<long long>& SPointPrice();
// The point price of an id by its position in SPoint; none for other ids.
std::optional<long long> getPointPrice(long long pid);

// Fragment id -> price and unit of the mysterious shop; SMysteriousProps is
// the same map.
const std::map<int, Price>& getMysteriousProps();
const std::map<int, Price>& SMysteriousProps();

// The ingots of the day's paid refreshes of the mysterious shop: the n-th costs entry n, and
// from the 11th on the 10th does.
inline constexpr std::array<long long, 10> MS_REFRESH_INGOT = {10, 10, 20, 20, 30,
                                                               30, 40, 40, 50, 50};
// The price of the next paid refresh after `used` of them today.
inline long long msRefreshPrice(long long used) {
  std::size_t at = static_cast<std::size_t>(
      std::clamp<long long>(used, 0, static_cast<long long>(MS_REFRESH_INGOT.size()) - 1));
  return MS_REFRESH_INGOT[at];
}

// (sold in the point shop, sold in the mysterious shop).
std::pair<bool, bool> getPropShop(long long pid);

// Today's mysterious-shop stock from the server's flat list of (item id,
// bought flag) pairs: an id the shop does not hold is skipped with a warning;
// flag 0 is for sale (count 1), any other flag bought (count 0).
std::vector<prop_config::PropPtr> makeMysteriousStock(const common_tools::Json& pairs);

// The text shown when the balance of a unit falls short of a price.
std::string shortfallText(int unit);

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

}  // namespace shop_config
