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
extern const common_tools::FrozenMap<int> SubAMT;
// Push sub-types (`_spt`).
extern const common_tools::FrozenMap<int> SubAPT;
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
