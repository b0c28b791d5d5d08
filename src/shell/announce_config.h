#pragma once

// Announcement banners: an announcement the game server pushes becomes a strip of the
// tip-banner image with one line of coloured text pieces centred on it. The
// system-update banner warns of a coming maintenance at the top of the screen; the
// player banners (a rare card obtained, a top rank on the points list, a campaign
// chapter cleared, a general's new star) stack upward while several show and vanish
// after 6 s.
//
// The announcement record is the push object itself. Its fields come from outside: a
// banner whose lookups find nothing (an unknown general, chapter, channel, card kind or
// grade) or whose fields do not read as what they should be is not made at all.

#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "engine/node.h"
#include "engine/types.h"

namespace announce_config {

using common_tools::Json;

// Heights of the banners' centres above the bottom of the screen, and how long a player
// banner stays fully shown.
inline constexpr float SYSHEIGHT = 1210;
inline constexpr float USERHEIGHT = 1050;
inline constexpr double USERTIME = 5;
// The step between stacked player banners.
inline constexpr float kStackStep = 50;
// How long the system-update banner stays before it fades.
inline constexpr double kSystemTime = 10;
inline constexpr int kBannerZ = 99;
inline constexpr float kFontSize = 22;

// clang-format off
#define SANGUO_ANNOUNCE_AT(X) \
  X(SystemUpdate, 1) X(GotSomething, 2) X(TouchTPointList, 3) X(FinishPVEChapter, 4) \
  X(JiangStarUp, 5)
// clang-format on
SANGUO_ENUM_TABLE(ATTable, int, SANGUO_ANNOUNCE_AT);
inline const ATTable AT;

// One text piece of a banner's line.
struct Piece {
  std::string text;
  engine::Color3B colour;
  bool operator==(const Piece&) const = default;
};

// The pieces of the record's line, in order; none when the record makes no banner.
std::optional<std::vector<Piece>> pieces(const Json& record);

// A new banner node at z 99, placed and animated, for the caller to add to a layer;
// none when the record makes no banner.
engine::NodePtr getAnnounce(const Json& record);

namespace testing {
// The player banners the list holds now, oldest first (expired ones included).
std::vector<engine::NodePtr> listed();
void reset();
}  // namespace testing

}  // namespace announce_config
