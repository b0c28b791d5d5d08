#pragma once

// The game's shared base: frozen tables, the facing tables, the "NULL" marker of
// catalogue fields, and the one JSON reader and writer every message goes through.

#include <nlohmann/json.hpp>

#include "engine/error_hook.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace common_tools {

using Json = nlohmann::json;

// Raised for a misspelt key of a frozen table or an attempt to extend one.
// These are programming errors: they end the operation in progress and reach
// the global error hook.
// They carry the stack of the faulty lookup for the error hook.
class FrozenTableError : public engine::Error {
 public:
  using engine::Error::Error;
};

namespace detail {
// A number as the game writes it in its texts: up to 14 significant digits, so
// 1234567.5 reads "1234567.5" (not "1.23457e+06") and 3.0 reads "3".
std::string numberText(double value);

template <class T>
std::string toText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<T>) {
    return numberText(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (requires(std::ostream & os, const T& v) { os << v; }) {
    std::ostringstream out;
    out << value;
    return out.str();
  } else {
    return "?";
  }
}
// Prints the reading code's stack to the console before the error is raised,
// so a wrong key can be traced even when the error is caught far above.
void printStack();
}  // namespace detail

// An enum or catalogue table whose set of keys is fixed once built. Looking up a
// missing key or adding a new one is an error, never a silent default; the value
// of an existing key may still change (some battle constants are tuned at run time).
// Entries keep the order in which they were given.
template <class K, class V>
class FrozenTable {
 public:
  using Entry = std::pair<K, V>;

  FrozenTable() = default;
  FrozenTable(std::initializer_list<Entry> entries) : entries_(entries) {}
  explicit FrozenTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  const V& operator[](const K& key) const { return entries_[indexOf(key)].second; }
  V& operator[](const K& key) { return entries_[indexOf(key)].second; }
  const V& at(const K& key) const { return (*this)[key]; }

  // Changes the value of a key the table holds; a new key is refused.
  void set(const K& key, V value) {
    for (auto& e : entries_) {
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    }
    detail::printStack();
    throw FrozenTableError("ERROR: You are not allowed to set custom property in this table! key=" +
                           detail::toText(key) + ", value=" + detail::toText(value));
  }

  bool contains(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return true;
    return false;
  }
  // The value for a key when present; for callers whose key comes from outside
  // (a server record) and must not raise.
  const V* find(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }

  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::size_t indexOf(const K& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return i;
    detail::printStack();
    throw FrozenTableError("ERROR: " + detail::toText(key) + " not exist!");
  }

  std::vector<Entry> entries_;
};

template <class V>
using FrozenMap = FrozenTable<std::string, V>;

#define SANGUO_ENUM_CONST(name, value) static constexpr auto name = value;
#define SANGUO_ENUM_ENTRY(name, value) {#name, value},
// An enum table: names checked by the compiler (`MT.Login`) plus the frozen name-to-value table
// over them, for names that come from data (`MT.Login`, an error when missing).
#define SANGUO_ENUM_TABLE(Type, ValueType, MEMBERS)                     \
  struct Type : ::common_tools::FrozenMap<ValueType> {                  \
    MEMBERS(SANGUO_ENUM_CONST)                                          \
    Type()                                                              \
        : ::common_tools::FrozenMap<ValueType>(                         \
              std::vector<::common_tools::FrozenMap<ValueType>::Entry>{ \
                  MEMBERS(SANGUO_ENUM_ENTRY)}) {}                       \
  }

// Freezes a table built as a map: the frozen form keeps its entries (in key order).
template <class K, class V, class C, class A>
FrozenTable<K, V> lockTable(const std::map<K, V, C, A>& table) {
  return FrozenTable<K, V>(std::vector<std::pair<K, V>>(table.begin(), table.end()));
}

// Facing of a battle army: the opponent stands Up, the player Down.
extern const FrozenMap<std::string> DIR;
// The word for a facing letter, used in asset names.
extern const FrozenMap<std::string> DIRW;
// What a catalogue's skill-argument field holds for "no argument". (The C
// macro NULL takes the plain name.)
inline constexpr std::string_view NULL_TEXT = "NULL";

