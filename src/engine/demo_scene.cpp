/*
 * Builds a fixed scene as a backdrop, a title, a card image, a dimmed band with a caption, and a
 * progress bar that starts filling by itself. The z orders do the layering: the dim band at 5
 * covers the title and card where they overlap, while the caption and bar stay above it.
 */
#include "engine/demo_scene.h"

#include "engine/action.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"

namespace engine {

ScenePtr createDemoScene() {
  auto scene = Scene::create();
  scene->addChild(LayerColor::create({38, 52, 84, 255}), -10);

  auto title = Label::createWithTTF("三国 · 引擎演示", "", 56);
  title->setTextColor({255, 220, 120, 255});
  title->enableOutline({90, 30, 10, 255}, 3);
  title->setPosition(360, 1120);
  scene->addChild(title);

  // An image the assets do not have: drawn as a labelled placeholder.
  auto card = Sprite::create("images/demo/general_card.png");
  card->setContentSize({300, 420});
  card->setPosition(360, 760);
  scene->addChild(card);

  auto dim = LayerColor::create({0, 0, 0, 110}, 720, 300);
  dim->setPosition(0, 180);
  scene->addChild(dim, 5);

  auto caption = Label::createWithTTF("按返回键退出\n触摸屏幕继续", "", 32, Size(600, 100),
                                      TextHAlignment::CENTER, TextVAlignment::CENTER);
  caption->enableShadow({0, 0, 0, 200}, {2, -2});
  caption->setPosition(360, 400);
  scene->addChild(caption, 6);

  auto barBack = LayerColor::create({20, 20, 20, 255}, 504, 40);
  barBack->setPosition(108, 250);
  scene->addChild(barBack, 6);
  auto fill = Sprite::create("images/demo/progress_fill.png");
  fill->setContentSize({500, 36});
  fill->setColor({90, 200, 90});
  auto bar = ProgressTimer::create(fill);
  bar->setType(ProgressTimer::Type::BAR);
  // Midpoint x 0 with change only along x makes the bar grow from its left edge to the right.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(0);
  // Centre of the 504 x 40 backing: 108 + 252 and 250 + 20. The 500 x 36 fill leaves a border of 2
  // on each side.
  bar->setPosition(360, 270);
  scene->addChild(bar, 7);
  bar->runAction(ProgressTo::create(2.0, 100));
  return scene;
}

}  // namespace engine
