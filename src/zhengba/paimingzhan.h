#pragma once

// The ranking battle, the row "pmz" of the contest hub (a hub::CMode): players hold places on
// a board; the player challenges players placed above, and a won challenge exchanges the two
// places. Every fight costs one writ, won or lost; there is no full-power fight. The requests
// are modules/pvpranking_data's.
//
// The screen ("UI/zhengba/paimingzhan.ExportJson", in the border titled TitlePMZ):
//  - pal_main: "我的排名:" and the own rank (green numbers), the information area pal_info,
//    btn_shuaxin (a new pick without a request, hidden for 1 s after a tap; shown only to a
//    player placed above 5 while the battlefield is open), the target list `list` (up to four
//    of the players above, drawn at random and kept in rank order), btn_pm (the board);
//  - pal_config: the target detail (zhengba/contest_parts) with btn_zhandou;
//  - pal_show: the board of the first ten, the player's own row marked; a player at place 6 to
//    10 sees it scrolled to the row, one off the board the own row with the own rank below it.
// Loading (at opening, at the clock's moments, on the activity event Defeat and after a
// fight's PVP_OVER) asks IsAvailable and GetMyRank. Open: the targets and the closing moment;
// less than 300 s before it the warning "战场即将关闭!\n无法挑战" (once while the screen
// stands) closes the detail and hides the list; closed: "排名战休战中!" with the opening hour
// and its countdown in clock ticks.
//
// The moments are the next occurrence of the hour the server gives (a day later when today's
// is not after now), so a battlefield that stays closed past that hour, a device in another
// time zone than the server's or a clock skew never reloads every second; one loading at a
// time (one asked meanwhile runs when it lands) and one reload per moment reached.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/user.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/ui_layout.h"
#include "zhengzhan/hub.h"

namespace paimingzhan {

inline constexpr int kAboveCount = 10;
inline constexpr int kTopCount = 10;
inline constexpr int kShown = 4;
inline constexpr int kWarnBefore = 300;
inline constexpr const char* kWarning = "战场即将关闭!\n无法挑战";
inline constexpr const char* kClosed = "排名战休战中!";
inline constexpr const char* kRulesTitle = "规则说明";

// The rules' text.
std::string rulesText();
// The server second of the next `hour` o'clock of the device's calendar after `now`.
std::int64_t nextOccurrence(int hour, std::int64_t now);
// Where the board scrolls for the player at `position` (6 to 10): in percent of its height,
// never past 100.
float boardScrollPercent(int position);
// Up to four different places (1-based) of `count` players above, drawn at random and sorted.
std::vector<int> pick(int count);

// The mode the hub opens.
hub::ModePtr module();
// The LOGOUT listener that drops the players above; the hall hook calls it.
void listen();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::Layout> panel(const std::string& name);
std::shared_ptr<engine::Button> button(const std::string& name);
std::shared_ptr<engine::ListView> targetList();
std::shared_ptr<engine::ListView> boardList();
// The extra own row under the board while it stands.
engine::WidgetPtr extraRow();
std::optional<std::vector<data_manager::UserPtr>> above();
std::string rankText();
// The texts of the information area.
std::vector<std::string> info();
std::optional<std::int64_t> countdown();
std::optional<std::int64_t> closingMoment();
// IsAvailable requests sent by the screen since it opened.
int loadings();
}  // namespace testing

}  // namespace paimingzhan
