#include "common/common_tools.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>

#include "common/console.h"
#include "common/logger.h"
#include "engine/json_reader.h"
#include "engine/stack_trace.h"

namespace common_tools {

namespace detail {
void printStack() {
  console::print(engine::stackTrace(1));
}

std::string numberText(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}
}  // namespace detail

const FrozenMap<std::string> DIR{{"Down", "d"}, {"Left", "l"}, {"Right", "r"}, {"Up", "u"}};
const FrozenMap<std::string> DIRW{{"d", "Down"}, {"l", "Left"}, {"r", "Right"}, {"u", "Up"}};

const JsonCodec JSON{};

// ---------------------------------------------------------------------------
// Numbers

namespace {
std::string_view trimBlanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}
}  // namespace

std::optional<double> readNumber(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return std::nullopt;
  double out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out))
    return std::nullopt;
  return out;
}

std::optional<double> readNumber(const Json& value, NumberText text) {
  if (value.is_number()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  if (value.is_string() && text == NumberText::Read)
    return readNumber(std::string_view(value.get_ref<const std::string&>()));
  return std::nullopt;
}

Json numberJson(double value) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExact)
    return Json(static_cast<long long>(value));
  return Json(value);
}

namespace detail {
std::optional<long long> wholeFromText(std::string_view text) {
  text = trimBlanks(text);
  long long out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}
}  // namespace detail

