#pragma once

// Campaign stars, star boxes and sweeping (module type 1002). The stars of the
// stages asked are cached per kind (normal, elite) until LOGOUT; a won fight
// raises a cached entry, never lowers it and never adds one.

#include <functional>
#include <optional>
#include <vector>

#include "common/common_tools.h"
#include "data/user.h"

namespace sweep_data {

using common_tools::Json;
using data_manager::BarrierResult;
using data_manager::VisualAwardInfoPtr;

// The sweep token.
inline constexpr int PROP_TFL = 6002;

// (0, the stars of stages b_start to b_end in order), from the cache when it
// holds both ends.
void getBarrierStar(int b_start, int b_end, bool isJingYing,
                    std::function<void(int status, std::vector<Json> stars)> onFinish);
// Sweeps a stage: one token is used and the stage is settled as entered and won.
void sweep(int bid, bool isJingYing,
           std::function<void(int status, const BarrierResult* result)> onFinish);
void updateBStarCache(int bid, bool isJingYing, const Json& star);
// (0, one number per star box of the chapter).
void getBSAwardsInfo(int cid, std::function<void(int status, std::vector<double> boxes)> onFinish);
void getBSAwards(int cid, int sid,
                 std::function<void(int status, VisualAwardInfoPtr awards)> onFinish);

// Connects the player model's won fights to the star cache, and drops the cache at LOGOUT.
void load();

namespace testing {
void reset();
// A cached star; none when not cached.
std::optional<Json> cachedStar(int bid, bool isJingYing);
}  // namespace testing

}  // namespace sweep_data
