#pragma once

// The contest hub's list screen (module `uList` of this folder), screen 4 of the hall: the
// border titled TitleZhengba over BackZhengba with a tile per row of zhengba_config, and
// OPEN_ZHENGZB (name), which brings the hub up and opens that row. See zhengzhan/hub.h.

#include <memory>

#include "zhengzhan/hub.h"

namespace zhengba_uList {

// The screen the hall registers for screen 4.
std::shared_ptr<hub::CList> module();

// OPEN_ZHENGZB's listener; the hall hook calls it at each hall build.
void listen();

}  // namespace zhengba_uList
