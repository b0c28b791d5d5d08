#pragma once

// The store (screen `store`, 6): the ingot shop (tab 1, a fixed catalogue in three sections:
// hot, plain and VIP rows) and the points exchange (tab 2, today's fragments, fetched at
// every opening). Four ingot items are capped each day by the VIP level's privileges, the VIP
// rows by the VIP shop's remaining counts; a purchase is one piece.
//
// The store opens on tab 1 at once; opened on tab 2 it shows that tab when the points list
// arrives (unless the player picked a tab meanwhile). A purchase reply, a remaining count or
// a points list that comes after the store closed settles the player model and the VIP shop
// and touches none of the store's widgets; a remaining count for an item no longer shown is
// dropped.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/prop_config.h"
#include "engine/button.h"
#include "engine/image_view.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uStore {

inline constexpr int kIngotTab = 1;
inline constexpr int kPointTab = 2;

// The hot list, in its order.
inline constexpr int kHotList[] = {10023, 7001, 1004, 6001, 6002};

// The grid: four tiles a row, at least three rows, rows 190 high, tiles 30 above the foot.
inline constexpr int kMinRows = 3;
inline constexpr float kRowHeight = 190;
inline constexpr float kTileOffset = 30;

inline constexpr const char* kPointsTip = "每日零点更新商店,提升VIP等级可增加刷新品质";
inline constexpr const char* kNoPoints = "积分不足!";

// The ingot shop's rows: new objects (the catalogue's own are shared), hot rows marked with
// their place in the hot list, VIP rows with their level, in the order hot, plain, VIP.
std::vector<prop_config::PropPtr> ingotRows();
// The points exchange's rows from the list the VIP shop gave: priced in points, highest
// quality first.
std::vector<prop_config::PropPtr> pointRows(std::vector<prop_config::PropPtr> list);

// The detail's green line for an item and whether the buy button stays enabled, for a player
// of VIP level `vip`: the daily cap of the four capped items ("VIP v 今日还可购买 n 次"), or the
// level a VIP row needs ("VIP等级达到 r 可购买"). `today` is the model's count bought today
// (none: no line); a VIP row the player may buy gets its line later, from the remaining count.
struct CapLine {
  std::optional<std::string> text;
  bool canBuy = true;
  bool showVipButton = false;
  // A VIP row open to the player: its remaining count is to be asked.
  bool askLeft = false;
};
CapLine capLine(const prop_config::CProp& prop, int vip, std::optional<double> today);
// The remaining count's line: "VIP v 今日还可购买 k 次".
std::string leftLine(int vip, long long left);

// The tip after a purchase: "购买成功 " name "x 1", from the second one on with the running
// count on a second line.
std::string boughtTip(const std::string& name, int runningCount);

// Builds the store in `parent` (the hall's UI layer) on tab `index` (1 when absent).
void getLayout(const engine::NodePtr& parent, int index = kIngotTab);
void release();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
int currentTab();
int runningCount();
std::shared_ptr<engine::ListView> list();
std::shared_ptr<engine::Button> buyButton();
std::shared_ptr<engine::Button> tab(int index);
std::shared_ptr<engine::Layout> detail();
std::shared_ptr<engine::Layout> pointsPanel();
std::shared_ptr<engine::ImageView> background();
// The tile now selected, or nullptr.
engine::WidgetPtr selected();
// The built cell with that name ("cell3"), or nullptr.
engine::WidgetPtr cell(const std::string& name);
// The rows of a tab as the store holds them.
const std::vector<prop_config::PropPtr>& rows(int tab);
// Replaces a tab's rows and shows that tab again (a fill of any size, for the benchmarks).
void showRows(int tab, std::vector<prop_config::PropPtr> rows);
void reset();
}  // namespace testing

}  // namespace uStore
