#pragma once

// The mysterious shop (screen `smsd`, 16): a stock of fragments the server chooses, three to a
// row, each sold once per stock for copper; the countdown to the server's next replacement of
// the stock; the paid refresh, limited each day by the VIP level, whose n-th costs the n-th
// price of shop_config::MS_REFRESH_INGOT (the 10th from the 11th on).
//
// The stock, the next refresh time, the seconds to it and the query-outstanding flag are the
// module's for the whole run: the login check fetches the stock and starts the countdown,
// which goes on with the screen closed; the screen shows what was fetched last (it fetches
// only when it opens with no stock, and no fetch is out). A fetch started with the screen
// closed raises no busy overlay and ends none. After a paid refresh the cells flip one by one
// to the new stock; a new stock of another size than the grid rebuilds the grid instead. A
// reply that comes after the screen closed settles the model and the stock and touches no
// widget; the late enable, the flip and the stamp test their widgets first.
//
// SMSD_XUAN opens the detail of the grid's first cell as a tap would, SMSD_BUY buys that item
// at once (both nothing without a first cell): the feature-unlock walk sends them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/prop_config.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/text.h"
#include "shell/screen_registry.h"

namespace smsd_ui {

// The grid: three tiles a row, 166 apart, rows 190 high with the tile 30 above the foot (its
// price line stands under it), at least three rows.
inline constexpr int kPerRow = 3;
inline constexpr float kCellStep = 166;
inline constexpr float kRowHeight = 190;
inline constexpr float kTileOffset = 30;
inline constexpr int kMinRows = 3;

// The login check raises the red dot when the next replacement is this far away or more.
inline constexpr std::int64_t kFreshStock = 7190;
// The refresh button is enabled this long after the counters are shown.
inline constexpr double kLateEnable = 1.5;

inline constexpr const char* kRefreshing = "刷新中,请稍后...";
inline constexpr const char* kFetchFailed = "获取数据失败";
inline constexpr const char* kPriceLabel = "刷新费用:";
inline constexpr const char* kBought = "购买成功";
inline constexpr const char* kSoldAlready = "该商品已被购买";

// The countdown line: the seconds as a time of day (a day or more wraps; none below 0).
std::string countdownLine(std::int64_t seconds);
// The allowance line for `left` refreshes left.
std::string allowanceLine(long long left);
// The refreshes left of a day's `allowance` after `used` (never below 0).
long long refreshesLeft(long long allowance, long long used);
// The price of the next paid refresh after `used` today.
long long refreshPrice(long long used);
// Whether the login check raises the red dot with the next replacement `seconds` away.
bool redDotAt(std::int64_t seconds);

void getLayout(const engine::NodePtr& parent);
void release();
void loginCheck();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
std::shared_ptr<engine::Button> refreshButton();
std::shared_ptr<engine::Text> timeLine();
std::shared_ptr<engine::Text> allowanceLine();
// The price of the next refresh as its line shows it.
std::string priceText();
// The built cell of that name ("cell1"...), none when its row was never built.
engine::WidgetPtr cell(const std::string& name);
const std::optional<std::vector<prop_config::PropPtr>>& stock();
std::optional<std::int64_t> seconds();
bool outstanding();
bool counting();
// Holds `stock` and its next refresh time as a fetch would, and fills the open screen's grid
// with it (the benchmark's 300 items).
void setStock(std::vector<prop_config::PropPtr> stock,
              std::optional<common_tools::DateRecord> next = std::nullopt);
void reset();
}  // namespace testing

}  // namespace smsd_ui
