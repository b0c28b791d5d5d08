#pragma once

// Daily sign-in: a cycle of 30 days, each with its reward.

#include <vector>

#include "config/prop_config.h"

namespace sign_config {

inline constexpr int TOTAL_SIGN_DAY = 30;

struct SignRow {
  long long ingot = 0;
  long long money = 0;
  std::vector<int> propIDs;
  std::vector<long long> propCounts;
};

// The day the player signs next after `signCount` sign-ins: the cycle starts
// again after day 30.
inline int nextSignDay(long long signCount) {
  long long m = signCount % TOTAL_SIGN_DAY;
  if (m < 0) m += TOTAL_SIGN_DAY;
  return static_cast<int>(m) + 1;
}

// The day's items with counts in row order, built once per day and shared by
// every caller (copy before adding to it); empty, with a warning, for a day
// outside 1 to 30.
const std::vector<prop_config::PropPtr>& getSignProps(int day);
// What the sign-in list shows for a day: a new list of the day's items followed
// by copper (6003) and ingots (6004) as items when the day gives them.
std::vector<prop_config::PropPtr> getSignShowProps(int day);
// The rows of days 1 to 30 (day d at d - 1).
const std::vector<SignRow>& SignProps();
// The day's row; none for a day outside 1 to 30.
const SignRow* getSignAwardInfo(int day);

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

}  // namespace sign_config