// ---------------------------------------------------------------------------
// Numbers from outside (server replies, stored settings, data files). Every
// number the game reads from a record goes through these two readers, so that a
// value its field cannot hold (1e30 as an item count, 1e19 as a card id) is
// refused here and never reaches a conversion whose result is undefined.

// Whether a text that reads wholly as a number ("12", " -3.5 ") counts as one.
// Amounts in replies arrive either way; the fields that route a message are
// numbers only.
enum class NumberText { Read, Refused };

// A finite number, or a text that reads wholly as one (surrounding blanks
// allowed); none for anything else.
std::optional<double> readNumber(const Json& value, NumberText text = NumberText::Read);
std::optional<double> readNumber(std::string_view text);

namespace detail {
std::optional<long long> wholeFromText(std::string_view text);
}  // namespace detail

// The whole number `d` is when `T` can hold it; none for a fraction, NaN, an
// infinity or a value out of T's range.
template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)std::optional<T> wholeOf(double d) {
  if (std::trunc(d) != d) return std::nullopt;  // also NaN and the infinities
  // Both bounds are powers of two (or 0), exact as doubles; the upper one is
  // excluded because T's largest value rounds up to it.
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hiExcluded = std::ldexp(1.0, std::numeric_limits<T>::digits);
  if (!(d >= lo && d < hiExcluded)) return std::nullopt;
  return static_cast<T>(d);
}

// a + b, held at the nearer bound when no long long can hold it: counts summed from
// server numbers that each fit alone.
inline long long saturatingAdd(long long a, long long b) {
  long long sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

// The whole number a value stands for when `T` can hold it (12, 12.0 and "12"
// alike); none for a fraction, a value out of T's range, or anything else.
template <class T>
requires std::is_integral_v<T> &&
    (!std::is_same_v<T, bool>)std::optional<T> readWhole(const Json& value,
                                                         NumberText text = NumberText::Read) {
  using Limits = std::numeric_limits<T>;
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
    return static_cast<T>(u);
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (n < 0) return std::nullopt;
      if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(Limits::max()))
        return std::nullopt;
    } else {
      if (n < static_cast<std::int64_t>(Limits::min()) ||
          n > static_cast<std::int64_t>(Limits::max()))
        return std::nullopt;
    }
    return static_cast<T>(n);
  }
  if (value.is_string()) {
    if (text == NumberText::Refused) return std::nullopt;
    // Digits are read exactly, also past the 53 bits a double holds.
    if (auto n = detail::wholeFromText(value.get_ref<const std::string&>()))
      return readWhole<T>(Json(*n), NumberText::Refused);
  }
  auto d = readNumber(value, text);
  if (!d) return std::nullopt;
  return wholeOf<T>(*d);
}

// A number as a record stores it: a whole value that a double holds exactly
// (up to 2^53) as an integer, anything else as a floating-point number.
Json numberJson(double value);

// The JSON reader and writer with the game's rules:
//  - object keys in ascending byte order;
//  - an empty object or array is written "[]";
//  - a number with no fraction is written as an integer;
//  - on reading, a null member is dropped and a null array element left out;
//  - empty or blank text reads as no value (a null Json); malformed text throws,
//    and so does text after the value and nesting deeper than 256 levels, on
//    reading and on writing (engine/json_reader.h).
class JsonCodec {
 public:
  std::string encode(const Json& value) const;
  // The same for a value the caller gives up, written without a copy (a large record such as
  // a battle snapshot).
  std::string encode(Json&& value) const;
  Json decode(std::string_view text) const;
};

extern const JsonCodec JSON;

