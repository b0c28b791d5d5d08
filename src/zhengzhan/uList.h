#pragma once

// The campaign hub's list screen (module `uList` of this folder), screen 3 of the hall: the
// border titled TitleZhengzhan over BackZhengzhan with a tile per row of zhengzhan_config,
// and OPEN_ZHENGZHAN (name), which brings the hub up and opens that row. See zhengzhan/hub.h.

#include <memory>

#include "zhengzhan/hub.h"

namespace zhengzhan_uList {

// The screen the hall registers for screen 3.
std::shared_ptr<hub::CList> module();

// OPEN_ZHENGZHAN's listener; the hall hook calls it at each hall build.
void listen();

}  // namespace zhengzhan_uList
