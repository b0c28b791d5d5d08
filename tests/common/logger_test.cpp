/*
 * Follows a log message to its three destinations: the console, the added sinks and, for errors,
 * the reporter. The sinks and the reporter are global, so the fixture clears or swaps them around
 * each test while a ConsoleCapture records the console. The last test has the reporter itself
 * fail.
 */
#include "common/logger.h"

#include <gtest/gtest.h>

#include "common/console_capture.h"

namespace {

class Logger : public ::testing::Test {
 protected:
  void SetUp() override {
    logger::testing::clearMedia();
    // Keeps the previous reporter so that TearDown can put it back, even if the test has installed
    // another one in between.
    old = logger::setReporter([this](const std::string& m, const std::string& t) {
      reports.push_back(m);
      traces.push_back(t);
    });
  }
  void TearDown() override {
    logger::setReporter(std::move(old));
    logger::testing::clearMedia();
  }
  ConsoleCapture out;
  std::vector<std::string> reports, traces;
  logger::Reporter old;
};

TEST_F(Logger, WritesPrefixedLinesAtTheStandingLevel) {
  EXPECT_EQ(logger::_gLevel, logger::LL_INFO);
  logger::error("e");
  logger::warn("w");
  logger::debug("x");
  logger::info(42);
  // Below the standing level, so it leaves no line in the expected output.
  logger::verbose("dropped");
  logger::info(nullptr);
  logger::info(std::optional<int>());
  logger::info(true);
  // Object keys come out sorted: "a" is printed before "b" although it was added second.
  logger::info(common_tools::Json{{"b", 1}, {"a", 2}});
  // Numbers with up to 14 significant digits, as every text of the game writes them.
  logger::info(1234567.5);
  logger::info(3.0);
  logger::info(static_cast<const char*>(nullptr));
  // As a double this sum is slightly above 0.3; at 14 significant digits the excess disappears.
  logger::info(common_tools::Json(0.1 + 0.2));
  EXPECT_EQ(out.lines,
            (std::vector<std::string>{"ERROR|e", "WARN|w", "DEBUG|x", "INFO|42", "INFO|nil",
                                      "INFO|nil", "INFO|true", R"(INFO|{"a":2,"b":1})",
                                      "INFO|1234567.5", "INFO|3", "INFO|nil", "INFO|0.3"}));
}

TEST_F(Logger, SinksGetEveryLineInOrderAndErrorsReportOnce) {
  std::vector<std::string> seen;
  logger::addMedium([&](const std::string& l) { seen.push_back("1 " + l); });
  logger::addMedium([&](const std::string& l) { seen.push_back("2 " + l); });
  logger::addMedium(nullptr);  // ignored
  logger::error("boom");
  logger::verbose("dropped");
  // Each line goes to the sinks in the order they were added, and a line dropped by its level
  // reaches none of them.
  EXPECT_EQ(seen, (std::vector<std::string>{"1 ERROR|boom", "2 ERROR|boom"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"boom"}));
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_FALSE(traces[0].empty());
  logger::warn("w");
  EXPECT_EQ(reports.size(), 1u);  // only errors are reported
}

TEST_F(Logger, ASinkAddedTwiceGetsEveryLineTwice) {
  int n = 0;
  logger::Medium m = [&](const std::string&) { ++n; };
  logger::addMedium(m);
  logger::addMedium(m);
  logger::info("x");
  // Sinks are not checked for duplicates, unlike listeners on the event bus.
  EXPECT_EQ(n, 2);
}

TEST_F(Logger, AnErrorRaisedWhileReportingIsPrintedNotReportedAgain) {
  int calls = 0;
  // Fails in two ways: it logs an error while a report is running, which is printed without a
  // second report, and then it throws. The exception must not escape from logger::error; its text
  // is printed instead.
  logger::setReporter([&](const std::string& m, const std::string&) {
    ++calls;
    logger::error("reporter failed for " + m);  // would recurse without the guard
    throw std::runtime_error("socket closed");
  });
  logger::error("first");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(out.contains("ERROR|first"));
  EXPECT_TRUE(out.contains("ERROR|reporter failed for first"));
  EXPECT_TRUE(out.anyContains("socket closed"));
  // The guard has to be cleared even though the reporter left by an exception, or later errors
  // would go unreported.
  EXPECT_FALSE(logger::reporting());
  logger::error("second");  // the guard is lifted again
  EXPECT_EQ(calls, 2);
}

}  // namespace
