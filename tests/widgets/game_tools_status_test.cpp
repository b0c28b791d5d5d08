/*
 * Shows error codes and checks the toast text on the running scene, how long it stays and which
 * hall events go out. One helper reads the toast's text back, while step() and run() move time on
 * between the call and each look. Negative codes send an event and no toast, and code 39 calls the
 * bound logout about when the text goes.
 */
#include "widgets/game_tools.h"

#include "engine/text.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;

class ErrorDisplay : public KitTest {
 protected:
  // The text of the toast on the running scene, or "" when none shows.
  std::string toastText() {
    auto t = items::testing::toast();
    // A toast still held but taken off its scene counts as none.
    if (!t || !t->getParent()) return "";
    for (const auto& c : t->getChildren())
      if (auto text = std::dynamic_pointer_cast<engine::Text>(c)) return text->getString();
    // A toast without a Text child must not pass for no toast, so it gives "?" and not "".
    return "?";
  }
};

TEST_F(ErrorDisplay, EachCodeShowsItsTextOnTheRunningScene) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {1, "数据库错误"},
      {6, "积分不足"},
      {10, "积分不足"},  // the same text as 6
      {25, "该请求已执行,不可再次请求"},
      {36, "需要的道具数量不足"},
      {41, "缺少目标道具"},
      {0, "发生未知错误"},
      {37, "发生未知错误"},
      {38, "发生未知错误"},
      {40, "发生未知错误"},
      {42, "发生未知错误"},
      {99, "发生未知错误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    game_tools::showError(c.code);
    step();
    EXPECT_EQ(toastText(), c.text);
    auto t = items::testing::toast();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getParent(), scene_.get());  // the running scene, not the tips layer
    // The two looks put the end of the toast at about 1.5 s.
    run(1.49);
    EXPECT_EQ(toastText(), c.text);
    run(0.02);
    EXPECT_EQ(toastText(), "");
  }
  EXPECT_EQ(hall_.count("SHOW_TIPSLAYER"), 0u);
}

TEST_F(ErrorDisplay, ANegativeCodeOnlyStartsTheBusyTimeOut) {
  for (int code : {-1, -2, -3}) {
    hall_.clear();
    game_tools::showError(code);
    step();
    EXPECT_EQ(hall_.names(), std::vector<std::string>{"LOADING_TIMEOUT"});
    EXPECT_EQ(items::testing::toast(), nullptr);
  }
}

TEST_F(ErrorDisplay, NotLoggedInLogsOutAfterTheText) {
  int logouts = 0;
  game_tools::bindLogout([&] { ++logouts; });
  game_tools::showError(39);
  step();
  EXPECT_EQ(toastText(), "用户未登录");
  run(1.4);
  EXPECT_EQ(logouts, 0);
  run(0.2);
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(toastText(), "");
}

}  // namespace
