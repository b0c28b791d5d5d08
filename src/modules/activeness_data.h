#pragma once

// The daily activeness score (module type 1001): the fifteen events that earn
// it, the award tiers, the player's state of the day (cached until a push, a
// taken tier or LOGOUT drops it) and the taking of a tier's award.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/common_tools.h"
#include "data/user.h"

namespace activeness_data {

using common_tools::Json;
using data_manager::VisualAwardInfoPtr;

// The events, numbered 1 to 15.
// clang-format off
#define SANGUO_ACTIVENESS_DATA_ACTIVENESS(X) \
  X(PVEPuTong, 1) X(PVEJingYing, 2) X(PVP, 3) X(ActBLCX, 4) X(BingLevelUp, 5) \
  X(JiangLevelUp, 6) X(UseYuanJiang, 7) X(UseBingFa, 8) X(ActFarming, 9) X(MysShop, 10) \
  X(Sign, 11) X(ShopIngot, 12) X(ActSGML, 13) X(ShopPoint, 14) X(ActPVPRanking, 15)
// clang-format on
SANGUO_ENUM_TABLE(ActivenessTable, int, SANGUO_ACTIVENESS_DATA_ACTIVENESS);
extern const ActivenessTable Activeness;
inline constexpr int kEventCount = 15;
// Per event (index 1 to 15 at position index - 1): name, the player level from
// which it is listed, the count that completes it and the score it then gives.
extern const std::array<std::string, kEventCount> ActivenessName;
extern const std::array<int, kEventCount> ActLevel;
extern const std::array<int, kEventCount> ActCount;
extern const std::array<int, kEventCount> ActScore;
inline constexpr int FULL_SCORE = 150;
// The award tiers by score, each an award-info record of items and counts.
extern const std::map<int, Json> ActAwards;

struct MDETable {
  const char* StateChange = "m_activeness_1";
};
inline const MDETable MDE;

struct State {
  // Count per event index (position index - 1): the reply's first kEventCount at most.
  Json eventCounts = Json::array();
  Json awardsScore = Json::array();  // tiers already taken
  int currentScore = 0;
};
using StatePtr = std::shared_ptr<const State>;

// (0, state): from the cache, or asked of the server.
void queryState(std::function<void(int status, StatePtr state)> onFinish);
// Takes the tier `score`: (0, the reply as displayable award info). The cached
// state is dropped before the callback runs, so asking again there fetches
// the new one.
void getAwards(int score, std::function<void(int status, VisualAwardInfoPtr awards)> onFinish);

// The score of counts per event: the events whose count reached their target.
int computeScore(const Json& eventCounts);
// The smallest tier above `score`; the top tier from it on.
int getNextAwardsScore(int score);
struct ActInfo {
  int index = 0;
  std::string name;
  int count = 0;
  int score = 0;
  int level = 0;
};
std::optional<ActInfo> getActInfo(int index);
// A tier's award record, displayable (the same object on every call); none for
// a score that is no tier.
VisualAwardInfoPtr getActAwards(int score);

// The module channel's push handler for type 1001.
void onServerPush(const Json& data);

// Offers the push handler to the module channel and drops the state at LOGOUT.
void load();

namespace testing {
void reset();
StatePtr cached();
// Stands in for a fetched state (benchmarks without a server).
void setCached(StatePtr state);
}  // namespace testing

}  // namespace activeness_data
