#include "widgets/game_tools.h"

#include "config/prop_config.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "widgets/cards.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;

class LazyGrid : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    list_ = engine::ListView::create();
    list_->setDirection(engine::ScrollView::Direction::VERTICAL);
    list_->setContentSize({680, 360});  // two card rows show at a time
    list_->setPosition(20, 300);
    hall_.uiLayer->addChild(list_);
  }

  std::vector<game_config::JiangPtr> generals(int n) {
    std::vector<game_config::JiangPtr> out;
    for (int i = 0; i < n; ++i)
      out.push_back(game_config::CJiangData::newInstance1(
          user_fixtures::jiangRecord(100 + i, 0, 1 + i % 5, i % 6, 1 + i, 1 + i % 5)));
    return out;
  }
  void fillCards(int n, int initRowNum) {
    game_tools::setListDataForCard(
        list_, generals(n), initRowNum,
        [this](const game_config::JiangPtr& j, bool isSale) {
          ++built_;
          return cards::getJiangListItem(j, isSale);
        },
        [this](const engine::WidgetPtr& cell, engine::Widget::TouchEventType t) {
          if (event::phase(t) == event::EventType::up) tapped_.push_back(cell->getName());
        });
  }
  // The names of a row's cells, "-" for an empty one; "?" for a row never built.
  std::string row(std::size_t r) {
    auto item = list_->getItem(r);
    if (!item->hasField("init")) return "?";
    std::string out;
    for (const auto& c : item->getChildren()) {
      if (!std::dynamic_pointer_cast<engine::Widget>(c)) continue;
      out += (out.empty() ? "" : " ") + (c->getName().empty() ? std::string("-") : c->getName());
    }
    return out;
  }
  std::optional<bool> init(std::size_t r) {
    auto* v = list_->getItem(r)->fieldAs<bool>("init");
    return v ? std::optional<bool>(*v) : std::nullopt;
  }

  std::shared_ptr<engine::ListView> list_;
  int built_ = 0;
  std::vector<std::string> tapped_;
};