namespace {

// Our writer's rules, applied in place before nlohmann dumps the value.
void normaliseForWriting(Json& v) {
  switch (v.type()) {
    case Json::value_t::object:
      if (v.empty()) {
        v = Json::array();
        return;
      }
      for (auto it = v.begin(); it != v.end(); ++it) normaliseForWriting(*it);
      return;
    case Json::value_t::array:
      for (auto& e : v) normaliseForWriting(e);
      return;
    case Json::value_t::number_float: {
      double d = v.get<double>();
      if (std::isfinite(d) && std::floor(d) == d &&
          std::fabs(d) < 9.007199254740992e15 /* 2^53: exact as an integer */) {
        v = static_cast<std::int64_t>(d);
      }
      return;
    }
    default:
      return;
  }
}

// The writer recurses per level, as the reader's bound lets it.
void checkWritingDepth(const Json& v) {
  if (engine::json_reader::depth(v) > engine::json_reader::kMaxDepth)
    throw engine::Error("JSON: a value nested deeper than " +
                        std::to_string(engine::json_reader::kMaxDepth) + " levels is not written");
}

std::string dumpNormalised(Json& v) {
  normaliseForWriting(v);
  // Invalid UTF-8 must never make a request fail; it is replaced, not thrown.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string JsonCodec::encode(const Json& value) const {
  checkWritingDepth(value);
  Json copy = value;
  return dumpNormalised(copy);
}

std::string JsonCodec::encode(Json&& value) const {
  checkWritingDepth(value);
  return dumpNormalised(value);
}

Json JsonCodec::decode(std::string_view text) const {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return Json();
  // Throws Json::parse_error on malformed text, text after the value included.
  return engine::json_reader::parse(text, {.dropNulls = true});
}

// ---------------------------------------------------------------------------
// Time

namespace {

DateRecord fromTm(const std::tm& t) {
  DateRecord r;
  r.year = t.tm_year + 1900;
  r.month = t.tm_mon + 1;
  r.day = t.tm_mday;
  r.hour = t.tm_hour;
  r.min = t.tm_min;
  r.sec = t.tm_sec;
  r.wday = t.tm_wday + 1;
  r.yday = t.tm_yday + 1;
  r.isdst = t.tm_isdst > 0;
  return r;
}

std::tm toTm(const DateRecord& r) {
  std::tm t{};
  t.tm_year = r.year - 1900;
  t.tm_mon = r.month - 1;
  t.tm_mday = r.day;
  t.tm_hour = r.hour;
  t.tm_min = r.min;
  t.tm_sec = r.sec;
  return t;
}

DateRecord utcRecord(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  gmtime_r(&t, &out);
  return fromTm(out);
}

std::shared_ptr<DeviceClock>& clockSlot() {
  static std::shared_ptr<DeviceClock> c = std::make_shared<SystemClock>();
  return c;
}

// Counts the clocks put in force, so that a value worked out of one clock is
// never taken for another's (a new clock may sit at the old one's address).
std::uint64_t& clockGeneration() {
  static std::uint64_t generation = 0;
  return generation;
}

std::function<std::int64_t()>& serverSource() {
  static std::function<std::int64_t()> s;
  return s;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t todayStart(int dayOffset) {
  DateRecord d = serverDate();
  d.hour = d.min = d.sec = 0;
  d.day += dayOffset;
  return deviceClock().fromLocal(d);
}

}  // namespace

Json DateRecord::toJson() const {
  // Member by member in key order: the initialiser-list form costs more than
  // reading the date did.
  Json out = Json::object();
  auto& members = out.get_ref<Json::object_t&>();
  auto put = [&members](const char* key, Json value) {
    members.emplace_hint(members.end(), key, std::move(value));
  };
  put("day", day);
  put("hour", hour);
  put("isdst", isdst);
  put("min", min);
  put("month", month);
  put("sec", sec);
  put("wday", wday);
  put("yday", yday);
  put("year", year);
  return out;
}

DateRecord DateRecord::fromJson(const Json& j) {
  DateRecord r;
  if (!j.is_object()) return r;
  auto field = [&j](const char* name, int& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    // A stored or received record may hold anything; a field far outside any
    // calendar would overflow the conversions to seconds, so it is ignored.
    constexpr int kBound = 1000000;
    auto n = readWhole<int>(*it, NumberText::Refused);
    if (n && *n >= -kBound && *n <= kBound) out = *n;
  };
  field("year", r.year);
  field("month", r.month);
  field("day", r.day);
  field("hour", r.hour);
  field("min", r.min);
  field("sec", r.sec);
  field("wday", r.wday);
  field("yday", r.yday);
  if (auto it = j.find("isdst"); it != j.end() && it->is_boolean()) r.isdst = it->get<bool>();
  return r;
}

std::int64_t SystemClock::now() const {
  return static_cast<std::int64_t>(std::time(nullptr));
}

DateRecord SystemClock::toLocal(std::int64_t seconds) const {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  localtime_r(&t, &out);
  return fromTm(out);
}

namespace {

long zoneOffsetAt(std::time_t t) {
  std::tm out{};
  localtime_r(&t, &out);
  return out.tm_gmtoff;
}

}  // namespace

std::int64_t SystemClock::fromLocal(const DateRecord& record) const {
  std::tm t = toTm(record);
  t.tm_isdst = -1;
  // mktime reads the zone's file again on every call to see whether it changed,
  // and a login converts several dates: the zone is looked at once a second, and
  // a time is the UTC reading of its fields less the zone's offset, which is
  // then one and the same a day either side. Near a change of the offset (and
  // for the times a change skips or repeats) mktime decides.
  // Atomic because the bundled server converts dates on its own thread when it runs in process.
  static std::atomic<std::time_t> looked{-1};
  if (std::time_t now = std::time(nullptr); now != looked.load(std::memory_order_relaxed)) {
    tzset();
    looked.store(now, std::memory_order_relaxed);
  }
  std::tm fields = t;
  std::time_t asUtc = timegm(&fields);  // rolls over out-of-range fields as mktime does
  if (asUtc != static_cast<std::time_t>(-1)) {
    long offset = zoneOffsetAt(asUtc);
    std::time_t guess = asUtc - offset;
    constexpr std::time_t kDay = 86400;
    if (zoneOffsetAt(guess) == offset && zoneOffsetAt(guess - kDay) == offset &&
        zoneOffsetAt(guess + kDay) == offset)
      return static_cast<std::int64_t>(guess);
  }
  return static_cast<std::int64_t>(std::mktime(&t));
}

DateRecord FixedClock::toLocal(std::int64_t seconds) const {
  DateRecord r = utcRecord(seconds + offset_);
  return r;
}

std::int64_t FixedClock::fromLocal(const DateRecord& record) const {
  std::tm t = toTm(record);
  return static_cast<std::int64_t>(timegm(&t)) - offset_;
}

std::shared_ptr<DeviceClock> setDeviceClock(std::shared_ptr<DeviceClock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  std::shared_ptr<DeviceClock> old = std::move(clockSlot());
  clockSlot() = std::move(clock);
  ++clockGeneration();
  return old;
}

const DeviceClock& deviceClock() {
  return *clockSlot();
}

std::function<std::int64_t()> setServerSecondsSource(std::function<std::int64_t()> source) {
  auto old = std::move(serverSource());
  serverSource() = std::move(source);
  return old;
}

std::int64_t serverSeconds() {
  if (serverSource()) return serverSource()();
  return deviceClock().now();
}

DateRecord serverDate() {
  return deviceClock().toLocal(serverSeconds());
}

namespace {

// The form "D-D-DTD:D:D.DZ" (D one or more digits) at `p` of `s`, its first six
// digit runs into `runs`. Each run is followed by a fixed separator, so the
// match from a place is unique, as the pattern's greedy runs make it.
bool timeFormAt(std::string_view s, std::size_t p, std::string_view (&runs)[6]) {
  auto digits = [&](std::string_view* out) {
    std::size_t start = p;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p;
    if (p == start) return false;
    if (out) *out = s.substr(start, p - start);
    return true;
  };
  static constexpr char kAfter[6] = {'-', '-', 'T', ':', ':', '.'};
  for (int i = 0; i < 6; ++i) {
    if (!digits(&runs[i]) || p >= s.size() || s[p] != kAfter[i]) return false;
    ++p;
  }
  return digits(nullptr) && p < s.size() && s[p] == 'Z';
}

}  // namespace

std::optional<DateRecord> parseISO8601DTString(std::string_view str) {
  // The first place the form starts, as a search for the pattern
  // (\d+)-(\d+)-(\d+)T(\d+):(\d+):(\d+)\.\d+Z finds it.
  // A start inside a digit run fails as the run's first digit failed (the same
  // digits, then the same text), so a failed run is passed over whole: the text is
  // a server field, and a long run of digits must not cost its square.
  std::string_view runs[6];
  std::size_t at = 0;
  while (at < str.size() && !timeFormAt(str, at, runs)) {
    if (str[at] < '0' || str[at] > '9') {
      ++at;
      continue;
    }
    while (at < str.size() && str[at] >= '0' && str[at] <= '9') ++at;
  }
  if (at >= str.size()) return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    auto [ptr, ec] = std::from_chars(runs[i].data(), runs[i].data() + runs[i].size(), v[i]);
    if (ec != std::errc()) return std::nullopt;  // a number too large to be a date
  }
  DateRecord rec;
  rec.year = v[0];
  rec.month = v[1];
  rec.day = v[2];
  rec.hour = v[3];
  rec.min = v[4];
  rec.sec = v[5];
  const DeviceClock& clock = deviceClock();
  std::int64_t asLocal = clock.fromLocal(rec);
  // The zone's offset now: the current local time and the current UTC time, each
  // read as a local record. A login reply carries several times; within one
  // second of one clock the offset is the same, so it is worked out once.
  struct Offset {
    std::uint64_t clock = ~std::uint64_t{0};
    std::int64_t now = 0;
    std::int64_t seconds = 0;
  };
  static Offset cached;
  std::int64_t now = clock.now();
  if (cached.clock != clockGeneration() || cached.now != now) {
    cached = {clockGeneration(), now,
              clock.fromLocal(clock.toLocal(now)) - clock.fromLocal(utcRecord(now))};
  }
  return clock.toLocal(asLocal + cached.seconds);
}

Json parseISO8601DTString(const Json& value) {
  if (value.is_null()) return Json();
  if (!value.is_string()) return value;
  const auto& text = value.get_ref<const std::string&>();
  if (text == "null") return Json();
  auto rec = parseISO8601DTString(std::string_view(text));
  if (!rec) return value;
  return rec->toJson();
}

DateRecord epochToDbTime(std::int64_t seconds) {
  return deviceClock().toLocal(seconds);
}

std::int64_t dbTimeToEpoch(DateRecord record) {
  if (record.year > 2036) record.year = 2036;
  return deviceClock().fromLocal(record);
}

std::int64_t dbTimeToEpoch(const std::optional<DateRecord>& record) {
  return record ? dbTimeToEpoch(*record) : 0;
}

std::int64_t dbTimeToEpoch(const Json& record) {
  if (!record.is_object()) return 0;
  return dbTimeToEpoch(DateRecord::fromJson(record));
}

Json epochToDbTime(const Json& seconds) {
  auto whole =
      seconds.is_number() ? wholeOf<std::int64_t>(std::floor(seconds.get<double>())) : std::nullopt;
  if (!whole) return Json("");
  return epochToDbTime(*whole).toJson();
}

std::optional<bool> isAfterNow(const std::optional<DateRecord>& record) {
  if (!record) return std::nullopt;
  return dbTimeToEpoch(*record) > serverSeconds();
}

bool isBeforeToday(const std::optional<DateRecord>& record) {
  return dbTimeToEpoch(record) < todayStart(0);
}

bool isAfterToday(const std::optional<DateRecord>& record) {
  return dbTimeToEpoch(record) > todayStart(1);
}

std::int64_t getDiffDay(std::int64_t seconds) {
  return floorDiv(seconds - todayStart(0), 86400);
}

std::string formatUTCTime(std::int64_t seconds) {
  // A countdown read just after its end must not show "-1:59:59".
  if (seconds < 0) seconds = 0;
  std::int64_t h = seconds / 3600;
  std::int64_t rest = seconds - h * 3600;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(h),
                static_cast<long long>(rest / 60), static_cast<long long>(rest % 60));
  return buf;
}

