#pragma once

// The level-up pop-up that greets a new player level: the old and new level caps of the
// cards, the new morale cap at the levels where it grows, the newbie gift package of the
// level with its contents; it raises the features that open at levels 5 and 6, opens the
// level-5 package on the server, and on OK hands the level to the feature-unlock guide,
// the general-combination lesson and the newbie-package offer.
//
// The hall opens it on OPEN_MODULE(levelup) in a level-up layer of its own at z 5. It has
// no back-stack entry: only its OK closes it. Pop-ups asked for while one shows wait
// their turn and are shown one at a time, each in its own layer, so every OK closes its
// own pop-up; one whose turn comes without a level above the last one greeted is dropped
// (it would greet the same level again).

#include <optional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ui_layout.h"

namespace mLevelUp {

inline constexpr const char* kGeneralCap = "武将等级上限";
inline constexpr const char* kSoldierCap = "士兵等级上限";
inline constexpr const char* kMoraleCap = "士气上限";
inline constexpr const char* kObtained = "获得奖励";
// "使用", 28 blanks for the package's name, "可获得以下奖励".
inline constexpr const char* kUseFor = "使用                            可获得以下奖励";
inline constexpr const char* kOfferTitle = "是否打开新手礼包?";
// The level-5 package, opened on the server when level 5 is greeted.
inline constexpr int kLevel5Package = 10004;
inline constexpr int kOfferFromLevel = 10;

// The morale cap before a level, by the previous level: 19 -> 15, 29 -> 18, 39 -> 20,
// 49 -> 22, any other -> 25.
int previousMorale(int previousLevel);
// Whether level L shows the morale row (20, 30, 40, 50).
bool hasMoraleRow(int level);
// The reward list's x by its number of tiles.
float rewardListX(std::size_t tiles);

// Registers the LOGOUT clean-up (once; the hall calls it at every login): what waits or
// shows belongs to one login.
void load();

// Builds and shows the pop-up for the player's current level in `parent` (the level-up
// layer the hall made), or queues it behind the one showing.
void getLayout(const engine::NodePtr& parent);

namespace testing {
// The panel of the pop-up showing, and its parts.
std::shared_ptr<engine::Layout> panel();
std::shared_ptr<engine::Widget> okButton();
int shownLevel();
std::size_t queued();
// Every text shown on the pop-up, depth first.
std::vector<std::string> texts();
void reset();
}  // namespace testing

}  // namespace mLevelUp
