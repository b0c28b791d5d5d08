#pragma once

// The ranking battle's requests and push on the activity channel (ActPVPRanking,
// [2001, uid, sub-type, args...]). Each request ends with onFinish(status, ...): a non-zero
// status reaches the caller alone (the other arguments empty); on status 0 the answer is
// read from the reply as below. The module keeps no state of its own.
//
//  sub  request        args      answer
//  1    getTopLists    count     the ranked players of `uds`, best placed first
//  2    getAboveUsers  count     the players of `uds` with ranks from `ur` (the player's own):
//                                the first ur - n, each next one more, so the last stands
//                                directly above; no ranks without `ur`
//  3    pvpStart       target    status only
//  4    pvpFinish      won, %    `rf` (rank before, none without a place), `rt` (after); on
//                                status 0 the bound player has one writ less (not below 0)
//  5    getMyRank      -         `rank` (none without a place)
//  6    isAvailable    -         `av` (open now) and `nh` (an hour 0 to 24: the closing hour
//                                while open, the next opening hour while closed; none when
//                                missing or out of range)
// A listed player that cannot be read (no record, no id) is left out after the ranks were
// given by place, so the others keep theirs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "data/user.h"

namespace pvpranking_data {

using common_tools::Json;
using data_manager::UserPtr;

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

using Users = std::vector<UserPtr>;
using Rank = std::optional<long long>;

void getTopLists(int count, std::function<void(int status, Users players)> onFinish);
void getAboveUsers(int count, std::function<void(int status, Users players)> onFinish);
void pvpStart(long long targetID, std::function<void(int status)> onFinish);
// `leftMoraleRatio`: the winner's remaining morale in percent, 0 to 100.
void pvpFinish(bool isWin, int leftMoraleRatio,
               std::function<void(int status, Rank before, Rank after)> onFinish);
void getMyRank(std::function<void(int status, Rank rank)> onFinish);
void isAvailable(std::function<void(int status, bool open, std::optional<int> hour)> onFinish);

// Push of type ActPVPRanking: `_spt` Defeat raises ADE.Defeat on the activity bus; other
// sub-types do nothing.
void onServerPush(const Json& data);

}  // namespace pvpranking_data
