#pragma once

// The tutorial's steps 3 to 5 (the driver is tutorial/newbie):
//  3. the gift presentation (the layout's "step_3"): the adviser's line, then the gift general's
//     portrait and figures; OK saves 4 under the busy overlay, puts the player's real cards back
//     in place of the roster, plays the composing animation and opens the gift general's card
//     detail, whose close runs step 4;
//  4. a walk through the camp into the formation editor, where the gift general goes into slot 1
//     (the save of 5 before NEWBIE_CHUZHAN), then the got-items panel of six soldier cards;
//  5. a walk to soldier slot 4 of the formation; its tap saves 6, swaps every slot's soldier for
//     a spare one of its kind, locks the spare soldiers on this device and deploys the choice.
// A failed save of 4 leaves OK on; the holes of steps 4 and 5 stay live after a failed save or
// deployment, and their next tap repeats it.

#include <map>
#include <string>
#include <vector>

#include "config/card_data.h"

namespace newbie_army {

void step3();
void step4();
void step5();

// ---- content ----

inline constexpr const char* kGiftLine =
    "主公首战大破贼军，威名远扬！\n有位义士慕名而来，\n愿追随主公左右。";
inline constexpr const char* kSkillCaption = "技能:";
inline constexpr const char* kStep4Start = "主公,营帐中可以查看\n刚才招纳的武将哦!";
inline constexpr const char* kStep4Enter = "进去看看!";
inline constexpr const char* kStep4ThisOne = "这位就是刚刚\n招纳到的武将啦!";
inline constexpr const char* kStep4ToFormation = "咱们到阵型看看去!";
inline constexpr const char* kStep4Why =
    "主公，将武将上阵，\n不但能提升对应兵种战斗力，\n还能使用强大的技能呢！";
// "现在我们来试一下\n将 " + the gift general's name + " 派遣上阵！"
std::string step4TryText(const std::string& name);
inline constexpr const char* kStep4TapSlot = "请点击武将位置！";
inline constexpr const char* kStep4TapGeneral = "点击这名武将！";
inline constexpr const char* kStep4Great =
    "太棒了！\n有了武将后士气高涨，\n一批优秀的士兵加入队伍了。";
inline constexpr const char* kSoldiersTitle = "获得士兵";
// The soldier cards the server grants with the save of 5, as the got-items panel shows them.
const std::vector<int>& giftSoldierItems();
inline constexpr const char* kStep5Start = "主公！自己尝试一下\n替换上阵士兵！";
inline constexpr const char* kStep5Done =
    "太棒了，主公！\n我顺便帮你把其他士兵\n也替换上阵了！O(∩_∩)O~";
inline constexpr const char* kStep5Next = "有了武将和士兵之后，\n主公如虎添翼! \n走~我们去做任务！";

// Step 4 takes its first tap this long after it began, step 5 this long after dark.
inline constexpr double kStep4FirstTap = 1;
inline constexpr double kStep5FirstTap = 0.5;

// ---- the swap's rules ----

// For each of slots 1 to 4 that holds a card (`deployed` by slot), the first spare card of the
// same soldier kind in the order of `spare`, by card id: a card chosen for two slots ends in
// the later one.
std::map<long long, int> swapChoice(const std::map<int, game_config::BingPtr>& deployed,
                                    const std::vector<game_config::BingPtr>& spare);
// The device's lock list with `ids` added: it stands for a set, so each id appears once (the
// ids already listed keep their places, the new ones follow in order).
std::vector<long long> withLocked(const std::vector<long long>& listed,
                                  const std::vector<long long>& ids);

}  // namespace newbie_army
