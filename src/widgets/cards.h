#pragma once

// Module `cards`, the card widgets, reached by the game as gCard. Each builder takes one card
// and returns a new panel of a fixed size; the caller places it. The module keeps no state, so
// the global set-up has nothing to create for gCard: the handle is this namespace.
//
// The field `object` of a widget holds the card it shows, as the builder's own pointer type
// (game_config::JiangPtr or game_config::BingPtr). A card whose numbers lie outside the
// catalogues' ranges (colour, stars, grade, kind) is never turned into picture paths: it shows
// the default card picture and logs one warning.

#include <memory>

#include "config/card_data.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace cards {

using game_config::BingPtr;
using game_config::JiangPtr;

// The field names the builders set.
inline constexpr const char* kObject = "object";
inline constexpr const char* kSkill = "skill";  // the skill label (engine::Text)
inline constexpr const char* kAttk = "attk";    // a soldier slot's attack label (engine::Text)
inline constexpr const char* kBlood = "blood";  // a soldier slot's life label (engine::Text)

// A general in a formation preview, 180 × 200: background, portrait, flag and name; detailed,
// also the star row and the skill name (field `skill`) under the widget.
std::shared_ptr<engine::Layout> getJiangZX(const JiangPtr& jiang, bool xiangxi = false);
// The small general card, 124 × 148: borders, portrait and flag; with `hasName` the name in
// its grade's colour just below the card; with `hasLight` the light behind a card above Green.
std::shared_ptr<engine::Layout> getJiangCard(const JiangPtr& jiang, bool hasName = false,
                                             bool hasLight = false);
// The small soldier card, 123 × 148, on the same rules.
std::shared_ptr<engine::Layout> getBingCard(const BingPtr& bing, bool hasName = false,
                                            bool hasLight = false);
// A general row, 340 × 180, touchable: card, name, level, stars, deployed, tavern and lock
// marks, and the sale price (`isSale`) or the skill in parentheses (field `skill`). A card of id
// -1 gives the unload placeholder: the unload image only, no `object`.
std::shared_ptr<engine::Layout> getJiangListItem(const JiangPtr& jiang, bool isSale = false);
// A general for hire as the helper general, 340 × 180, touchable: as the row, without marks,
// with the hire price, red above the player's copper.
std::shared_ptr<engine::Layout> getJiangListItemForYJ(const JiangPtr& jiang);
// The chosen helper general, 340 × 180, not touchable and without `object`.
std::shared_ptr<engine::Layout> getYuanjiangItem(const JiangPtr& jiang);
// A soldier row, 340 × 180, touchable: card, name, level, marks, the deployment level while it
// is above the player's, and the sale price or attack and life.
std::shared_ptr<engine::Layout> getBingListItem(const BingPtr& bing, bool isSale = false);
// Formation slots, 172 × 330, touchable; empty (an open slot, no `object`) without a card. A
// soldier's slot keeps its attack and life labels in `attk` and `blood`.
std::shared_ptr<engine::Layout> getJiangZhenXingItem(const JiangPtr& jiang = nullptr);
std::shared_ptr<engine::Layout> getBingZhenXingItem(const BingPtr& bing = nullptr);

// The text label a builder keeps in field `name`, or nullptr.
std::shared_ptr<engine::Text> label(engine::Widget& w, const char* name);

}  // namespace cards
