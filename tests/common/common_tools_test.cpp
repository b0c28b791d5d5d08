#include "common/common_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "common/console_capture.h"

using common_tools::FrozenTableError;
using common_tools::JSON;
using common_tools::Json;

namespace {

// The codec's rule on nlohmann's value: nulls below the top drop out.
Json withoutNulls(const Json& v) {
  if (v.is_object()) {
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it)
      if (!it->is_null()) out[it.key()] = withoutNulls(*it);
    return out;
  }
  if (v.is_array()) {
    Json out = Json::array();
    for (const auto& e : v)
      if (!e.is_null()) out.push_back(withoutNulls(e));
    return out;
  }
  return v;
}

}  // namespace

TEST(FrozenTable, ReadsHeldKeysAndRefusesMissingOnes) {
  EXPECT_EQ(common_tools::DIR["Up"], "u");
  EXPECT_EQ(common_tools::DIRW["d"], "Down");
  ConsoleCapture out;
  try {
    (void)common_tools::DIR["North"];
    FAIL() << "a missing key must raise";
  } catch (const FrozenTableError& e) {
    EXPECT_STREQ(e.what(), "ERROR: North not exist!");
  }
  // The reading code's stack is printed before the error leaves.
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_FALSE(out.lines[0].empty());
}

TEST(FrozenTable, LockTableFreezesAMapWithItsEntries) {
  auto t = common_tools::lockTable(std::map<int, std::string>{{2, "b"}, {1, "a"}});
  EXPECT_EQ(t[1], "a");
  EXPECT_EQ(t.begin()->first, 1);
  ConsoleCapture out;
  EXPECT_THROW(t.set(3, "c"), FrozenTableError);
  try {
    (void)t[3];
    FAIL();
  } catch (const FrozenTableError& e) {
    EXPECT_STREQ(e.what(), "ERROR: 3 not exist!");  // a number key in its text form
  }
  EXPECT_EQ(out.lines.size(), 2u);  // one stack for each refusal
  EXPECT_EQ(t.size(), 2u);
}

