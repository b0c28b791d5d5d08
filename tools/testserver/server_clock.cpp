#include "testserver/server_clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "common/common_tools.h"

namespace server_clock {

CClock::CClock(Source source) : source_(std::move(source)) {}

double CClock::now() const {
  if (source_) return source_();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t CClock::seconds() const {
  return static_cast<std::int64_t>(std::floor(now()));
}

std::string isoTime(double seconds) {
  double whole = std::floor(seconds);
  int millis = static_cast<int>(std::floor((seconds - whole) * 1000));
  if (millis > 999) millis = 999;
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

std::string localDay(std::int64_t seconds) {
  auto d = common_tools::deviceClock().toLocal(seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::int64_t startOfLocalDay(std::int64_t seconds) {
  const auto& clock = common_tools::deviceClock();
  auto d = clock.toLocal(seconds);
  d.hour = 0;
  d.min = 0;
  d.sec = 0;
  return clock.fromLocal(d);
}

std::int64_t nextLocalMidnight(std::int64_t seconds) {
  const auto& clock = common_tools::deviceClock();
  auto d = clock.toLocal(seconds);
  d.day += 1;
  d.hour = 0;
  d.min = 0;
  d.sec = 0;
  return clock.fromLocal(d);
}

int localHour(std::int64_t seconds) {
  return common_tools::deviceClock().toLocal(seconds).hour;
}

}  // namespace server_clock
