#pragma once

// Award info and listed players made displayable, and the links of the
// player model's settlement to the stage catalogue, the data-event bus and the
// run-time record.

#include <optional>
#include <string>
#include <vector>

#include "data/user.h"

namespace data_manager {

// Adds `props` and card objects to an award info record: items of `propIDs`
// with the counts of `propCounts` at the same places, then those of `ps`; the
// soldier cards of `bings` with `bing` appended, the same for generals. An item
// id that names no catalogue row is left out ("Invalid prop id!" for those of
// `propIDs`); a card record the catalogues can't show is left out with a
// warning. A record that is no object gives none.
VisualAwardInfoPtr visualizeAwardInfo(const Json& ai);

// One player per user triple [basic record, soldier card texts, general card
// texts], in the same order; an entry that is no triple still gives a player
// (empty where its parts are missing), so the list keeps its places. None or no
// list gives an empty list.
std::vector<UserPtr> visualizeUsersInfo(const Json& uds);

// Reading server records, shared by the settlers.
namespace detail {
// The field of a record; a null value when absent or when the record is none.
const Json& field(const Json& record, const char* key);
// A card's id (0 when it has none that fits).
long long cardId(const game_config::CCardBase& card);
// A server value as a warning shows it.
std::string describe(const Json& value);
bool isWhole(double v);
// Reads every field of a record as a number, in place; a field that is not
// numeric is dropped with a warning.
void numericFieldsInPlace(Json& record, const char* what);
// Adds items to the player's bag without announcing them; false when the
// player has no bag or the id names no catalogue row.
bool addToBag(CUser& user, int pid, long long count);
}  // namespace detail

namespace links {

// The chapter of the stage after a progress (0 below stage 1, 9 past the last
// normal stage).
int chapterOfStage(long long barrierID);

// What the settlement reads of a campaign stage.
struct StageInfo {
  long long id = 0;
  double dInForage = 0;
  double dOutMoney = 0;
  double dOutExp = 0;
};
std::optional<StageInfo> findStage(long long bid, bool isJingYing);
double loseExpRatio();

// Writes a field of the run-time record.
void setRuntimeField(const std::string& key, const Json& value);

}  // namespace links

}  // namespace data_manager
