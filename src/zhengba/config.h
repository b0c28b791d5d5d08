#pragma once

// The contest hub's entry table (module `config` of this folder): the rows of the hub of
// screen 4, the art of their tiles, and the mode modules their paths open. The hub family is
// in zhengzhan/hub.h; the list screen is zhengba_uList.
//
//   Name   Level  Enabled  Path          tile art (RES)
//   "jfz"  11     true     jifenzhan     EntryJFZ "Image/Border/jifenzhan.png"
//   "pmz"  11     true     paimingzhan   EntryPMZ "Image/Border/paimingzhan.png"

#include <memory>
#include <string>

#include "zhengzhan/hub.h"

namespace zhengba_config {

inline constexpr const char* kPoints = "jfz";
inline constexpr const char* kRanking = "pmz";

// The table, its art and its modes (the points battle registers under "jifenzhan", the
// ranking battle under "paimingzhan").
hub::CConfig& config();

// The row's tile, or none (not Enabled, or the player's level below it).
engine::WidgetPtr getEntry(const hub::Row& row);
// Opens the row's mode in `parent`.
void getLayout(const hub::Row& row, const std::shared_ptr<engine::Layout>& parent);

}  // namespace zhengba_config
