#pragma once

// The timed meal gifts' requests on the activity channel (ActTimingGifts).

#include <functional>

#include "common/common_tools.h"
#include "data/user.h"

namespace timinggifts_data {

using common_tools::Json;

// Request sub-types (frozen).
// clang-format off
#define SANGUO_TIMINGGIFTS_DATA_SUBAMT(X) \
  X(QueryState, 1) X(GetMyGifts, 2)
// clang-format on
SANGUO_ENUM_TABLE(SubAMTTable, int, SANGUO_TIMINGGIFTS_DATA_SUBAMT);
extern const SubAMTTable SubAMT;

using OnStates = std::function<void(int status, const Json& states)>;
// (status, gifts): the displayable gifts of a claim (already applied to the
// bound player), none when the reply carried none.
using OnGifts = std::function<void(int status, const data_manager::VisualAwardInfoPtr& gifts)>;

// Sub-type 1: the reply's `states`.
void queryState(OnStates onFinish);
// Sub-type 2, with no window: the server decides which window is claimed.
void getMyGifts(OnGifts onFinish);

}  // namespace timinggifts_data
