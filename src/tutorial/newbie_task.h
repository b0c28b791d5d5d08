#pragma once

// The tutorial's steps 6 and 7 (the driver is tutorial/newbie):
//  6. first the fix-ups of a deployment an earlier step may have left unfinished (the soldier
//     fix-up when a deployed soldier is not Green, the general fix-up when slot 1 has no general;
//     nothing waits for their replies) and the lead general's battle values; then a walk from
//     the home screen through the task screen's main-line row and its go button to the campaign
//     and the first stage of chapter 1, fought as a campaign battle in the controller's tutorial
//     mode with the result screen's tutorial marker on (the result screen saves 7). The return
//     from the battle closes the step, whatever its outcome;
//  7. a walk to the task screen whose main-line row claims the reward (NEWBIE_TASK_CLICK); the
//     save of 8 goes with it, and an OK 2.5 s after its answer goes on.
// A failed stage entry leaves the hole over the fight button live, a failed save of 8 the step
// panel, and their next tap repeats it.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/card_data.h"

namespace newbie_task {

void step6();
void step7();
// Puts back what step 6 changed for its battle (a release during the step).
void forget();

// ---- content ----

inline constexpr const char* kStep6Start = "主公, 这里就是查看任务的\n入口啦！";
inline constexpr const char* kStep6Follow = "跟着我的提示完成第一个\n主线任务吧~";
inline constexpr const char* kStep6Fight = "现在我们准备进入战场了~ \n主公加油哦！";
inline constexpr const char* kBattleTip =
    "士兵出击可以为武将增加\n将魂。将魂攒满就可以\n释放技能了哦!";
inline constexpr const char* kStep7Start = "主公，任务完成啦，\n我们进去看看！";
inline constexpr const char* kStep7Claim = "点击一下就可以领取任务奖励了。";

// The lead general's skill values during the stage battle.
inline constexpr double kLeadLifeConsume = 2;
inline constexpr double kLeadColdRound = 2;
// Taps wait this long after their stage is ready.
inline constexpr double kTaskTapWait = 0.5;
// Step 7's OK shows this long after the save's answer.
inline constexpr double kStep7OkDelay = 2.5;
// The finger over the task entry (the main-line row takes the usual scale).
inline constexpr float kStep7FingerScale = 0.7f;

// ---- the fix-ups' rules ----

// The soldier kinds of slots 1 to 4 after the fix-up.
inline constexpr int kFixKinds[4] = {1, 2, 3, 5};
// The soldier fix-up: when any deployed soldier is not Green, every Green soldier of a slot's
// fix-up kind, by card id, for that slot; nothing when all deployed soldiers are Green.
std::map<long long, int> soldierFixUp(const std::vector<game_config::BingPtr>& deployed,
                                      const std::map<long long, game_config::BingPtr>& bings);
// The general fix-up: none while slot 1 holds a general; else the general of the lowest card
// id (none without generals).
std::optional<long long> generalFixUp(const std::map<int, game_config::JiangPtr>& deployed,
                                      const std::map<long long, game_config::JiangPtr>& jiangs);

}  // namespace newbie_task