// ---------------------------------------------------------------------------
// Classes. Game classes are native C++ classes; this base gives them the shared
// vocabulary: `newInstance()`, constructors `newInstance1..3` that make an
// instance of the class they are called on (so a constructor inherited from a
// base makes the derived class), `clone()` (a shallow copy) and `Super`.
//
//   class CBase : public common_tools::Class<CBase> {
//    public:
//     void init1(const Json& record);     // the one-argument constructor's body
//     std::shared_ptr<std::vector<int>> list = std::make_shared<std::vector<int>>();
//   };
//   class CDerived : public common_tools::Class<CDerived, CBase> {};
//   CDerived::newInstance1(record)  -> a CDerived filled by CBase::init1
//
// Shallow copy: members are copied value by value, so a record or list shared
// through a shared_ptr member stays shared between the clone and its source
// (appending through one is seen through the other), while replacing the member on
// the clone leaves the source as it was. Plain value members are copied.
// `clone()` through a base pointer still copies the whole derived object.
class ClassRoot {
 public:
  virtual ~ClassRoot() = default;
  virtual std::shared_ptr<ClassRoot> cloneObject() const = 0;

 protected:
  ClassRoot() = default;
  ClassRoot(const ClassRoot&) = default;
  ClassRoot& operator=(const ClassRoot&) = default;
};

namespace detail {
template <class Tag>
struct NoRoot {};
template <class Derived, class Base>
using RootUnlessPresent =
    std::conditional_t<std::is_base_of_v<ClassRoot, Base>, NoRoot<Derived>, ClassRoot>;
}  // namespace detail

template <class Derived, class Base = ClassRoot>
class Class : public Base, public detail::RootUnlessPresent<Derived, Base> {
 public:
  using Super = Base;  // the base class, for calls into its implementation
  using Base::Base;

  static std::shared_ptr<Derived> newInstance() { return std::make_shared<Derived>(); }
  // The bare instance, for a class that gives newInstance a meaning of its own.
  static std::shared_ptr<Derived> __constructor() { return std::make_shared<Derived>(); }

  template <class A>
  static std::shared_ptr<Derived> newInstance1(A&& a) {
    auto p = Derived::newInstance();
    p->init1(std::forward<A>(a));
    return p;
  }
  template <class A, class B>
  static std::shared_ptr<Derived> newInstance2(A&& a, B&& b) {
    auto p = Derived::newInstance();
    p->init2(std::forward<A>(a), std::forward<B>(b));
    return p;
  }
  template <class A, class B, class C>
  static std::shared_ptr<Derived> newInstance3(A&& a, B&& b, C&& c) {
    auto p = Derived::newInstance();
    p->init3(std::forward<A>(a), std::forward<B>(b), std::forward<C>(c));
    return p;
  }

  std::shared_ptr<Derived> clone() const {
    return std::static_pointer_cast<Derived>(this->cloneObject());
  }
  std::shared_ptr<ClassRoot> cloneObject() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

// ---------------------------------------------------------------------------
// Time. Seconds are whole seconds since the epoch; a date record is read in the
// device's local zone. The wall clock and the zone come through a seam that
// tests replace.

struct DateRecord {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int min = 0;
  int sec = 0;
  int wday = 0;  // 1 = Sunday .. 7, filled by conversions from seconds
  int yday = 0;  // 1..366, filled by conversions from seconds
  bool isdst = false;

  // Same instant fields (the filled-in extras are not compared).
  bool sameTime(const DateRecord& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour && min == o.min &&
           sec == o.sec;
  }
  Json toJson() const;
  // From a record's JSON; missing fields keep their defaults.
  static DateRecord fromJson(const Json& j);
};

// The device's wall clock and time zone.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // Whole seconds since the epoch.
  virtual std::int64_t now() const = 0;
  // Seconds to the local date record of the instant (fields normalised).
  virtual DateRecord toLocal(std::int64_t seconds) const = 0;
  // A local date record to seconds; out-of-range fields roll over (day 32 is the
  // first of the next month).
  virtual std::int64_t fromLocal(const DateRecord& record) const = 0;
};

// The real clock and the system zone.
class SystemClock : public DeviceClock {
 public:
  std::int64_t now() const override;
  DateRecord toLocal(std::int64_t seconds) const override;
  std::int64_t fromLocal(const DateRecord& record) const override;
};

