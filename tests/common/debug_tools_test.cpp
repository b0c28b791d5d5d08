/*
 * Checks the debug helpers by the lines they print and the state they leave behind. A
 * ConsoleCapture is installed before the helper runs, and its lines are then compared, mostly as
 * exact text. Most cases need no running engine; the drag test first sets up a headless app, a
 * running scene and the touch dispatcher, because its touches have to reach a node in that scene.
 */
#include "common/debug_tools.h"

#include <gtest/gtest.h>

#include "common/console_capture.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch_dispatcher.h"

namespace {

using common_tools::Json;

TEST(DebugTools, RaisersFrameTheirMessage) {
  ConsoleCapture out;
  struct Case {
    void (*raise)();
    const char* message;
  } cases[] = {
      {debug_tools::errorNotImplemented, "ERROR: 该功能暂未实现！"},
      {debug_tools::errorUnknown, "ERROR: 未知错误！"},
      {debug_tools::errorServerFailed, "ERROR: 服务器错误！"},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      // Reached only if raise() returned normally; FAIL() then also leaves the test, so the
      // remaining cases are not tried.
      FAIL();
    } catch (const debug_tools::RaisedError& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_FALSE(e.trace().empty());
    }
  }
  EXPECT_EQ(out.lines.size(), 3u);  // a stack printed before each raise
}

TEST(DebugTools, WarningBlockHasFiveLines) {
  ConsoleCapture out;
  debug_tools::warningMessage("主线任务已全部完成！");
  ASSERT_EQ(out.lines.size(), 5u);
  EXPECT_EQ(out.lines[0], "--- WARNING! ------------------------------------------");
  // The size is in bytes: 13 for the dashes, word and spaces at the front plus 42 dashes make 55,
  // the length of the plain rules below.
  EXPECT_EQ(out.lines[0].size(), 55u);
  EXPECT_EQ(out.lines[1], "主线任务已全部完成！");
  EXPECT_EQ(out.lines[2], std::string(55, '-'));
  EXPECT_EQ(out.lines[4], std::string(55, '-'));
}

TEST(DebugTools, PrintTableOfAValueThatIsNoTable) {
  struct Case {
    Json value;
    const char* kindAndText;
  } cases[] = {
      {Json(5), "number: 5"},
      {Json(3.0), "number: 3"},  // a whole number read as floating point
      {Json(1234567.5), "number: 1234567.5"},
      {Json("x"), "string: x"},
  };
  for (const auto& c : cases) {
    ConsoleCapture out;
    debug_tools::printTable(c.value);
    // The closing rule is as long as the header: 9 dashes, a space, 12 characters, a space and 9
    // dashes make 32.
    EXPECT_EQ(out.lines, (std::vector<std::string>{"--------- NOT A TABLE! ---------",
                                                   c.kindAndText, std::string(32, '-')}));
  }
}

TEST(DebugTools, PrintTableWithADepthLimit) {
  ConsoleCapture out;
  Json t{{"a", "x\"y"}, {"b", Json{{"c", 1}}}};
  // With a limit of 1 the nested table under "b" still gets its opening and closing lines, but its
  // entry "c" is left out.
  debug_tools::printTable(t, 1);
  ASSERT_EQ(out.lines.size(), 5u);
  // rfind with position 0 is a starts-with check; the rest of the header is not compared.
  EXPECT_EQ(out.lines[0].rfind("--------- table: ", 0), 0u);
  EXPECT_EQ(out.lines[1], R"("a"="x\"y",)");
  EXPECT_EQ(out.lines[2], R"("b"={)");
  EXPECT_EQ(out.lines[3], "},");
  EXPECT_EQ(out.lines[4], std::string(36, '-'));
}

TEST(DebugTools, PrintTableNestsWithoutALimit) {
  ConsoleCapture out;
  debug_tools::printTable(Json{{"b", Json::array({true, "s"})}});
  // Skips the header line. Array elements are numbered from 1, and each level indents by two
  // spaces.
  EXPECT_EQ(std::vector<std::string>(out.lines.begin() + 1, out.lines.end()),
            (std::vector<std::string>{R"("b"={)", "  1=true,", R"(  2="s",)", "},",
                                      std::string(36, '-')}));
}

TEST(DebugTools, LayoutAidNeedsAParentAndTimeScaleIsTheSchedulers) {
  ConsoleCapture out;
  debug_tools::enableInfoDisplay(engine::Node::create());
  EXPECT_EQ(out.lines, std::vector<std::string>{"argument error"});
  debug_tools::setTimeScale(2);
  EXPECT_EQ(engine::Scheduler::instance().getTimeScale(), 2);
  // The scheduler is shared by the whole process, so the scale goes back to 1 for the tests that
  // follow.
  debug_tools::setTimeScale(1);
}

TEST(DebugTools, LayoutAidDragsTheTargetAndPrintsTheTouchPoints) {
  engine::Headless app;
  auto scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  engine::TouchDispatcher::instance().install();
  auto target = engine::Node::create();
  scene->addChild(target);
  ConsoleCapture out;
  debug_tools::enableInfoDisplay(target);
  engine::touch_test::down({10.2f, 20.7f}, 1);
  engine::touch_test::move({100.5f, 200}, 1);
  engine::touch_test::up({101, 201}, 1);
  engine::touch_test::flush();
  // Printed coordinates are rounded up, not to the nearest: 10.2 becomes 11 and 100.5 becomes 101.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"Began X:11 Y:21", "Moved X:101 Y:200",
                                                 "Ended X:101 Y:201"}));
  // The node keeps the unrounded point of the last move; the release at (101, 201) prints a line
  // but does not shift it.
  EXPECT_EQ(target->getPosition(), engine::Vec2(100.5f, 200));
  engine::TouchDispatcher::instance().reset();
}

}  // namespace
