#pragma once

// The timed meal gifts of the activity hub (row "fd"): three claim windows a day; the tile shows
// the first window of today not yet taken that is open (claimable, with a red dot) or still to
// come, or tomorrow's first window once the last one of today is taken. A tap claims the open
// window; the login check raises the activity button's red dot while a window is open and
// untaken, and its timer looks again at each window's opening.

#include <array>
#include <cstdint>
#include <optional>

#include "activities/huodong_entry.h"
#include "common/common_tools.h"

namespace food {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

struct MealWindow {
  int opens;  // local hours of the server clock's day
  int closes;
  const char* artKey;  // RES of huodong_config
};
inline constexpr std::array<MealWindow, 3> kWindows{
    {{12, 13, "EntryFD1"}, {18, 19, "EntryFD2"}, {21, 22, "EntryFD3"}}};
// The second after a window's opening at which the timer looks again.
inline constexpr int kTimerSecond = 2;

// Strictly after today's opening hour and strictly before today's closing hour (server clock).
bool isOpen(const MealWindow& w);
// Strictly before today's opening hour.
bool isToCome(const MealWindow& w);

// What the tile shows: the window (0 to 2) whose art it carries, and whether it is claimable
// (open and untaken) or waits. None: the tile is not listed (the last window passed untaken).
struct Choice {
  std::size_t window;
  bool claimable;
};
std::optional<Choice> chooseTile(const std::array<bool, 3>& taken);
// The taken flags of a reply's `states`: three booleans (0 and 1 read as false and true); none
// for anything else.
std::optional<std::array<bool, 3>> readTaken(const common_tools::Json& states);

}  // namespace food
