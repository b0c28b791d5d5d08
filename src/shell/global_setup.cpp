#include "shell/global_setup.h"

#include "common/common_tools.h"
#include "common/console.h"
#include "common/global.h"
#include "common/logger.h"
#include "engine/error_hook.h"
#include "engine/stack_trace.h"
#include "widgets/items.h"

namespace global_setup {

namespace {
bool gRan = false;
}

void run() {
  if (gRan) return;
  gRan = true;
  common_tools::randomSeed(static_cast<std::uint64_t>(common_tools::deviceClock().now()));
  (void)gUIEventMgr();
  // gEvent is the module `event` (its names need no making); gItem is the kit's module
  // `items`, made here, before any screen registers a listener; gCard, the module `cards`,
  // keeps no state.
  items::load();
}

bool hasRun() {
  return gRan;
}

namespace testing {
void reset() {
  gRan = false;
}
}  // namespace testing

void installErrorHook() {
  engine::setErrorHook([](const std::string& message, const std::string& trace) {
    globalErrorHook(message, trace);
  });
}

void printError(const std::string& message, const std::string& trace) {
  try {
    const std::string stack = trace.empty() ? engine::stackTrace(2) : trace;
    const std::string rule(40, '-');
    console::print(rule);
    console::print(message);
    console::print("");
    console::print(stack);
    console::print(rule);
  } catch (...) {
    // The last stop of an error: it must never raise one of its own.
  }
}

}  // namespace global_setup

void globalErrorHook(const std::string& message, const std::string& trace) {
  try {
    const std::string stack = trace.empty() ? engine::stackTrace(1) : trace;
    logger::report(message, stack);  // guarded: a failing report is printed, not repeated
    global_setup::printError(message, stack);
  } catch (...) {
    // The last stop of an error: it must never raise one of its own.
  }
}
