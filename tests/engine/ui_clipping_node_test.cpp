#include "engine/clipping_node.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

uint8_t red(SDL_Surface* s, int x, int designY) {
  auto* p = static_cast<uint8_t*>(s->pixels) + (1279 - designY) * s->pitch + x * 4;
  return p[0];
}

// A 100 x 100 stencil image whose opaque part is the inner 50 x 50 square: the shape of the
// hole comes from the image's alpha, not from its box.
std::string shapedStencilImage() {
  static std::string path = [] {
    const std::string name = "clipping/stencil.png";
    auto p = test_support::testAssetPath(name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    SDL_Rect inner{25, 25, 50, 50};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
    return name;
  }();
  return path;
}

struct ClipFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  void SetUp() override { Director::instance().runWithScene(scene); }
  std::shared_ptr<ClippingNode> redOverlay(const NodePtr& stencil, bool inverted) {
    auto clip = ClippingNode::create(stencil);
    clip->setInverted(inverted);
    clip->addChild(LayerColor::create({255, 0, 0, 255}));
    scene->addChild(clip);
    return clip;
  }
};

TEST_F(ClipFixture, ASpriteStencilCutsTheShapeOfItsOpaquePixels) {
  for (bool inverted : {false, true}) {
    scene->removeAllChildren();
    auto stencil = Sprite::create(shapedStencilImage());
    stencil->setPosition(300, 300);
    redOverlay(stencil, inverted);
    SDL_Surface* s = app.renderFrame();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(red(s, 300, 300) == 255, !inverted) << "opaque centre, inverted " << inverted;
    EXPECT_EQ(red(s, 260, 300) == 255, inverted) << "clear ring, inverted " << inverted;
    EXPECT_EQ(red(s, 600, 1000) == 255, inverted) << "far outside, inverted " << inverted;
  }
}

TEST_F(ClipFixture, AMovedOrHiddenStencilMovesTheHoleOnTheNextFrame) {
  auto stencil = Sprite::create(shapedStencilImage());
  stencil->setPosition(300, 300);
  redOverlay(stencil, true);
  SDL_Surface* s = app.renderFrame();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(red(s, 300, 300), 255);
  app.renderFrame();  // the same stencil again: the kept mask still holds
  EXPECT_NE(red(s, 300, 300), 255);
  EXPECT_EQ(red(s, 500, 800), 255);
  stencil->setPosition(500, 800);
  s = app.renderFrame();
  EXPECT_EQ(red(s, 300, 300), 255);
  EXPECT_NE(red(s, 500, 800), 255);
  stencil->setScale(2);  // same box origin region, larger shape
  s = app.renderFrame();
  EXPECT_NE(red(s, 500 + 40, 800), 255);
  stencil->setVisible(false);
  s = app.renderFrame();
  EXPECT_EQ(red(s, 500, 800), 255);
}

// A solid rectangle clips with the clip rectangle alone; a half-transparent dim around an
// inverted rectangle is drawn once everywhere, with no seam or double band at the hole's edge.
TEST_F(ClipFixture, ARectangleStencilNeedsNoOffScreenPassAndLeavesNoSeam) {
  scene->addChild(LayerColor::create({255, 255, 255, 255}), -1);
  auto stencil = LayerColor::create({255, 255, 255, 255}, 200, 100);
  stencil->setPosition(100.4f, 200.6f);
  auto clip = ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(LayerColor::create({0, 0, 0, 128}));
  scene->addChild(clip);
  Renderer list;
  Director::instance().drawScene(list);
  for (auto& c : list.commands()) {
    EXPECT_NE(c.kind, DrawKind::BeginTarget);
    EXPECT_NE(c.kind, DrawKind::Custom);
  }
  SDL_Surface* s = app.renderFrame();
  ASSERT_NE(s, nullptr);
  uint8_t dim = red(s, 600, 1000);
  EXPECT_LT(dim, 200);
  EXPECT_EQ(red(s, 200, 250), 255);  // the hole
  // Just outside each edge and corner of the hole (100..300 x 201..301): one dim layer.
  const int around[][2] = {{99, 250}, {300, 250}, {200, 200}, {200, 301},
                           {99, 200}, {300, 301}, {99, 301},  {300, 200}};
  for (auto& p : around) EXPECT_EQ(red(s, p[0], p[1]), dim) << p[0] << "," << p[1];
  // Just inside: the hole.
  const int inside[][2] = {{100, 250}, {299, 250}, {200, 201}, {200, 300}};
  for (auto& p : inside) EXPECT_EQ(red(s, p[0], p[1]), 255) << p[0] << "," << p[1];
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