// A zone with a fixed offset from UTC and a clock that stands where it is set.
class FixedClock : public DeviceClock {
 public:
  FixedClock(std::int64_t now, int utcOffsetSeconds) : now_(now), offset_(utcOffsetSeconds) {}
  std::int64_t now() const override { return now_; }
  DateRecord toLocal(std::int64_t seconds) const override;
  std::int64_t fromLocal(const DateRecord& record) const override;
  void setNow(std::int64_t now) { now_ = now; }
  void advance(std::int64_t seconds) { now_ += seconds; }

 private:
  std::int64_t now_;
  int offset_;
};

// The clock in force (the system clock until replaced). Gives the previous one.
std::shared_ptr<DeviceClock> setDeviceClock(std::shared_ptr<DeviceClock> clock);
const DeviceClock& deviceClock();

// The server second the day tests read. Bound by the server clock once it runs;
// until then the device's wall clock stands in.
std::function<std::int64_t()> setServerSecondsSource(std::function<std::int64_t()> source);
std::int64_t serverSeconds();
// The server date, made fresh on each call.
DateRecord serverDate();

// A server time text ("2015-06-20T16:00:00.000Z", UTC) to the local record; nullopt
// for "null" or text without that form.
std::optional<DateRecord> parseISO8601DTString(std::string_view str);
// The same on a record field: null or "null" give null, a value that isn't text and
// text that doesn't match come back unchanged, a match gives the record's JSON.
Json parseISO8601DTString(const Json& value);

DateRecord epochToDbTime(std::int64_t seconds);
// Reads the record as local time. Works on its own copy: a year after 2036 is
// counted as 2036, and the caller's record is never changed.
std::int64_t dbTimeToEpoch(DateRecord record);
std::int64_t dbTimeToEpoch(const std::optional<DateRecord>& record);  // none gives 0
// On stored values: a record that isn't a JSON object gives 0; a value that isn't a
// number gives the empty text.
std::int64_t dbTimeToEpoch(const Json& record);
Json epochToDbTime(const Json& seconds);

// Strictly after the server second; none gives none.
std::optional<bool> isAfterNow(const std::optional<DateRecord>& record);
// Before 00:00:00 of the server date; none counts as 0 seconds (true).
bool isBeforeToday(const std::optional<DateRecord>& record);
// Strictly after 00:00:00 of the day after the server date; none counts as 0 seconds.
bool isAfterToday(const std::optional<DateRecord>& record);
// Whole days from 00:00:00 of the server date, rounded down (-1 yesterday).
std::int64_t getDiffDay(std::int64_t seconds);
// "%02d:%02d:%02d" of a duration; hours don't wrap at 24; a negative duration is
// shown as 00:00:00.
std::string formatUTCTime(std::int64_t seconds);
// Seconds of `hour`:00:00 on the server date.
std::int64_t getUTCTimeByHour(int hour);

// ---------------------------------------------------------------------------
// Lists. Positions given back are 0-based indices.

// Removes the first element equal to `value`; gives its index, or none.
template <class T, class U>
std::optional<std::size_t> removeValue(std::vector<T>& array, const U& value) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (array[i] == value) {
      array.erase(array.begin() + static_cast<std::ptrdiff_t>(i));
      return i;
    }
  }
  return std::nullopt;
}
template <class T, class U>
std::optional<std::size_t> removeValue(std::vector<T>* array, const U& value) {
  if (!array) return std::nullopt;
  return removeValue(*array, value);
}

