#pragma once

// The city defence, the row "blcx" of the campaign hub (a hub::CMode): the player holds a
// city for the round limit against a mirror of the own formation with other generals of the
// same kinds (modules/blcx_data), in the controller's round-limited mode; each run costs one
// defence token (item 6001).
//
// The screen ("UI/Huodong/Blcx_UI.ExportJson", in the border titled TitleBLCX over BackBlcx):
//  - the token line "守城令数量：" and the tokens held, the token's icon, and
//    "每次挑战消耗1枚守城令" below; then the token check: with no token the fight button is
//    dimmed and, while today's purchases of the VIP level are not used up (DailyBuySCL less
//    today's), the quick-buy panel of the token stands on the screen, whose purchase checks
//    again; with a token the fight button is enabled. It runs at the build and at every
//    return from battle without a target;
//  - the help panel (zhengzhan/mFightHelp) and the award list: the kill award (5274) and the
//    full-rounds award (3004) as tiles at 90 % on frames (held: darkened; a tap: the detail);
//  - the rules ("活动规则", with the round limit of the player's level), the formation editor
//    (OPEN_MODULE zhenxing) and the fight button: the help settlement with the record of the
//    last FIGHT_HELP, then the launch (zhengzhan/battle_launch, CityDefence: the mirror, the
//    round-limited mode at once, SCENE_CHANGE before the controller's start, nothing to
//    recover on a refusal). No camp check.
// BLCX_FIGHT (the feature-unlock walk) launches at once, without the settlement and without a
// token check. Listened while open: BATTLE_RETURN, FIGHT_HELP, BLCX_FIGHT. The data module's
// player is set at each opening; the fight-help record is forgotten at the build and after a
// successful start.

#include <memory>

#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "zhengzhan/hub.h"

namespace blcx {

inline constexpr const char* kTokenLine = "守城令数量：";
inline constexpr const char* kTokenCost = "每次挑战消耗1枚守城令";
inline constexpr const char* kTokenShort = "您的守城令不足，请补充!";
inline constexpr const char* kRulesTitle = "活动规则";

// The rules' text for a round limit.
std::string rulesText(int rounds);

// The mode the hub opens.
hub::ModePtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::Button> fightButton();
std::shared_ptr<engine::Text> tokenLine();
std::shared_ptr<engine::ListView> awardList();
// The quick-buy panel while it stands.
engine::WidgetPtr quickPanel();
}  // namespace testing

}  // namespace blcx
