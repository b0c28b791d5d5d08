#pragma once

// The mail screen (screen `mail`, 10): the system mails the server keeps (seven days), one
// row each. A tap takes the mail: its attachment goes to the player, and a panel shows the
// text with the items (a strip of tiles growing to four, scrolling from five) and the
// experience and copper; closing the panel (a tap anywhere, the back key, a screen switch)
// takes the row away. No collect-all button.
//
// The list is the player model's cache (a NewMail push drops it); the screen keeps nothing
// between openings. Its rows are built as they scroll into view.

#include <memory>
#include <vector>

#include "config/mail_config.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uMail {

inline constexpr const char* kTitle = "系统邮件";
inline constexpr const char* kCloseHint = "点击屏幕关闭";
inline constexpr const char* kKeptTip = "邮件保留7天";
// The strip shows this many tiles at most and scrolls beyond.
inline constexpr int kStripTiles = 4;

// The mail panel for a mail (no back-stack entry, no touch): what the taking shows.
std::shared_ptr<engine::Layout> makePanel(const std::shared_ptr<mail_config::CMail>& mail);

void getLayout(const engine::NodePtr& parent);
void release();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
// The panel while it stands.
std::shared_ptr<engine::Layout> panel();
// Fills the open screen's list with these mails, as a load does.
void fill(const std::vector<mail_config::MailPtr>& mails);
// The mails listed, and the row of the i-th (none until it has scrolled into view).
std::size_t count();
engine::WidgetPtr row(std::size_t i);
void reset();
}  // namespace testing

}  // namespace uMail
