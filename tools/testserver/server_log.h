#pragma once

// The server's log: levelled lines with a UTC timestamp on stderr, or into a
// sink that tests install. Text that came from a peer goes through clean()
// before it is logged, and no secret (a session token) is ever handed here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace server_log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// "debug", "info", "warn" or "error"; none for anything else.
std::optional<Level> parseLevel(std::string_view name);
const char* levelName(Level level);

// Lines below this level are dropped (Info at start).
void setLevel(Level level);
Level level();

// Receives every line that passes the level, formatted. Empty restores stderr.
using Sink = std::function<void(Level level, const std::string& line)>;
void setSink(Sink sink);

void write(Level level, std::string_view text);
inline void debug(std::string_view text) {
  write(Level::Debug, text);
}
inline void info(std::string_view text) {
  write(Level::Info, text);
}
inline void warn(std::string_view text) {
  write(Level::Warn, text);
}
inline void error(std::string_view text) {
  write(Level::Error, text);
}

// Untrusted text made safe for one log line: control characters become '?',
// and text longer than `maxBytes` is cut (at a character boundary) with "...".
std::string clean(std::string_view text, std::size_t maxBytes = 200);

}  // namespace server_log
