#pragma once

// The campaign hub's entry table (module `config` of this folder): the rows of the hub of
// screen 3, the art of their tiles, and the mode modules their paths open. The hub family is
// in zhengzhan/hub.h; the list screen is zhengzhan_uList.
//
//   Name    Level  Enabled  Path     tile art (RES)
//   "zy"    0      true     zhanyi   EntryZY   "Image/Border/zhanyi.png"
//   "blcx"  8      true     blcx     EntryBLCX "Image/Border/blcx.png"

#include <string>

#include "zhengzhan/hub.h"

namespace zhengzhan_config {

inline constexpr const char* kCampaign = "zy";
inline constexpr const char* kCityDefence = "blcx";

// The table, its art and its modes (the campaign screen registers under "zhanyi", the city
// defence under "blcx").
hub::CConfig& config();

// The row's tile, or none (not Enabled, or the player's level below it).
engine::WidgetPtr getEntry(const hub::Row& row);
// Opens the row's mode in `parent`.
void getLayout(const hub::Row& row, const std::shared_ptr<engine::Layout>& parent);

}  // namespace zhengzhan_config
