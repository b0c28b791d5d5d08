#pragma once

// The screen border: the full-screen frame that the list-style screens build first and load
// their own layout into, with the screen's title image, its background and the return button,
// which goes back through the back stack. The module remembers the border built last, so that
// a screen opening sub-views inside its border can change its title and background.

#include <memory>
#include <optional>
#include <string>

#include "engine/ui_layout.h"

namespace border {

// The background a border shows when none is given.
std::string defaultBackground();

// Builds a border from "UI/Border/Border.ExportJson" with the title image `title` and the
// background `background` (the default background when none), remembers it and returns it.
// Its return button ("btn_return", also kept in the field `returnBtn`) calls iUImgr::close on
// touch up. The caller adds it to its layer and its own layout as a child of it.
std::shared_ptr<engine::Layout> getBorder(const std::string& title,
                                          const std::optional<std::string>& background = {});

// The remembered border's title image becomes `path`; nothing when no border stands.
void setTitle(const std::string& path);

// The remembered border's background becomes `path`, or the default background when none is
// given; nothing when that border is gone (its screen was released).
void setBackGroundImage(const std::optional<std::string>& path = {});

// The remembered border while it lives, else nullptr.
std::shared_ptr<engine::Layout> current();

}  // namespace border
