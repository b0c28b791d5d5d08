#pragma once

// Forage farming's requests (core message type ActFarming 38, the sub-type third, replies
// matched by the type alone) and the plot record built from their replies. The bundled
// server shares the tables.
//
// Requests, [38, uid, sub-type], one at a time (request_queue: a query made while a step
// waits is sent after the step's reply, and so never reads the step's reply as its own):
//  - queryState: sub-type 0;
//  - moveOn: sub-type 1, the next step (sowing the current plot or harvesting it; the server
//    decides which); a reply's `f` is added to the player's forage at once.
// Both replies: `i` the current plot 1 to 3 (any other value: all three harvested), `p` its
// state, `t` (may be absent) when it ripens, `f` (may be absent) the forage the request gave.
// Until init has bound a player (or once that player is gone) both answer EInvalidUserID (12)
// at once; a reply whose plot state is none of PRG answers EDataError (1).

#include <array>
#include <functional>
#include <optional>

#include "common/common_tools.h"
#include "data/user.h"

namespace farming_data {

using common_tools::DateRecord;
using common_tools::Json;
using data_manager::UserPtr;

// The plot states.
// clang-format off
#define SANGUO_FARMING_DATA_PRG(X) \
  X(NotPlant, 0) X(Planted, 1) X(Ripe, 2) X(Harvest, 3)
// clang-format on
SANGUO_ENUM_TABLE(PRGTable, int, SANGUO_FARMING_DATA_PRG);
extern const PRGTable PRG;

// clang-format off
#define SANGUO_FARMING_DATA_SUB(X) \
  X(QueryState, 0) X(MoveOn, 1)
// clang-format on
SANGUO_ENUM_TABLE(SubTable, int, SANGUO_FARMING_DATA_SUB);
extern const SubTable Sub;

inline constexpr int kPlots = 3;
// Seconds from sowing to ripeness, and the forage of each plot's harvest.
inline constexpr std::int64_t kGrowSeconds = 600;
inline constexpr std::array<int, kPlots> kHarvestForage = {6, 9, 15};

// The plot record of a reply: the plots before the current one harvested, the current one in
// its state, the ones after it not planted; all three harvested when `i` is not 1 to 3.
struct PlotRecord {
  std::array<int, kPlots> State{};
  std::optional<DateRecord> NextHarvest;
  std::optional<double> AddedForage;
};
// None (with a warning) when the reply names no plot state PRG holds for a current plot.
std::optional<PlotRecord> makeRecord(const Json& reply);

void init(const UserPtr& user);

void queryState(std::function<void(int status, const PlotRecord* record)> onFinish);
void moveOn(std::function<void(int status, const PlotRecord* record)> onFinish);

namespace testing {
// Unbinds the player and forgets every request waiting or held.
void reset();
bool waiting();
std::size_t held();
}  // namespace testing

}  // namespace farming_data
