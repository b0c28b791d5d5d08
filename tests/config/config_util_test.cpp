/*
 * Pins down how loosely typed catalogue values become numbers, how integer lists are read from a
 * row, and how a table is loaded on demand. The first test runs one set of values through three
 * conversions, each narrower than the one before. The second reads lists from an in-memory file
 * and checks that an error carries the file and field names. The last counts loader runs through a
 * shared counter, so its steps depend on their order.
 */
#include "config/config_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

using common_tools::Json;

namespace {

TEST(ConfigUtil, LooseValuesAsNumbers) {
  // 9007199254740993 is 2^53 + 1, which a double can't hold: the number column compares rounded
  // values, while the integer column must keep the last digit. 18446744073709551615 is 2^64 - 1,
  // past long long, so only the number column has a value.
  struct Case {
    Json value;
    std::optional<double> number;
    std::optional<long long> integer;
    std::optional<int> asInt;
  } cases[] = {
      {Json(42), 42, 42, 42},
      {Json("42"), 42, 42, 42},
      {Json(" 7 "), 7, 7, 7},
      {Json(2.0), 2, 2, 2},
      {Json(2.5), 2.5, std::nullopt, std::nullopt},
      {Json("2.5"), 2.5, std::nullopt, std::nullopt},
      {Json(-3), -3, -3, -3},
      {Json(""), std::nullopt, std::nullopt, std::nullopt},
      {Json("12abc"), std::nullopt, std::nullopt, std::nullopt},
      {Json(true), std::nullopt, std::nullopt, std::nullopt},
      {Json(), std::nullopt, std::nullopt, std::nullopt},
      {Json::array({1}), std::nullopt, std::nullopt, std::nullopt},
      // Whole numbers past an int stay exact as integers but are no int.
      {Json(4294972297LL), 4294972297.0, 4294972297LL, std::nullopt},
      {Json(9007199254740993LL), 9007199254740993.0, 9007199254740993LL, std::nullopt},
      {Json(18446744073709551615ULL), 18446744073709551615.0, std::nullopt, std::nullopt},
      {Json(1e30), 1e30, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(config_util::toNumber(c.value), c.number) << c.value.dump();
    EXPECT_EQ(config_util::toInteger(c.value), c.integer) << c.value.dump();
    EXPECT_EQ(config_util::toInt(c.value), c.asInt) << c.value.dump();
  }
}

TEST(ConfigUtil, IntListsOfARow) {
  // 4294967296 is 2^32 and doesn't fit an int. The string "2" is refused inside a list although
  // toInt accepts numeric strings on their own.
  catalog_loader::CatalogFile file(
      "t.json", Json::parse(R"({"ids": [1, 2, 3], "big": [1, 4294967296], "mixed": [1, "2"]})"));
  auto row = file.top();
  EXPECT_EQ(config_util::ints(row, "ids"), (std::vector<int>{1, 2, 3}));
  // The third argument is a length the list has to match: 3 accepts the three ids, 2 throws at the
  // end of this test.
  EXPECT_EQ(config_util::ints(row, "ids", 3).size(), 3u);
  for (const char* field : {"big", "mixed", "none"}) {
    try {
      config_util::ints(row, field);
      // Reached when no exception came, so a field that is quietly accepted still fails the test.
      ADD_FAILURE() << field;
    } catch (const catalog_loader::CatalogError& e) {
      EXPECT_EQ(e.field(), field);
      EXPECT_EQ(e.file(), "t.json");
    }
  }
  EXPECT_THROW(config_util::ints(row, "ids", 2), catalog_loader::CatalogError);
}

int loads = 0;
std::vector<int> shipped() {
  ++loads;
  return {1, 2};
}

TEST(ConfigUtil, CatalogueReadOnceSwappedAndRestored) {
  config_util::Catalogue<std::vector<int>> table(shipped);
  EXPECT_EQ(loads, 0);  // nothing read before the first use
  EXPECT_EQ(table.get(), (std::vector<int>{1, 2}));
  // Equal addresses show that get() hands out one stored object rather than building a new one per
  // call.
  EXPECT_EQ(&table.get(), &table.get());
  EXPECT_EQ(loads, 1);
  table.replace({7});
  EXPECT_EQ(table.get(), std::vector<int>{7});
  table.restore();
  EXPECT_EQ(table.get(), (std::vector<int>{1, 2}));
  // The shipped values come from a second loader run after restore(), not from a copy kept during
  // replace().
  EXPECT_EQ(loads, 2);
}

}  // namespace