std::int64_t getUTCTimeByHour(int hour) {
  DateRecord d = serverDate();
  d.hour = hour;
  d.min = d.sec = 0;
  return deviceClock().fromLocal(d);
}

// ---------------------------------------------------------------------------
// Lists

std::function<void()> cbMultiply(std::function<void()> callback, int count) {
  if (!callback) return nullptr;
  auto calls = std::make_shared<int>(0);
  return [callback = std::move(callback), calls, count] {
    ++*calls;
    if constexpr (logger::_gLevel >= logger::LL_VERBOSE)
      logger::verbose(std::to_string(*calls) + "/" + std::to_string(count));
    if (*calls >= count) callback();
  };
}

// ---------------------------------------------------------------------------
// Random: xoshiro256** (Blackman and Vigna), state filled by splitmix64.

namespace {
std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

RandomGenerator& generator() {
  static RandomGenerator g(0);
  return g;
}
}  // namespace

void RandomGenerator::seed(std::uint64_t seed) {
  std::uint64_t z = seed;
  for (auto& word : s_) {
    z += 0x9e3779b97f4a7c15ULL;
    std::uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    word = x ^ (x >> 31);
  }
}

std::uint64_t RandomGenerator::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

std::int64_t RandomGenerator::between(std::int64_t lo, std::int64_t hi) {
  if (hi <= lo) return lo;
  const std::uint64_t range = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
  if (range == 0) return static_cast<std::int64_t>(next());  // the whole 64-bit range
  // Rejection below the largest multiple of `range` keeps every value equally likely.
  const std::uint64_t threshold = (0 - range) % range;
  for (;;) {
    std::uint64_t r = next();
    if (r >= threshold) {
      return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + r % range);
    }
  }
}