// Removes in place every element of `source` equal to any of `toSubtract`.
template <class T>
std::vector<T>& subtractArray(std::vector<T>& source, const std::vector<T>& toSubtract) {
  for (std::size_t i = source.size(); i-- > 0;) {
    for (const auto& s : toSubtract) {
      if (source[i] == s) {
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  return source;
}
template <class T>
std::vector<T>* subtractArray(std::vector<T>* source, const std::vector<T>* toSubtract) {
  if (source && toSubtract) subtractArray(*source, *toSubtract);
  return source;
}

// Appends `toAdd` to `source` in place. With no source, gives `toAdd` itself.
template <class T>
std::vector<T>& concatArray(std::vector<T>& source, const std::vector<T>& toAdd) {
  if (&source == &toAdd) {
    std::vector<T> copy = toAdd;
    source.insert(source.end(), copy.begin(), copy.end());
  } else {
    source.insert(source.end(), toAdd.begin(), toAdd.end());
  }
  return source;
}
template <class T>
std::vector<T>* concatArray(std::vector<T>* source, std::vector<T>* toAdd) {
  if (!source) return toAdd;
  if (toAdd) concatArray(*source, *toAdd);
  return source;
}

// The index of the first element equal to `object`, or none.
template <class T, class U>
std::optional<std::size_t> isContainObject(const std::vector<T>& list, const U& object) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == object) return i;
  return std::nullopt;
}
// The key of the first entry whose value equals `object`, or none.
template <class K, class V, class C, class A, class U>
std::optional<K> isContainObject(const std::map<K, V, C, A>& table, const U& object) {
  for (const auto& [k, v] : table)
    if (v == object) return k;
  return std::nullopt;
}

template <class Table>
std::size_t getHashTableCount(const Table& table) {
  return static_cast<std::size_t>(std::distance(std::begin(table), std::end(table)));
}

// A copy in which every nested record is copied too. Values are copied; an object
// held by shared_ptr is copied as an object of its own class (a class made with
// Class<> keeps its class through clone()); a JSON value is copied whole.
template <class T>
T deepCloneTable(const T& value) {
  return value;
}
template <class T>
std::shared_ptr<T> deepCloneTable(const std::shared_ptr<T>& value) {
  if (!value) return nullptr;
  if constexpr (std::is_base_of_v<ClassRoot, T>) {
    return std::static_pointer_cast<T>(value->cloneObject());
  } else {
    return std::make_shared<T>(*value);
  }
}
template <class T>
std::vector<T> deepCloneTable(const std::vector<T>& value) {
  std::vector<T> out;
  out.reserve(value.size());
  for (const auto& v : value) out.push_back(deepCloneTable(v));
  return out;
}
template <class K, class V, class C, class A>
std::map<K, V, C, A> deepCloneTable(const std::map<K, V, C, A>& value) {
  std::map<K, V, C, A> out;
  for (const auto& [k, v] : value) out.emplace(k, deepCloneTable(v));
  return out;
}

// A counting function: each call counts one (logged at VERBOSE) and from the
// `count`-th call on, every call runs `callback`. No callback gives none.
std::function<void()> cbMultiply(std::function<void()> callback, int count);

// ---------------------------------------------------------------------------
// Random. The application's one generator (xoshiro256**, seeded through
// splitmix64), so that one seed gives the same draws on every build. The global
// set-up seeds it once from the clock; tests seed it.

// One generator of that kind. The application's generator is one; a part of the game
// that must replay the same draws whatever else draws meanwhile (the battle) keeps
// generators of its own, seeded from the application's.
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { this->seed(seed); }
  void seed(std::uint64_t seed);
  // The next raw 64-bit output.
  std::uint64_t next();
  // A uniform whole number from `lo` to `hi` inclusive (lo when hi < lo).
  std::int64_t between(std::int64_t lo, std::int64_t hi);
  // A uniform number in [0, 1).
  double real();

 private:
  std::uint64_t s_[4];
};

void randomSeed(std::uint64_t seed);
// The next raw 64-bit output.
std::uint64_t randomNext();
// A uniform whole number from `lo` to `hi` inclusive (lo when hi < lo).
std::int64_t randomInt(std::int64_t lo, std::int64_t hi);
// A uniform number in [0, 1).
double randomReal();

// `count` distinct whole numbers from 1 to `limit`, in reverse order of drawing
// (a partial Fisher-Yates shuffle from the end); none when count < 1; count is cut
// to limit.
std::optional<std::vector<int>> getUniqueRandomInts(int limit, int count);
// The same over another source of uniform draws: `draw(lo, hi)` gives a whole number
// from lo to hi inclusive. One draw per number kept.
std::optional<std::vector<int>> getUniqueRandomInts(
    int limit, int count, const std::function<std::int64_t(std::int64_t, std::int64_t)>& draw);

