// The hub family through the campaign hub: its tiles by level, its open event, a mode's
// close, and one copy of a mode whichever way it is opened.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/image_view.h"
#include "engine/input.h"
#include "widgets/border.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
namespace MT = event::MessageType;

std::string borderPicture(const char* name) {
  auto b = border::current();
  auto img = b ? std::dynamic_pointer_cast<engine::ImageView>(engine::findNodeByName(b.get(), name))
               : nullptr;
  return img ? img->getTextureName() : "";
}

std::string borderBackground() {
  auto b = border::current();
  return b ? b->getBackGroundImageName() : "";
}

class HubTest : public CampaignTest {
 protected:
  std::shared_ptr<engine::ListView> tiles() { return zhengzhan_uList::module()->list(); }
  void openHub() {
    send(MT::UI_CHANGE, res_config::UIID.zhengzhan);
    app.advance(0.1);
  }
};

TEST_F(HubTest, TilesFollowThePlayersLevel) {
  struct Case {
    int level;
    std::size_t tiles;
  };
  for (const Case& c : {Case{1, 1}, Case{7, 1}, Case{8, 2}, Case{30, 2}}) {
    SCOPED_TRACE(c.level);
    enterAs(0, c.level);
    openHub();
    ASSERT_TRUE(tiles());
    EXPECT_EQ(tiles()->getItemCount(), c.tiles);
    EXPECT_EQ(borderPicture("img_title"), res_config::RES["TitleZhengzhan"]);
    EXPECT_EQ(borderBackground(), res_config::RES["BackZhengzhan"]);
  }
}

TEST_F(HubTest, ATileOpensOnTouchUpAndACancelledTouchOnlyRestoresIt) {
  enterAs(0);
  openHub();
  auto tile = tiles()->getItem(0);
  ASSERT_TRUE(tile);
  auto at = tile->getWorldPosition();
  engine::injectTouch(engine::TouchPhase::Began, 1, at.x, at.y);
  app.advance(0.02);
  EXPECT_FLOAT_EQ(tile->getScale(), 0.95f);
  engine::injectTouch(engine::TouchPhase::Cancelled, 1, at.x, at.y);
  app.advance(0.02);
  EXPECT_FLOAT_EQ(tile->getScale(), 1);
  EXPECT_FALSE(zhanyi::module()->isOpen());

  tap(tile);
  EXPECT_FLOAT_EQ(tile->getScale(), 1);
  EXPECT_TRUE(zhanyi::module()->isOpen());
  EXPECT_FALSE(tiles()->isVisible());
  EXPECT_EQ(borderPicture("img_title"), res_config::RES["TitleZhanyi"]);

  // The back key closes the mode: the list takes taps again under the hub's own title.
  back();
  EXPECT_FALSE(zhanyi::module()->isOpen());
  EXPECT_TRUE(tiles()->isVisible());
  EXPECT_EQ(borderPicture("img_title"), res_config::RES["TitleZhengzhan"]);
  EXPECT_EQ(borderBackground(), res_config::RES["BackZhengzhan"]);
  EXPECT_EQ(count(std::string(MT::ACTIVITY_CLOSE)), 1u);
  tap(tiles()->getItem(0));
  EXPECT_TRUE(zhanyi::module()->isOpen());
}

// The open event brings the hub up from another screen and opens its row whatever the level;
// a name no row has only brings the hub up.
TEST_F(HubTest, TheOpenEventOpensARowWhateverTheLevel) {
  enterAs(0, 1);
  send(MT::OPEN_ZHENGZHAN, std::string("blcx"));
  // The token's quick-buy panel holds the touch while it opens.
  app.advance(0.3);
  EXPECT_EQ(hall::testing::currentScreen(), zhengzhan_uList::module());
  auto blcx = zhengzhan_config::config().mode("blcx");
  ASSERT_TRUE(blcx);
  EXPECT_TRUE(blcx->isOpen());
  EXPECT_FALSE(tiles()->isVisible());
  back();
  EXPECT_FALSE(blcx->isOpen());

  events.clear();
  send(MT::OPEN_ZHENGZHAN, std::string("nothing"));
  app.advance(0.1);
  EXPECT_TRUE(tiles()->isVisible());
  EXPECT_FALSE(zhanyi::module()->isOpen());
  EXPECT_TRUE(only({std::string(MT::ACTIVITY_CLOSE)}).empty());
}

// A disabled row is neither listed nor opened by event.
TEST_F(HubTest, ADisabledRowIsNotListedAndItsEventOnlySaysSo) {
  enterAs(0, 20);
  hub::CConfig config({{false, 0, "off", "zhanyi"}, {true, 0, "on", "zhanyi"}}, {});
  config.registerMode("zhanyi", zhanyi::module());
  auto list = std::make_shared<hub::CList>(
      hub::Look{res_config::UIID.zhengba, "TitleZhengba", "BackZhengba", "TEST_OPEN"}, config);
  screen_registry::registerScreen(res_config::UIID.zhengba, list);
  list->open("off");
  app.advance(0.05);
  EXPECT_EQ(hall::testing::currentScreen(), list);
  EXPECT_EQ(list->list()->getItemCount(), 1u);
  EXPECT_FALSE(zhanyi::module()->isOpen());
  EXPECT_EQ(toastText(), hub::kNotOpen);
  list->open("on");
  EXPECT_TRUE(zhanyi::module()->isOpen());
}

// However often a mode is opened, one copy stands: one back-stack entry and one set of
// listeners of a screen that lives.
TEST_F(HubTest, ASecondOpeningLeavesOneCopyOfTheMode) {
  enterAs(0);
  const auto closed = gUIEventMgr().listenerCount(MT::SAODANG_OVER);
  openCampaign();
  const auto entries = iUImgr::size();
  auto first = zhanyi::testing::root();
  openCampaign();
  EXPECT_TRUE(zhanyi::module()->isOpen());
  EXPECT_NE(zhanyi::testing::root(), first);
  EXPECT_FALSE(first->getParent());
  EXPECT_EQ(iUImgr::size(), entries);
  EXPECT_EQ(gUIEventMgr().listenerCount(MT::SAODANG_OVER), closed + 1);
  back();
  EXPECT_FALSE(zhanyi::module()->isOpen());
  EXPECT_EQ(gUIEventMgr().listenerCount(MT::SAODANG_OVER), closed);
}

TEST_F(HubTest, AModeOpenedByAJumpGoesWithTheHubWhenTheWayBackIsTaken) {
  enterAs(0);
  const auto closed = gUIEventMgr().listenerCount(MT::SAODANG_OVER);
  // As a task's go button does: the jump, then its way back above the mode's own entry.
  send(MT::OPEN_ZHENGZHAN, std::string("zy"));
  app.advance(0.1);
  ASSERT_TRUE(zhanyi::module()->isOpen());
  iUImgr::setReturnToWhere(res_config::UIID.home);
  back();
  EXPECT_EQ(hall::testing::currentScreen(), hall::screenFor(res_config::UIID.home));
  EXPECT_FALSE(zhanyi::module()->isOpen());
  EXPECT_EQ(gUIEventMgr().listenerCount(MT::SAODANG_OVER), closed);
}

}  // namespace
