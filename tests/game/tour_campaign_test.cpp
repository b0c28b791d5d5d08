// The tour's campaign segment: the campaign hub, the chapter list, a stage list with stars,
// sweep buttons and the star boxes, a stage's detail with the help panel and both choosers, a
// battle started from it and won, the result, and a sweep's panel. It starts and ends on the
// home screen.

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "engine/list_view.h"
#include "tour.h"
#include "zhengzhan/mFightHelp.h"
#include "zhengzhan/saodang.h"
#include "zhengzhan/uFightResult.h"
#include "zhengzhan/uList.h"
#include "zhengzhan/zhanyi.h"

namespace tour {

namespace {

// The stage row of that number in the open list.
std::shared_ptr<items::CBarrierRow> campaignRow(int nIndex) {
  for (const auto& r : zhanyi::testing::stageRows())
    if (r->barrier()->nIndex == nIndex) return r;
  return nullptr;
}

}  // namespace

void Tour::campaignSegment() {
  // A player twelve stages in, with stars on the first chapter and a tactic in the bag.
  auto me = getCurrentUserData();
  Json stars = Json::object();
  for (int n = 1; n <= 10; ++n) stars[std::to_string(n)] = n <= 3 ? 2 : 3;
  editPlayer(me->id, [&](Json& doc) {
    doc["b"]["progress"] = 12;
    doc["stars"] = {{"n", stars}, {"e", {{"1", 3}, {"2", 1}}}};
    doc["ps"]["2001"] = 2;
  });
  me->userData["progress"] = 12;
  me->_addProp(2001, 2);

  // The hub from its frame tab, and its campaign tile.
  tap(frameTab("btn_zhengzhan"));
  app.runFor(0.3);
  look("campaign-hub");
  tap(zhengzhan_uList::module()->list()->getItem(0));
  app.runFor(0.4);
  look("campaign-chapters");

  // Chapter 1: its stages with stars, sweep buttons and the star boxes.
  auto chapters = zhanyi::testing::chapterList();
  tap(chapters->getItem(chapters->getItemCount() - 1));
  ASSERT_TRUE(runUntil([] { return static_cast<bool>(zhanyi::testing::starPanel()); }));
  app.runFor(0.4);
  look("campaign-stages");

  // A stage's detail, with the help panel and both of its choosers.
  ASSERT_TRUE(campaignRow(10));
  tap(campaignRow(10));
  app.runFor(0.6);
  look("campaign-detail");
  tap(mFightHelp::testing::widget("yuanjiang"));
  ASSERT_TRUE(runUntil([] {
    auto list = std::dynamic_pointer_cast<engine::ListView>(mFightHelp::testing::widget("list"));
    return list && list->getItemCount() > 0;
  }));
  app.runFor(0.4);
  look("campaign-helpers");
  back();
  app.runFor(0.3);
  tap(mFightHelp::testing::widget("bingfa"));
  app.runFor(0.4);
  look("campaign-tactics");
  back();
  app.runFor(0.3);

  // The battle: the start, the battle scene, a win and its result.
  tap(zhanyi::testing::widget("btn_fight"));
  ASSERT_TRUE(runUntil(
      [this] { return engine::Director::instance().getRunningScenePtr() != hall::gameScene(); }));
  app.runFor(1.2);
  look("campaign-battle");
  battle::iAmWin();
  ASSERT_TRUE(runUntil([] {
    auto ok = uFightResult::testing::okButton();
    return ok && ok->isVisible();
  }));
  app.runFor(1.5);
  look("campaign-result");
  tap(uFightResult::testing::okButton());
  ASSERT_TRUE(runUntil([] {
    return engine::Director::instance().getRunningScenePtr() == hall::gameScene() &&
           zhanyi::testing::starPanel();
  }));
  app.runFor(0.4);

  // A sweep of a three-star stage and its panel.
  auto row = campaignRow(9);
  ASSERT_TRUE(row && row->sweepButton());
  tap(row->sweepButton());
  ASSERT_TRUE(runUntil([] {
    auto ok = saodang::testing::okButton();
    return ok && ok->isVisible();
  }));
  app.runFor(0.3);
  look("campaign-sweep");
  tap(saodang::testing::okButton());
  app.runFor(0.5);
  ASSERT_FALSE(saodang::testing::panel());

  // Back to the home screen: the stage list, the campaign, the hub.
  back();
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace tour
