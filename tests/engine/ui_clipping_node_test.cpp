#include "engine/clipping_node.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"

using namespace engine;

namespace {

uint8_t red(SDL_Surface* s, int x, int designY) {
  auto* p = static_cast<uint8_t*>(s->pixels) + (1279 - designY) * s->pitch + x * 4;
  return p[0];
}

// A red full-screen layer clipped by a 200 x 200 solid stencil at (100, 100).
TEST(ClippingNode, ShowsChildrenInsideTheStencilOrOutsideWhenInverted) {
  struct Case {
    bool inverted;
    bool insideShown;
  } cases[] = {{false, true}, {true, false}};
  for (auto c : cases) {
    Headless app;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto stencil = LayerColor::create({255, 255, 255, 255}, 200, 200);
    stencil->setPosition(100, 100);
    auto clip = ClippingNode::create(stencil);
    clip->setInverted(c.inverted);
    clip->addChild(LayerColor::create({255, 0, 0, 255}));
    scene->addChild(clip);
    SDL_Surface* s = app.renderFrame();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(red(s, 200, 200) == 255, c.insideShown) << "inverted " << c.inverted;
    EXPECT_EQ(red(s, 500, 900) == 255, !c.insideShown) << "inverted " << c.inverted;
  }
}

TEST(ClippingNode, WithoutAStencilOnlyTheInvertedOneShows) {
  for (bool inverted : {false, true}) {
    Headless app;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto clip = ClippingNode::create();
    clip->setInverted(inverted);
    clip->addChild(LayerColor::create({255, 0, 0, 255}));
    scene->addChild(clip);
    SDL_Surface* s = app.renderFrame();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(red(s, 360, 640) == 255, inverted);
  }
}

}  // namespace
