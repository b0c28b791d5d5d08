#pragma once

// The world chat (screen `chat`, 13): the newest messages (15 at most), the input of a text of
// at most 40 characters, one send every 10 seconds with its cooldown line, and a tap on
// another player's face that offers a look at that player's formation.
//
// The module keeps the messages and the last send's second from the first opening until
// LOGOUT, with the screen open or not: its CHATMESSAGE and LOGOUT listeners stand from then
// on. The history is fetched only while there is no cache (the first opening of a login);
// pushes that arrive during the fetch are held and appended after the history, once each. A
// sent text is never added by the screen: it comes back as a push like everyone's.
//
// Records come from other players: the name and the text are shown as plain text, an unknown
// general gives the default face, and the VIP level is clamped to 0..10 before it names the
// face's frame and badge.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "common/common_tools.h"
#include "engine/button.h"
#include "engine/list_view.h"
#include "engine/node.h"
#include "engine/text.h"
#include "engine/text_field.h"
#include "engine/ui_layout.h"
#include "shell/screen_registry.h"

namespace uChat {

inline constexpr std::size_t MAXNUM = 15;
inline constexpr std::size_t MAXCHAR = 40;
inline constexpr const char* kWelcome = " 欢迎进入游戏，祝您游戏愉快！";
inline constexpr const char* kSystemTag = "[系统]";
inline constexpr const char* kPlaceholder = "点击输入聊天文字";

// The hint under the input: "每次发言最多40字".
std::string hintText();
// The cooldown line `passed` seconds after a send: "N秒后可再次发言", "" from 10 s on.
std::string cooldownText(std::int64_t passed);
// The text as sent: its first MAXCHAR characters, cut on whole characters.
std::string cutMessage(const std::string& text);

// A record as the screen reads it.
struct Line {
  bool system = false;
  std::string name, text;
  std::optional<long long> sender;
  int vip = 0;       // 0..10
  std::string face;  // the general's icon, or the default small face
};
Line readRecord(const common_tools::Json& record);

void getLayout(const engine::NodePtr& parent);
void release();
screen_registry::ScreenPtr module();

namespace testing {
engine::WidgetPtr root();
std::shared_ptr<engine::ListView> list();
std::shared_ptr<engine::Button> sendButton();
std::shared_ptr<engine::TextField> field();
std::shared_ptr<engine::Text> cooldownLine();
// The user panel while it stands.
std::shared_ptr<engine::Layout> userPanel();
// The cache (none before the first opening and after LOGOUT) and the last send's second.
std::optional<std::deque<common_tools::Json>> cache();
std::optional<std::int64_t> lastSend();
// Forgets the cache, the last send and the screen.
void reset();
}  // namespace testing

}  // namespace uChat
