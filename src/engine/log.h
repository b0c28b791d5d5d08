// Stable interface: the engine's warnings, with a replaceable sink (the game's logger).
#pragma once

#include <functional>
#include <string>

namespace engine {

// level: "WARN", "ERROR", "INFO" ...; the default sink prints "LEVEL|message" to stderr.
using LogSink = std::function<void(const char* level, const std::string& message)>;
void setLogSink(LogSink sink);
void logMessage(const char* level, const std::string& message);
inline void logWarn(const std::string& message) {
  logMessage("WARN", message);
}

}  // namespace engine
