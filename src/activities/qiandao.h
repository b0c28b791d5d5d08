#pragma once

// The sign-in shortcut of the activity hub (row "qd"): always listed, in its summer art during
// the summer sign-in event; a tap opens the daily sign-in and leaves a way back to the hub.

#include "activities/huodong_entry.h"
#include "common/common_tools.h"

namespace qiandao {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

// The summer art shows strictly between these two local moments.
inline const common_tools::DateRecord kSummerFrom{2015, 7, 13, 0, 0, 0};
inline const common_tools::DateRecord kSummerTo{2015, 7, 31, 23, 59, 59};
// The RES key of huodong_config for the art at the server clock's second now.
const char* artKey();

}  // namespace qiandao
