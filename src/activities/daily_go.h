#pragma once

// The go buttons of the daily screens: where an unfinished task or activity sends the player,
// and the way back. Two tables (the daily tasks by their event, the activities by their index)
// and the main-line task lead to one of four kinds of jump; `go` sends it and, when the player
// really left the screen, pushes the return entry to the screen the button stood on, so the
// back key or a close comes back there.

#include <optional>
#include <string>

#include "config/task_config.h"

namespace daily_go {

struct Jump {
  enum class Kind {
    Campaign,     // GOTO_ZHANYI (chapter, stage or none, elite flag)
    CampaignHub,  // OPEN_ZHENGZHAN (mode)
    ContestHub,   // OPEN_ZHENGZB (mode)
    Screen,       // UI_CHANGE (screen id, tab or none)
  };
  Kind kind = Kind::Screen;
  int chapter = 0;
  std::optional<int> stage;
  bool elite = false;
  std::string mode;
  int screen = 0;
  std::optional<int> tab;

  bool operator==(const Jump&) const = default;
};

// The jump of a task's go button; `progress` is the player's highest normal stage won. None for
// a daily event the table does not hold.
std::optional<Jump> taskJump(const task_config::CTask& task, long long progress);
// The jump of activity `index` (1 to 15) of the activeness catalogue; none for the activities
// with no place to go (7 and 8) and for an index outside the catalogue.
std::optional<Jump> activityJump(int index, long long progress);

// Sends the jump; when it switched the screen, pushes the entry that returns to `backTo`.
void go(const Jump& jump, int backTo);

}  // namespace daily_go
