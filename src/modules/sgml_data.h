#pragma once

// The general-recruiting draw's requests (core message type ActSGML 82, the sub-type third,
// replies matched by the type alone) and their settlement into the player model. The
// bundled server shares the tables.
//
// Requests, [82, uid, sub-type, args...], one at a time (request_queue: a request made while
// another waits is sent after its reply):
//  - queryState: sub-type 1; reply `aFT` (free kind-A visits left today), `aNT`, `bNT`, `cNT`
//    (ISO 8601 times from which the kind's next free visit may be taken; absent: passed).
//  - inviteMyJiang(kind, isFree): sub-type 2 [kind letter, isFree]; the reply is award info
//    (one general, maybe items and currencies) and `nt`. A paid visit's price is written into
//    the reply as a negative currency (replacing what the field held) before it is settled.
//  - tenGuMaoLu: sub-type 3; award info with ten generals; `ingot` set to -1688, then settled.
// Until init has bound a player (or once that player is gone), every request answers
// EInvalidUserID (12) at once and sends nothing. A non-zero status comes without data.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/common_tools.h"
#include "data/user.h"

namespace sgml_data {

using common_tools::DateRecord;
using common_tools::Json;
using data_manager::UserPtr;
using data_manager::VisualAwardInfoPtr;

// The visit kinds by their letter on the wire.
struct MLTypeTable {
  const char* TypeA = "a";
  const char* TypeB = "b";
  const char* TypeC = "c";
};
inline const MLTypeTable MLType;

inline constexpr long long A_COST = 1000;      // copper
inline constexpr long long B_COST = 88;        // ingots
inline constexpr long long C_COST = 188;       // ingots
inline constexpr long long C_TEN_COST = 1688;  // ingots, the ten-visit

// Kind A's free visits a day.
inline constexpr long long kFreeVisitsA = 5;

// A kind's price and its unit (shop_config::PU).
struct Price {
  long long price = 0;
  int unit = 0;
};
// By kind letter: "a" 1000 copper, "b" 88 ingots, "c" 188 ingots.
const std::map<std::string, Price>& MLPrice();

// clang-format off
#define SANGUO_SGML_DATA_SUB(X) \
  X(QueryState, 1) X(InviteJiang, 2) X(TenGML, 3)
// clang-format on
SANGUO_ENUM_TABLE(SubTable, int, SANGUO_SGML_DATA_SUB);
extern const SubTable Sub;

// The state query's reply with its times read; an absent (or "null") time stays none.
struct DrawState {
  std::optional<long long> aFT;
  std::optional<DateRecord> aNT, bNT, cNT;
};
// Reads a state reply; a field of the wrong form is left out with a warning.
DrawState readState(const Json& reply);

void init(const UserPtr& user);

void queryState(std::function<void(int status, const DrawState* state)> onFinish);
// (0, the award made displayable, the kind's next free time) or (status, none, none). An
// unknown kind letter answers EInvalidArgument (34) at once.
void inviteMyJiang(
    const std::string& kind, bool isFree,
    std::function<void(int status, VisualAwardInfoPtr award, std::optional<DateRecord> nt)>
        onFinish);
void tenGuMaoLu(std::function<void(int status, VisualAwardInfoPtr award)> onFinish);

namespace testing {
// Unbinds the player and forgets every request waiting or held.
void reset();
bool waiting();
std::size_t held();
}  // namespace testing

}  // namespace sgml_data