TEST(FrozenTable, ExistingKeysStayAssignableNewKeysAreRefused) {
  common_tools::FrozenMap<int> t{{"a", 1}};
  t.set("a", 5);
  EXPECT_EQ(t["a"], 5);
  try {
    t.set("b", 7);
    FAIL();
  } catch (const FrozenTableError& e) {
    EXPECT_STREQ(e.what(),
                 "ERROR: You are not allowed to set custom property in this table! key=b, value=7");
  }
  EXPECT_FALSE(t.contains("b"));
  common_tools::FrozenMap<bool> flags{{"on", false}};
  try {
    flags.set("off", true);
    FAIL();
  } catch (const FrozenTableError& e) {
    EXPECT_STREQ(e.what(),
                 "ERROR: You are not allowed to set custom property in this table! key=off, "
                 "value=true");
  }
  ConsoleCapture out;
  common_tools::FrozenTable<double, double> rates{{0.5, 1.0}};
  struct Case {
    double key, value;
    const char* message;
  } cases[] = {
      {1234567.5, 2.25,
       "ERROR: You are not allowed to set custom property in this table! key=1234567.5, "
       "value=2.25"},
      {3.0, 0.1234567890123,
       "ERROR: You are not allowed to set custom property in this table! key=3, "
       "value=0.1234567890123"},
  };
  for (const auto& c : cases) {
    try {
      rates.set(c.key, c.value);
      FAIL() << c.message;
    } catch (const FrozenTableError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  try {
    (void)rates[1234567.25];
    FAIL();
  } catch (const FrozenTableError& e) {
    EXPECT_STREQ(e.what(), "ERROR: 1234567.25 not exist!");
  }
}

TEST(Json, WritesByTheGameRules) {
  struct Case {
    Json value;
    const char* text;
  } cases[] = {
      {Json::object(), "[]"},
      {Json::array(), "[]"},
      {Json{{"b", 1}, {"a", 2}}, R"({"a":2,"b":1})"},
      {Json{{"\xe5\x9b\xbd", 1}, {"z", 2}, {"Z", 3}},
       "{\"Z\":3,\"z\":2,\"\xe5\x9b\xbd\":1}"},  // byte order, text kept as UTF-8
      {Json{{"x", Json::object()}}, R"({"x":[]})"},
      {Json::array({1, nullptr, 3}), "[1,null,3]"},
      {Json(3.0), "3"},
      {Json(2.5), "2.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JSON.encode(c.value), c.text) << c.text;
    // A value given up is written alike.
    Json given = c.value;
    EXPECT_EQ(JSON.encode(std::move(given)), c.text) << c.text;
  }
  // The caller's own value is left as it was.
  const Json kept = {{"x", Json::object()}, {"n", 3.0}};
  JSON.encode(kept);
  EXPECT_TRUE(kept["x"].is_object());
  EXPECT_TRUE(kept["n"].is_number_float());
}

TEST(Json, ReadingDropsNullsAndBlankTextIsNoValue) {
  EXPECT_EQ(JSON.decode("[1,null,3]"), Json::array({1, 3}));
  EXPECT_EQ(JSON.decode(R"({"a":null})"), Json::object());
  EXPECT_EQ(JSON.decode(R"({"a":[null,{"b":null,"c":1}]})"),
            (Json{{"a", Json::array({Json{{"c", 1}}})}}));
  EXPECT_TRUE(JSON.decode("").is_null());
  EXPECT_TRUE(JSON.decode("  \n").is_null());
  EXPECT_THROW(JSON.decode("{oops"), Json::parse_error);
}

TEST(Json, OneValueExactlyAndNestingWithinTheBound) {
  using namespace std::string_literals;
  const std::string malformed[] = {
      "{\"mt\":1,\"s\":0}\0garbage"s,  // nlohmann alone stops at the NUL
      "{\"mt\":1}\0"s,
      "[1] [2]",
      "{\"mt\":1} x",
      std::string(257, '[') + std::string(257, ']'),
      "{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}",
      std::string(40000, '[') + std::string(40000, ']'),  // 80 KB, an ordinary message size
  };
  for (const auto& text : malformed) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_THROW(JSON.decode(text), Json::parse_error);
  }
  // At the bound the value still reads, nulls dropped on every level.
  std::string deepest = std::string(255, '[') + "[null,1]" + std::string(255, ']');
  Json v = JSON.decode(deepest);
  const Json* inner = &v;
  for (int i = 0; i < 255; ++i) inner = &(*inner)[0];
  EXPECT_EQ(*inner, Json::array({1}));
  EXPECT_EQ(JSON.decode("  [1]\n"), Json::array({1}));
  // The later of two equal keys wins, also when it is the null that drops it.
  EXPECT_EQ(JSON.decode(R"({"a":1,"a":2})"), (Json{{"a", 2}}));
  EXPECT_EQ(JSON.decode(R"({"a":1,"a":null})"), Json::object());
}

// The reader's own lexer takes the plainly well-formed text and hands anything
// else to nlohmann's: either way the answer is nlohmann's, value for value
// (integers, unsigned and floating-point numbers kept apart) or the same error.
TEST(Json, ReadsEveryFormAsNlohmannReadsIt) {
  using namespace std::string_literals;
  const std::string texts[] = {
      R"({"b":{"id":1,"name":"诸葛孔明"},"bs":["{\"btype\":1,\"id\":2}"],"mt":2,"s":0})",
      R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u4E2D\u0000x", "\ud83d\ude00", "😀"])",
      R"(["\ud83d", "\ude00x", "\u12", "\x", "\u004G"])",
      "[\"\xC0\x80\"]",
      "[\"\xED\xA0\x80\"]",
      "[\"\xF4\x90\x80\x80\"]",
      "[\"\xE0\xA0\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"]",
      "[\"\xC3\"]",
      "[\"a\tb\"]",
      "[\"a\x7F\"]",
      "[0,-0,12,-12,999999999999999999,-999999999999999999]",
      "[1234567890123456789,18446744073709551615,18446744073709551616,-9223372036854775808]",
      "[-9223372036854775809,1.5,-0.0,1e5,1E-5,2.50e+3,1e-400,0.1]",
      "[1e400]",
      "[01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[-]",
      "[1e]",
      "[--1]",
      "[0x1]",
      R"({"a":true,"b":false,"c":null,"d":[null,{"e":null}],"a":3})",
      " \n\t{ \"a\" : [ 1 , { } , [ ] ] } \r\n",
      "{}",
      "[]",
      "\"x\"",
      "7",
      "null",
      "[tru]",
      "[nul]",
      "{\"a\" 1}",
      "{\"a\":1,}",
      "[1,]",
      "[1 2]",
      "{1:2}",
      "[",
      "{",
      "\"x",
      "[1]]",
      "{\"a\":{\"b\":[1,2,{\"c\":\"d\"}]}}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::optional<Json> reference;
    std::string referenceError;
    try {
      reference = withoutNulls(Json::parse(text));
    } catch (const Json::exception& e) {
      referenceError = e.what();
    }
    try {
      Json ours = JSON.decode(text);
      ASSERT_TRUE(reference) << "read although nlohmann refuses it: " << referenceError;
      EXPECT_EQ(ours.dump(), reference->dump());
      for (std::size_t i = 0; ours.is_array() && i < ours.size(); ++i)
        EXPECT_EQ(ours[i].type(), (*reference)[i].type()) << i;
    } catch (const Json::exception& e) {
      EXPECT_EQ(e.what(), referenceError);
    }
  }
}

