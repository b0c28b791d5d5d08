#include "testserver/server_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace server_log {

namespace {

struct State {
  Level level = Level::Info;
  Sink sink;
};

State& S() {
  static State state;
  return state;
}

std::string timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

std::optional<Level> parseLevel(std::string_view name) {
  if (name == "debug") return Level::Debug;
  if (name == "info") return Level::Info;
  if (name == "warn") return Level::Warn;
  if (name == "error") return Level::Error;
  return std::nullopt;
}

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "DEBUG";
    case Level::Info:
      return "INFO";
    case Level::Warn:
      return "WARN";
    case Level::Error:
      return "ERROR";
  }
  return "?";
}

void setLevel(Level level) {
  S().level = level;
}

Level level() {
  return S().level;
}

void setSink(Sink sink) {
  S().sink = std::move(sink);
}

void write(Level level, std::string_view text) {
  if (static_cast<int>(level) < static_cast<int>(S().level)) return;
  std::string line = timestamp() + " " + levelName(level) + " " + std::string(text);
  if (S().sink) {
    S().sink(level, line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::string clean(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t end = text.size();
  bool cut = false;
  if (end > maxBytes) {
    end = maxBytes;
    // Never split a multi-byte character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    cut = true;
  }
  out.reserve(end + 3);
  for (std::size_t i = 0; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
  }
  if (cut) out += "...";
  return out;
}

}  // namespace server_log
