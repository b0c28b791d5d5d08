#pragma once

// Development aids: raising an error with a framed message, a warning block, a
// console dump of a record, a drag-to-place layout aid, the time scale and the
// size of the heap.

#include <string>

#include "common/common_tools.h"
#include "engine/error_hook.h"
#include "engine/node.h"

namespace debug_tools {

// An error raised on purpose by game code (an unhandled enum value, a branch with
// no implementation). It ends the operation in progress and reaches the error hook.
class RaisedError : public engine::Error {
 public:
  using engine::Error::Error;
};

// Prints the caller's stack, then raises "ERROR: " followed by `msg`.
[[noreturn]] void errorOccurred(const std::string& msg);
[[noreturn]] void errorNotImplemented();  // "该功能暂未实现！"
[[noreturn]] void errorUnknown();         // "未知错误！"
[[noreturn]] void errorServerFailed();    // "服务器错误！"

// Five console lines: the WARNING rule, the message, a rule, the stack, a rule.
void warningMessage(const std::string& msg);

// Dumps a record or list to the console. `maxLevel` below 1 means no limit; a
// nested record at the limit prints as its opening and closing lines only.
void printTable(const common_tools::Json& table, int maxLevel = 0, int indent = 0);

// Layout aid: makes `target` draggable over its parent and prints the touch points.
void enableInfoDisplay(const engine::NodePtr& target);

// The scheduler's global time scale.
void setTimeScale(double ratio);

// Prints the size of the heap in kilobytes every `seconds` of game time, for the
// rest of the run.
void showScriptMemoryUsage(double seconds);

}  // namespace debug_tools