TEST(Json, WritingRefusesWhatReadingWould) {
  Json deep = Json::array();
  for (int i = 0; i < 300; ++i) deep = Json::array({deep});
  EXPECT_THROW(JSON.encode(deep), engine::Error);
  Json fine = Json::array();
  for (int i = 0; i < 255; ++i) fine = Json::array({fine});
  EXPECT_EQ(JSON.decode(JSON.encode(fine)).dump(), fine.dump());
}

// ---------------------------------------------------------------------------
// Numbers from outside

TEST(Numbers, WholeNumbersOnlyWhereTheirTypeHoldsThem) {
  using common_tools::NumberText;
  using common_tools::readWhole;
  struct Case {
    Json value;
    std::optional<long long> asLong;
    std::optional<int> asInt;
    std::optional<int> asIntNoText;
  };
  const Case cases[] = {
      {39, 39, 39, 39},
      {-3, -3, -3, -3},
      {1001.0, 1001, 1001, 1001},
      {"12", 12, 12, std::nullopt},
      {" 12 ", 12, 12, std::nullopt},
      {"12.0", 12, 12, std::nullopt},
      {"9223372036854775807", 9223372036854775807LL, std::nullopt, std::nullopt},  // exact
      {Json::parse("2147483648"), 2147483648LL, std::nullopt, std::nullopt},
      {Json::parse("18446744073709551615"), std::nullopt, std::nullopt, std::nullopt},
      {9.2233720368547758e18, std::nullopt, std::nullopt, std::nullopt},  // 2^63
      {-9.2233720368547758e18, std::numeric_limits<long long>::min(), std::nullopt, std::nullopt},
      {1e19, std::nullopt, std::nullopt, std::nullopt},
      {1e30, std::nullopt, std::nullopt, std::nullopt},
      {"1e30", std::nullopt, std::nullopt, std::nullopt},
      {-2147483649.0, -2147483649LL, std::nullopt, std::nullopt},
      {4.5, std::nullopt, std::nullopt, std::nullopt},
      {"4.5", std::nullopt, std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {true, std::nullopt, std::nullopt, std::nullopt},
      {Json(), std::nullopt, std::nullopt, std::nullopt},
      {Json::array({1}), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(readWhole<long long>(c.value), c.asLong);
    EXPECT_EQ(readWhole<int>(c.value), c.asInt);
    EXPECT_EQ(readWhole<int>(c.value, NumberText::Refused), c.asIntNoText);
  }
  EXPECT_EQ(readWhole<unsigned>(Json(-1)), std::nullopt);
  EXPECT_EQ(readWhole<unsigned char>(Json(255)), 255);
  EXPECT_EQ(readWhole<unsigned char>(Json(256.0)), std::nullopt);
  EXPECT_EQ(common_tools::wholeOf<int>(std::nan("")), std::nullopt);
  EXPECT_EQ(common_tools::wholeOf<long long>(HUGE_VAL), std::nullopt);
}

TEST(Numbers, NumbersAreFiniteAndTextOnlyWhereAllowed) {
  using common_tools::readNumber;
  EXPECT_EQ(readNumber(Json("-3.5")), -3.5);
  EXPECT_EQ(readNumber(Json("-3.5"), common_tools::NumberText::Refused), std::nullopt);
  EXPECT_EQ(readNumber(Json("1e400")), std::nullopt);
  EXPECT_EQ(readNumber(Json("nan")), std::nullopt);
  EXPECT_EQ(readNumber(Json(1e30)), 1e30);
  EXPECT_EQ(common_tools::numberJson(3.0).dump(), "3");
  EXPECT_EQ(common_tools::numberJson(1e19).dump(), "1e+19");
}

// ---------------------------------------------------------------------------
// Classes

namespace {

using common_tools::Json;

class CBase : public common_tools::Class<CBase> {
 public:
  virtual std::string kind() const { return "base"; }
  void init1(int v) { value = v; }
  void init2(int v, std::string n) {
    value = v;
    name = std::move(n);
  }
  void init3(int v, std::string n, int extra) {
    init2(v, std::move(n));
    value += extra;
  }
  int value = 0;
  std::string name;
  std::shared_ptr<std::vector<int>> list = std::make_shared<std::vector<int>>();
};

class CDerived : public common_tools::Class<CDerived, CBase> {
 public:
  std::string kind() const override { return "derived:" + Super::kind(); }
};

TEST(Class, InheritedConstructorsMakeTheClassTheyAreCalledOn) {
  auto d = CDerived::newInstance1(7);
  static_assert(std::is_same_v<decltype(d), std::shared_ptr<CDerived>>);
  EXPECT_EQ(d->value, 7);
  EXPECT_EQ(d->kind(), "derived:base");  // derived methods first, base reached through Super
  auto d2 = CDerived::newInstance2(1, "x");
  EXPECT_EQ(d2->name, "x");
  EXPECT_EQ(CDerived::newInstance3(1, "y", 4)->value, 5);
  EXPECT_EQ(CBase::newInstance1(3)->kind(), "base");
  EXPECT_EQ(CDerived::__constructor()->value, 0);
}

TEST(Class, CloneIsShallowAndKeepsTheClass) {
  auto src = CDerived::newInstance1(1);
  src->list->push_back(1);
  auto copy = src->clone();
  copy->list->push_back(2);  // shared: seen through the source
  EXPECT_EQ(*src->list, (std::vector<int>{1, 2}));
  copy->list = std::make_shared<std::vector<int>>(std::vector<int>{9});  // replaced on the clone
  EXPECT_EQ(*src->list, (std::vector<int>{1, 2}));
  copy->value = 5;
  EXPECT_EQ(src->value, 1);

  std::shared_ptr<CBase> asBase = src;
  std::shared_ptr<CBase> viaBase = asBase->clone();
  EXPECT_EQ(viaBase->kind(), "derived:base");  // not sliced
}

TEST(Class, DeepCloneCopiesNestedObjects) {
  auto src = CDerived::newInstance1(1);
  std::vector<std::shared_ptr<CBase>> list{src};
  auto copy = common_tools::deepCloneTable(list);
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_NE(copy[0].get(), src.get());
  EXPECT_EQ(copy[0]->kind(), "derived:base");
  Json j{{"a", Json::array({1, 2})}};
  Json jc = common_tools::deepCloneTable(j);
  jc["a"].push_back(3);
  EXPECT_EQ(j["a"].size(), 2u);
}

// ---------------------------------------------------------------------------
// Time, with a device in UTC+8 and a fixed instant.

class Time : public ::testing::Test {
 protected:
  static constexpr int kUtc8 = 8 * 3600;
  // 2015-06-21 10:30:00 local (02:30:00 UTC).
  static constexpr std::int64_t kNow = 1434853800;
  void SetUp() override {
    clock = std::make_shared<common_tools::FixedClock>(kNow, kUtc8);
    old = common_tools::setDeviceClock(clock);
    oldServer = common_tools::setServerSecondsSource(nullptr);
  }
  void TearDown() override {
    common_tools::setDeviceClock(old);
    common_tools::setServerSecondsSource(oldServer);
  }
  static common_tools::DateRecord rec(int y, int mo, int d, int h, int mi, int s) {
    common_tools::DateRecord r;
    r.year = y;
    r.month = mo;
    r.day = d;
    r.hour = h;
    r.min = mi;
    r.sec = s;
    return r;
  }
  std::shared_ptr<common_tools::FixedClock> clock;
  std::shared_ptr<common_tools::DeviceClock> old;
  std::function<std::int64_t()> oldServer;
};

TEST_F(Time, ServerTimeTextBecomesTheLocalRecord) {
  using common_tools::parseISO8601DTString;
  auto r = parseISO8601DTString(std::string_view("2015-06-20T16:00:00.000Z"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->sameTime(rec(2015, 6, 21, 0, 0, 0)));
  EXPECT_EQ(r->wday, 1);  // a Sunday
  // Found inside longer text too.
  EXPECT_TRUE(parseISO8601DTString(std::string_view("at 2015-06-20T16:00:00.5Z!")));

  EXPECT_EQ(parseISO8601DTString(Json("2015-06-20T16:00:00Z")), Json("2015-06-20T16:00:00Z"));
  EXPECT_EQ(parseISO8601DTString(Json("2015-06-20T16:00:00.000")), Json("2015-06-20T16:00:00.000"));
  EXPECT_TRUE(parseISO8601DTString(Json("null")).is_null());
  EXPECT_TRUE(parseISO8601DTString(Json()).is_null());
  EXPECT_EQ(parseISO8601DTString(Json(5)), Json(5));
  EXPECT_EQ(parseISO8601DTString(Json("2015-06-20T16:00:00.000Z"))["day"], 21);
  EXPECT_FALSE(parseISO8601DTString(std::string_view("99999999999-1-1T0:0:0.0Z")));
  // The first place the whole form starts wins, as a search for the pattern finds it.
  auto later = parseISO8601DTString(std::string_view("12-2015-06-20T16:00:00.0Z"));
  ASSERT_TRUE(later);
  EXPECT_EQ(later->year, 2015);
  EXPECT_FALSE(parseISO8601DTString(std::string_view("2015-06-20T16:00:00.Z")));
  EXPECT_FALSE(parseISO8601DTString(std::string_view("2015-06-20 16:00:00.000Z")));
  EXPECT_FALSE(parseISO8601DTString(std::string_view("2015-06-20T16:00:00.000")));
}

TEST_F(Time, ALongRunOfDigitsIsSearchedOnce) {
  // A server field of a few hundred thousand digits: a search that starts again at
  // every digit of the run would hold the frame loop for minutes.
  const std::string run(300000, '7');
  struct Case {
    std::string text;
    std::optional<int> year;
  } cases[] = {
      {run, std::nullopt},
      {run + "x2015-06-20T16:00:00.000Z", 2015},
      {run + "-2015-06-20T16:00:00.000Z", 2015},           // the run's form fails at the "T"
      {"x" + run + "-06-20T16:00:00.000Z", std::nullopt},  // the run is a year too large
      {"1" + run.substr(0, 3) + "-06-20T16:00:00.000Z", 1777},
  };
  for (const auto& c : cases) {
    auto r = common_tools::parseISO8601DTString(std::string_view(c.text));
    ASSERT_EQ(r.has_value(), c.year.has_value()) << c.text.substr(c.text.size() - 30);
    if (r) {
      EXPECT_EQ(r->year, *c.year);
    }
  }
}

TEST_F(Time, DbTimeClampsAfter2036AndLeavesTheCallersRecord) {
  auto late = rec(2040, 3, 4, 5, 6, 7);
  std::int64_t s = common_tools::dbTimeToEpoch(late);
  EXPECT_EQ(s, common_tools::dbTimeToEpoch(rec(2036, 3, 4, 5, 6, 7)));
  EXPECT_EQ(late.year, 2040);  // the caller's record is its own
  EXPECT_TRUE(common_tools::epochToDbTime(s).sameTime(rec(2036, 3, 4, 5, 6, 7)));
  EXPECT_EQ(common_tools::dbTimeToEpoch(std::nullopt), 0);
  // Stored values.
  Json stored = common_tools::epochToDbTime(Json(kNow));
  EXPECT_EQ(stored["hour"], 10);
  EXPECT_EQ(common_tools::dbTimeToEpoch(stored), kNow);
  EXPECT_EQ(common_tools::epochToDbTime(Json("x")), Json(""));
  EXPECT_EQ(common_tools::dbTimeToEpoch(Json()), 0);
  EXPECT_TRUE(common_tools::epochToDbTime(kNow).sameTime(rec(2015, 6, 21, 10, 30, 0)));
}

// The system clock converts local records without mktime where the zone's
// offset is the same a day either side; its answers are mktime's, in a zone with
// summer time too (a rule of the zone text, no zone file needed), next to and on
// the changes and for fields that roll over.
TEST(SystemClock, LocalRecordsAreReadAsMktimeReadsThem) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  for (const char* zone :
       {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    setenv("TZ", zone, 1);
    tzset();
    SCOPED_TRACE(zone);
    const int records[][6] = {
        {2015, 6, 21, 10, 30, 0}, {2024, 1, 15, 0, 0, 0},     {2024, 3, 10, 1, 59, 59},
        {2024, 3, 10, 2, 30, 0},  {2024, 3, 10, 3, 0, 0},     {2024, 11, 3, 1, 30, 0},
        {2024, 11, 3, 2, 0, 0},   {2024, 3, 9, 2, 30, 0},     {2024, 9, 29, 2, 30, 0},
        {2024, 4, 7, 2, 30, 0},   {2024, 1, 32, 25, 61, 61},  {2024, 13, 0, -1, 0, 0},
        {1970, 1, 1, 0, 0, 0},    {1969, 12, 31, 23, 59, 59}, {2036, 12, 31, 23, 59, 59},
    };
    common_tools::SystemClock clock;
    for (const auto& r : records) {
      common_tools::DateRecord rec;
      rec.year = r[0];
      rec.month = r[1];
      rec.day = r[2];
      rec.hour = r[3];
      rec.min = r[4];
      rec.sec = r[5];
      std::tm t{};
      t.tm_year = r[0] - 1900;
      t.tm_mon = r[1] - 1;
      t.tm_mday = r[2];
      t.tm_hour = r[3];
      t.tm_min = r[4];
      t.tm_sec = r[5];
      t.tm_isdst = -1;
      EXPECT_EQ(clock.fromLocal(rec), static_cast<std::int64_t>(std::mktime(&t)))
          << r[0] << "-" << r[1] << "-" << r[2] << " " << r[3] << ":" << r[4] << ":" << r[5];
    }
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(Time, DayTestsReadTheServerClock) {
  std::int64_t server = kNow;
  common_tools::setServerSecondsSource([&] { return server; });
  using common_tools::isBeforeToday;
  EXPECT_TRUE(isBeforeToday(std::nullopt));
  EXPECT_TRUE(isBeforeToday(rec(2015, 6, 20, 23, 59, 59)));
  EXPECT_FALSE(isBeforeToday(rec(2015, 6, 21, 0, 0, 0)));
  EXPECT_FALSE(common_tools::isAfterNow(std::nullopt).has_value());
  EXPECT_TRUE(*common_tools::isAfterNow(rec(2015, 6, 21, 10, 30, 1)));
  EXPECT_FALSE(*common_tools::isAfterNow(rec(2015, 6, 21, 10, 30, 0)));
  EXPECT_FALSE(common_tools::isAfterToday(rec(2015, 6, 22, 0, 0, 0)));
  EXPECT_TRUE(common_tools::isAfterToday(rec(2015, 6, 22, 0, 0, 1)));
  EXPECT_FALSE(common_tools::isAfterToday(std::nullopt));

  using common_tools::getDiffDay;
  auto at = [](const common_tools::DateRecord& r) { return common_tools::dbTimeToEpoch(r); };
  EXPECT_EQ(getDiffDay(at(rec(2015, 6, 21, 0, 0, 0))), 0);
  EXPECT_EQ(getDiffDay(at(rec(2015, 6, 21, 23, 59, 59))), 0);
  EXPECT_EQ(getDiffDay(at(rec(2015, 6, 20, 23, 59, 59))), -1);
  EXPECT_EQ(getDiffDay(at(rec(2015, 6, 22, 0, 0, 0))), 1);
  EXPECT_EQ(common_tools::getUTCTimeByHour(5), at(rec(2015, 6, 21, 5, 0, 0)));
  EXPECT_EQ(common_tools::getUTCTimeByHour(24), at(rec(2015, 6, 22, 0, 0, 0)));  // coming midnight

  // The server date crosses midnight while the device clock stands.
  server = at(rec(2015, 6, 22, 0, 0, 1));
  EXPECT_TRUE(isBeforeToday(rec(2015, 6, 21, 12, 0, 0)));
}

TEST(TimeFormat, DurationsInHoursMinutesSeconds) {
  struct Case {
    std::int64_t s;
    const char* text;
  } cases[] = {{59, "00:00:59"},   {3600, "01:00:00"}, {90000, "25:00:00"}, {259200, "72:00:00"},
               {3723, "01:02:03"}, {0, "00:00:00"},    {-1, "00:00:00"},    {-3600, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(common_tools::formatUTCTime(c.s), c.text) << c.s;
}

// ---------------------------------------------------------------------------
// Lists

TEST(Lists, RemoveSubtractConcatAndFind) {
  std::vector<int> v{1, 2, 3, 2};
  EXPECT_EQ(common_tools::removeValue(v, 2), std::optional<std::size_t>(1));
  EXPECT_EQ(v, (std::vector<int>{1, 3, 2}));
  EXPECT_FALSE(common_tools::removeValue(v, 9));
  EXPECT_FALSE(common_tools::removeValue(static_cast<std::vector<int>*>(nullptr), 1));

  std::vector<int> s{1, 2, 3, 2, 4};
  common_tools::subtractArray(s, std::vector<int>{2, 4});
  EXPECT_EQ(s, (std::vector<int>{1, 3}));
  EXPECT_EQ(common_tools::subtractArray(&s, static_cast<std::vector<int>*>(nullptr)), &s);
  EXPECT_EQ(common_tools::subtractArray(static_cast<std::vector<int>*>(nullptr), &s), nullptr);

  std::vector<int> add{7, 8};
  EXPECT_EQ(common_tools::concatArray(s, add), (std::vector<int>{1, 3, 7, 8}));
  EXPECT_EQ(common_tools::concatArray(static_cast<std::vector<int>*>(nullptr), &add), &add);
  EXPECT_EQ(common_tools::concatArray(add, add), (std::vector<int>{7, 8, 7, 8}));

  EXPECT_EQ(common_tools::isContainObject(s, 7), std::optional<std::size_t>(2));
  EXPECT_FALSE(common_tools::isContainObject(s, 5));
  std::map<std::string, int> m{{"a", 1}, {"b", 2}};
  EXPECT_EQ(common_tools::isContainObject(m, 2), std::optional<std::string>("b"));
  EXPECT_EQ(common_tools::getHashTableCount(m), 2u);
}

TEST(Lists, CbMultiplyCallsFromTheCountOn) {
  int n = 0;
  auto f = common_tools::cbMultiply([&] { ++n; }, 3);
  f();
  f();
  EXPECT_EQ(n, 0);
  f();
  f();
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(common_tools::cbMultiply(nullptr, 1));
}

TEST(Lists, LevelLookupOverThresholds) {
  std::vector<int> range{0, 100, 300};
  struct Case {
    int value, level;
  } cases[] = {{50, 1}, {100, 2}, {299, 2}, {300, 3}, {1000, 3}, {-1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(common_tools::calcLevelBelonged(range, c.value), c.level) << c.value;
  EXPECT_EQ(common_tools::calcLevelBelonged(Json::array({0, 100}), Json(100)), 2);
  EXPECT_EQ(common_tools::calcLevelBelonged(Json("x"), Json(1)), -1);
  EXPECT_EQ(common_tools::calcLevelBelonged(Json::array({0}), Json("1")), -1);
  EXPECT_EQ(common_tools::calcLevelBelonged(std::vector<int>{}, 1), -1);
}

// ---------------------------------------------------------------------------
// Random

TEST(Random, OneSeedGivesTheSameDrawsOnEveryBuild) {
  common_tools::randomSeed(12345);
  EXPECT_EQ(common_tools::randomNext(), 0xbe6a36374160d49bULL);
  EXPECT_EQ(common_tools::randomNext(), 0x214aaa0637a688c6ULL);
  EXPECT_EQ(common_tools::randomNext(), 0xf69d16de9954d388ULL);
  common_tools::randomSeed(12345);
  std::vector<std::int64_t> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(common_tools::randomInt(1, 100));
  EXPECT_EQ(draws, (std::vector<std::int64_t>{84, 99, 57, 96, 45, 97, 10, 11}));
}

TEST(Random, BoundedDrawsStayInRange) {
  common_tools::randomSeed(7);
  for (int i = 0; i < 1000; ++i) {
    auto v = common_tools::randomInt(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    double r = common_tools::randomReal();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  EXPECT_EQ(common_tools::randomInt(5, 5), 5);
}

TEST(Random, UniqueIntsAreDistinctAndInReverseOrderOfDrawing) {
  using common_tools::getUniqueRandomInts;
  EXPECT_FALSE(getUniqueRandomInts(5, 0));
  EXPECT_EQ(getUniqueRandomInts(0, 2), std::vector<int>{});
  auto all = getUniqueRandomInts(3, 5);
  ASSERT_TRUE(all);
  std::vector<int> sorted = *all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));

  // Replay the shuffle by hand with the same seed: the first draw stands last.
  common_tools::randomSeed(99);
  std::vector<int> list{1, 2, 3, 4, 5, 6};
  int last = 6;
  std::vector<int> drawn;
  for (int n = 0; n < 3; ++n) {
    int idx = static_cast<int>(common_tools::randomInt(1, last));
    std::swap(list[idx - 1], list[last - 1]);
    drawn.push_back(list[last - 1]);
    --last;
  }
  common_tools::randomSeed(99);
  auto got = getUniqueRandomInts(6, 3);
  EXPECT_EQ(*got, (std::vector<int>{drawn[2], drawn[1], drawn[0]}));
}

// ---------------------------------------------------------------------------
// Text

TEST(Text, CountsAndCutsWholeCharacters) {
  const std::string text = "a\xe4\xb8\x89\xe5\x9b\xbd";  // "a三国"
  EXPECT_EQ(common_tools::getStrLen(text), 3u);
  EXPECT_EQ(common_tools::getStrLen(""), 0u);
  EXPECT_EQ(common_tools::subString2(text, 1, 2), "a\xe4\xb8\x89");
  EXPECT_EQ(common_tools::subString2(text, 1, 0), "a");  // the first is always taken
  EXPECT_EQ(common_tools::subString2("", 1, 3), "");
  // subString: a character starting at endNum is taken whole.
  EXPECT_EQ(common_tools::subString(text, 1, 2), "a\xe4\xb8\x89");
  EXPECT_EQ(common_tools::subString(text, 1, 1), "a");
  EXPECT_EQ(common_tools::subString(text, 2, 1), "\xe4\xb8\x89");
  EXPECT_EQ(common_tools::subString(text, 1, 100), text);
  EXPECT_EQ(common_tools::subString(text, 9, 12), "");
}

TEST(Text, TwoAndFourByteCharactersAreNeverSplit) {
  const std::string mixed =
      "\xc3\xa9"
      "b\xf0\x9f\x98\x80"
      "c";  // "éb😀c"
  EXPECT_EQ(common_tools::getStrLen(mixed), 4u);
  EXPECT_EQ(common_tools::subString2(mixed, 1, 2),
            "\xc3\xa9"
            "b");
  EXPECT_EQ(common_tools::subString2(mixed, 1, 3),
            "\xc3\xa9"
            "b\xf0\x9f\x98\x80");
  EXPECT_EQ(common_tools::subString(mixed, 1, 3),
            "\xc3\xa9"
            "b");
  EXPECT_EQ(common_tools::subString(mixed, 1, 4),
            "\xc3\xa9"
            "b\xf0\x9f\x98\x80");
  // A stray continuation byte counts as one character.
  EXPECT_EQ(common_tools::getStrLen("\x80x"), 2u);
  // Every cut of valid text is valid: no cut ends inside a character.
  for (int end = 0; end <= 8; ++end) {
    std::string cut = common_tools::subString(mixed, 1, end);
    EXPECT_TRUE(mixed.compare(0, cut.size(), cut) == 0);
    EXPECT_TRUE(cut.size() == 2 || cut.size() == 3 || cut.size() == 7 || cut.size() == 8)
        << end << " " << cut.size();
  }
}

TEST(Text, PadToByteLength) {
  EXPECT_EQ(common_tools::pad0ToEnd("ab", 5), "ab   ");
  EXPECT_EQ(common_tools::pad0ToEnd("ab", 4, "0"), "ab00");
  EXPECT_EQ(common_tools::pad0ToEnd("abcdef", 4), "abcdef");
}

// ---------------------------------------------------------------------------
// Retry and replay

TEST(Retry, RunsUntilSuccessOrTheLimit) {
  int runs = 0;
  std::vector<int> finals;
  common_tools::retry(
      2, [&](common_tools::StatusCallback done) { ++runs, done(-3); },
      [&](int s) { finals.push_back(s); });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(finals, std::vector<int>{-3});

  runs = 0;
  finals.clear();
  common_tools::retry(
      5, [&](common_tools::StatusCallback done) { done(++runs < 2 ? 4 : 0); },
      [&](int s) { finals.push_back(s); });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(finals, std::vector<int>{0});
}

TEST(Retry, OverlappingCallsKeepTheirOwnCounts) {
  std::vector<common_tools::StatusCallback> pending;
  std::vector<std::string> finals;
  auto func = [&](common_tools::StatusCallback done) { pending.push_back(std::move(done)); };
  common_tools::retry(2, func, [&](int s) { finals.push_back("A" + std::to_string(s)); });
  common_tools::retry(2, func, [&](int s) { finals.push_back("B" + std::to_string(s)); });
  ASSERT_EQ(pending.size(), 2u);
  auto a1 = pending[0], b1 = pending[1];
  b1(0);  // B succeeds at once
  a1(5);  // A tries again
  ASSERT_EQ(pending.size(), 3u);
  pending[2](6);
  EXPECT_EQ(finals, (std::vector<std::string>{"B0", "A6"}));
}

TEST(Replay, RecoversOnceThenPlaysAgain) {
  using Done = std::function<void(int, Json)>;
  struct Case {
    std::vector<int> plays;
    int recovery;
    int finalStatus;
    int playsRun;
  } cases[] = {
      {{5}, -1, 1, 1},    // recovery fails: status 1, whatever its own status
      {{5, 7}, 0, 7, 2},  // the second play's status is final
      {{5, 0}, 0, 0, 2},  // recovered
      {{0}, 0, 0, 1},     // no failure, no recovery
  };
  for (const auto& c : cases) {
    std::size_t play = 0;
    int recoveries = 0;
    std::vector<std::pair<int, Json>> finals;
    common_tools::replay<Json>(
        1,
        [&](Done done) {
          int s = c.plays[play++];
          done(s, Json{{"play", static_cast<int>(play)}});
        },
        [&](common_tools::StatusCallback done) { ++recoveries, done(c.recovery); },
        [&](int s, Json r) { finals.emplace_back(s, std::move(r)); });
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].first, c.finalStatus);
    EXPECT_EQ(play, static_cast<std::size_t>(c.playsRun));
    if (c.finalStatus == 1) {
      EXPECT_TRUE(finals[0].second.is_null());
    }
    if (c.playsRun == 2) {
      EXPECT_EQ(finals[0].second["play"], 2);
    }
  }
}

}  // namespace
