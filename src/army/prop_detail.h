#pragma once

// What the bag and the store show of one item in their detail panels: the description, cut to
// a few lines when it is long (a tap on the panel then shows it whole), and the texts both
// screens share.

#include <memory>
#include <string>

#include "config/prop_config.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace prop_detail {

// The panel's text while nothing is chosen.
inline constexpr const char* kNothingChosen = "点击物品查看详情";
// The hint under a cut description.
inline constexpr const char* kWholeTextHint = "(点击查看完整内容)";
// A description longer than this many bytes is cut...
inline constexpr std::size_t kLongDescription = 170;
// ...to the characters that begin within this many bytes, and kEllipsis.
inline constexpr int kCutDescription = 130;
inline constexpr const char* kEllipsis = "……";

struct Description {
  std::string text;
  bool cut = false;
};
// The description as the panel shows it.
Description cutDescription(const std::string& whole);

// Puts the item's description into `into` at `at` (its top left) in a box `width` wide, and the
// orange hint under it when the text was cut; `panel` then opens a message box titled with the
// item's name holding the whole description on a tap, and otherwise takes no taps (a panel
// that showed a cut text before forgets its tap). Gives the description's label.
std::shared_ptr<engine::Text> addDescription(engine::Layout& panel, engine::Layout& into,
                                             const prop_config::CProp& prop, engine::Vec2 at,
                                             float width);

// The panel's "nothing chosen" state: `into` emptied, the text in its middle, no tap on `panel`.
void showNothingChosen(engine::Layout& panel, engine::Layout& into);

}  // namespace prop_detail
