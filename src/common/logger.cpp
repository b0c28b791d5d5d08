/*
 * Filters log messages by level, prefixes them and passes the line to the console, then to the
 * sinks in the order they were added. Errors go through write first and then on to the reporter,
 * with a flag that keeps an error raised inside the reporter from starting another report. Sinks,
 * reporter and flag are shared by the whole program.
 */
#include "common/logger.h"

#include <exception>
#include <vector>

#include "common/console.h"
#include "engine/stack_trace.h"

namespace logger {

namespace {

std::vector<Medium>& media() {
  static std::vector<Medium> m;
  return m;
}

Reporter& reporter() {
  static Reporter r;
  return r;
}

bool gReporting = false;

const char* prefix(LogLevel level) {
  switch (level) {
    case LL_ERROR:
      return "ERROR|";
    case LL_WARN:
      return "WARN|";
    case LL_DEBUG:
      return "DEBUG|";
    case LL_INFO:
      return "INFO|";
    case LL_VERBOSE:
      return "VERBOSE|";
    case LL_NONE:
      break;
  }
  return "";
}

}  // namespace

void write(LogLevel level, std::string_view msg) {
  // With the level at INFO (4), DEBUG (3) passes and VERBOSE (5) returns here.
  if (level == LL_NONE || _gLevel < level) return;
  std::string line = prefix(level);
  line += msg;
  console::print(line);
  // A sink may add another sink; walk by index so that is safe.
  auto& list = media();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Copied because a sink that calls addMedium may reallocate the list and move the function
    // being run.
    Medium m = list[i];
    m(line);
  }
}

void errorText(const std::string& msg) {
  write(LL_ERROR, msg);
  report(msg, engine::stackTrace(1));
}

void addMedium(Medium medium) {
  if (medium) media().push_back(std::move(medium));
}

Reporter setReporter(Reporter r) {
  Reporter old = std::move(reporter());
  reporter() = std::move(r);
  return old;
}

bool reporting() {
  return gReporting;
}

void report(const std::string& message, const std::string& trace) {
  if (gReporting) {
    console::print("(raised while reporting an error; not reported) " + message);
    return;
  }
  // A copy, so the reporter may call setReporter while it runs.
  Reporter r = reporter();
  if (!r) return;
  gReporting = true;
  try {
    r(message, trace);
  } catch (const std::exception& e) {
    console::print(std::string("(error while reporting an error; not reported) ") + e.what());
  } catch (...) {
    console::print("(unknown error while reporting an error; not reported)");
  }
  // Reached after a throw too, since the handlers swallow it; a flag left set would block later
  // reports.
  gReporting = false;
}

namespace testing {
void clearMedia() {
  media().clear();
}
}  // namespace testing

}  // namespace logger