double RandomGenerator::real() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

void randomSeed(std::uint64_t seed) {
  generator().seed(seed);
}

std::uint64_t randomNext() {
  return generator().next();
}

std::int64_t randomInt(std::int64_t lo, std::int64_t hi) {
  return generator().between(lo, hi);
}

double randomReal() {
  return generator().real();
}

std::optional<std::vector<int>> getUniqueRandomInts(int limit, int count) {
  return getUniqueRandomInts(limit, count, randomInt);
}

std::optional<std::vector<int>> getUniqueRandomInts(
    int limit, int count, const std::function<std::int64_t(std::int64_t, std::int64_t)>& draw) {
  if (count < 1) return std::nullopt;
  if (limit < 0) limit = 0;
  if (limit < count) count = limit;
  std::vector<int> list(static_cast<std::size_t>(limit));
  for (int i = 0; i < limit; ++i) list[static_cast<std::size_t>(i)] = i + 1;
  int last = limit;
  for (int n = 0; n < count; ++n) {
    int idx = static_cast<int>(draw(1, last));
    std::swap(list[static_cast<std::size_t>(idx - 1)], list[static_cast<std::size_t>(last - 1)]);
    --last;
  }
  return std::vector<int>(list.begin() + (limit - count), list.end());
}

// ---------------------------------------------------------------------------
// Text

