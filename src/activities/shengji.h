#pragma once

// The level gifts of the activity hub (row "sj"): the tile of the first level row not yet
// claimed, its claim, and the login check that raises the activity button's red dot when a
// level row can be claimed and asks again after each level-up pop-up.

#include "activities/huodong_entry.h"

namespace shengji {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

}  // namespace shengji
