#pragma once

// The festival entry of the activity hub (row "zy"), module `zhanyi` of the activities (its C++
// name keeps it apart from the campaign screen): listed only during the festival; a tap opens
// the campaign on its chapter list and leaves a way back to the hub.

#include "activities/huodong_entry.h"
#include "common/common_tools.h"

namespace huodong_zhanyi {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

// The festival: strictly between these two local moments.
inline const common_tools::DateRecord kFestivalFrom{2015, 6, 20, 0, 0, 0};
inline const common_tools::DateRecord kFestivalTo{2015, 7, 4, 0, 0, 0};
// Whether the festival runs at the server clock's second now.
bool isFestival();

}  // namespace huodong_zhanyi
