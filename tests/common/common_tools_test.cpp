#include "common/common_tools.h"

#include <gtest/gtest.h>

using common_tools::FrozenTableError;
using common_tools::JSON;
using common_tools::Json;

TEST(FrozenTable, ReadsHeldKeysAndRefusesMissingOnes) {
  EXPECT_EQ(common_tools::DIR["Up"], "u");
  try {
    (void)common_tools::DIR["North"];
    FAIL() << "a missing key must raise";
  } catch (const FrozenTableError& e) {
    EXPECT_STREQ(e.what(), "ERROR: North not exist!");
  }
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
}

TEST(Json, WritesByTheGameRules) {
  struct Case {
    Json value;
    const char* text;
  } cases[] = {
      {Json::object(), "[]"},
      {Json::array(), "[]"},
      {Json{{"b", 1}, {"a", 2}}, R"({"a":2,"b":1})"},
      {Json{{"x", Json::object()}}, R"({"x":[]})"},
      {Json::array({1, nullptr, 3}), "[1,null,3]"},
      {Json(3.0), "3"},
      {Json(2.5), "2.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(JSON.encode(c.value), c.text) << c.text;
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
