#include "engine/log.h"

#include <cstdio>

namespace engine {

namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void setLogSink(LogSink s) {
  sink() = std::move(s);
}

void logMessage(const char* level, const std::string& message) {
  if (sink()) {
    sink()(level, message);
    return;
  }
  std::fprintf(stderr, "%s|%s\n", level, message.c_str());
}

}  // namespace engine
