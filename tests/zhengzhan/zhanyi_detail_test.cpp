// The stage detail: what it shows of a stage, its fight button by forage and elite runs with
// the quick panel, the drops' taps, the camp check, and the way back to a rebuilt list.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/list_view.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kSweep;
namespace MT = event::MessageType;

class DetailTest : public CampaignTest {
 protected:
  // The campaign at chapter 1 of the kind, the stars answered.
  void openChapterOne(bool elite, const std::vector<int>& stars = {3, 3, 3, 3, 3}) {
    openCampaign();
    scriptStars(stars, stars, {0, 0, 0}, elite);
    send(MT::GOTO_ZHANYI, 1);
    run(0.4);
    if (elite) {
      tap(zhanyi::testing::widget("btn_jingying"));
      run(0.4);
    }
  }
  std::shared_ptr<items::CBarrierRow> row(int nIndex) {
    for (const auto& r : zhanyi::testing::stageRows())
      if (r->barrier()->nIndex == nIndex) return r;
    return nullptr;
  }
  void openDetail(int nIndex) {
    auto r = row(nIndex);
    ASSERT_TRUE(r);
    tap(r);
    run(0.5);
  }
  engine::WidgetPtr fight() { return zhanyi::testing::widget("btn_fight"); }
};

TEST_F(DetailTest, TheDetailShowsTheStageItsGeneralsAndItsDrops) {
  enterAs(1);
  openChapterOne(false);
  openDetail(2);
  EXPECT_TRUE(zhanyi::testing::panel("pal_config")->isVisible());
  EXPECT_FALSE(zhanyi::testing::panel("pal_barrier")->isVisible());
  EXPECT_FALSE(zhanyi::testing::starPanel());
  auto stage = chapter_config::getNormalBarrierByID(2);
  EXPECT_EQ(zhanyi::testing::stage(), stage);
  EXPECT_EQ(stage->screenData["star"], 3);
  auto shown = zhanyi::testing::detailRow();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->star(), 3);
  EXPECT_FALSE(shown->sweepButton());  // no sweep in the detail
  std::size_t generals = 0;
  const auto lineUp = stage->getUsingJiangs();
  ASSERT_TRUE(lineUp);
  for (const auto& j : *lineUp) generals += j != nullptr;
  EXPECT_EQ(zhanyi::testing::detailGenerals().size(), generals);
  EXPECT_EQ(zhanyi::testing::dropList()->getItemCount(), stage->getOutProps().size());
  EXPECT_TRUE(mFightHelp::isBuilt());
  EXPECT_TRUE(fight()->isTouchEnabled());

  // A card item's drop opens the card detail to view; another the item detail.
  auto drops = stage->getOutProps();
  for (std::size_t i = 0; i < drops.size(); ++i) {
    if (drops[i]->ptype != prop_config::PT.BingJiang) continue;
    events.clear();
    tap(zhanyi::testing::dropList()->getItem(i));
    auto open = last(std::string(MT::OPEN_MODULE));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->args.getOr<int>(0, 0), res_config::UIID.bingjing);
    EXPECT_EQ(open->args.getOr<bool>(2, false), true);
    break;
  }

  // Back: the help panel goes, the list comes back rebuilt.
  shown.reset();
  back();
  run(0.3);
  EXPECT_FALSE(mFightHelp::isBuilt());
  EXPECT_TRUE(zhanyi::testing::panel("pal_barrier")->isVisible());
  EXPECT_FALSE(zhanyi::testing::detailRow());
  EXPECT_EQ(zhanyi::testing::stageList()->getItemCount(), 3u);
}

// The fight button by forage and elite runs; a quick use that brings forage enables it.
TEST_F(DetailTest, TheFightButtonFollowsForageAndEliteRuns) {
  {
    SCOPED_TRACE("forage short, 1003 held");
    auto user = enterAs(1, 10, {{"b", {{"forage", 1}}}, {"ps", {{"1003", 1}}}});
    openChapterOne(false);
    openDetail(2);
    EXPECT_FALSE(fight()->isTouchEnabled());
    auto quick = zhanyi::testing::quickPanel();
    ASSERT_TRUE(quick);
    EXPECT_TRUE(shows(quick, zhanyi::kForageShort));
    script(35, {{"forage", 20}});
    auto use = std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(quick.get(), "btn_action"));
    tap(use);
    run(0.5);
    EXPECT_EQ(user->userNumOr("forage", 0), 21);
    EXPECT_TRUE(fight()->isTouchEnabled());
    quick.reset();
    use.reset();
    back();
    run(0.3);
    EXPECT_FALSE(zhanyi::testing::quickPanel());
  }
  {
    SCOPED_TRACE("elite runs used up");
    forgetScripts();
    sweep_data::testing::reset();
    enterAs(10);
    script(75, {{"cnts", {0, 0, 0, 0, 5}}});
    openChapterOne(true);
    openDetail(5);
    EXPECT_EQ(chapter_config::getJingYingBarrierByID(5)->screenData["jyCount"], 0);
    EXPECT_FALSE(fight()->isTouchEnabled());
    EXPECT_FALSE(zhanyi::testing::quickPanel());
    EXPECT_TRUE(zhanyi::testing::detailRow()->countLabel());
  }
}

TEST_F(DetailTest, AFullCampRefusesTheFight) {
  Json generals = Json::array();
  for (int i = 0; i < 40; ++i)
    generals.push_back(user_fixtures::text(user_fixtures::jiangRecord(100 + i, i == 0 ? 1 : 0)));
  enterAs(1, 10, {{"js", generals}});
  openChapterOne(false);
  openDetail(1);
  tap(fight());
  run(1.2);
  EXPECT_EQ(toastText(), zhanyi::kCampFull);
  EXPECT_FALSE(battle_launch::isLaunching());
  EXPECT_TRUE(framesOf(23).empty());
}

// The tutorial's tap opens the second stage from the top, and only for a player who was in
// the tutorial when the screen was built.
TEST_F(DetailTest, TheTutorialsTapOpensTheStageUnderTheLockedOne) {
  for (bool inTutorial : {false, true}) {
    SCOPED_TRACE(inTutorial);
    forgetScripts();
    enterAs(1, 10, inTutorial ? Json{{"o", {{"nb", 8}}}} : Json::object());
    openChapterOne(false);
    send(MT::NEWBIE_CLICK_BARRIER);
    run(0.5);
    EXPECT_EQ(zhanyi::testing::panel("pal_config")->isVisible(), inTutorial);
    if (inTutorial) {
      EXPECT_EQ(zhanyi::testing::stage()->nIndex, 2);
    }
  }
}

}  // namespace
