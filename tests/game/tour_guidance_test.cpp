// The tour's guidance segment: the showcase battle with its opening cut-scene, as the tutorial's
// opening plays it (the dialogue on both sides, the line-up, the battle won and its tutorial
// result), and a pointing step of the guidance overlay over the home screen whose tap drives
// the home screen to the tavern. It starts and ends on the home screen.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "army/uHotel.h"
#include "battle/battle_services.h"
#include "battle/newbieShow.h"
#include "engine/touch_group.h"
#include "tour.h"
#include "tutorial/mNewBieShow.h"
#include "tutorial/zhezhao.h"
#include "widgets/items.h"
#include "zhengzhan/uFightResult.h"

namespace tour {

namespace {

namespace MT = event::MessageType;

}  // namespace

void Tour::guidanceSegment() {
  // The showcase on a scene of its own, its cut-scene started when it is ready.
  auto& show = newbieShow::module();
  auto scene = engine::Scene::create();
  engine::Director::instance().replaceScene(scene);
  std::weak_ptr<engine::Scene> weak = scene;
  ASSERT_TRUE(show.init(
      scene,
      [weak, &show] {
        if (auto s = weak.lock())
          battle_services::startShowcase(
              s, {[&show](bool visible) { show.setJiangsVisible(visible); },
                  [&show](std::optional<int> level) { show.start(level); }});
      },
      [](int) {}, [] { battle_services::showResult(true, 0); }));
  scene = nullptr;
  ASSERT_TRUE(runUntil([] { return static_cast<bool>(mNewBieShow::testing::box()); }));
  auto tapCentre = [this] {
    engine::injectTap(360, 640);
    app.advance(0.02);
  };

  // The dialogue: the enemy's first line, the player's answer, then the other four lines.
  app.runFor(1.05);
  look("showcase-dialogue-enemy");
  tapCentre();
  app.runFor(1.05);
  look("showcase-dialogue-player");
  for (int line = 3; line <= 7; ++line) {
    tapCentre();
    app.runFor(1.05);
  }
  ASSERT_FALSE(mNewBieShow::testing::box());
  ASSERT_EQ(mNewBieShow::testing::portraits().size(), 10u);

  // The line-up: every general on its spot, then gone to its place; the battle starts.
  app.runFor(1.5);
  look("showcase-line-up");
  app.runFor(3.0);
  ASSERT_FALSE(mNewBieShow::testing::layer());
  EXPECT_EQ(uFightResult::getFightType(), uFightResult::FT.newbie);
  look("showcase-battle");

  // The battle won, its tutorial result, and back to the hall.
  show.controller().iAmWin();
  ASSERT_TRUE(runUntil([] {
    auto ok = uFightResult::testing::okButton();
    return ok && ok->isVisible();
  }));
  app.runFor(1.5);
  look("showcase-result");
  tap(uFightResult::testing::okButton());
  ASSERT_TRUE(runUntil(
      [] { return engine::Director::instance().getRunningScenePtr() == hall::gameScene(); }));
  app.runFor(0.5);
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());

  // A pointing step over the home screen: a walk's panel above the hall, the hole on the
  // tavern's button, the adviser's bubble, the finger and the flashing border.
  auto target = uHome::testing::button("btn_hotel");
  ASSERT_TRUE(target && target->isVisible());
  const engine::Size size = target->getContentSize();
  const engine::Vec2 hole = target->convertToWorldSpace({size.width / 2, size.height / 2});
  auto walkLayer = engine::TouchGroup::create();
  auto walk = engine::Layout::create();
  walk->setContentSize({720, 1280});
  walk->setTouchEnabled(true);
  walkLayer->addWidget(walk);
  hall::gameScene()->addChild(walkLayer, 100);
  auto bubble = items::getNPCDialog("主公，酒馆开张啦，\n派武将去打工可以赚取铜钱！", false);
  walk->addChild(bubble, zhezhao::kSpeechZ);
  bubble->show({-30, 180});  // below the hole
  auto finger = zhezhao::getFinger(walk, {hole.x + 30, hole.y - 30});
  finger->setVisible(false);
  zhezhao::setMask(walk, hole, (size.width + 20) / zhezhao::kTouchUnit,
                   (size.height + 20) / zhezhao::kTouchUnit);
  bool tapped = false;
  zhezhao::closeMask([&] {
    zhezhao::flashBorder();
    finger->setVisible(true);
    auto tm = zhezhao::getTouchModel();
    tm->setTouchEnabled(true);
    tm->addTouchEventListener([&](const engine::WidgetPtr&, engine::Widget::TouchEventType type) {
      if (type != engine::Widget::TouchEventType::ENDED || tapped) return;
      tapped = true;
      gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.hotel);
    });
  });
  app.runFor(0.45);
  look("guidance-pointing");
  engine::injectTap(20, 20);  // beside the hole: the walk's panel takes it, nothing happens
  app.advance(0.02);
  EXPECT_FALSE(tapped);
  engine::injectTap(hole.x, hole.y);
  app.advance(0.02);
  ASSERT_TRUE(tapped);
  ASSERT_TRUE(runUntil([] { return static_cast<bool>(uHotel::testing::root()); }));

  // The walk ends: its layer goes with the overlay, and the hall goes home.
  walkLayer->removeFromParent(true);
  zhezhao::clearAll();
  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.home);
  app.runFor(0.5);
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace tour
