// The task screen's and the activeness screen's go buttons into the real campaign screen
// against the scripted server, and the way back to the screen they stood on.

#include <gtest/gtest.h>

#include "activities/activities_modules.h"
#include "activities/uHuoyue.h"
#include "activities/uTask.h"
#include "modules/activeness_data.h"
#include "zhengzhan/campaign_fixture.h"

namespace {

using campaign_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

// Both tests follow one path: enter at a given progress, let the login requests pass, script
// replies, open a screen by UI_CHANGE, tap a row's go button, then check the campaign and the way
// back.
class DailyGoFlow : public campaign_fixture::CampaignTest {
 protected:
  void SetUp() override {
    CampaignTest::SetUp();
    uTask::testing::reset();
    uHuoyue::testing::reset();
    activeness_data::testing::reset();
    activities_modules::load();
  }
  void TearDown() override {
    uTask::testing::reset();
    uHuoyue::testing::reset();
    CampaignTest::TearDown();
  }
  // The login checks' questions are in before the test scripts its own.
  void settle() {
    // A failed ASSERT leaves only settle(), not the test that called it. The frames are cleared so
    // that a later wait for 54 or 1001 is not met by the login's own requests.
    ASSERT_TRUE(waitForRequests({54, 1001}));
    server->clearFrames();
  }
  // Null when the open chapter lists no such stage, so callers assert on the row before reading
  // it.
  static std::shared_ptr<items::CBarrierRow> stageRow(int nIndex) {
    for (const auto& r : zhanyi::testing::stageRows())
      if (r->barrier()->nIndex == nIndex) return r;
    return nullptr;
  }
  engine::WidgetPtr goOf(const engine::WidgetPtr& row) {
    return std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(row.get(), "btn_go"));
  }
};

TEST_F(DailyGoFlow, AMainLineTaskOpensItsStageAndBackReturnsToTheTasks) {
  enterAs(3);
  settle();
  // Both replies to message 54 are scripted before the UI_CHANGE that makes the screen ask for
  // them.
  script(54, 2, {{"mbt", 3}});  // row 4: stage 4, one past the progress
  script(54, 1, {{"dts", Json::array()}, {"nw", 1}});
  send(MT::UI_CHANGE, UIID.task);
  ASSERT_TRUE(waitForRequests({54, 54}));
  auto row = uTask::testing::list()->getItem(1);
  ASSERT_TRUE(row);
  scriptStars({3, 3, 3, 0}, {0}, {0, 0, 0});
  tap(goOf(row));
  run(0.8);
  EXPECT_EQ(hall::testing::currentScreen(), zhengzhan_uList::module());
  ASSERT_TRUE(zhanyi::module()->isOpen());
  ASSERT_TRUE(zhanyi::testing::chapter());
  EXPECT_EQ(zhanyi::testing::chapter()->nIndex, 1);
  ASSERT_TRUE(stageRow(4));
  EXPECT_EQ(stageRow(4)->getBackGroundImageName(), res_config::RES["BorderBarrierSel"]);
  // Drops the UI_CHANGE events of the way in; the check after back() expects exactly one.
  events.clear();
  back();
  run(0.3);
  EXPECT_EQ(ids(std::string(MT::UI_CHANGE)), (std::vector<int>{UIID.task}));
  EXPECT_EQ(hall::testing::currentScreen(), uTask::module());
  EXPECT_TRUE(uTask::testing::list());
}

TEST_F(DailyGoFlow, AnEliteActivityOpensTheElitesOfTheProgressChapterAndBackReturnsHere) {
  enterAs(14, 20);  // stage 14: chapter 2
  settle();
  // Fifteen entries, all zero, for i from 0 to 14.
  Json de = Json::array();
  for (int i = 0; i < 15; ++i) de.push_back(0);
  script(1001, 1, {{"de", de}, {"aws", Json::array()}});
  send(MT::UI_CHANGE, UIID.huoyue);
  ASSERT_TRUE(waitForRequests({1001}));
  auto elite = uHuoyue::testing::list()->getItem(1);
  // Ties index 1 to the elite row, so a changed row order stops the test before it taps another
  // activity's button.
  ASSERT_EQ(elite->getName(), "row_act2");
  scriptStars({3}, {3, 0}, {0, 0, 0}, true);
  tap(goOf(elite));
  run(0.8);
  ASSERT_TRUE(zhanyi::module()->isOpen());
  ASSERT_TRUE(zhanyi::testing::chapter());
  // The expected chapter is worked out from stage 14, the progress given to enterAs, so it follows
  // the chapter config.
  EXPECT_EQ(zhanyi::testing::chapter()->nIndex,
            chapter_config::getChapterIDByBarrierID(static_cast<long long>(14)));
  for (const auto& r : zhanyi::testing::stageRows()) EXPECT_TRUE(r->barrier()->bIsJingYing);
  events.clear();
  back();
  run(0.3);
  EXPECT_EQ(ids(std::string(MT::UI_CHANGE)), (std::vector<int>{UIID.huoyue}));
  EXPECT_EQ(hall::testing::currentScreen(), uHuoyue::module());
}

}  // namespace
