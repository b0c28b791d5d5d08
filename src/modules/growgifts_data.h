#pragma once

// The growth gifts: their seventeen rows (a player level, a recharge total or minutes online
// to reach, and the gift shown for it), the requests on the activity channel (ActGrowGifts):
// the states of the level, recharge and online rows and the claim of a row's gift, and the
// dates of the deposit event. The server knows the rows by their ids 1 to 17 and decides what
// a claim gives; `gifts` of a row is only what the game shows.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/prop_config.h"
#include "data/user.h"

namespace growgifts_data {

using common_tools::Json;

// Kinds of row (frozen).
// clang-format off
#define SANGUO_GROWGIFTS_DATA_GGCT(X) \
  X(UserLevel, 1) X(TotalDeposit, 2) X(TotalOnlineMinutes, 3)
// clang-format on
SANGUO_ENUM_TABLE(GGCTTable, int, SANGUO_GROWGIFTS_DATA_GGCT);
extern const GGCTTable GGCT;

// A row's state as the server reports it (frozen).
// clang-format off
#define SANGUO_GROWGIFTS_DATA_GGSTATE(X) \
  X(Unknown, 0) X(NotActive, 1) X(NotAvailable, 2) X(Available, 3) X(Finish, 4)
// clang-format on
SANGUO_ENUM_TABLE(GGStateTable, int, SANGUO_GROWGIFTS_DATA_GGSTATE);
extern const GGStateTable GGState;

// The texts of the states 1 to 4 (frozen).
extern const common_tools::FrozenTable<int, std::string> GGStateName;

// The gift a row shows.
struct Gifts {
  long long money = 0;
  long long ingot = 0;
  std::map<int, long long> props;  // item id -> count
};
struct Row {
  std::string name;
  int value = 0;  // the goal: a level, a recharge total in yuan, or minutes online
  int ggct = 0;
  Gifts gifts;
};
// The rows by id 1 to 17 (frozen, each row const).
extern const common_tools::FrozenTable<int, Row> Rows;
// The ids of the rows of one kind, ascending.
std::vector<int> idsOf(int ggct);

// A row as shown: the gift's copper as item 6003, then its ingots as item 6004, then its
// items, each with its count.
struct GrowgiftsInfo {
  int index = 0;
  std::string name;
  int value = 0;
  std::vector<prop_config::PropPtr> props;
};
// The shown rows of one kind, in row order; new item objects on every call.
std::vector<GrowgiftsInfo> getGrowgiftsInfo(int ggct);

// One element of a reply's `states`: [state, the player's current amount of the row's kind].
// A malformed element reads as Unknown without an amount.
struct RowState {
  int state = 0;
  std::optional<double> amount;
};
RowState readRowState(const Json& element);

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
