#include "engine/list_view.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/text.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"

using namespace engine;
using Phase = Widget::TouchEventType;

namespace {

// A vertical list 300 x 400 at (100, 100) with rows of 100 points.
struct ListFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  std::shared_ptr<TouchGroup> group = TouchGroup::create();
  std::shared_ptr<ListView> list = ListView::create();
  void SetUp() override {
    TouchDispatcher::instance().reset();
    TouchDispatcher::instance().install();
    Director::instance().runWithScene(scene);
    scene->addChild(group);
    list->setName("list");
    list->setContentSize({300, 400});
    list->setPosition(100, 100);
    group->addChild(list);
  }
  void TearDown() override { TouchDispatcher::instance().reset(); }

  WidgetPtr row(const std::string& name, float height = 100) {
    auto r = Layout::create();
    r->setName(name);
    r->setContentSize({300, height});
    return r;
  }
  // Bottom edge of item i in the inner container.
  float bottomOf(size_t i) { return list->getItem(i)->getPositionY(); }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto& w : list->getItems()) out.push_back(w->getName());
    return out;
  }
};

TEST_F(ListFixture, ItemsStackFromTheTopWithMargins) {
  for (int i = 0; i < 6; ++i) list->pushBackCustomItem(row("r" + std::to_string(i)));
  list->setItemsMargin(10);
  // 6 rows of 100 and 5 gaps of 10.
  EXPECT_EQ(list->getInnerContainerSize(), Size(300, 650));
  EXPECT_EQ(bottomOf(0), 550);
  EXPECT_EQ(bottomOf(1), 440);
  EXPECT_EQ(bottomOf(5), 0);
  // The list shows its top.
  EXPECT_EQ(list->getInnerContainerPosition().y, -250);

  // A negative margin overlaps neighbours.
  list->setItemsMargin(-25);
  EXPECT_EQ(list->getInnerContainerSize().height, 600 - 125);
  EXPECT_EQ(bottomOf(0) - bottomOf(1), 75);

  // A short list keeps the inner container the size of the view, rows at the top.
  list->removeAllItems();
  list->setItemsMargin(0);
  list->pushBackCustomItem(row("only"));
  EXPECT_EQ(list->getInnerContainerSize().height, 400);
  EXPECT_EQ(bottomOf(0), 300);
}

TEST_F(ListFixture, InsertRemoveAndTheDefaultModel) {
  auto model = Layout::create();
  model->setContentSize({300, 100});
  auto label = Text::create("x", "", 20);
  label->setName("label");
  model->addChild(label);
  model->setField("kind", std::string("row"));
  list->setItemModel(model);
  auto first = list->pushBackDefaultItem();
  first->setName("a");
  list->pushBackDefaultItem()->setName("b");
  list->insertDefaultItem(0)->setName("top");
  list->insertCustomItem(row("mid"), 2);
  list->insertCustomItem(row("end"), 99);
  EXPECT_EQ(names(), (std::vector<std::string>{"top", "a", "mid", "b", "end"}));
  // Each default item is a copy with its own children and fields.
  EXPECT_NE(first, model);
  EXPECT_TRUE(first->getChildByName("label"));
  EXPECT_NE(first->getChildByName("label"), list->getItem(0)->getChildByName("label"));
  EXPECT_EQ(*first->fieldAs<std::string>("kind"), "row");
  EXPECT_EQ(bottomOf(0), 400);  // 5 rows: inner height 500

  list->removeItem(2);
  list->removeFirstItem();
  list->removeLastItem();
  list->removeItem(7);  // ignored
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list->getIndex(first.get()), 0);
  EXPECT_EQ(bottomOf(0), 300);
  EXPECT_EQ(bottomOf(1), 200);
  list->removeAllItems();
  EXPECT_TRUE(list->getItems().empty());
  list->removeLastItem();  // empty: ignored

  auto bare = ListView::create();
  EXPECT_THROW(bare->pushBackDefaultItem(), std::exception);
}

TEST_F(ListFixture, ViewportQueryFollowsScrolling) {
  for (int i = 0; i < 10; ++i) list->pushBackCustomItem(row("r" + std::to_string(i)));
  using V = std::vector<size_t>;
  EXPECT_EQ(list->getVisibleItemIndices(), (V{0, 1, 2, 3}));
  EXPECT_EQ(list->getViewportInInner(), Rect(0, 600, 300, 400));
  std::vector<V> seen;
  list->addEventListener([&](const WidgetPtr&, ScrollView::EventType e) {
    if (e == ScrollView::EventType::SCROLLING) seen.push_back(list->getVisibleItemIndices());
  });
  // Drag the content up by 150 points with a finger on a row.
  touch_test::down({200, 300});
  touch_test::move({200, 350});
  touch_test::move({200, 450});
  touch_test::up({200, 450});
  app.advance(0);
  EXPECT_EQ(list->getInnerContainerPosition().y, -600 + 150);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (V{1, 2, 3, 4, 5}));
  list->jumpToBottom();
  EXPECT_EQ(list->getVisibleItemIndices(), (V{6, 7, 8, 9}));
  list->jumpToTop();
  EXPECT_EQ(list->getInnerContainerPosition().y, -600);
}

