#pragma once

// The bag (screen `bag`, 5): the player's items (every category but the fragments, which
// the camp shows, and with the four fragment scrolls) in id order, one item's detail, and its
// use: a recovery item, a recruiting token, a chest, a gift set or a scroll to compose.
//
// The module also holds the ten-card show, the window that turns up ten cards gained at once
// over whatever screen stands (the reward display raises SHOW_GET_JIANGS). Its listener is
// registered by load(), which the army's loader makes a hall hook, so it stands from each
// hall's start whether the bag was ever opened or not.
//
// A use reply that comes after the bag was released is settled by the player model and shown
// by the reward display as always; the bag's own widgets are not touched.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/card_data.h"
#include "config/prop_config.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace data_manager {
class CUser;
}

namespace uBag {

// Texts of the screen.
inline constexpr const char* kLevelTooLow = "使用等级不足";
inline constexpr const char* kTooFewPieces = "合成数量不足";
inline constexpr const char* kNotUsable = "该物品不可使用";
inline constexpr const char* kCampFull = "营帐已达上限！无法使用。";
inline constexpr const char* kNeedTenPlaces = "使用群英令营帐需要10个空位！。";
inline constexpr const char* kNoKey = "缺少钥匙,无法开启!";
inline constexpr const char* kUsed = "使用成功!";
// A chest is an item whose name holds this.
inline constexpr const char* kChestWord = "宝箱";

// The grid: four tiles a row, at least four rows, rows 166 high, tiles 8 above the foot.
inline constexpr int kMinRows = 4;
inline constexpr float kRowHeight = 166;
inline constexpr float kTileOffset = 8;

// The items the bag lists, lowest id first.
std::vector<prop_config::PropPtr> bagProps(const data_manager::CUser& user);

// What the detail says of an item for the player: the info line, and the face of the use
// button when it is enabled (a RES key), none when disabled.
struct UseState {
  std::string info;
  std::optional<std::string> face;
};
UseState useState(const prop_config::CProp& prop, int lordLevel);

// The refusal of a use before any request, for a player with that many generals and
// soldiers; none when the camp has room.
std::optional<std::string> capacityRefusal(int pid, int ptype, std::size_t jiangs,
                                           std::size_t bings);

// Builds the bag in `parent` (the hall's UI layer).
void getLayout(const engine::NodePtr& parent);
// Empties the UI layer and forgets the screen; the ten-card show's listener stays.
void release();
// Registers the ten-card show's listener on the UI bus (once, whatever the calls).
void load();
// The bag as the hall's registry holds it.
screen_registry::ScreenPtr module();

// ---- the ten-card show ----

// Its timeline, in seconds from the event: the first card starts turning after kShowWait +
// kShowStep, card i after kShowWait + i × kShowStep; each half turn takes kTurnTime.
inline constexpr double kShowWait = 0.5;
inline constexpr double kShowStep = 0.2;
inline constexpr double kTurnTime = 0.2;
inline constexpr int kShowCards = 10;
// The z order the window asks of the hall.
inline constexpr int kShowZ = 3;

// Builds the show for `cards` and hands it to the hall (what SHOW_GET_JIANGS does).
void showGetJiangs(const std::vector<game_config::CardPtr>& cards);

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
std::shared_ptr<engine::Button> useButton();
std::shared_ptr<engine::Layout> detail();
std::shared_ptr<engine::Text> infoLine();
// The tile of the item now chosen, or nullptr.
engine::WidgetPtr chosen();
// The cell of the list with that name ("cell3"), among the rows built, or nullptr.
engine::WidgetPtr cell(const std::string& name);
// The ten-card show standing now (the last one built, while it is on the screen).
engine::WidgetPtr show();
// Builds the list again from the player's items (what a use does; the benchmarks time it).
void rebuildList();
void reset();
}  // namespace testing

}  // namespace uBag
