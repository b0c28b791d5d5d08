// Whole roads of the campaign against the scripted server: a chapter tapped to a won battle's
// result and back with the next chapter offered, a refused start, the jumps of an item's
// sources, and answers that come after their screen went.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/list_view.h"
#include "widgets/border.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kSweep;
using campaign_fixture::kUid;
namespace MT = event::MessageType;

class FlowTest : public CampaignTest {
 protected:
  std::shared_ptr<items::CChapterRow> chapterRow(int id) {
    for (const auto& item : zhanyi::testing::chapterList()->getItems()) {
      auto row = std::dynamic_pointer_cast<items::CChapterRow>(item);
      if ((*row->fieldAs<chapter_config::ChapterPtr>("object"))->nIndex == id) return row;
    }
    return nullptr;
  }
  std::shared_ptr<items::CBarrierRow> stageRow(int nIndex) {
    for (const auto& r : zhanyi::testing::stageRows())
      if (r->barrier()->nIndex == nIndex) return r;
    return nullptr;
  }
  // From the hub's tile to a stage's detail.
  void toDetail(int chapter, int stage) {
    send(MT::UI_CHANGE, res_config::UIID.zhengzhan);
    app.advance(0.1);
    tap(zhengzhan_uList::module()->list()->getItem(0));
    run(0.3);
    scriptStars(std::vector<int>(10, 2), std::vector<int>(10, 0), {0, 0, 0});
    tap(chapterRow(chapter));
    run(0.4);
    tap(stageRow(stage));
    run(0.5);
  }
};

TEST_F(FlowTest, AChapterToAWonBattleAndBackOffersTheNextChapter) {
  auto user = enterAs(9);
  toDetail(1, 10);
  ASSERT_TRUE(zhanyi::testing::panel("pal_config")->isVisible());
  script(23, Json::object());
  tap(zhanyi::testing::widget("btn_fight"));
  run(1.2);
  EXPECT_EQ(framesOf(23), std::vector<Json>{Json::array({23, kUid, 10, false})});
  run(1.2);
  EXPECT_NE(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_EQ(last(std::string(MT::SCENE_CHANGE))->args.getOr<std::string>(0, ""), "battle");
  EXPECT_FALSE(mFightHelp::isBuilt());

  // The battle is won; its result reports it and the stage's stars come with the answer.
  script(24, {{"star", 3}, {"exp", 100}});
  battle::iAmWin();
  run(0.5);
  auto finish = framesOf(24);
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0][2], 10);
  EXPECT_EQ(finish[0][3], true);
  EXPECT_EQ(user->userNumOr("progress", 0), 10);
  ASSERT_TRUE(uFightResult::testing::panel());
  run(1.5);
  scriptStars(std::vector<int>(10, 3), std::vector<int>(10, 0), {0, 0, 0});
  tap(uFightResult::testing::okButton());
  run(0.5);
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_TRUE(zhanyi::testing::panel("pal_barrier")->isVisible());
  EXPECT_EQ(stageRow(10)->star(), 3);

  // The next chapter is offered; OK goes there as a tap on its row would.
  EXPECT_TRUE(shows(hall::frameLayer(), "恭喜您解锁新章节\n讨伐董卓\n\n是否立刻前往？"));
  tap(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(hall::frameLayer().get(), "btn_ok")));
  run(0.5);
  ASSERT_TRUE(zhanyi::testing::chapter());
  EXPECT_EQ(zhanyi::testing::chapter()->nIndex, 2);
  EXPECT_TRUE(stageRow(11));
}

TEST_F(FlowTest, ARefusedStartRecoversForageAndKeepsTheDetail) {
  enterAs(1);
  toDetail(1, 2);
  for (int i = 0; i < 2; ++i) script(23, {{"s", 5}});
  script(30, {{"f", 12}, {"t", hall_fixture::kToday}});
  tap(zhanyi::testing::widget("btn_fight"));
  run(1.5);
  EXPECT_EQ(framesOf(23).size(), 2u);  // once more after a login again
  EXPECT_EQ(framesOf(30).size(), 1u);
  EXPECT_EQ(toastText(), game_tools::statusText(5));
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), hall::gameScene());
  EXPECT_TRUE(zhanyi::testing::panel("pal_config")->isVisible());
  EXPECT_TRUE(mFightHelp::isBuilt());
  EXPECT_EQ(getCurrentUserData()->userNumOr("forage", 0), 12);
}