TEST_F(ListFixture, ScrollToPercentOverADuration) {
  for (int i = 0; i < 10; ++i) list->pushBackCustomItem(row("r" + std::to_string(i)));
  int scrolling = 0;
  list->addEventListener([&](const WidgetPtr&, ScrollView::EventType e) {
    scrolling += e == ScrollView::EventType::SCROLLING;
  });
  list->scrollToPercentVertical(50, 0.3);
  app.advance(0.1);
  float y1 = list->getInnerContainerPosition().y;
  EXPECT_GT(y1, -600);
  EXPECT_LT(y1, -300);
  app.advance(0.1);
  EXPECT_TRUE(list->isAutoScrolling());
  app.advance(0.1);
  EXPECT_EQ(list->getInnerContainerPosition().y, -300);  // halfway: 600 * 50 %
  EXPECT_FALSE(list->isAutoScrolling());
  EXPECT_GE(scrolling, 3);

  // Game time: at time scale 2 a 0.3 s scroll is over after 0.15 s.
  Scheduler::instance().setTimeScale(2);
  list->scrollToPercentVertical(100, 0.3, false);
  app.advance(0.1);
  EXPECT_NE(list->getInnerContainerPosition().y, 0);
  app.advance(0.05);
  EXPECT_EQ(list->getInnerContainerPosition().y, 0);
}

TEST_F(ListFixture, ADragCancelsTheTouchedRowAndATapSelects) {
  for (int i = 0; i < 10; ++i) {
    auto r = row("r" + std::to_string(i));
    r->setTouchEnabled(true);
    list->pushBackCustomItem(r);
  }
  std::vector<std::string> log;
  for (auto& item : list->getItems()) {
    item->addTouchEventListener([&log](const WidgetPtr& s, Phase p) {
      log.push_back(s->getName() + ":" + std::to_string(static_cast<int>(p)));
    });
  }
  // Row r1 is at screen y 300..400 (inner 700..800, the content shifted down by 600).
  touch_test::down({200, 350});
  touch_test::move({200, 355});  // within the threshold: still the row's
  touch_test::move({200, 380});  // a drag: the list takes it
  touch_test::move({200, 420});
  touch_test::up({200, 420});
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"r1:0", "r1:1", "r1:3"}));
  EXPECT_EQ(list->getInnerContainerPosition().y, -600 + 70);
  EXPECT_EQ(list->getCurSelectedIndex(), -1);

  log.clear();
  touch_test::tap({200, 420});  // now r1 sits at screen 370..470
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"r1:0", "r1:2"}));
  EXPECT_EQ(list->getCurSelectedIndex(), 1);
}

TEST_F(ListFixture, AFlickKeepsScrollingThenStops) {
  for (int i = 0; i < 30; ++i) list->pushBackCustomItem(row("r" + std::to_string(i)));
  touch_test::down({200, 200});
  app.advance(1.0 / 60);
  touch_test::move({200, 230});
  app.advance(1.0 / 60);
  touch_test::move({200, 260});
  app.advance(1.0 / 60);
  touch_test::up({200, 260});
  app.advance(1.0 / 60);
  float released = list->getInnerContainerPosition().y;
  app.advanceFrames(10);
  float later = list->getInnerContainerPosition().y;
  EXPECT_GT(later, released + 50);  // still moving upwards
  app.advanceFrames(600);
  float settled = list->getInnerContainerPosition().y;
  app.advanceFrames(10);
  EXPECT_EQ(list->getInnerContainerPosition().y, settled);
  EXPECT_LE(settled, 0);
  // Without inertia the content stops where the finger let go.
  list->setInertiaScrollEnabled(false);
  list->jumpToTop();
  touch_test::down({200, 200});
  app.advance(1.0 / 60);
  touch_test::move({200, 260});
  app.advance(1.0 / 60);
  touch_test::up({200, 260});
  app.advanceFrames(10);
  EXPECT_EQ(list->getInnerContainerPosition().y, -2600 + 60);
}

TEST_F(ListFixture, AHiddenListAndItsRowsTakeNoTouches) {
  auto r = row("r0");
  r->setTouchEnabled(true);
  list->pushBackCustomItem(r);
  int calls = 0;
  r->addTouchEventListener([&](const WidgetPtr&, Phase) { ++calls; });
  list->setVisible(false);
  touch_test::tap({200, 450});
  app.advance(0);
  EXPECT_EQ(calls, 0);
  list->setVisible(true);
  touch_test::tap({200, 450});
  app.advance(0);
  EXPECT_EQ(calls, 2);
  // Rows outside the visible band are clipped away.
  for (int i = 1; i < 6; ++i) list->pushBackCustomItem(row("r" + std::to_string(i)));
  touch_test::tap({200, 90});
  app.advance(0);
  EXPECT_EQ(calls, 2);
}

TEST_F(ListFixture, HorizontalListRunsLeftToRight) {
  list->setDirection(ScrollView::Direction::HORIZONTAL);
  list->setItemsMargin(-25);
  for (int i = 0; i < 4; ++i) {
    auto r = Layout::create();
    r->setContentSize({100, 80});
    list->pushBackCustomItem(r);
  }
  EXPECT_EQ(list->getInnerContainerSize(), Size(400 - 75, 400));
  EXPECT_EQ(list->getItem(1)->getPositionX(), 75);
  EXPECT_EQ(list->getItem(0)->getPositionY(), 160);  // centred vertically
  list->jumpToPercentHorizontal(100);
  EXPECT_EQ(list->getInnerContainerPosition().x, -25);
}

}  // namespace
