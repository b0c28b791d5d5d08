#pragma once

// The growth gifts' requests on the activity channel (ActGrowGifts): the states
// of the level, recharge and online rows, and the claim of a row's gift.

#include <cstdint>
#include <functional>
#include <vector>

#include "common/common_tools.h"
#include "data/user.h"

namespace growgifts_data {

using common_tools::Json;

// Request sub-types (frozen).
// clang-format off
#define SANGUO_GROWGIFTS_DATA_SUBAMT(X) \
  X(QueryState1, 1) X(QueryState2, 2) X(QueryState3, 3) X(GetMyGifts, 4)
// clang-format on
SANGUO_ENUM_TABLE(SubAMTTable, int, SANGUO_GROWGIFTS_DATA_SUBAMT);
extern const SubAMTTable SubAMT;

// (status, states): the reply's `states`, aligned with the ids asked; null on
// failure.
using OnStates = std::function<void(int status, const Json& states)>;
// (status, gifts, state): the displayable gifts when the claim gave some (they
// are already applied to the bound player), else none and the reply's `state`.
using OnGifts = std::function<void(int status, const data_manager::VisualAwardInfoPtr& gifts,
                                   const Json& state)>;

// Level rows (sub-type 1), recharge rows (2), online rows (3).
void queryState1(const std::vector<int>& ids, OnStates onFinish);
void queryState2(const std::vector<int>& ids, OnStates onFinish);
void queryState3(const std::vector<int>& ids, OnStates onFinish);
// Claims row `id` (sub-type 4).
void getMyGifts(int id, OnGifts onFinish);

// The deposit event, as local date records: it runs while GGSTART_TIME <= the server
// second <= GGEND_TIME, both ends included.
inline const common_tools::DateRecord GGSTART_TIME{2015, 6, 5, 0, 0, 0};
inline const common_tools::DateRecord GGEND_TIME{2015, 6, 13, 0, 0, 0};
// Whether the deposit event runs at `serverSecond`.
bool isDepositEventRunning(std::int64_t serverSecond);
// The event's closing text.
inline constexpr const char* kEndTime = "开服7日之后";
inline const char* getEndTime() {
  return kEndTime;
}

}  // namespace growgifts_data
