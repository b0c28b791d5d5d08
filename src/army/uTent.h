#pragma once

// The camp (screen 2): the player's generals, soldiers and fragments on three tabs. From the
// card tabs the player opens a card's detail and the formation editor, and sells spare cards in
// sale mode; on the fragments tab the player watches fragments and composes a full stack into
// its general.
//
// Sale mode keeps one selection per card kind: the total, the quality question and the sale
// cover the shown kind's chosen cards, and a sale empties that kind's selection only. Each card
// list is built again only when its flag was cleared (a refresh, sale mode on or off, a sale,
// a composition), so switching between the two card tabs reuses the lists built.
//
// The watch list is the device's (local_data's "ATTENTION_SP"). The formation button stands at
// (355, 193), where the general lesson puts its hole.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "army/prop_detail.h"
#include "config/prop_config.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uTent {

using prop_config::PropPtr;

// The tabs of the opening index.
inline constexpr int kTabJiang = 1;
inline constexpr int kTabBing = 2;
inline constexpr int kTabSuipian = 3;
// The camp holds this many cards of each kind.
inline constexpr int kCapacity = 40;

inline constexpr const char* kLockedTip = "卡牌已锁定!";
inline constexpr const char* kTipTitle = "温馨提示";
inline constexpr const char* kQualityQuestion = "您所选择的卡牌含有绿色以上品质,\n是否继续出售?";
inline constexpr const char* kSold = "出售成功";
inline constexpr const char* kFull = "营帐已达上限！无法合成!";
inline constexpr const char* kNotEnough = "合成数量不足";
// The fragment detail speaks as the bag's and the store's item details do.
inline constexpr const char* kChooseOne = prop_detail::kNothingChosen;
inline constexpr const char* kMoreText = prop_detail::kWholeTextHint;
inline constexpr const char* kWatch = "关注";

// Builds the camp into `parent` (the hall's UI layer); `index` 1 (or absent) opens the generals,
// 2 the soldiers, 3 the fragments.
void getLayout(const engine::NodePtr& parent, std::optional<int> index = std::nullopt);
// Removes the camp's listeners, clears the layer and forgets its state.
void release();
// The screen as the hall's registry holds it (UI_CHANGE 2 with an optional tab index).
screen_registry::ScreenPtr module();

// ---- the rules, apart from the widgets ----

// The owned fragments (materials without the four fragment scrolls) in the camp's order: the
// watched ones by count, then those that reach their compose count by quality from 5 down and
// by count, then the others in the same order; counts highest first.
std::vector<PropPtr> fragmentOrder(const std::vector<PropPtr>& props);
// Only the fragments of quality `pz` (2 to 5); all for 0.
std::vector<PropPtr> withQuality(const std::vector<PropPtr>& ordered, int pz);

namespace testing {
std::shared_ptr<engine::Layout> root();
// The shown tab: 1 generals, 2 soldiers, 3 fragments; 0 when closed.
int shownTab();
bool saleMode();
// The ids chosen for sale of a kind (game_config::BJT), in the order chosen; the shown total.
std::vector<long long> saleSelection(int bjType);
double saleTotal();
// The count label's and the fragment info line's texts.
std::string countText();
std::string infoText();
std::vector<PropPtr> fragments();
}  // namespace testing

}  // namespace uTent
