#pragma once

// The task screen (screen `task`, 11): the main-line task under its title, then the daily
// tasks under theirs (finished first, then unfinished, then claimed; only those the player's
// level reaches). A finished row claims its award on a tap: the done animation on the row,
// the tiles fly to the bag, then the main-line row makes way for the next task (or both
// main-line rows go after the last), a daily row turns plain. An unfinished row's go button
// (TASK_GO) jumps to where its event happens, with the way back here.
//
// The lists live in the player model's caches; the screen keeps nothing between openings.
// Every reply and every delayed step of a claim tests its widgets first. While the player is
// in the tutorial, NEWBIE_TASK_CLICK claims the main-line row as a tap would.

#include <memory>
#include <optional>
#include <vector>

#include "config/task_config.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "shell/screen_registry.h"

namespace uTask {

// The names of the rows, which the tutorial's pointing follows.
inline constexpr const char* kMainTitleRow = "row_mtitle";
inline constexpr const char* kMainRow = "row_main";
inline constexpr const char* kDailyTitleRow = "row_dtitle";
inline constexpr const char* kDailyRow = "row_daily";

inline constexpr const char* kAllMainDone = "主线任务已全部完成！";
inline constexpr const char* kTutorialFault = "发生错误，请重启游戏!";

// The daily tasks as listed: by state, finished first, then unfinished, then claimed; only
// those whose enable level is at most `level`.
std::vector<task_config::TaskPtr> dailyRows(const std::vector<task_config::TaskPtr>& daily,
                                            int level);

void getLayout(const engine::NodePtr& parent);
void release();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
void reset();
}  // namespace testing

}  // namespace uTask
