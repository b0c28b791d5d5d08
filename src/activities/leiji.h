#pragma once

// The cumulative-recharge gifts of the activity hub (row "lj"): the tile, listed while the
// deposit event runs, with a red dot while a recharge row can be claimed; the recharge-gift
// window its tap opens, with the player's total recharge and the six rows, each claimable row
// claimed by a tap; and the login check that asks again at each confirmed deposit.

#include "activities/huodong_entry.h"

namespace leiji {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

inline constexpr const char* kClaimable = "(可领取)";

// The names of the recharge-gift window's parts.
inline constexpr const char* kWindow = "pal_leiji";
inline constexpr const char* kClose = "btn_close";
inline constexpr const char* kTotal = "txt_total";
inline constexpr const char* kRows = "list_leiji";
inline constexpr const char* kRowName = "txt_name";
inline constexpr const char* kRowStamp = "img_stamp";

}  // namespace leiji