// ---------------------------------------------------------------------------
// Text. The game's texts are UTF-8; a character's length is read from its lead
// byte (1 to 4 bytes), so a cut never splits a character of valid text. A byte that
// can't start a character counts as a character of its own. Byte positions count
// from 1.

// The byte length of the character whose lead byte is `lead`.
int utf8CharLen(unsigned char lead);
std::size_t getStrLen(std::string_view str);
// The whole characters from byte `startNum` on while their first byte lies at or
// before byte `endNum`; the character at `startNum` is always taken.
std::string subString(std::string_view str, int startNum, int endNum);
// The first `endNum` characters from byte `startNum` on (at least one).
std::string subString2(std::string_view str, int startNum, int endNum);
// `sz` padded on the right with `ch` until its byte length reaches `bits`.
std::string pad0ToEnd(std::string_view sz, std::size_t bits, std::string_view ch = " ");

// ---------------------------------------------------------------------------
// Level lookup over ascending thresholds: 0 below the first, the count at or
// above the last, else the 1-based position of the last threshold not above
// `value`; -1 for no thresholds.
template <class T, class V>
int calcLevelBelonged(const std::vector<T>& range, V value) {
  if (range.empty()) return -1;
  int level = 0;
  for (std::size_t i = 0; i < range.size(); ++i) {
    if (range[i] <= value) {
      level = static_cast<int>(i) + 1;
    } else {
      break;
    }
  }
  return level;
}
// The same on JSON values: -1 when `range` isn't a list of numbers or `value`
// isn't a number.
int calcLevelBelonged(const Json& range, const Json& value);

// ---------------------------------------------------------------------------
// Repeating an asynchronous operation. Status 0 is success.

using StatusCallback = std::function<void(int status)>;

// Runs `func` up to `times` times (at least once) until it ends with status 0;
// `onFinish` gets the final status. Each call keeps its own count.
void retry(int times, std::function<void(StatusCallback done)> func, StatusCallback onFinish);

// Status of a failed recovery step (data_manager's EDataError).
inline constexpr int kReplayRecoveryFailed = 1;

namespace detail {
template <class R>
class ReplayRun : public std::enable_shared_from_this<ReplayRun<R>> {
 public:
  using Done = std::function<void(int, R)>;
  ReplayRun(int times, std::function<void(Done)> play, std::function<void(StatusCallback)> prev,
            Done finish)
      : times_(times), play_(std::move(play)), prev_(std::move(prev)), finish_(std::move(finish)) {}

  void runPlay() {
    auto self = this->shared_from_this();
    play_([self](int status, R results) { self->played(status, std::move(results)); });
  }

 private:
  void played(int status, R results) {
    if (over_) return;
    if (status == 0) return end(0, std::move(results));
    failed(status, std::move(results));
  }
  void failed(int status, R results) {
    ++failures_;
    if (failures_ > times_) return end(status, std::move(results));
    auto self = this->shared_from_this();
    prev_([self](int prevStatus) {
      if (self->over_) return;
      if (prevStatus == 0) {
        self->runPlay();
      } else {
        self->failed(kReplayRecoveryFailed, R{});
      }
    });
  }
  void end(int status, R results) {
    over_ = true;
    Done f = std::move(finish_);
    if (f) f(status, std::move(results));
  }

  int times_;
  int failures_ = 0;
  bool over_ = false;
  std::function<void(Done)> play_;
  std::function<void(StatusCallback)> prev_;
  Done finish_;
};
}  // namespace detail

// Runs `funcPlay`; after a failure runs the recovery `funcPrev` and plays again,
// `times` times at most. A failed recovery ends with status 1 and no results.
// Each call keeps its own count; a continuation called again after the end is ignored.
template <class R = Json>
void replay(int times, std::function<void(std::function<void(int, R)> done)> funcPlay,
            std::function<void(StatusCallback done)> funcPrev,
            std::function<void(int, R)> onFinish) {
  auto run = std::make_shared<detail::ReplayRun<R>>(times, std::move(funcPlay), std::move(funcPrev),
                                                    std::move(onFinish));
  run->runPlay();
}

}  // namespace common_tools