TEST_F(LazyGrid, RowsCellsAndEmptyCells) {
  list_->setContentSize({680, 720});  // every row shows
  fillCards(3, 4);
  ASSERT_EQ(list_->getItemCount(), 4u);
  EXPECT_EQ(row(0), "cell1 cell2");
  EXPECT_EQ(row(1), "cell3 -");
  EXPECT_EQ(row(2), "- -");
  EXPECT_EQ(row(3), "- -");
  EXPECT_EQ(list_->getItem(0)->getContentSize(), engine::Size(680, 180));
  auto* data = list_->getItem(1)->fieldAs<std::vector<game_config::JiangPtr>>("data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->size(), 1u);
  EXPECT_FALSE(list_->getItem(2)->hasField("data"));
  auto cell3 = engine::findWidget<engine::Layout>(list_.get(), "cell3");
  EXPECT_EQ(cell3->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(engine::findWidget<engine::Layout>(list_.get(), "cell2")->getPositionX(), 340);
  EXPECT_EQ(cell3->getBackGroundImageName(), res_config::RES["ComListItem"]);
  EXPECT_TRUE(cell3->isTouchEnabled());

  // A full cell calls the handler; the empty cells take no touch.
  tapOn(*cell3);
  EXPECT_EQ(tapped_, std::vector<std::string>{"cell3"});
}

TEST_F(LazyGrid, ItemGridMeasures) {
  list_->setContentSize({650, 600});
  std::vector<prop_config::PropPtr> props;
  for (int i = 0; i < 9; ++i) props.push_back(prop_config::getPropByPID(1001 + i % 5));
  game_tools::setListDataForProp(
      list_, props, 3, 166, 8,
      [](const prop_config::PropPtr& p) { return items::getBagPropItem(p); }, nullptr);
  ASSERT_EQ(list_->getItemCount(), 3u);
  EXPECT_EQ(row(2), "cell9 - - -");
  EXPECT_EQ(list_->getItem(0)->getContentSize(), engine::Size(650, 166));
  auto cell6 = engine::findWidget<engine::Widget>(list_.get(), "cell6");
  EXPECT_EQ(cell6->getPosition(), engine::Vec2(162, 8));
}

// A card item is a 124 x 148 card, not a 158 x 158 tile: its cell must still show the whole
// item cell behind it, and the name under its card must not vanish under the next row.
TEST_F(LazyGrid, ACardItemStandsOnAWholeCellAndItsNameStaysInSight) {
  list_->setContentSize({650, 600});
  std::vector<prop_config::PropPtr> props{prop_config::getPropByPID(1003),
                                          prop_config::getPropByPID(4001)};
  game_tools::setListDataForProp(
      list_, props, 3, 166, 8,
      [](const prop_config::PropPtr& p) { return items::getBagPropItem(p); }, nullptr);
  step();
  auto row0 = list_->getItem(0);
  for (const char* name : {"cell1", "cell2"}) {
    SCOPED_TRACE(name);
    auto cell = engine::findWidget<engine::Layout>(list_.get(), name);
    auto back = cell->getBackGroundImageRenderer();
    ASSERT_NE(back, nullptr);
    // The cell's place in its row: x 0 or 162, y 8, 158 x 158.
    engine::Vec2 slot = row0->convertToWorldSpace({std::string(name) == "cell1" ? 0.0f : 162, 8});
    engine::Vec2 low = back->convertToWorldSpace({0, 0});
    engine::Vec2 high = back->convertToWorldSpace({158, 158});
    // The card's anchor (-0.15, -0.05) centres it to within a few points.
    EXPECT_NEAR(low.x, slot.x, 3);
    EXPECT_NEAR(low.y, slot.y, 3);
    EXPECT_NEAR(high.x - low.x, 158, 0.5);
    EXPECT_NEAR(high.y - low.y, 158, 0.5);
  }
  // Each row draws over the one below it.
  for (std::size_t r = 0; r + 1 < list_->getItemCount(); ++r)
    EXPECT_GT(list_->getItem(r)->getLocalZOrder(), list_->getItem(r + 1)->getLocalZOrder()) << r;
}

TEST_F(LazyGrid, NoDataGivesTheMinimumOfEmptyRows) {
  list_->setContentSize({680, 720});
  fillCards(0, 3);
  ASSERT_EQ(list_->getItemCount(), 3u);
  for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(row(r), "- -");
  EXPECT_EQ(built_, 0);
  tap({200, 500});
  EXPECT_TRUE(tapped_.empty());
}

TEST_F(LazyGrid, OnlyTheVisibleBandIsBuiltThenRowsFollowTheScroll) {
  fillCards(40, 4);  // 20 rows, 2 on screen
  ASSERT_EQ(list_->getItemCount(), 20u);
  EXPECT_EQ(init(0), true);
  EXPECT_EQ(init(1), true);
  EXPECT_EQ(init(2), std::nullopt);
  EXPECT_EQ(built_, 4);

  // Within 0.05 s of the fill the listener is not there yet.
  list_->scrollToPercentVertical(50, 0);
  EXPECT_EQ(built_, 4);
  list_->jumpToTop();
  run(0.06);

  // Half a row down: row 2 comes into the band.
  list_->scrollToPercentVertical(100.0f * 90 / (3600 - 360), 0);
  EXPECT_EQ(init(2), true);
  EXPECT_EQ(built_, 6);
  // Far down: the first rows leave the band, disabled and kept.
  list_->scrollToPercentVertical(50, 0);
  EXPECT_EQ(init(0), false);
  EXPECT_FALSE(list_->getItem(0)->isEnabled());
  int builtAtMiddle = built_;
  // Back to the top: enabled again, never rebuilt.
  list_->scrollToPercentVertical(0, 0);
  EXPECT_EQ(init(0), true);
  EXPECT_TRUE(list_->getItem(0)->isEnabled());
  EXPECT_EQ(built_, builtAtMiddle);
  EXPECT_EQ(row(0), "cell1 cell2");
}

TEST_F(LazyGrid, ARefillReplacesTheRowsAndTheOldListener) {
  fillCards(40, 4);
  run(0.06);
  auto oldRow = std::weak_ptr<engine::Widget>(list_->getItem(5));
  fillCards(6, 4);
  EXPECT_EQ(list_->getItemCount(), 4u);
  EXPECT_TRUE(oldRow.expired());
  int before = built_;
  list_->scrollToPercentVertical(100, 0);  // the old listener would build its rows here
  EXPECT_EQ(built_, before);
  run(0.06);
  list_->jumpToTop();
  list_->scrollToPercentVertical(100, 0.1);  // the new listener builds the new rows
  run(0.2);
  EXPECT_EQ(init(3), true);
  EXPECT_EQ(row(3), "- -");
}

TEST_F(LazyGrid, Pictures) {
  list_->setContentSize({680, 900});
  list_->setPosition(20, 200);
  fillCards(9, 4);
  picture("card_list");
}

}  // namespace
