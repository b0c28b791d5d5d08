// The contest hub: its tiles by level where the walks point, the open event whatever the level,
// and the hub back after a mode closes.

#include <gtest/gtest.h>

#include "contest_fixture.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "widgets/border.h"
#include "zhengzhan/uList.h"

namespace {

using contest_fixture::ContestTest;
using contest_fixture::targetsReply;
namespace MT = event::MessageType;

class ContestHubTest : public ContestTest {};

// Both modes from level 11, none below; the walks' holes: the contest hub's first tile at
// y 928, the campaign hub's second at y 737.
TEST_F(ContestHubTest, TheTilesByLevelWhereTheWalksPoint) {
  struct Case {
    int screen, level;
    std::size_t tiles;
    std::size_t pointed;  // the tile a walk points at
    float y;
  };
  const std::vector<Case> cases = {
      {res_config::UIID.zhengba, 10, 0, 0, 0},
      {res_config::UIID.zhengba, 11, 2, 0, 928},
      {res_config::UIID.zhengzhan, 8, 2, 1, 737},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen) + " at level " + std::to_string(c.level));
    enterContest(c.level);
    send(MT::UI_CHANGE, c.screen);
    app.advance(0.1);
    auto hub =
        c.screen == res_config::UIID.zhengba ? zhengba_uList::module() : zhengzhan_uList::module();
    ASSERT_EQ(hub->list()->getItemCount(), c.tiles);
    if (c.tiles == 0) continue;
    auto tile = hub->list()->getItem(c.pointed);
    const auto size = tile->getContentSize();
    EXPECT_FLOAT_EQ(tile->convertToWorldSpace({size.width / 2, size.height / 2}).y, c.y);
    EXPECT_EQ(tile->getContentSize().width, 680);
  }
}

// OPEN_ZHENGZB opens its row whatever the level; an unknown name brings the hub alone; a mode
// closed by the back key gives the hub its list, title and background again.
TEST_F(ContestHubTest, TheOpenEventAndTheWayBack) {
  enterContest(5);
  script(41, targetsReply({}));
  send(MT::OPEN_ZHENGZB, std::string("jfz"));
  run(0.3);
  EXPECT_EQ(hall::testing::currentScreen(), zhengba_uList::module());
  EXPECT_TRUE(jifenzhan::module()->isOpen());
  EXPECT_FALSE(zhengba_uList::module()->list()->isVisible());
  EXPECT_EQ(
      engine::findWidget<engine::ImageView>(border::current().get(), "img_title")->getTextureName(),
      res_config::RES["TitleJFC"]);
  back();
  EXPECT_FALSE(jifenzhan::module()->isOpen());
  EXPECT_TRUE(zhengba_uList::module()->list()->isVisible());
  EXPECT_EQ(
      engine::findWidget<engine::ImageView>(border::current().get(), "img_title")->getTextureName(),
      res_config::RES["TitleZhengba"]);
  events.clear();
  send(MT::OPEN_ZHENGZB, std::string("nothing"));
  app.advance(0.1);
  EXPECT_TRUE(zhengba_uList::module()->list()->isVisible());
  EXPECT_FALSE(jifenzhan::module()->isOpen());
  EXPECT_FALSE(paimingzhan::module()->isOpen());
}

}  // namespace
