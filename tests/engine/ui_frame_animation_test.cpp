#include "engine/frame_animation.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/scene.h"

using namespace engine;

namespace {

TEST(FrameAnimation, CyclesFramesAtItsDelayAndEndsOnTime) {
  Headless app;
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  auto anim =
      FrameAnimation::create({"UI/sample/btn_normal.png", "UI/sample/btn_pressed.png"}, 0.5, 3);
  EXPECT_DOUBLE_EQ(anim->getDuration(), 1.0);
  auto sprite = Sprite::create("UI/sample/btn_disabled.png");
  scene->addChild(sprite);
  auto animate = Animate::create(anim);
  EXPECT_DOUBLE_EQ(animate->getDuration(), 3.0);
  sprite->runAction(animate);
  auto shows = [&](const char* file) {
    return sprite->getTexture()->path().find(file) != std::string::npos;
  };
  app.advance(0);
  app.advance(0.25);
  EXPECT_TRUE(shows("btn_normal.png"));
  app.advance(0.5);
  EXPECT_TRUE(shows("btn_pressed.png"));
  // Each frame change is a due event, so the headless clock can jump between them.
  auto step = app.advanceToNextEvent();
  ASSERT_TRUE(step);
  EXPECT_NEAR(*step, 0.25, 1e-9);
  EXPECT_TRUE(shows("btn_normal.png"));
  app.runFor(2);
  EXPECT_TRUE(animate->isDone());
  EXPECT_TRUE(shows("btn_pressed.png"));  // the last frame stays
}

}  // namespace
