#include "shell/global_setup.h"

#include <gtest/gtest.h>

#include "common/common_tools.h"
#include "common/console_capture.h"
#include "common/logger.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/error_hook.h"
#include "engine/scheduler.h"
#include "widgets/items.h"

namespace {

class ErrorHook : public ::testing::Test {
 protected:
  void SetUp() override {
    old = logger::setReporter(
        [this](const std::string& m, const std::string& t) { reports.emplace_back(m, t); });
    global_setup::installErrorHook();
  }
  void TearDown() override {
    engine::resetErrorHook();
    logger::setReporter(std::move(old));
  }
  ConsoleCapture out;
  std::vector<std::pair<std::string, std::string>> reports;
  logger::Reporter old;
};

TEST_F(ErrorHook, PrintsTheBlockAndReportsOnce) {
  globalErrorHook("ERROR: North not exist!", "frame 1\nframe 2");
  const std::string rule(40, '-');
  EXPECT_EQ(out.lines, (std::vector<std::string>{rule, "ERROR: North not exist!", "",
                                                 "frame 1\nframe 2", rule}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "ERROR: North not exist!");
  EXPECT_EQ(reports[0].second, "frame 1\nframe 2");
}

TEST_F(ErrorHook, WithoutATraceTakesTheCurrentOne) {
  globalErrorHook("x");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].second.empty());
}

TEST_F(ErrorHook, AnErrorInAScheduledCallbackReachesTheHookAndTheLoopGoesOn) {
  engine::Headless app;
  int later = 0;
  engine::Scheduler::instance().scheduleOnce([] { (void)common_tools::DIR["North"]; }, 0.1);
  engine::Scheduler::instance().scheduleOnce([&] { ++later; }, 0.2);
  app.runFor(0.5);
  EXPECT_EQ(later, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "ERROR: North not exist!");
  EXPECT_TRUE(out.contains(std::string(40, '-')));
  EXPECT_TRUE(out.contains("ERROR: North not exist!"));
}

TEST_F(ErrorHook, AReporterThatFailsIsPrintedNotRepeated) {
  int calls = 0;
  logger::setReporter([&](const std::string&, const std::string&) {
    ++calls;
    globalErrorHook("while reporting");  // the report path raising again
    throw std::runtime_error("link down");
  });
  globalErrorHook("first");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(out.contains("first"));
  EXPECT_TRUE(out.contains("while reporting"));
  EXPECT_TRUE(out.anyContains("link down"));
}

TEST(GlobalSetup, RunsOnceAndSeedsTheGenerator) {
  // An earlier test of this process may have made the set-up: its first run is made again.
  global_setup::testing::reset();
  items::reset();
  ASSERT_FALSE(items::isLoaded());
  auto clock = std::make_shared<common_tools::FixedClock>(1434853800, 8 * 3600);
  auto old = common_tools::setDeviceClock(clock);
  global_setup::run();
  EXPECT_TRUE(global_setup::hasRun());
  EXPECT_TRUE(items::isLoaded());  // gItem, made after the bus
  std::uint64_t first = common_tools::randomNext();
  common_tools::randomSeed(1434853800);
  EXPECT_EQ(common_tools::randomNext(), first);  // seeded from the clock's second
  global_setup::run();                           // a second run changes nothing
  common_tools::setDeviceClock(old);
}

TEST(GlobalSetup, NoPlayerBeforeTheFirstLogin) {
  data_manager::testing::resetLogin();
  EXPECT_EQ(getCurrentUserData(), nullptr);
  data_manager::gCurrentUser = data_manager::CUser::newInstance();
  EXPECT_EQ(getCurrentUserData(), data_manager::gCurrentUser);
  data_manager::testing::resetLogin();
}

}  // namespace
