// Builds the sample screen (a list of rows, buttons, a dimmed overlay with one bright hole, a
// particle emitter and a placeholder animation), draws it headless and checks the picture.
// With SANGUO_SAMPLE_SCREEN set to a path, the picture is also written there (the copy in
// docs/sample-screen.png is made that way).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "engine/particle.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"

using namespace engine;

namespace {

struct Pixel {
  uint8_t r, g, b;
  int sum() const { return r + g + b; }
};

Pixel at(SDL_Surface* s, int x, int designY) {
  int y = 1280 - 1 - designY;
  auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

TEST(SampleScreen, DrawsRowsButtonsOverlayHoleParticlesAndAnimation) {
  Headless app;
  TouchDispatcher::instance().reset();
  TouchDispatcher::instance().install();
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  auto group = TouchGroup::create();
  scene->addChild(group);
  WidgetPtr root = LayoutReader::load("UI/sample/Sample.ExportJson");
  group->addWidget(root);

  auto list = findWidget<ListView>(root.get(), "list_rows");
  auto model = findWidget<Layout>(root.get(), "pal_row");
  model->removeFromParent();
  model->setVisible(true);
  list->setItemModel(model);
  const char* names[] = {"刘备", "关羽", "张飞", "赵云", "马超", "黄忠"};
  for (const char* n : names) {
    auto row = list->pushBackDefaultItem();
    findWidget<Text>(row.get(), "txt_row")->setString(n);
  }
  EXPECT_EQ(list->getItemCount(), 6u);

  ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo(
      "Armature/sample/sample_anim.ExportJson"));
  auto anim = Armature::create("sample_anim");
  anim->setPosition(560, 1100);
  anim->playDefault();
  scene->addChild(anim, 5);

  auto sun = ParticleSystem::createSun();
  sun->setPosition(150, 1100);
  scene->addChild(sun, 5);

  // The tutorial's dimmed screen with one bright hole over the first row.
  auto disc = Texture::generated({288, 288}, [] {
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, 288, 288, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 288; ++y) {
      for (int x = 0; x < 288; ++x) {
        auto* p = static_cast<uint8_t*>(d->pixels) + y * d->pitch + x * 4;
        int dx = x - 144, dy = y - 144;
        p[0] = p[1] = p[2] = 255;
        p[3] = dx * dx + dy * dy < 144 * 144 ? 255 : 0;
      }
    }
    return d;
  });
  auto hole = Sprite::createWithTexture(disc);
  hole->setPosition(360, 1060);
  auto stencil = Node::create();
  stencil->addChild(hole);
  auto clip = ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->setAlphaThreshold(0.05f);
  clip->addChild(LayerColor::create({0, 0, 0, 160}));
  scene->addChild(clip, 10);

  app.advanceFrames(30, 1.0 / 30);
  SDL_Surface* s = app.renderFrame();
  ASSERT_NE(s, nullptr);
  if (const char* out = std::getenv("SANGUO_SAMPLE_SCREEN")) {
    EXPECT_TRUE(app.screenshot(out));
  }

  // Inside the hole the first row shows at full brightness; the same row outside the hole,
  // and the background, are dimmed.
  Pixel inHole = at(s, 260, 1060);
  Pixel dimmedRow = at(s, 80, 1060);
  EXPECT_GT(inHole.sum(), dimmedRow.sum() + 60);
  EXPECT_NEAR(inHole.r, 0x4a, 8);
  EXPECT_NEAR(inHole.b, 0x78, 8);
  Pixel dimmedBack = at(s, 20, 600);
  EXPECT_LT(dimmedBack.sum(), 0x20 + 0x24 + 0x2c);
  // The enabled button is orange under the overlay; the greyed one is grey.
  Pixel ok = at(s, 220, 120), cancel = at(s, 500, 120);
  EXPECT_GT(ok.r, ok.b + 20);
  EXPECT_NEAR(cancel.r, cancel.b, 10);
  // Particles glow where the emitter stands.
  Pixel glow = at(s, 150, 1100);
  EXPECT_GT(glow.sum(), at(s, 150, 960).sum());
  TouchDispatcher::instance().reset();
  ArmatureDataManager::instance().clear();
}

}  // namespace
