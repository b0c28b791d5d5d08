#pragma once

// The fixed data the new-player tutorial puts in place of the player's own while it runs: the
// gift general, the tutorial roster (four strong soldiers standing in for the player's cards
// during steps 0 to 3) and the tutorial stage. It keeps no state: every call builds new card
// and stage objects.

#include <vector>

#include "common/common_tools.h"
#include "config/card_data.h"
#include "config/chapter_config.h"
#include "data/user.h"

namespace newbie_config {

using common_tools::Json;

// The gift general's record: {id 2, jtype 18, color 3, level 2, star 0, exp 0, chuzhan 0}.
Json giftJiangRecord();
// The tutorial roster's four soldier records, in slot order (each card's id is its slot).
std::vector<Json> rosterBingRecords();

// One new gift general card (the list's first entry).
std::vector<game_config::JiangPtr> getGiftJiangs();

// Installs the tutorial roster in the player model: new soldier cards 1 to 4 deployed in slots
// 1 to 4, no generals and none deployed. Nothing else of the model changes (its derived
// figures are computed again from the new cards); the replaced cards are not kept.
void setNewBieUserData(const data_manager::UserPtr& user);

// The tutorial stage: a copy of the first normal stage of chapter 1 with enemy morale 15 and
// four new purple level-10 soldiers. The copy is a stage of its own: every other field is the
// shared row's at the time of the call (its enemy generals, the same card objects, only when
// the row's line-up was fetched), and the shared row is left as it was. None when the campaign
// has no first stage.
chapter_config::BarrierPtr getNewBieBarrier();

// The tutorial stage's enemy morale.
inline constexpr int kBarrierMorale = 15;

}  // namespace newbie_config
