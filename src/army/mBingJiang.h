#pragma once

// The card detail (overlay 52): one soldier or general card laid over the current screen with
// its picture and figures. In full mode (the player's own card, from the camp or the formation
// editor) it also levels the card up by feeding it spare cards of its kind, raises a general's
// stars by consuming a spare general of the same type and grade, and locks the card on this
// device; in view-only mode (every screen that merely shows a card) it shows the figures and
// closes on any tap from 0.3 s on.
//
// One detail stands at a time: a new opening closes the one before it at once. The detail's
// closer and each open panel's closer stand on the back stack (the panels' above the
// detail's), so the back key and the hall's screen switch close them in order. Replies that
// arrive after the detail has closed are settled by the player model and touch no widget; the
// events they raise (REFRESH_LIST, LOAD_USERINFO) still go out, since the screens beneath show
// the changed card.
//
// The star raise locks every touch of the game for its effect; the lock always comes off: at
// once when the effect's animation cannot be made, at its end, or when its node leaves the
// scene before the end (the detail closed by a screen switch).
//
// Locks are the device's (local_data's id lists "LockJiangs" and "LockBings"); a locked card is
// refused as a material, a star source and in the camp's sale.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/card_data.h"
#include "data/user.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace mBingJiang {

using game_config::CardPtr;
using game_config::JiangPtr;

// The panel an opening asks for (the fourth argument of OPEN_MODULE; ignored when view-only).
inline constexpr int kPanelShengji = 1;
inline constexpr int kPanelJinjie = 2;

inline constexpr int kMaxMaterials = 10;
// The automatic pick looks at this many rows of the material list.
inline constexpr int kAutoPickRows = 5;
// The root's close-by-tap is armed this long after opening.
inline constexpr double kArmDelay = 0.3;

inline constexpr const char* kLockedTip = "卡牌已锁定!";
inline constexpr const char* kTipTitle = "温馨提示";
inline constexpr const char* kQualityQuestion = "您所选择的含有绿色以上品质，\n是否继续操作?";
inline constexpr const char* kOverflowQuestion =
    "您所选择的材料提供的经验已经有部分溢出，\n是否继续操作?";
inline constexpr const char* kChooseHint = "请先选择升级所需材料";
inline constexpr const char* kNoMoneyTip = "铜板不足";
inline constexpr const char* kStarHint = "武将进阶需要相同品质卡牌(星级不限)";
inline constexpr const char* kMaxStarTip = "武将已达到最高星级!";
inline constexpr const char* kNoSourceTip = "缺少进阶所需武将卡";
inline constexpr const char* kLockedMessage = "卡牌已锁定，不可出售、不可当做升级、进阶材料!";
inline constexpr const char* kUnlockedMessage = "卡牌已解锁!";
inline constexpr const char* kTapToClose = "点击屏幕关闭";

// Builds the detail into `parent` (the hall's UI layer, or the tutorial's touch group) at z 10
// for `target`; `isShow` selects view-only mode; `closeCallback` is called once when it closes;
// `panel` (kPanelShengji, kPanelJinjie) opens a panel at once in full mode. Nothing without a
// card or a parent.
void getLayout(const engine::NodePtr& parent, const CardPtr& target, bool isShow,
               std::function<void()> closeCallback = {}, int panel = 0);

// The overlay as the hall opens it on OPEN_MODULE 52 with (card, view-only flag, close callback,
// panel): the card as a game_config::CardPtr (or the kit's JiangPtr or BingPtr), the flag as a
// boolean, the callback as a std::function<void()>, the panel as a number. A first argument of
// another type opens nothing; later arguments of another type count as absent.
screen_registry::OverlayPtr module();

// Whether a detail stands, and the card it shows.
bool isOpen();
CardPtr shownCard();

// ---- the rules, apart from the widgets ----

// Whether this device has locked the card (its record's `lock`).
bool isLocked(const game_config::CCardBase& card);
// Locks or unlocks the card: its id enters or leaves the device's list of its kind (appended;
// the first equal entry removed) and `lock` is set on or removed from its record.
void setLocked(game_config::CCardBase& card, bool locked);

// The materials the levelling panel lists for `target`: the player's spare cards of its kind
// (not deployed; generals also not at work in the tavern) without the target, weakest first.
std::vector<CardPtr> materials(const data_manager::CUser& user,
                               const game_config::CCardBase& target);

// The price, preview and overflow of feeding `selection` (in order) to `target` with the lord's
// level as the highest level allowed. An empty selection prices 0 with no preview.
struct Pricing {
  double price = 0;
  CardPtr preview;
  bool overflow = false;
};
Pricing priceOf(const game_config::CCardBase& target, const std::vector<CardPtr>& selection,
                int maxLevel);

// The automatic pick: `rows` are the first rows of the material list, each its cells left to
// right (none for an empty cell). Walks at most kAutoPickRows rows; an empty cell ends its row;
// a candidate is an unchosen, unlocked White or Green card; a candidate the player cannot pay
// for (with the selection so far) or that brings overflow skips the rest of its row. Gives the
// selection with the picks appended (at most kMaxMaterials).
std::vector<CardPtr> autoPick(const std::vector<std::vector<CardPtr>>& rows,
                              std::vector<CardPtr> selection, const game_config::CCardBase& target,
                              double money, int maxLevel);

// The questions a level-up asks before it is sent, in order.
enum class Question { Quality, Overflow };
std::vector<Question> levelUpQuestions(const std::vector<CardPtr>& selection, bool overflow);

// The star-raising sources of `target`: the player's generals that are not deployed and not at
// work, of its general type and colour grade, with another id and at most its stars, in the
// kit's card order.
std::vector<JiangPtr> starSources(const data_manager::CUser& user,
                                  const game_config::CJiangData& target);

namespace testing {
// The detail's root while one stands.
std::shared_ptr<engine::Layout> root();
// The chosen materials, in order; the chosen star source.
std::vector<CardPtr> selection();
JiangPtr starSource();
bool shengjiOpen();
bool jinjieOpen();
// Closes a standing detail at once and forgets it.
void reset();
}  // namespace testing

}  // namespace mBingJiang