// From an item's sources to a stage: a locked chapter or stage says so, an open stage is
// shown selected, and the way back leads to the camp's fragments with the sources again.
TEST_F(FlowTest, AnItemsSourcesJumpToTheirStagesAndBack) {
  enterAs(2);
  // Without arguments only the chapters show.
  send(MT::GOTO_ZHANYI);
  run(0.3);
  EXPECT_TRUE(zhanyi::module()->isOpen());
  EXPECT_TRUE(zhanyi::testing::panel("pal_main")->isVisible());
  EXPECT_FALSE(zhanyi::testing::chapter());
  send(MT::GOTO_ZHANYI, 2, 15, false);
  run(0.1);
  EXPECT_EQ(toastText(), zhanyi::kChapterLocked);
  run(2.2);
  send(MT::GOTO_ZHANYI, 1, 5, false);
  run(0.1);
  EXPECT_EQ(toastText(), zhanyi::kStageLocked);
  EXPECT_EQ(zhanyi::testing::chapter()->nIndex, 1);
  run(2.2);

  send(MT::UI_CHANGE, res_config::UIID.home);
  app.advance(0.1);
  auto stage = chapter_config::getNormalBarrierByID(2);
  auto prop = stage->getOutProps().front();
  items::showPropFrom(prop);
  run(0.3);
  // The window's row of stage 2.
  std::shared_ptr<items::CBarrierRow> source;
  std::function<void(const engine::NodePtr&)> find = [&](const engine::NodePtr& n) {
    if (auto r = std::dynamic_pointer_cast<items::CBarrierRow>(n); r && r->barrier() == stage)
      source = r;
    for (const auto& c : n->getChildren()) find(c);
  };
  find(hall::gameScene());
  ASSERT_TRUE(source);
  tap(source);
  EXPECT_EQ(hall::testing::currentScreen(), zhengzhan_uList::module());
  ASSERT_TRUE(zhanyi::testing::chapter());
  EXPECT_EQ(zhanyi::testing::chapter()->nIndex, 1);
  run(0.7);
  EXPECT_EQ(stageRow(2)->getBackGroundImageName(), res_config::RES["BorderBarrierSel"]);
  EXPECT_FALSE(zhanyi::testing::panel("pal_config")->isVisible());

  // The way back is the top entry.
  events.clear();
  back();
  run(0.3);
  auto change = last(std::string(MT::UI_CHANGE));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->args.getOr<int>(0, 0), res_config::UIID.tent);
  EXPECT_EQ(change->args.getOr<int>(1, 0), 3);
}

// Answers held until the screen that asked is gone: nothing is shown and nothing breaks; the
// player model still settles.
TEST_F(FlowTest, AnswersHeldPastTheScreensReleaseChangeNothingOnScreen) {
  auto user = enterAs(10);
  user->_dailyJY.clear();
  openCampaign();
  // The normal list's stars, then the elite list's stars and counts, all held.
  script(kSweep, 1, {{"stars", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}}});
  script(kSweep, 1, {{"stars", {3, 3, 3, 3, 3}}});
  script(75, {{"cnts", {1, 1, 1, 1, 1}}});
  hold(kSweep, 1);
  hold(75);
  send(MT::GOTO_ZHANYI, 1);
  run(0.3);
  tap(zhanyi::testing::widget("btn_jingying"));
  run(0.3);
  EXPECT_GE(heldCount(), 2u);
  auto rows = zhanyi::testing::stageRows();
  ASSERT_FALSE(rows.empty());
  back();
  back();
  run(0.3);
  EXPECT_FALSE(zhanyi::module()->isOpen());
  release(kSweep, 1);
  release(75);
  run(0.5);
  for (const auto& r : rows) {
    EXPECT_FALSE(r->star());
    EXPECT_FALSE(r->jyCount());
  }
  EXPECT_FALSE(zhanyi::testing::starPanel());
  EXPECT_EQ(user->_dailyJY.size(), 5u);

  // The helpers' list of a help panel released meanwhile opens no chooser again.
  mFightHelp::getLayout(hall::uiLayer());
  script(73, {{"js", Json::array({Json::array()})}});
  hold(73);
  tap(mFightHelp::testing::widget("yuanjiang"));
  run(0.2);
  mFightHelp::release();
  release(73);
  run(0.3);
  EXPECT_FALSE(mFightHelp::testing::chooserOpen());
  EXPECT_FALSE(mFightHelp::isBuilt());
}

}  // namespace
