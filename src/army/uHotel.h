#pragma once

// The tavern (screen `hotel`, 12): the player's generals at work, one row each with the time
// worked ticking on the server clock, then an add row (while below the VIP level's cap) or a
// row saying a higher VIP level allows more; the chooser that dispatches a general; the
// settlement panel that calls one back (retire) after 30 minutes of work and pays out.
//
// The worker list is fetched at every opening and again when a stint reaches its next
// reload mark; one fetch at a time: the tick skips its work while one runs, and any answer,
// a failure too, ends that wait, so the labels tick again and the next due reload asks
// again. Replies that come after the tavern closed settle the player model only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/card_data.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uHotel {

// A general may come back from 30 minutes of work; a stint shows "48:00:00" above 48 hours;
// the list is fetched again every 1800 seconds of a stint (at 1 second, 1801, 3601...).
inline constexpr std::int64_t kMinWork = 1800;
inline constexpr std::int64_t kStintShown = 172800;
inline constexpr std::int64_t kReloadEvery = 1800;
inline constexpr const char* kStopped = "48:00:00";
inline constexpr int kMaxWorkersAtAll = 3;

inline constexpr const char* kRulesTitle = "酒馆行规";
inline constexpr const char* kSettlementTitle = "获得佣金";
inline constexpr const char* kTooEarly = "(派遣时间小于30分钟,无法归队)";
inline constexpr const char* kIncome = "累计收入 :";
// The rules box's text: seven numbered rules, each but the last followed by a blank line.
std::string rulesText();

// What the row after the workers is.
enum class ExtraRow { Add, MoreVip, None };
ExtraRow extraRow(std::size_t workers, int cap);

// What a tick does to a stint `elapsed` seconds old.
enum class Tick { Show, Reload, Stop };
Tick tickOf(std::int64_t elapsed);

// The tip after a retire.
std::string retireTip(double ts);

void getLayout(const engine::NodePtr& parent);
void release();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
// The labels of the worker count and the cap.
std::shared_ptr<engine::Text> countLabel();
std::shared_ptr<engine::Text> capLabel();
std::shared_ptr<engine::Layout> chooser();
std::shared_ptr<engine::ListView> chooserList();
std::shared_ptr<engine::Layout> settlement();
std::shared_ptr<engine::Button> retireButton();
std::shared_ptr<engine::Button> dispatchButton();
bool fetching();
// The general chosen in the chooser.
game_config::JiangPtr chosen();
void reset();
}  // namespace testing

}  // namespace uHotel
