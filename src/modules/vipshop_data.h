#pragma once

// The VIP shop's daily limits and the point shop's list (module type 1003).
// The bought counts come from the server and grow with local purchases; the
// left counts follow from them and the limits row of the player's VIP level.
// While the day's bought counts were never fetched the left counts are
// unknown, so a VIP level change then leaves them unknown and the next query
// asks the server. The counts are one day's of one player: a settled new day
// drops them, and so does the next login (another account's, or the same one's
// again), since they belong to the player they were fetched for.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "common/common_tools.h"
#include "data/user.h"

namespace vipshop_data {

using common_tools::Json;
using Counts = std::map<int, long long>;

// The VIP level from which an item is sold.
extern const std::map<int, int> VIPProps;
// The daily purchase limits per VIP level 0 to 10 (an item without an entry in
// a row has no limit there).
extern const std::vector<std::map<int, int>> VIPLimits;

std::optional<int> getPropVipLevel(int pid);
// The limits row of the channel player's VIP level; none outside 0 to 10.
std::optional<std::map<int, int>> getPropLimits();

void getTodayLeftCount(std::function<void(int status, const Counts& left)> onFinish);
void getTodayBoughtCount(std::function<void(int status, const Counts& bought)> onFinish);
// Counts a purchase of the ingot shop.
void updateCache(int pid, long long addedCount);
// Forgets the day's counts; the next query asks the server.
void dropCounts();
// (0, the point shop's items with their prices).
void getPointShopPropsList(
    std::function<void(int status, std::vector<data_manager::PropPtr> items)> onFinish);

// Once, at the channel's first binding: follows VIP level changes and indexes
// the point shop.
void init();
// Offers init to the module channel and connects the ingot shop's purchases.
void load();

namespace testing {
void reset();
const std::optional<Counts>& bought();
const std::optional<Counts>& left();
}  // namespace testing

}  // namespace vipshop_data
