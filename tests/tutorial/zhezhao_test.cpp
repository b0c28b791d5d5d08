#include "tutorial/zhezhao.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/res_config.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tutorial/guide_fixture.h"

namespace {

using guide_fixture::GuideTest;
using guide_fixture::TouchType;

class Overlay : public GuideTest {
 protected:
  int dim() const {
    auto d = zhezhao::overlay().dimLayer();
    return d ? d->getOpacity() : -1;
  }
  int border() const { return zhezhao::overlay().borderOpacity(); }
  // Makes the touch model count its touch-ups.
  int& listenOnHole() {
    auto tm = zhezhao::getTouchModel();
    tm->setTouchEnabled(true);
    tm->addTouchEventListener([this](const engine::WidgetPtr&, TouchType type) {
      if (type == TouchType::ENDED) ++holeTaps;
    });
    return holeTaps;
  }
  int holeTaps = 0;
};

// The dim layer's and the border's opacities sampled along each operation's timeline, from the
// moment it is called (times between two border steps, so a step's rounding never decides).
TEST_F(Overlay, TimelinesOfTheFadesAndCycles) {
  struct Sample {
    double at;
    int dim, border;
  };
  struct Case {
    const char* name;
    std::function<void(Overlay&)> before;  // brings the overlay to where the operation starts
    std::function<void()> operation;
    std::vector<Sample> samples;
  };
  auto dark = [](Overlay& t) {
    zhezhao::closeMask();
    t.run(0.5);
  };
  auto none = [](Overlay&) {};
  const std::vector<Case> cases = {
      {"closeMask fades in from clear",
       none,
       [] { zhezhao::closeMask(); },
       {{0, 0, 0}, {0.105, 31, 30}, {0.205, 61, 60}, {0.395, 118, 117}, {0.5, 120, 120}}},
      {"openMask clears a dark overlay",
       dark,
       [] { zhezhao::openMask(); },
       {{0.105, 88, 90}, {0.305, 28, 30}, {0.5, 0, 0}, {2, 0, 0}}},
      {"flashMask pulses both in step, d = 0.5",
       none,
       [] { zhezhao::flashMask(); },
       {{0, 0, 0},
        {0.25, 0, 0},
        {0.705, 30, 60},
        {0.95, 67, 120},
        {1.5, 90, 120},
        {1.855, 37, 75},
        {2.3, 0, 0},
        {2.85, 0, 0},
        {3.305, 30, 60},  // one cycle of 1.6 s + 2d later
        {4.1, 90, 120}}},
      {"flashMask with a wait of 0.2",
       none,
       [] { zhezhao::flashMask(0.2); },
       {{0.15, 0, 0}, {0.405, 30, 60}, {1.0, 120, 120}, {2.1, 0, 0}, {2.405, 30, 60}}},
      {"flashBorder cycles the border of a dark overlay only",
       dark,
       [] { zhezhao::flashBorder(); },
       {{0, 120, 120},
        {0.25, 120, 120},
        {0.605, 120, 90},
        {1.0, 120, 0},
        {1.805, 120, 30},
        {2.3, 120, 120},
        {3.205, 120, 90}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhezhao::setMask(panel, {360, 640}, 2, 2);
    c.before(*this);
    c.operation();
    double now = 0;
    for (const auto& s : c.samples) {
      run(s.at - now);
      now = s.at;
      SCOPED_TRACE("at " + std::to_string(s.at));
      EXPECT_NEAR(dim(), s.dim, 1);
      EXPECT_EQ(border(), s.border);
    }
  }
}

// A blink of the hole: the touch model hides and shows four times from 0.5 s and stays shown;
// the border stops where a running cycle left it, and the dim layer is left alone.
TEST_F(Overlay, QuickFlashBlinksTheHoleFourTimesAndStopsTheBorderWhereItIs) {
  zhezhao::setMask(panel, {360, 640}, 2, 2);
  zhezhao::closeMask();
  run(0.5);
  zhezhao::flashBorder();
  run(0.705);  // 20 steps into the border's fall
  const int left = border();
  ASSERT_EQ(left, 60);
  zhezhao::quickFlashBorder();
  auto tm = zhezhao::getTouchModel();
  const std::vector<std::pair<double, bool>> shown = {
      {0.49, true},   {0.515, false}, {0.545, true},  {0.575, false}, {0.605, true},
      {0.635, false}, {0.665, true},  {0.695, false}, {0.725, true},  {1.5, true}};
  double now = 0;
  for (auto [at, visible] : shown) {
    run(at - now);
    now = at;
    EXPECT_EQ(tm->isVisible(), visible) << "at " << at;
  }
  EXPECT_EQ(border(), left);
  EXPECT_EQ(dim(), 120);
}

// An operation that stops a blink half way never leaves the hole hidden.
TEST_F(Overlay, ABlinkCutShortLeavesTheHoleShown) {
  zhezhao::setMask(panel, {360, 640}, 2, 2);
  zhezhao::quickFlashBorder();
  run(0.515);
  ASSERT_FALSE(zhezhao::getTouchModel()->isVisible());
  zhezhao::flashBorder();
  EXPECT_TRUE(zhezhao::getTouchModel()->isVisible());
}

// setMask's overlay: the clip with the dim layer at z 1, the touch model at z 3 centred on the
// hole, 50·sx by 50·sy with its four 5-point strips, touch off, border invisible, dark at once;
// the stencil covers the same rectangle. Without scales there is neither hole nor tap area.
TEST_F(Overlay, SetMaskBuildsTheHoleTheTapAreaAndTheBorder) {
  struct Case {
    engine::Vec2 pos;
    float sx, sy;
  };
  for (const Case& c : std::vector<Case>{{{224, 245}, 2.8f, 2.8f},
                                         {{360, 673}, 16, 4.2f},
                                         {{395, 70}, 2, 2.6f},
                                         {{360, 640}, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.sx) + " x " + std::to_string(c.sy));
    zhezhao::setMask(panel, c.pos, c.sx, c.sy);
    const auto& ov = zhezhao::overlay();
    auto clip = ov.clip();
    auto tm = ov.touchModel();
    ASSERT_TRUE(clip && tm && ov.dimLayer() && ov.stencil());
    EXPECT_EQ(clip->getParent(), panel.get());
    EXPECT_EQ(clip->getLocalZOrder(), zhezhao::kClipZ);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_EQ(ov.dimLayer()->getParent(), clip.get());
    EXPECT_EQ(ov.dimLayer()->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(ov.dimLayer()->getColor(), engine::Color3B::black());
    EXPECT_EQ(dim(), 120);
    EXPECT_EQ(tm->getParent(), panel.get());
    EXPECT_EQ(tm->getLocalZOrder(), zhezhao::kTouchModelZ);
    EXPECT_FALSE(tm->isTouchEnabled());
    EXPECT_EQ(border(), 0);
    const float w = 50 * c.sx, h = 50 * c.sy;
    EXPECT_EQ(tm->getContentSize(), engine::Size(w, h));
    const engine::Rect box = tm->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.pos.x - w / 2, 0.01);
    EXPECT_NEAR(box.origin.y, c.pos.y - h / 2, 0.01);
    EXPECT_NEAR(box.size.width, w, 0.01);
    EXPECT_NEAR(box.size.height, h, 0.01);
    EXPECT_EQ(ov.stencil()->getPosition(), c.pos);
    const engine::Rect hole = ov.stencil()->getBoundingBox();
    EXPECT_NEAR(hole.size.width, w, 0.01);
    EXPECT_NEAR(hole.size.height, h, 0.01);
    if (c.sx == 0) continue;
    std::vector<engine::Rect> strips;
    for (const auto& s : tm->getChildren()) {
      auto strip = std::dynamic_pointer_cast<engine::Layout>(s);
      ASSERT_TRUE(strip);
      EXPECT_EQ(strip->getBackGroundColor(), (engine::Color3B{255, 255, 102}));
      strips.push_back(strip->getBoundingBox());
    }
    EXPECT_EQ(strips,
              (std::vector<engine::Rect>{
                  {0, h - 5, w, 5}, {0, 0, w, 5}, {0, 5, 5, h - 10}, {w - 5, 5, 5, h - 10}}));
  }
}

// The tap area is the touch model's rectangle: a tap inside it goes to the touch model, one
// just beside it to the walk's panel; a hole beside the screen can never be tapped.
TEST_F(Overlay, TheHoleTakesTapsOnlyInsideItsRectangle) {
  struct Case {
    const char* name;
    engine::Vec2 hole;
    float sx, sy;
    engine::Vec2 tapAt;
    bool onHole;
  };
  const std::vector<Case> cases = {
      {"centre", {224, 245}, 2.8f, 2.8f, {224, 245}, true},
      {"inside a corner", {224, 245}, 2.8f, 2.8f, {156, 177}, true},
      {"just left of it", {224, 245}, 2.8f, 2.8f, {152, 245}, false},
      {"just above it", {224, 245}, 2.8f, 2.8f, {224, 317}, false},
      {"wide and flat", {360, 186}, 5.5f, 2, {490, 210}, true},
      {"the screen's left edge, hole beside it", {-1000, 640}, 16, 4.2f, {0, 640}, false},
      {"the middle, hole beside it", {-1000, 640}, 16, 4.2f, {360, 640}, false},
      {"no scale", {360, 640}, 0, 0, {360, 640}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zhezhao::setMask(panel, c.hole, c.sx, c.sy);
    holeTaps = 0;
    panelTaps = 0;
    listenOnHole();
    tap(c.tapAt);
    EXPECT_EQ(holeTaps, c.onHole ? 1 : 0);
    EXPECT_EQ(panelTaps, c.onHole ? 0 : 1);
  }
}

// openMask switches the hole's touch off before its fade: a tap during the fade goes to the
// walk's panel.
TEST_F(Overlay, OpenMaskTakesTheHolesTouchAwayAtOnce) {
  zhezhao::setMask(panel, {360, 640}, 3, 3);
  listenOnHole();
  zhezhao::openMask();
  EXPECT_FALSE(zhezhao::getTouchModel()->isTouchEnabled());
  run(0.1);
  tap({360, 640});
  EXPECT_EQ(holeTaps, 0);
  EXPECT_EQ(panelTaps, 1);
}

// A replaced overlay stops where it is: its parts leave the screen at once, its fades stand
// still and the callback of its closeMask or openMask never runs, whether the new overlay is
// on the same panel or on another scene's, or the walk's panel went away.
TEST_F(Overlay, AReplacedOverlayStopsWhereItIsAndItsCallbacksNeverRun) {
  struct Case {
    const char* name;
    bool open;        // openMask, else closeMask
    bool newOverlay;  // the replacement builds an overlay
    std::function<void(const std::shared_ptr<engine::Layout>& walk)> replace;
  };
  std::shared_ptr<engine::Layout> elsewhere;
  int elsewhereTaps = 0;
  const std::vector<Case> cases = {
      {"a setMask on the same panel overtakes closeMask", false, true,
       [](const auto& walk) {
         zhezhao::setMask(walk, {-1000, 640}, 16, 4);
       }},
      {"a setMask overtakes openMask", true, true,
       [](const auto& walk) {
         zhezhao::setMask(walk, {200, 200}, 2, 2);
       }},
      {"a setMask on a panel of another scene", false, true,
       [&](const auto&) {
         auto other = engine::Scene::create();
         auto group = engine::TouchGroup::create();
         elsewhere = guide_fixture::countingPanel(elsewhereTaps);
         group->addWidget(elsewhere);
         other->addChild(group);
         engine::Director::instance().replaceScene(other);
         zhezhao::setMask(elsewhere, {-1000, 1000}, 1, 1);
       }},
      {"the walk's panel removed", false, false,
       [](const auto& walk) { walk->removeFromParent(true); }},
  };
  auto stripOpacity = [](const engine::Layout& tm) {
    auto strip = std::dynamic_pointer_cast<engine::Layout>(tm.getChildren().front());
    return static_cast<int>(strip->getBackGroundColorOpacity());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto group = engine::TouchGroup::create();
    int walkTaps = 0;
    auto walk = guide_fixture::countingPanel(walkTaps);
    group->addWidget(walk);
    scene->addChild(group, 20);
    zhezhao::setMask(walk, {360, 640}, 2, 2);
    if (c.open) {
      zhezhao::closeMask();
      run(0.5);
    }
    auto oldDim = zhezhao::overlay().dimLayer();
    auto oldClip = zhezhao::overlay().clip();
    auto oldTm = zhezhao::getTouchModel();
    int called = 0;
    if (c.open) {
      zhezhao::openMask([&called] { ++called; });
    } else {
      zhezhao::closeMask([&called] { ++called; });
    }
    run(0.2);
    const int dimAt = oldDim->getOpacity();
    const int borderAt = stripOpacity(*oldTm);
    ASSERT_GT(dimAt, 0);
    ASSERT_LT(dimAt, 120);
    c.replace(walk);
    if (c.newOverlay) {
      EXPECT_EQ(oldClip->getParent(), nullptr);
      EXPECT_EQ(oldTm->getParent(), nullptr);
      EXPECT_EQ(dim(), 120);  // the new overlay is dark at once
      EXPECT_EQ(border(), 0);
    }
    run(1);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(oldDim->getOpacity(), dimAt);
    EXPECT_EQ(stripOpacity(*oldTm), borderAt);
    EXPECT_EQ(oldDim->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(oldTm->getNumberOfRunningActions(), 0u);

    zhezhao::clearAll();
    group->removeFromParent(true);
    if (engine::Director::instance().getRunningScenePtr() != scene) {
      engine::Director::instance().replaceScene(scene);
      app.advance(0);
    }
  }
}

// A chain of steps: a pointing step's closeMask calls back into the next step, which replaces
// the overlay from inside the old one's fade; the new one stands and the old one is gone.
TEST_F(Overlay, ACallbackMayReplaceTheOverlayItCameFrom) {
  zhezhao::setMask(panel, {224, 245}, 2.8f, 2.8f);
  auto first = zhezhao::overlay().clip();
  bool flashed = false;
  zhezhao::closeMask([&] {
    zhezhao::setMask(panel, {-1000, 640}, 16, 4.2f);
    zhezhao::flashBorder();
    flashed = true;
  });
  run(0.5);
  ASSERT_TRUE(flashed);
  EXPECT_EQ(first->getParent(), nullptr);
  ASSERT_TRUE(zhezhao::overlay().clip());
  EXPECT_EQ(zhezhao::overlay().clip()->getParent(), panel.get());
  EXPECT_EQ(border(), 120);
  run(0.505);  // 0.605 s into the new overlay's border cycle
  EXPECT_EQ(border(), 90);
}

// The finger: z 4, scale 0.8, swapping up and down every 0.3 s from up; setMask leaves it be;
// a second finger leaves the first on screen and becomes the current one.
TEST_F(Overlay, TheFingerSwapsItsImagesAndOutlivesEveryHole) {
  auto finger = zhezhao::getFinger(panel, {250, 220});
  ASSERT_TRUE(finger);
  EXPECT_EQ(finger->getParent(), panel.get());
  EXPECT_EQ(finger->getLocalZOrder(), zhezhao::kFingerZ);
  EXPECT_FLOAT_EQ(finger->getScale(), 0.8f);
  EXPECT_EQ(finger->getPosition(), engine::Vec2(250, 220));
  const std::string up = res_config::RES["ComFingerUp"], down = res_config::RES["ComFingerDown"];
  // The texture's path is the file found for the image's name.
  auto shows = [&](const std::string& name) {
    return finger->getTexture() && finger->getTexture()->path().ends_with(name);
  };
  EXPECT_TRUE(shows(up));
  const std::vector<std::pair<double, std::string>> frames = {
      {0.15, up}, {0.45, down}, {0.75, up}, {1.05, down}, {30.15, up}};
  double now = 0;
  for (const auto& [at, which] : frames) {
    run(at - now);
    now = at;
    EXPECT_TRUE(shows(which)) << "at " << at;
  }

  finger->setVisible(false);
  zhezhao::setMask(panel, {100, 100}, 2, 2);
  zhezhao::setMask(panel, {-1000, 100}, 2, 2);
  EXPECT_EQ(finger->getParent(), panel.get());
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(finger->getPosition(), engine::Vec2(250, 220));
  EXPECT_EQ(zhezhao::overlay().finger(), finger);

  auto second = zhezhao::getFinger(panel, {380, 640});
  EXPECT_EQ(finger->getParent(), panel.get());
  EXPECT_EQ(zhezhao::overlay().finger(), second);
}

// clearAll forgets the overlay without touching the screen: the next setMask leaves the
// forgotten parts where they are. A panel that went away takes its overlay with it.
TEST_F(Overlay, ClearAllForgetsAndAGonePanelTakesItsOverlayAlong) {
  zhezhao::setMask(panel, {360, 640}, 2, 2);
  auto kept = zhezhao::overlay().clip();
  auto finger = zhezhao::getFinger(panel, {400, 600});
  zhezhao::clearAll();
  EXPECT_FALSE(zhezhao::getTouchModel());
  EXPECT_FALSE(zhezhao::overlay().finger());
  zhezhao::setMask(panel, {200, 200}, 2, 2);
  EXPECT_EQ(kept->getParent(), panel.get());
  EXPECT_EQ(finger->getParent(), panel.get());
  // Operations without an overlay do nothing.
  zhezhao::clearAll();
  zhezhao::closeMask([] { FAIL() << "no overlay to fade"; });
  zhezhao::flashMask();
  zhezhao::quickFlashBorder();
  run(1);

  zhezhao::setMask(panel, {360, 640}, 2, 2);
  zhezhao::getFinger(panel, {400, 600});
  kept = nullptr;
  finger = nullptr;
  layer->removeAllChildren();
  panel = nullptr;
  EXPECT_FALSE(zhezhao::overlay().clip());
  EXPECT_FALSE(zhezhao::getTouchModel());
  EXPECT_FALSE(zhezhao::overlay().finger());
}

// The new-player tutorial's own overlay behaves the same and neither replaces the module's
// nor is replaced by it.
TEST_F(Overlay, AnOverlayOfItsOwnNeverReplacesTheModulesOne) {
  zhezhao::COverlay own;
  zhezhao::setMask(panel, {224, 245}, 2.8f, 2.8f);
  own.setMask(panel, {110, 245}, 2.8f, 2.8f);
  auto modules = zhezhao::overlay().clip();
  auto owns = own.clip();
  ASSERT_TRUE(modules && owns);
  EXPECT_NE(modules, owns);
  own.closeMask();
  zhezhao::setMask(panel, {-1000, 640}, 1, 1);
  EXPECT_EQ(owns->getParent(), panel.get());
  EXPECT_EQ(modules->getParent(), nullptr);
  run(0.5);
  EXPECT_EQ(own.dimLayer()->getOpacity(), 120);
  EXPECT_EQ(own.borderOpacity(), 120);
  EXPECT_NE(zhezhao::getTouchModel(), own.touchModel());
  own.setMask(panel, {300, 300}, 2, 2);
  EXPECT_TRUE(zhezhao::overlay().clip());
  EXPECT_EQ(zhezhao::overlay().clip()->getParent(), panel.get());
}

}  // namespace
