#include "testserver/wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wire::Json;

// Joins frames as the game's link does: a frame of 4096 bytes or more is a
// part, a shorter one ends the message.
std::vector<std::string> join(const std::vector<std::string>& frames) {
  std::vector<std::string> messages;
  std::string part;
  for (const auto& f : frames) {
    part += f;
    if (f.size() >= wire::kPartSize) continue;
    messages.push_back(part);
    part.clear();
  }
  return messages;
}

bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

TEST(WireFrames, LongMessagesArriveWholeInFramesTheGameJoins) {
  const std::string han = "三";  // three bytes
  struct Case {
    const char* name;
    std::string message;
    std::size_t frames;
  };
  const Case cases[] = {
      {"short", "[1]", 1},
      {"one byte below a part", std::string(4095, 'a'), 1},
      {"exactly one part ends with an empty frame", std::string(4096, 'a'), 2},
      {"a part and a rest", std::string(5000, 'a'), 2},
      {"two parts exactly", std::string(8192, 'a'), 3},
      // 4095 ASCII bytes then Chinese: the cut would fall inside a character.
      {"a character across the boundary", std::string(4095, 'a') + han + han + "b", 2},
      {"all Chinese",
       [&] {
         std::string s;
         for (int i = 0; i < 3000; ++i) s += han;
         return s;
       }(),
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto frames = wire::splitFrames(c.message);
    EXPECT_EQ(frames.size(), c.frames);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
      EXPECT_GE(frames[i].size(), wire::kPartSize);
    EXPECT_LT(frames.back().size(), wire::kPartSize);
    for (const auto& f : frames) EXPECT_TRUE(validUtf8(f));
    auto joined = join(frames);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0], c.message);
  }
}

TEST(WireRequests, OnlyArraysHeadedByAWholeTypeAreRead) {
  const int invalid = 34;
  struct Case {
    const char* frame;
    int status;
    std::optional<int> mt;
  };
  const Case cases[] = {
      {"[23,10001,1,false]", 0, 23},
      {"[23.0,10001]", 0, 23},
      {"not json", invalid, std::nullopt},
      {"{\"mt\":23}", invalid, std::nullopt},
      {"[]", invalid, std::nullopt},
      {"[\"23\",10001]", invalid, std::nullopt},
      {"[23.5,10001]", invalid, std::nullopt},
      {"[1e300,1]", invalid, std::nullopt},
      // Readable head, broken rest: refused, but answerable under its type.
      {"[32,10001,", invalid, 32},
      {"[32,[[[[[[[[[[1]]]]]]]]]]]", invalid, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    auto parsed = wire::parseRequest(c.frame);
    EXPECT_EQ(parsed.status, c.status);
    EXPECT_EQ(parsed.mt, c.mt);
  }
  std::string huge = "[32,10001,6002,1,\"" + std::string(wire::kMaxRequestBytes, 'x') + "\"]";
  auto parsed = wire::parseRequest(huge);
  EXPECT_EQ(parsed.status, invalid);
  EXPECT_EQ(parsed.mt, 32);
}

TEST(WireRequests, ArgumentsAreReadOnlyInTheirOwnKind) {
  Json a = Json::parse(R"([0, 7, 7.0, 7.5, true, 1, 2, "三国", "12", null, [1, 2], [1, null], ["x"],
                            9007199254740993])");
  wire::Args args(a);
  EXPECT_EQ(args.whole(1), 7);
  EXPECT_EQ(args.whole(2), 7);
  EXPECT_EQ(args.whole(3), std::nullopt);
  EXPECT_EQ(args.whole(4), std::nullopt);
  EXPECT_EQ(args.whole(13), std::nullopt);  // beyond 2^53
  EXPECT_EQ(args.whole(99), std::nullopt);
  EXPECT_EQ(args.flag(4), true);
  EXPECT_EQ(args.flag(5), true);
  EXPECT_EQ(args.flag(6), std::nullopt);
  EXPECT_EQ(args.text(7, 2), "三国");
  EXPECT_EQ(args.text(7, 1), std::nullopt);
  EXPECT_EQ(args.text(9, 5), std::nullopt);
  EXPECT_EQ(args.wholeList(10), (std::vector<long long>{1, 2}));
  EXPECT_EQ(args.wholeList(10, 1), std::nullopt);
  EXPECT_EQ(args.wholeList(11), std::nullopt);
  EXPECT_EQ(args.wholeList(12), std::nullopt);
  auto slots = args.slotList(11, 4);
  ASSERT_TRUE(slots);
  EXPECT_EQ(*slots, (std::vector<std::optional<long long>>{1, std::nullopt}));
}

TEST(WireRequests, ANumberIsReadOnlyWhenItsFieldCanHoldIt) {
  Json a = Json::parse(R"([0, 1e308, -1e308, 4294967297, 2147483647, 2147483648, -2147483648,
                            -2147483649, 18446744073709551615, 12.0, 1e-300, "7"])");
  wire::Args args(a);
  struct Case {
    std::size_t index;
    std::optional<long long> asWhole;
    std::optional<int> asInt;
  };
  const Case cases[] = {
      {1, std::nullopt, std::nullopt},
      {2, std::nullopt, std::nullopt},
      {3, 4294967297LL, std::nullopt},
      {4, 2147483647LL, 2147483647},
      {5, 2147483648LL, std::nullopt},
      {6, -2147483648LL, -2147483647 - 1},
      {7, -2147483649LL, std::nullopt},
      {8, std::nullopt, std::nullopt},
      {9, 12, 12},
      {10, std::nullopt, std::nullopt},
      {11, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(a[c.index].dump());
    EXPECT_EQ(args.whole(c.index), c.asWhole);
    EXPECT_EQ(args.whole<int>(c.index), c.asInt);
  }
  EXPECT_EQ(args.number(1), 1e308);
  EXPECT_EQ(args.number(11), std::nullopt);
}

}  // namespace
