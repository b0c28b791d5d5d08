#pragma once

// The points battle, the row "jfz" of the contest hub (a hub::CMode): three opponents at a
// time, real players whose formations the client fights; a fight costs one writ, or three for a
// full-power fight at 1.5 times the player's power. Each fought opponent is stamped with the
// outcome and can't be fought again; once every listed one is fought the server gives new ones
// free, and a paid refresh (10 ingots) gives new ones at any time. A board shows the leading
// players and those around the player by total points.
//
// The screen ("UI/zhengba/jifenzhan.ExportJson", in the border titled TitleJFC):
//  - pal_main: the win streak (red numbers) and the points (yellow numbers; a changed value
//    blinks three times, 0.18 s hidden and 0.18 s shown, then shows after 0.1 s; the first one
//    at once), the refresh cost, and the rows of `list` named "pvpTarget0" to "pvpTarget2"
//    from the top (the first centred at y 720), only the rows not fought taking taps;
//  - pal_config: the target detail (zhengba/contest_parts) with btn_zhandou (one writ, centred
//    at y 210) and btn_qlzhandou (three writs, after the spending question);
//  - pal_show: the points board over the main panel.
// Opening asks GetPvpTargets [41, uid, false] (the list goes at release and at LOGOUT).
// PVP_OVER (won) from the result screen stamps the selected target at once; its row stops
// taking taps and, on the hall's scene (which waits while the battle scene runs, so the player
// sees it on coming back), darkens over 1 s after 0.1 s and plays PVPS or PVPF; when that ends
// with every target fought the list is renewed and the rows swap 0.3 s after the answer.
// JFC_TARGET taps the row "pvpTarget0"; JFC_START fights the selected target at ratio 1 (no
// writ: status 8's text); neither does anything without its row or target.
//
// The board's cache (top 3, around 2, the server second of the tap) is kept for the whole run
// and answers for 60 s by the server clock, for the player who fetched it only: another
// account's tap asks again.

#include <memory>
#include <optional>
#include <vector>

#include "data/user.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/ui_layout.h"
#include "zhengzhan/hub.h"

namespace jifenzhan {

inline constexpr int kRefreshCost = 10;
inline constexpr int kBoardMaxAge = 60;
inline constexpr const char* kRowName = "pvpTarget";
inline constexpr const char* kFullPowerShort = "全力战斗需要消耗3军令!";
// The centre of the first target row and the step to the next one down.
inline constexpr float kFirstRowY = 720;
inline constexpr float kRowStep = 195;

// The mode the hub opens.
hub::ModePtr module();
// The LOGOUT listener that drops the target list; the hall hook calls it.
void listen();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::Layout> panel(const std::string& name);
std::shared_ptr<engine::Button> button(const std::string& name);
// The target rows, from the top.
std::vector<engine::WidgetPtr> rows();
std::optional<std::vector<data_manager::UserPtr>> targets();
data_manager::UserPtr selected();
std::shared_ptr<engine::ListView> boardList();
engine::WidgetPtr writPanel();
engine::WidgetPtr userPopup();
std::vector<engine::WidgetPtr> detailGenerals();
// The shown numbers.
std::string streakText();
std::string pointsText();
// Forgets the board's cache (the run's state).
void reset();
// Draws these lists into the open board (a benchmark's fill).
void drawBoard(const std::vector<data_manager::UserPtr>& top,
               const std::vector<data_manager::UserPtr>& around);
}  // namespace testing

}  // namespace jifenzhan
