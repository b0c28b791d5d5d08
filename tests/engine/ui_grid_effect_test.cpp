#include "engine/grid_effect.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

using namespace engine;

namespace {

struct GridFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  std::shared_ptr<NodeGrid> grid = NodeGrid::create();
  void SetUp() override {
    Director::instance().runWithScene(scene);
    grid->addChild(LayerColor::create({0, 0, 0, 200}));
    scene->addChild(grid);
  }
  size_t tiles() { return grid->buildGrid().size() / 6; }
};

TEST_F(GridFixture, TilesFadeRowByRowAndAreAllGoneAtTheEnd) {
  struct Case {
    bool up;
  } cases[] = {{true}, {false}};
  for (auto c : cases) {
    ActionPtr a = c.up ? ActionPtr(FadeOutUpTiles::create(1.5, {20, 50}))
                       : ActionPtr(FadeOutDownTiles::create(1.5, {20, 50}));
    grid->runAction(a);
    app.advance(0);
    EXPECT_EQ(tiles(), 20u * 50u);
    app.advance(0.75);
    // Halfway: the rows on the leaving side are gone, the far side still whole.
    auto v = grid->buildGrid();
    ASSERT_FALSE(v.empty());
    float lowest = 1e9, highest = -1e9;
    for (auto& p : v) lowest = std::min(lowest, p.pos.y), highest = std::max(highest, p.pos.y);
    if (c.up) {
      EXPECT_GT(lowest, 0);
      EXPECT_FLOAT_EQ(highest, 1280);
    } else {
      EXPECT_NEAR(lowest, 0, 1e-3);
      EXPECT_LT(highest, 1280);
    }
    app.advance(0.7499);
    EXPECT_GT(tiles(), 0u);
    app.advance(0.0001);
    EXPECT_EQ(tiles(), 0u) << "up " << c.up;
    EXPECT_TRUE(grid->hasGrid());  // the end state stays until the grid is removed
    grid->removeGrid();
    EXPECT_FALSE(grid->hasGrid());
  }
}

TEST_F(GridFixture, LiquidRipplesAndSettlesOnItsDuration) {
  Scheduler::instance().setTimeScale(2);
  grid->runAction(Liquid::create(1, {5, 5}, 1, 20));
  app.advance(0);
  app.advance(0.125);  // a quarter of the effect in game time
  auto mid = grid->buildGrid();
  ASSERT_EQ(mid.size(), 25u * 6u);
  bool moved = false;
  for (auto& v : mid) {
    float gx = v.uv.x * 720, gy = (1 - v.uv.y) * 1280;
    moved = moved || std::abs(v.pos.x - gx) > 1 || std::abs(v.pos.y - gy) > 1;
  }
  EXPECT_TRUE(moved);
  app.advance(0.375);
  EXPECT_EQ(grid->getNumberOfRunningActions(), 0u);
  for (auto& v : grid->buildGrid()) {
    EXPECT_NEAR(v.pos.x, v.uv.x * 720, 1e-3);
    EXPECT_NEAR(v.pos.y, (1 - v.uv.y) * 1280, 1e-3);
  }
  ASSERT_NE(app.renderFrame(), nullptr);  // draws through the grid without trouble
}

TEST(GridEffect, OnAPlainNodeTheTimingHoldsAndTheOpacityComesBack) {
  Headless app;
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  auto layer = LayerColor::create({0, 0, 0, 255});
  layer->setOpacity(128);
  scene->addChild(layer);
  layer->runAction(FadeOutDownTiles::create(0.3, {20, 50}));
  app.advance(0);
  app.advance(0.3);
  EXPECT_EQ(layer->getOpacity(), 0);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
  grid_effect::removeGrid(layer.get());
  EXPECT_EQ(layer->getOpacity(), 128);
}

}  // namespace
