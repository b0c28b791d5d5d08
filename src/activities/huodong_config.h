#pragma once

// The activity registry: the hub's rows in the order the hub asks for their tiles and the login
// checks run, the activities' pictures, and the way to a row's entry module (made on first use
// and kept for the run).

#include <optional>
#include <string>
#include <vector>

#include "activities/huodong_entry.h"
#include "common/common_tools.h"

namespace huodong_config {

struct HDRow {
  bool Enabled = true;
  std::string Name;  // the row's key (OPEN_HUODONG)
  std::string Path;  // the entry module
  // The entry opens a window inside the hub's frame; the hub's list takes no touches meanwhile.
  bool Window = false;
  // Where the tile goes once the list holds a tile, counted from 0.
  std::optional<int> Index;
};

// The rows, in order. Changeable so that a test can switch a row or place it.
std::vector<HDRow>& HD();
// The row of that name; none when there is none.
const HDRow* rowNamed(const std::string& name);

// The activities' pictures by key.
extern const common_tools::FrozenMap<std::string> RES;

// The entry module of a row (made on first use); none for a path the registry has no module of.
huodong_entry::EntryPtr entryOf(const HDRow& row);

// The row's entry's tile, only for an enabled row.
void getEntry(const HDRow& row, huodong_entry::TileCallback callback);
// What a tap on the row's tile does, whether or not the row is enabled.
void getLayout(const HDRow& row, const std::shared_ptr<engine::Layout>& frame);
// The row's login check, for an enabled row whose entry has one.
void loginCheck(const HDRow& row);
// Every row's login check, in row order (the hall's, 1 s after its own, and the level-up's at
// level 6).
void loginCheckAll();

namespace testing {
// The rows as shipped and new entry modules from the next use on.
void reset();
}  // namespace testing

}  // namespace huodong_config
