#pragma once

// The recharge entry of the activity hub (row "cz"): listed while the deposit event runs, with
// its closing line; a tap opens the recharge tab of the recharge screen over the hub.

#include "activities/huodong_entry.h"

namespace chongzhi {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

}  // namespace chongzhi
