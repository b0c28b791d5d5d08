#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/loading_bar.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"

using namespace engine;

namespace {

TEST(ScrollView, InnerContainerKeepsItsTopAndClampsToItsRange) {
  Headless app;
  auto view = ScrollView::create();
  view->setContentSize({200, 300});
  view->setInnerContainerSize({100, 100});  // never smaller than the view
  EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
  view->setInnerContainerSize({200, 900});
  EXPECT_EQ(view->getInnerContainerPosition().y, -600);  // showing the top
  view->jumpToPercentVertical(25);
  EXPECT_EQ(view->getInnerContainerPosition().y, -450);
  // Growing the content keeps the distance scrolled from the top.
  view->setInnerContainerSize({200, 1200});
  EXPECT_EQ(view->getInnerContainerPosition().y, -750);
  view->setInnerContainerPosition({0, 50});
  EXPECT_EQ(view->getInnerContainerPosition().y, 0);
  view->setInnerContainerPosition({-30, -5000});
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -900));  // no room sideways

  view->setDirection(ScrollView::Direction::BOTH);
  view->setInnerContainerSize({500, 1200});
  view->jumpToRight();
  EXPECT_EQ(view->getInnerContainerPosition().x, -300);
  view->jumpToLeft();
  EXPECT_EQ(view->getInnerContainerPosition().x, 0);
  EXPECT_EQ(view->getViewportInInner(), Rect(0, 900, 200, 300));
  // Children go into the inner container.
  auto child = Node::create();
  view->addChild(child);
  EXPECT_EQ(child->getParent(), view->getInnerContainer().get());
  view->removeChild(child);
  EXPECT_EQ(child->getParent(), nullptr);
}

TEST(LoadingBar, ShowsItsPercentFromEitherEdge) {
  struct Case {
    LoadingBar::Direction direction;
    int litX, darkX;
  } cases[] = {{LoadingBar::Direction::LEFT, 230, 430}, {LoadingBar::Direction::RIGHT, 430, 230}};
  for (auto& c : cases) {
    Headless app;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto bar = LoadingBar::create("UI/sample/bar.png", 150);  // 300 x 30, centred at 360
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-3);
    EXPECT_EQ(bar->getPercent(), 0);
    bar->setPercent(50);
    bar->setDirection(c.direction);
    bar->setPosition(360, 640);
    scene->addChild(bar);
    SDL_Surface* s = app.renderFrame();
    ASSERT_NE(s, nullptr);
    auto green = [&](int x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + (1279 - 640) * s->pitch + x * 4;
      return p[1];
    };
    EXPECT_GT(green(c.litX), 100);
    EXPECT_LT(green(c.darkX), 20);
  }
}

}  // namespace
