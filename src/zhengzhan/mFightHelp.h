#pragma once

// The pre-battle help panel: inside a pre-battle view (the campaign's stage detail, the city
// defence), the player picks one helper general hired from other players' tavern workers and
// one tactic card from the bag for the next battle, and switches automatic fighting. The panel
// only records the choice and announces it (FIGHT_HELP with the record); the opener pays for
// it when its fight button is pressed (settle), and the battle reads the helper and the tactic
// from the player model.
//
// For an opener:
//  - getLayout(parent, at) builds the panel into `parent`, its body at `at` (a 680 x 250
//    block; the chooser it opens covers the whole screen); release() closes the chooser,
//    removes the panel and drops the record. Build it anew for each view.
//  - Listen to FIGHT_HELP while open and keep the record it carries (the same shared record
//    every time, so later choices and removals are seen); forget it when the view opens and
//    after a successful start.
//  - settle(record, launch) on the fight button: without a record the launch runs at once;
//    otherwise UseYuanJiang [72, uid, helper id] and the tactic's UseProp [35, uid, item id]
//    go out together and the launch runs when both succeeded. A failure shows its status and
//    launches nothing; what was paid stays paid. A branch already paid in this preparation
//    (the same helper set on the player, the same tactic item) is not sent again; a changed
//    choice, a removal or a battle return starts afresh.
//  - getAutoFightSwitch(): the auto-fight check box with its label (the contest's target
//    details show the same one); none while the player's VIP level allows no auto fight.
// After every battle (BATTLE_RETURN, after the hall's own listener; listen() registers it once
// per run from the hall hook) the player's helper and tactic are cleared, the panel's record
// and slots too, and, unless the battle was a points battle, the auto-fight speed last used is
// stored ("ENABLED_AUTO_FIGHT": the level, or -1 for off).

#include <functional>
#include <memory>
#include <optional>

#include "config/card_data.h"
#include "config/prop_config.h"
#include "engine/node.h"
#include "engine/types.h"
#include "engine/ui_layout.h"

namespace mFightHelp {

struct CFightHelp {
  game_config::JiangPtr yuanJiang;  // the helper, with its worker record as workInfo
  prop_config::PropPtr bingFa;      // a tactic item of the bag
  // What the settlement paid for in this preparation.
  game_config::JiangPtr paidYuanJiang;
  prop_config::PropPtr paidBingFa;
};
using FightHelpPtr = std::shared_ptr<CFightHelp>;

inline constexpr const char* kNoHiresLeft = "今日援将使用次数已达上限！";
inline constexpr const char* kNoCopper = "铜板不足!";
inline constexpr const char* kHiresLine = "今日可使用援将次数：";
inline constexpr const char* kHiresHint = "   (提升VIP等级可增加每日使用次数)";
inline constexpr const char* kLongPressHint = "长按查看详细信息";
inline constexpr const char* kAutoFight = "自动战斗";

// Where the panel's body stands in its parent when none is given.
inline constexpr engine::Vec2 kDefaultAt{20, 300};

void getLayout(const engine::NodePtr& parent, engine::Vec2 at = kDefaultAt);
void release();
bool isBuilt();
// The record while one exists (after the first choice).
FightHelpPtr record();

void settle(const FightHelpPtr& record, std::function<void()> launch);

// A check box with "自动战斗" (the box named "cb_auto"), set from the stored choice; none when
// the player's MaxAutoFight is 0.
std::shared_ptr<engine::Layout> getAutoFightSwitch();

// The battle-return listener.
void listen();

namespace testing {
// The panel's root and its widgets by layout name.
engine::WidgetPtr root();
engine::WidgetPtr widget(const std::string& name);
bool chooserOpen();
// Opens the chooser for helpers (true) or tactics, as a touch on its slot does; closes it.
void openChooser(bool helpers);
void closeChooser();
void reset();
}  // namespace testing

}  // namespace mFightHelp