int utf8CharLen(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;  // a continuation byte or an invalid lead stands alone
}

std::size_t getStrLen(std::string_view str) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < str.size();
       i += static_cast<std::size_t>(utf8CharLen(static_cast<unsigned char>(str[i]))))
    ++n;
  return n;
}

namespace {
// Takes whole characters from byte position `start` (1-based) while `more` allows.
template <class More>
std::string takeChars(std::string_view str, int start, More more) {
  std::string out;
  std::size_t i = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  int taken = 0;
  while (i < str.size() && (taken == 0 || more(i + 1, taken))) {
    std::size_t n = static_cast<std::size_t>(utf8CharLen(static_cast<unsigned char>(str[i])));
    n = std::min(n, str.size() - i);
    out.append(str.substr(i, n));
    i += n;
    ++taken;
  }
  return out;
}
}  // namespace

std::string subString(std::string_view str, int startNum, int endNum) {
  return takeChars(str, startNum, [endNum](std::size_t pos, int) {
    return static_cast<long long>(pos) <= endNum;
  });
}

std::string subString2(std::string_view str, int startNum, int endNum) {
  return takeChars(str, startNum, [endNum](std::size_t, int taken) { return taken < endNum; });
}

std::string pad0ToEnd(std::string_view sz, std::size_t bits, std::string_view ch) {
  std::string out(sz);
  if (ch.empty()) return out;
  while (out.size() < bits) out.append(ch);
  return out;
}

// ---------------------------------------------------------------------------
// Level lookup

int calcLevelBelonged(const Json& range, const Json& value) {
  if (!range.is_array() || !value.is_number()) return -1;
  std::vector<double> thresholds;
  for (const auto& t : range) {
    if (!t.is_number()) return -1;
    thresholds.push_back(t.get<double>());
  }
  return calcLevelBelonged(thresholds, value.get<double>());
}

// ---------------------------------------------------------------------------
// Retry

void retry(int times, std::function<void(StatusCallback done)> func, StatusCallback onFinish) {
  struct Run : std::enable_shared_from_this<Run> {
    int times = 0;
    int attempts = 0;
    bool over = false;
    std::function<void(StatusCallback)> func;
    StatusCallback finish;
    void attempt() {
      auto self = shared_from_this();
      func([self](int status) { self->ended(status); });
    }
    void ended(int status) {
      if (over) return;
      ++attempts;
      if (attempts >= times || status == 0) {
        over = true;
        StatusCallback f = std::move(finish);
        if (f) f(status);
        return;
      }
      attempt();
    }
  };
  auto run = std::make_shared<Run>();
  run->times = times;
  run->func = std::move(func);
  run->finish = std::move(onFinish);
  run->attempt();
}

}  // namespace common_tools
