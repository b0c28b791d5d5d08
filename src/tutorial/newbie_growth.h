#pragma once

// The tutorial's card-growth steps 8 to 11 (the driver is tutorial/newbie), each a walk from the
// home screen into the camp and its overlays; each save goes right after the event that makes
// its receiver act, without waiting for the receiver's own request:
//  8. the camp's fragments: the first fragment's details and its use button compose a card
//     (NEWBIE_BAG_ITEM_CLICK, NEWBIE_BAG_USE), then the save of 9;
//  9. the formation editor's general slot 2 and the choose list's first entry
//     (NEWBIE_CLICK_ZX_WJ 1, NEWBIE_CHUZHAN 1), then the save of 10;
//  10. the camp's first soldier card, its detail's levelling panel, the one-key selection, the
//     preview and the level-up (NEWBIE_AGGR_CHOOSE 1, NEWBIE_AGGR_BTN "btn_sj",
//     NEWBIE_BJ_XUANKA, NEWBIE_BJ_SJ), then the save of 11;
//  11. three lines of the adviser and the got-items panel of item 4047, then the camp's first
//     general card, its star-raising panel and the star raise (NEWBIE_AGGR_CHOOSE 2,
//     NEWBIE_AGGR_BTN "btn_jj", NEWBIE_BJ_JJ), then the save of 12 and the end, whatever its
//     answer.
// A failed save of 9 or 11 leaves the step panel's tap, which asks again; a failed save of 10
// the hole over the choose list's entry, whose tap deploys and saves again.

#include <string>

namespace newbie_growth {

void step8();
void step9();
void step10();
void step11();

// ---- content ----

inline constexpr const char* kStep8Start = "主公，我们刚才得到了一些\n碎片，来看看有什么用！";
inline constexpr const char* kStep8Reward = "这就是刚才的任务奖励啦，\n跟着我的提示合成他吧！";
inline constexpr const char* kStep9Start = "主公，我们又获得了一名武将，\n快去让他上阵！";
inline constexpr const char* kStep9Great = "太棒了！\n我们的战斗力又增强了！";
inline constexpr const char* kStep10Start =
    "士兵和武将可以通过\"强化\"\n来提升战斗力，赶紧来试试！";
inline constexpr const char* kStep10Auto =
    "\"一键选卡\" 可以快速选择 \n\"白色\"及\"绿色\" 品质的卡牌\n作为升级材料！";
inline constexpr const char* kStep10Preview = "这里可以看到升级预览!";
inline constexpr const char* kStep10Up = "点击升级吧!";
inline constexpr const char* kStep10Great = "恭喜主公！\n我们的战斗力又提升了!";
inline constexpr const char* kStep11Start =
    "主公，武将除了\"强化\"之外，\n还可以吸收相同品质的卡牌来\n提升星级...";
inline constexpr const char* kStep11Stars =
    "星级提升不仅可以使武将的能力\n增强，还能提升武将技能威力！";
// The line giving the lord the general card of item 4047, by that general's name.
std::string step11GiftText(const std::string& name);
inline constexpr const char* kGeneralsTitle = "获得武将";
// The general card item step 11 shows; the card comes with the save of 11.
inline constexpr int kStarSourceItem = 4047;

inline constexpr float kGrowthFingerScale = 0.7f;
inline constexpr double kStep8Wait = 0.5;
inline constexpr double kStep10Wait = 0.3;
// Step 10's last bubble comes this long after the save's answer.
inline constexpr double kStep10After = 2.3;
// Step 11's lines take their next tap this long after they changed.
inline constexpr double kStep11LineWait = 0.5;

}  // namespace newbie_growth
