#pragma once

// The ranking battle's requests and push on the activity channel
// (ActPVPRanking). Each request ends with onFinish(status, reply): a non-zero
// status alone (the reply is null), or 0 with the reply for the screen to read.

#include <functional>
#include <string>

#include "common/common_tools.h"

namespace pvpranking_data {

using common_tools::Json;

// Request sub-types.
// clang-format off
#define SANGUO_PVPRANKING_DATA_SUBAMT(X) \
  X(GetTopLists, 1) X(GetAboveUsers, 2) X(PVPStart, 3) X(PVPFinish, 4) X(GetMyRank, 5) \
  X(IsAvailable, 6)
// clang-format on
SANGUO_ENUM_TABLE(SubAMTTable, int, SANGUO_PVPRANKING_DATA_SUBAMT);
extern const SubAMTTable SubAMT;
// Push sub-types (`_spt`).
// clang-format off
#define SANGUO_PVPRANKING_DATA_SUBAPT(X) \
  X(Defeat, 1)
// clang-format on
SANGUO_ENUM_TABLE(SubAPTTable, int, SANGUO_PVPRANKING_DATA_SUBAPT);
extern const SubAPTTable SubAPT;
// Events on the activity bus.
extern const common_tools::FrozenMap<std::string> ADE;

using OnFinish = std::function<void(int status, const Json& reply)>;

void getTopLists(int count, OnFinish onFinish);
void getAboveUsers(int count, OnFinish onFinish);
void pvpStart(long long targetID, OnFinish onFinish);
// `leftMoraleRatio`: the winner's remaining morale in percent, 0 to 100. On
// status 0 the bound player has one writ less (never below 0); the reply's
// `rf` and `rt` are the ranks before and after.
void pvpFinish(bool isWin, int leftMoraleRatio, OnFinish onFinish);
void getMyRank(OnFinish onFinish);
void isAvailable(OnFinish onFinish);

// Push of type ActPVPRanking: `_spt` Defeat raises ADE.Defeat on the activity
// bus; other sub-types do nothing.
void onServerPush(const Json& data);

}  // namespace pvpranking_data
