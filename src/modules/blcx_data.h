#pragma once

// The city defence's data (core message type ActBLCX, matched by its type alone): the round
// limit of a run, the mirror enemy, the two award items it shows, and its three requests. The
// battle reaches the limit and the mirror through battle_services, whose stand-ins call this
// module, so there is one mirror however the battle is opened.
//
// Requests, [67, uid, sub-type, args...]:
//  - getTodayCount: sub-type 0, reply `dc` (runs made today); (0, dc).
//  - startBLCX: sub-type 1, status only.
//  - finishBLCX(kills, rounds): sub-type 2; the reply is award info, added to the player,
//    split into kill awards (item 5274) and round awards (the rest), and one defence token
//    (6001) is taken off the model; (0, kill awards, round awards).
// The start and the finish are sent once more after a fresh login when they fail (whatever
// the status: the server answers a repeat within five minutes as it answered the first).

#include <functional>
#include <memory>
#include <vector>

#include "common/common_tools.h"
#include "config/prop_config.h"
#include "data/user.h"

namespace blcx_data {

using data_manager::UserPtr;
using prop_config::PropPtr;

// clang-format off
#define SANGUO_BLCX_DATA_SUB(X) \
  X(GetTodayCount, 0) X(StartBLCX, 1) X(FinishBLCX, 2)
// clang-format on
SANGUO_ENUM_TABLE(SubTable, int, SANGUO_BLCX_DATA_SUB);
extern const SubTable Sub;

// The kill award, the full-rounds award and the defence token.
inline constexpr int kKillAward = prop_config::UP.mubingjuan;
inline constexpr int kFinishTurnAward = prop_config::UP.mubing2;
inline constexpr int kToken = prop_config::UP.shoucheng;

// The player the requests act for (the city-defence screen sets it when it opens); until
// then, or once that player is gone, the current one.
void init(const UserPtr& user);
UserPtr player();

// The round limit of a run: the player's morale (0 without a player).
int getMaxRound();

// A new army data player mirroring `user`'s formation: each deployed soldier copied (kind,
// colour, grade, level) in the order of its deployed list, fielded 1 to 4; each deployed
// general replaced by a random general leading the same soldier kind, with its colour, stars
// and level, the n of them in slots 1 to n in random order (none while the march variant is
// on). No card carries an id or experience of the player's: each card's id is its place in
// its own list. No basic record, so its morale is the lowest. None for no user.
UserPtr generateAnEnemy(const UserPtr& user);

// New items 5274 and 3004 for display (count 0).
PropPtr getKillAwardProp();
PropPtr getFinishTurnAwardProp();

void getTodayCount(std::function<void(int status, long long count)> onFinish);
void startBLCX(std::function<void(int status)> onFinish);
// Negative counts are sent as 0.
void finishBLCX(long long kills, long long rounds,
                std::function<void(int status, std::vector<PropPtr> killAwards,
                                   std::vector<PropPtr> roundAwards)>
                    onFinish);

namespace testing {
void reset();
}  // namespace testing

}  // namespace blcx_data
