#pragma once

// The gift code of the activity hub (row "dh", a window row): always listed; a tap opens the
// gift-code window inside the hub's frame, where the player types a code of at most 12
// characters and receives the item the server attaches to it. The window's closer stands on the
// back stack; closing it gives the hub back its title, background and list.

#include <cstddef>
#include <memory>

#include "activities/huodong_entry.h"
#include "engine/text_field.h"

namespace duihuan_ui {

// A new entry of the module (the registry makes one on first use and keeps it).
huodong_entry::EntryPtr makeEntry();

// The window's closer: ACTIVITY_CLOSE, the window removed, its back-stack entry off. Nothing
// when no window stands.
void release();

inline constexpr std::size_t kMaxCodeChars = 12;
inline constexpr const char* kPlaceholder = "请输入兑换码";
inline constexpr double kToastSeconds = 2;
inline constexpr const char* kDone = "兑换成功!";
inline constexpr const char* kSameKind = "已经兑换过同类型礼包!";
inline constexpr const char* kInvalid = "无效的兑换码!";
inline constexpr const char* kUsed = "该兑换码已被使用!";

// The code as it is sent: the box's text cut to its first 12 characters.
std::string codeToSend(const std::string& text);

namespace testing {
// The window's root and its text box while the window stands.
engine::WidgetPtr root();
std::shared_ptr<engine::TextField> field();
}  // namespace testing

}  // namespace duihuan_ui
