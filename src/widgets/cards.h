#pragma once

// Module `cards`, the card widgets, reached by the game as gCard. Each builder takes one card
// and returns a new panel of a fixed size; the caller places it. The module keeps no state, so
// the global set-up has nothing to create for gCard: the handle is this namespace.
//
// The field `object` of a widget holds the card it shows, as the builder's own pointer type
// (game_config::JiangPtr or game_config::BingPtr).

#include <memory>

#include "config/card_data.h"
#include "engine/ui_layout.h"

namespace cards {

using game_config::BingPtr;
using game_config::JiangPtr;

// The small general card, 124 × 148: borders, portrait and flag; with `hasName` the name in
// its grade's colour just below the card; with `hasLight` the light behind a card above Green.
std::shared_ptr<engine::Layout> getJiangCard(const JiangPtr& jiang, bool hasName = false,
                                             bool hasLight = false);
// The small soldier card, 123 × 148, on the same rules.
std::shared_ptr<engine::Layout> getBingCard(const BingPtr& bing, bool hasName = false,
                                            bool hasLight = false);

}  // namespace cards
