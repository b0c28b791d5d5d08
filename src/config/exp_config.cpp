/*
 * Turns an experience total into a player level and the progress inside it, using one table of
 * level thresholds read from exp.json on first use and kept.
 */
#include "config/exp_config.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/catalog_loader.h"
#include "config/config_util.h"

namespace exp_config {

namespace {

const std::vector<long long>& thresholds() {
  static const std::vector<long long> table = [] {
    catalog_loader::CatalogFile file("exp.json");
    auto reader = file.top();
    auto list = reader.integers("thresholds", MAX_PLAYER_LEVEL);
    if (list.front() != 0) reader.fail("thresholds", "level 1 must begin at 0");
    // Strictly ascending, so no level has an empty span.
    for (std::size_t i = 1; i < list.size(); ++i)
      if (list[i] <= list[i - 1]) reader.fail("thresholds", "not ascending");
    return list;
  }();
  return table;
}

}  // namespace

long long getLevelThreshold(int level) {
  if (level < 1 || level > MAX_PLAYER_LEVEL)
    throw std::out_of_range("no player level " + std::to_string(level));
  return thresholds()[level - 1];
}

int getLevelByExp(double exp) {
  // Comparisons with NaN are false, so it is sorted out before the table search.
  if (std::isnan(exp)) return -1;
  return common_tools::calcLevelBelonged(thresholds(), exp);
}

int getLevelByExp(const common_tools::Json& exp) {
  // The type test comes first because toNumber may also read text; a total given as "500" yields
  // -1.
  auto n = exp.is_number() ? config_util::toNumber(exp) : std::nullopt;
  return n ? getLevelByExp(*n) : -1;
}

// If the levels began at 0, 100 and 250, a total of 120.7 would be level 2 and give (150, 20).
std::pair<long long, long long> getLevelUpInfo(double exp) {
  int level = getLevelByExp(exp);
  // Level 100 has no next threshold, so thresholds()[level] would lie past the end.
  if (level < 1 || level >= MAX_PLAYER_LEVEL) return {0, 0};
  long long base = thresholds()[level - 1];
  // Below the top level the experience is under its last threshold, so it fits.
  long long gained = static_cast<long long>(std::floor(exp)) - base;
  return {thresholds()[level] - base, gained};
}

std::pair<long long, long long> getLevelUpInfo(const common_tools::Json& exp) {
  if (!exp.is_number()) return {0, 0};
  return getLevelUpInfo(exp.get<double>());
}

void load() {
  thresholds();
}

}  // namespace exp_config
