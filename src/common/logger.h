#pragma once

// Levelled log lines to the console and to extra sinks, and one error report to the
// game server for every logged error.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/common_tools.h"

namespace logger {

enum LogLevel : int {
  LL_NONE = 0,
  LL_ERROR = 1,
  LL_WARN = 2,
  LL_DEBUG = 3,
  LL_INFO = 4,
  LL_VERBOSE = 5,
};

// The level in force. DEBUG ranks below INFO, so only VERBOSE lines are dropped.
inline constexpr LogLevel _gLevel = LL_INFO;

// A sink receives every written line, prefix included.
using Medium = std::function<void(const std::string& line)>;

// Sends an error message with its stack trace to the game server. Until the
// server link binds its own, reports are dropped.
using Reporter = std::function<void(const std::string& message, const std::string& trace)>;

// The text form of any message: "nil" for no value, "true"/"false" for flags,
// JSON text for records.
template <class T>
std::string text(const T& msg) {
  if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::nullopt_t>) {
    return "nil";
  } else if constexpr (std::is_same_v<T, bool>) {
    return msg ? "true" : "false";
  } else if constexpr (std::is_same_v<T, common_tools::Json>) {
    if (msg.is_null()) return "nil";
    if (msg.is_string()) return msg.template get<std::string>();
    if (msg.is_number_float()) return common_tools::detail::numberText(msg.template get<double>());
    return common_tools::JSON.encode(msg);
  } else if constexpr (requires {
                         msg.has_value();
                         *msg;
                       }) {
    return msg.has_value() ? text(*msg) : std::string("nil");
  } else if constexpr (std::is_pointer_v<T>) {
    if (!msg) return "nil";  // also a null C string, which no text view may hold
    if constexpr (std::is_convertible_v<T, std::string_view>) {
      return std::string(std::string_view(msg));
    } else {
      return common_tools::detail::toText(static_cast<const void*>(msg));
    }
  } else {
    return common_tools::detail::toText(msg);
  }
}

// Writes "<PREFIX>|<msg>" to the console and every sink when `level` is in force.
void write(LogLevel level, std::string_view msg);

template <class T>
void warn(const T& msg) {
  write(LL_WARN, text(msg));
}
template <class T>
void debug(const T& msg) {
  write(LL_DEBUG, text(msg));
}
template <class T>
void info(const T& msg) {
  write(LL_INFO, text(msg));
}
template <class T>
void verbose(const T& msg) {
  if constexpr (_gLevel >= LL_VERBOSE) write(LL_VERBOSE, text(msg));
}

// Writes the ERROR line and, at every level in force, sends one error report with
// the caller's stack trace.
void errorText(const std::string& msg);
template <class T>
void error(const T& msg) {
  errorText(text(msg));
}

// Appends a sink; an empty one is ignored. Sinks last as long as the application.
void addMedium(Medium medium);

// Binds the report operation; gives the one it replaces. An empty reporter drops reports.
Reporter setReporter(Reporter reporter);

// Hands one report to the reporter. A report raised while another is being sent
// (the reporter logging an error of its own, or throwing) is printed to the
// console and never reported, so reporting can't recurse.
void report(const std::string& message, const std::string& trace);

// True while a report is being sent.
bool reporting();

namespace testing {
// Drops every sink; tests only.
void clearMedia();
}  // namespace testing

}  // namespace logger
