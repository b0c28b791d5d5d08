#pragma once

// What the bag and the store share of their item grids and detail panels: a tile's item and
// its chosen mark, the built cells of a grid, the detail's body and big tile, the description,
// cut to a few lines when it is long (a tap on the panel then shows it whole), and the texts.

#include <memory>
#include <string>

#include "config/prop_config.h"
#include "engine/list_view.h"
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

// The item a grid's tile shows (its field `object`), or none.
prop_config::PropPtr propOf(const engine::WidgetPtr& tile);
// A tile's cell background: the chosen one, or the plain one.
void markTile(const engine::WidgetPtr& tile, bool chosen);
// The cell of that name ("cell3") among the rows a lazy grid has built; none when not built.
engine::WidgetPtr builtCell(const std::shared_ptr<engine::ListView>& list, const std::string& name);
// The first cell holding `pid` among the rows built and shown, row by row; none.
engine::WidgetPtr shownCellOf(const std::shared_ptr<engine::ListView>& list, int pid);
// The body the detail draws into: a panel of the detail panel's size on it (named "det_body").
std::shared_ptr<engine::Layout> addBody(engine::Layout& panel);
// The detail's head in `into`: the item's big tile at `tileAt` (icon and count, without the
// tile's own name, and without its cell background unless `withCell`) and the item's name in
// its quality's colour at `nameAt` (the name's left middle). Gives the name's label.
std::shared_ptr<engine::Text> addTileAndName(engine::Layout& into, const prop_config::PropPtr& prop,
                                             bool withCell, engine::Vec2 tileAt,
                                             engine::Vec2 nameAt);

}  // namespace prop_detail
