#pragma once

// The formation editor (overlay 51): the player's four columns, each a soldier and at most one
// general, edited over the current screen. The editor keeps no formation of its own: it draws
// the player model's deployed cards, and every change (a general or soldier chosen from the
// chooser, two columns swapped by dragging a column's handle) goes to the server at once as
// UpdateBJsChuZhan; the slots are drawn from the player model again when the answer comes,
// accepted or refused.
//
// A formation's rules, all kept here: every slot holds a soldier, no two soldiers of one kind,
// a slot's general leads its soldier's kind (a soldier of another kind takes the general out),
// no soldier above the lord's level goes in; generals at work in the tavern may be deployed.
//
// The tutorial and the general lesson drive it by events (NEWBIE_CLICK_ZX_WJ, NEWBIE_CHUZHAN,
// NEWBIE_CLICK_ZX_SB, NEWBIE_CLOSE_ZX_LIST), which stand at every opening. The third and fourth
// general slots stand at (447, 770) and (620, 770) and the first row of a chooser opened for
// them at (180, 880), where the walks put their holes.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "config/card_data.h"
#include "data/user.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace mZhenxing {

using game_config::BingPtr;
using game_config::JiangPtr;

inline constexpr const char* kLongPressTip = "长按查看详细信息";
inline constexpr const char* kUseLevelTip = "士兵使用等级不足!";
inline constexpr const char* kTipTitle = "温馨提示";
inline constexpr const char* kReplaceQuestion =
    "正在使用的士兵携带等级超过主公等级，替换后在主公等级达到该士兵携带等级之前，该士兵无法再次上阵"
    "，"
    "是否继续？";

// Cards follow the finger only while its x lies strictly between these.
inline constexpr float kDragMinX = 85, kDragMaxX = 607;

// Builds the editor on `parent` (the hall's UI layer).
void getLayout(const engine::NodePtr& parent);
// Closes the editor; acts only on the touch phase up (2).
void release(const engine::WidgetPtr& sender, int eType);
// The overlay as the hall opens it on OPEN_MODULE 51 (no arguments).
screen_registry::OverlayPtr module();
bool isOpen();

// ---- the rules, apart from the widgets ----

// A formation as the editor holds it: the soldier and the general of slots 1 to 4.
struct Formation {
  std::array<BingPtr, 4> bings;
  std::array<JiangPtr, 4> jiangs;
};
Formation formationOf(const data_manager::CUser& user);

// The general list of slot `slot` (1 to 4): the spare generals (tavern workers included) that
// lead the kind of the slot's soldier, in the kit's card order.
std::vector<JiangPtr> generalCandidates(const data_manager::CUser& user, const Formation& f,
                                        int slot);
// The soldier list of slot `slot` as it opens: the spare soldiers of the slot soldier's kind,
// then those of kinds no slot uses, each group in the kit's card order.
std::vector<BingPtr> soldierCandidates(const data_manager::CUser& user, const Formation& f,
                                       int slot);
// The soldier list after a filter change (and a refresh, with every kind allowed): the spare
// soldiers of kinds no other slot uses whose kind `allowed` holds (by kind 1 to 6), in one group.
std::vector<BingPtr> filteredSoldiers(const data_manager::CUser& user, const Formation& f, int slot,
                                      const std::array<bool, 6>& allowed);
// The filter's boxes as the soldier list opens: by kind 1 to 6, whether selectable (a kind
// another slot uses is deselected, dimmed and disabled).
std::array<bool, 6> filterStates(const Formation& f, int slot);

// The formation with soldier `bing` in slot `slot`; the slot's general leaves when it does not
// lead the new soldier's kind.
Formation withSoldier(Formation f, int slot, const BingPtr& bing);
// The formation with columns `a` and `b` (1 to 4) swapped whole.
Formation swapped(Formation f, int a, int b);

// The column a drag of column `from` (1 to 4) lands on for a finger at `x`: the first other
// column whose drop zone holds x. `cardX` are the soldier cards' centres, `width` their width;
// column 1's zone lies 20 points further left, column 4's is 40 points wider on the right.
std::optional<int> dropTarget(int from, float x, const std::array<float, 4>& cardX, float width);

namespace testing {
std::shared_ptr<engine::Layout> root();  // the dimmed panel holding the editor
int currentSlot();
// 0 none, 1 the general list, 2 the soldier list.
int openList();
void reset();
}  // namespace testing

}  // namespace mZhenxing
