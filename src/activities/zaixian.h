#pragma once

// The online-time gifts of the activity hub (row "zx"): the tile of the first online row not yet
// claimed, with its reward and the minutes still missing, its claim, and the login check whose
// timer asks again on every server second that is a multiple of 30 while minutes are missing.

#include <cstdint>

#include "activities/huodong_entry.h"

namespace zaixian {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

// The seconds of server time between two refreshes of the online timer.
inline constexpr std::int64_t kRefreshSeconds = 30;

}  // namespace zaixian
