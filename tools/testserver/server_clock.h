#pragma once

// The server's time: seconds since the epoch from a source that tests replace,
// the ISO 8601 texts the game reads, and the local calendar (the day that
// starts at local midnight) over the zone seam the game itself uses
// (common_tools::deviceClock), so that a test that fixes the zone fixes it for
// both ends.

#include <cstdint>
#include <functional>
#include <string>

namespace server_clock {

// Seconds since the epoch, with a fraction.
using Source = std::function<double()>;

class CClock {
 public:
  // An empty source reads the system clock.
  explicit CClock(Source source = {});
  double now() const;
  std::int64_t seconds() const;

 private:
  Source source_;
};

// "2015-06-20T16:00:00.000Z": UTC with milliseconds and a closing Z.
std::string isoTime(double seconds);
// The local date of an instant as "YYYY-MM-DD".
std::string localDay(std::int64_t seconds);
// 00:00:00 local of the instant's day, and of the day after.
std::int64_t startOfLocalDay(std::int64_t seconds);
std::int64_t nextLocalMidnight(std::int64_t seconds);
// The local hour, 0 to 23.
int localHour(std::int64_t seconds);

}  // namespace server_clock
