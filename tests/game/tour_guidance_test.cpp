// The tour's guidance segment: the showcase battle with its opening cut-scene, as the tutorial's
// opening plays it (the dialogue on both sides, the line-up, the battle won and its tutorial
// result), a pointing step of the guidance overlay over the home screen whose tap drives the
// home screen to the tavern, the general lesson from its level-up with a pre-battle talk over
// its battle, and the city defence's unlock panel with its walk into the defence's fight. It
// starts and ends on the home screen.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "army/uHotel.h"
#include "battle/battle.h"
#include "battle/battle_services.h"
#include "battle/jiangTeach.h"
#include "battle/newbieShow.h"
#include "config/exp_config.h"
#include "engine/director.h"
#include "engine/touch_group.h"
#include "shell/mLevelUp.h"
#include "tour.h"
#include "tutorial/jiesuo.h"
#include "tutorial/mJiangTeach.h"
#include "tutorial/mNewBieShow.h"
#include "tutorial/zhezhao.h"
#include "widgets/items.h"
#include "zhengzhan/blcx.h"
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

  guidanceLessonAndUnlock();
}

void Tour::guidanceLessonAndUnlock() {
  auto tapHole = [this] {
    auto tm = zhezhao::getTouchModel();
    ASSERT_TRUE(tm);
    const engine::Size s = tm->getContentSize();
    const engine::Vec2 at = tm->convertToWorldSpace({s.width / 2, s.height / 2});
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
  };
  auto tapAnywhere = [this] {
    engine::injectTap(360, 300);
    app.advance(0.02);
  };
  auto inBattle = [] {
    return engine::Director::instance().getRunningScenePtr() != hall::gameScene();
  };
  auto okShown = [] {
    auto ok = uFightResult::testing::okButton();
    return ok && ok->isVisible();
  };

  // The general lesson, from the level-up pop-up of level 5 (the account's experience set back
  // below it): the formation walk, then each battle's pre-battle talk over the battle scene, the
  // battle won and the talk back in the hall.
  tourGuidanceLevelUpTo(5);
  ASSERT_TRUE(mJiangTeach::testing::running());
  for (const auto& step : mJiangTeach::formationWalk()) {
    app.runFor(0.5);
    if (*step.target) {
      tapHole();
    } else {
      tapAnywhere();
    }
  }
  for (int n = 1; n <= static_cast<int>(mJiangTeach::battles().size()); ++n) {
    ASSERT_TRUE(runUntil(
        [n] { return mJiangTeach::testing::battle() == n && mJiangTeach::testing::line() == 0; }));
    for (std::size_t line = 0; line < mJiangTeach::battles()[n - 1].lines.size(); ++line) {
      app.runFor(1.05);
      if (n == 1 && line == 0) look("lesson-battle-talk");
      tapAnywhere();
    }
    app.runFor(0.6);
    jiangTeach::module().controller().iAmWin();
    ASSERT_TRUE(runUntil(okShown));
    app.runFor(1.5);
    tap(uFightResult::testing::okButton());
    ASSERT_TRUE(runUntil([&] { return !inBattle(); }));
    app.runFor(0.45);
    tapAnywhere();
  }
  tapAnywhere();  // the closing talk's second line
  ASSERT_FALSE(mJiangTeach::testing::running());
  ASSERT_TRUE(hall::testing::backKeyEnabled());

  // The city defence's unlock at level 8: its panel, then its walk from the campaign tab to the
  // defence's fight, which the walk starts with the account's one defence token.
  auto me = getCurrentUserData();
  editPlayer(me->id, [](Json& doc) { doc["ps"]["6001"] = 1; });
  const auto held = me->props && me->props->count(6001) ? me->props->at(6001)->count : 0;
  me->_addProp(6001, 1 - held);
  tourGuidanceLevelUpTo(8);
  app.runFor(0.5);
  look("unlock-panel");
  tap(named(hall::frameLayer(), "btn_ok"));
  ASSERT_TRUE(runUntil([] { return jiesuo::testing::level() == 8; }));
  const auto& steps = jiesuo::walkFor(8)->steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(runUntil([i] { return jiesuo::testing::stepIndex() == static_cast<int>(i); }));
    app.runFor(0.5);
    if (steps[i].kind == jiesuo::StepKind::Talk) {
      tapAnywhere();
      continue;
    }
    if (i + 1 == steps.size()) {
      ASSERT_TRUE(blcx::module()->isOpen());
      look("guidance-defence-fight");
    }
    tapHole();
  }
  ASSERT_TRUE(runUntil(inBattle));
  EXPECT_EQ(jiesuo::testing::level(), 0);
  app.runFor(2);
  battle::iAmWin();
  ASSERT_TRUE(runUntil(okShown));
  app.runFor(1);
  tap(uFightResult::testing::okButton());
  ASSERT_TRUE(runUntil([&] { return !inBattle(); }));
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  back();
  app.runFor(0.3);
  ASSERT_TRUE(runUntil([] { return hall::testing::currentScreen() == uHome::module(); }));
}

void Tour::tourGuidanceLevelUpTo(int level) {
  auto me = getCurrentUserData();
  const long long exp = exp_config::getLevelThreshold(level) - 1;
  editPlayer(me->id, [&](Json& doc) { doc["b"]["exp"] = exp; });
  me->userData["exp"] = exp;
  me->clearCache();
  winStageOne();
  // The result screen would refresh the top bar after the win.
  gUIEventMgr().dispatchEvent(event::MessageType::LOAD_USERINFO);
  ASSERT_TRUE(runUntil([] {
    auto ok = mLevelUp::testing::okButton();
    return ok && ok->isVisible();
  }));
  ASSERT_EQ(mLevelUp::testing::shownLevel(), level);
  app.runFor(0.5);
  tap(mLevelUp::testing::okButton());
  app.runFor(0.5);
}

}  // namespace tour
