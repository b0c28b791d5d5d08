#pragma once

// The what's-new notice: a full-screen sheet with the current version's title,
// the contact block and the version's release notes, closed only by its OK
// button (the back key does not close it: it pushes nothing on the back stack).
// The login screen opens it once per version; the hall opens it when the
// settings ask (SHOWNOTICE). It stores nothing itself.

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/node.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/ui_layout.h"

namespace notice {

inline constexpr const char* kTitleTail = "版本更新内容";

// The title: the current version, "版本更新内容" and two line breaks.
std::string titleText();
// The text: the contact block, two line breaks, the current version's notes
// joined by line breaks.
std::string bodyText();

// Builds the sheet on `parent` (a touch group: the login screen's or the hall's
// frame layer), replacing a notice that shows.
void getLayout(const engine::NodePtr& parent);
// Removes the sheet and forgets it; nothing when none shows.
void release();

namespace testing {
// The sheet and its parts while it shows.
std::shared_ptr<engine::Layout> sheet();
std::shared_ptr<engine::Text> title();
std::shared_ptr<engine::Text> text();
std::shared_ptr<engine::Button> okButton();
std::shared_ptr<engine::ScrollView> scroll();
}  // namespace testing

}  // namespace notice
