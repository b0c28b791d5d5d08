#include "shell/notice.h"

#include <gtest/gtest.h>

#include "config/global_config.h"
#include "config/res_config.h"
#include "shell/overlay_fixture.h"
#include "widgets/iUImgr.h"
#include "widgets/widget_tools.h"

namespace {

class Notice : public overlay_fixture::OverlayWorld {
 protected:
  std::string contact() {
    std::string out;
    for (const auto& line : global_config::NOTICE_CONTACT) out += (out.empty() ? "" : "\n") + line;
    return out;
  }
  void openOn(const engine::NodePtr& parent) { notice::getLayout(parent); }
  std::shared_ptr<engine::TouchGroup> frameLayer() {
    auto group = engine::TouchGroup::create();
    hall->addChild(group, 2);
    return group;
  }
};

TEST_F(Notice, TitleAndTextComeFromTheVersionAndTheContactBlock) {
  struct Case {
    const char* version;
    std::vector<std::string> notes;
    std::string tail;
  };
  const Case cases[] = {
      {"1.30", {"新增武将", "修复问题"}, "新增武将\n修复问题"},
      {"1.31", {}, ""},
  };
  ASSERT_EQ(global_config::NOTICE_CONTACT.size(), global_config::kNoticeContactLines);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    engine::file_utils::writeText(engine::file_utils::updatePath() + "/" + version::kFile,
                                  shell_fixture::historyText(c.version, c.notes));
    version::reload();
    EXPECT_EQ(notice::titleText(), std::string(c.version) + "版本更新内容\n\n");
    EXPECT_EQ(notice::bodyText(), contact() + "\n\n" + c.tail);
    openOn(frameLayer());
    EXPECT_EQ(notice::testing::title()->getString(), notice::titleText());
    EXPECT_EQ(notice::testing::text()->getString(), notice::bodyText());
  }
}

// The sheet covers the screen with its overhang, takes every touch, and goes only through its
// OK button: it leaves the back stack alone.
TEST_F(Notice, TheSheetTakesEveryTouchAndOnlyOKClosesIt) {
  int below = 0;
  auto group = frameLayer();
  auto button = widget_tools::button(res_config::RES["BtnOK"], res_config::RES["BtnOKT"]);
  button->setPosition(360, 900);
  widget_tools::onTouchUp(button, [&] { ++below; });
  group->addWidget(button);
  const auto stack = iUImgr::size();

  openOn(group);
  auto sheet = notice::testing::sheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->getContentSize(), (engine::Size{720, 1350}));
  EXPECT_FLOAT_EQ(sheet->getWorldPosition().y, -45);
  EXPECT_EQ(sheet->getBackGroundColorOpacity(), 200);
  EXPECT_FLOAT_EQ(notice::testing::okButton()->getWorldPosition().y, 270 - 45);
  EXPECT_FLOAT_EQ(notice::testing::okButton()->getScale(), 1.2f);
  auto scroll = notice::testing::scroll();
  EXPECT_EQ(scroll->getContentSize(), (engine::Size{580, 700}));
  EXPECT_EQ(scroll->getInnerContainerSize(), (engine::Size{580, 1350}));
  EXPECT_EQ(iUImgr::size(), stack);

  tap(button);
  EXPECT_EQ(below, 0);
  engine::injectBackKey();
  app.advance(0.02);
  EXPECT_TRUE(notice::testing::sheet());

  // One notice at a time: opening it again replaces the one that shows.
  openOn(group);
  EXPECT_NE(notice::testing::sheet(), sheet);
  EXPECT_FALSE(sheet->getParent());

  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/whats-new-notice.png"));
  }
  tap(notice::testing::okButton());
  EXPECT_FALSE(notice::testing::sheet());
  tap(button);
  EXPECT_EQ(below, 1);
}

}  // namespace
