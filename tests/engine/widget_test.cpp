/*
 * Sends made-up touches to widgets in a headless app and checks the callbacks and the state that
 * result. A touch goes through the TouchDispatcher to the group in the running scene, and from
 * there to the widget that is hit, whose listener writes to a log. The tests call app.advance(0)
 * after touching and before they read the log or the state. The dispatcher is a single shared
 * instance, so the fixture resets it before and after each test. The last two tests need no
 * touches and only set up the app.
 */
#include "engine/widget.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/check_box.h"
#include "engine/director.h"
#include "engine/image_view.h"
#include "engine/scene.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"

using namespace engine;
using Phase = Widget::TouchEventType;

namespace {

struct WidgetTouch : ::testing::Test {
  // Declared first, so that it exists before the scene and the group are created and is destroyed
  // after them.
  Headless app;
  ScenePtr scene = Scene::create();
  std::shared_ptr<TouchGroup> group = TouchGroup::create();
  void SetUp() override {
    // Drops whatever an earlier test left in the shared dispatcher before it is installed again.
    TouchDispatcher::instance().reset();
    TouchDispatcher::instance().install();
    Director::instance().runWithScene(scene);
    scene->addChild(group);
  }
  void TearDown() override { TouchDispatcher::instance().reset(); }

  // A touchable square panel named `name` at (x, y) (its bottom left), 100 points wide.
  std::shared_ptr<Layout> square(const std::string& name, float x, float y, int z = 0) {
    auto p = Layout::create();
    p->setName(name);
    p->setContentSize({100, 100});
    p->setPosition(x, y);
    p->setTouchEnabled(true);
    // A higher z lies on top and is offered the touch first.
    group->addChild(p, z);
    return p;
  }
  // Records "name:phase" for each callback.
  void record(const WidgetPtr& w, std::vector<std::string>& log) {
    // The listener keeps a reference to `log`, which must therefore live as long as touches can
    // reach the widget. The phase is written as its number: 0 for began, 1 for moved, 2 for ended,
    // 3 for cancelled.
    w->addTouchEventListener([&log](const WidgetPtr& s, Phase p) {
      log.push_back(s->getName() + ":" + std::to_string(static_cast<int>(p)));
    });
  }
};

TEST_F(WidgetTouch, EveryPhaseWithItsPositions) {
  auto a = square("a", 100, 100);
  std::vector<std::string> log;
  record(a, log);
  touch_test::down({150, 150});
  touch_test::move({160, 170});
  touch_test::up({165, 175});
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "a:1", "a:2"}));
  // The positions stay readable after the touch has ended.
  EXPECT_EQ(a->getTouchBeganPosition(), Vec2(150, 150));
  EXPECT_EQ(a->getTouchMovePosition(), Vec2(160, 170));
  EXPECT_EQ(a->getTouchEndPosition(), Vec2(165, 175));

  // Lifting outside the widget ends in a cancel; so does a platform cancel.
  log.clear();
  touch_test::down({150, 150});
  // The touch stays with the widget that took the down: the move far outside still arrives as
  // "a:1", and only the lift there turns into "a:3".
  touch_test::move({400, 400});
  touch_test::up({400, 400});
  touch_test::down({150, 150}, 1);
  touch_test::cancel({150, 150}, 1);
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "a:1", "a:3", "a:0", "a:3"}));
}

TEST_F(WidgetTouch, HitTestingFollowsZOrderAndLetsUntouchableWidgetsThrough) {
  auto below = square("below", 100, 100, 0);
  auto above = square("above", 100, 100, 5);
  std::vector<std::string> log;
  record(below, log);
  record(above, log);
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } cases[] = {
      {"the top widget swallows", [] {}, "above:0"},
      {"disabled: hidden and untouchable", [&] { above->setEnabled(false); }, "below:0"},
      {"hidden", [&] { above->setVisible(false); }, "below:0"},
      {"touch off", [&] { above->setTouchEnabled(false); }, "below:0"},
      {"not swallowing: both", [&] { above->setSwallowTouches(false); }, "above:0 below:0"},
      {"group switched off", [&] { group->setTouchEnabled(false); }, ""},
  };
  for (auto& c : cases) {
    // Puts each switch back on before the case changes its own, so that no case depends on the one
    // before it.
    above->setEnabled(true);
    above->setVisible(true);
    above->setTouchEnabled(true);
    above->setSwallowTouches(true);
    group->setTouchEnabled(true);
    c.change();
    log.clear();
    touch_test::tap({150, 150});
    app.advance(0);
    std::string got;
    for (auto& l : log) {
      // A tap also logs its end. Only the began entries matter for who was hit.
      if (l.back() != '0') continue;
      // Joined in the order of arrival, so "above:0 below:0" also demands that the upper widget
      // hears the touch first.
      got += (got.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
  EXPECT_FALSE(above->isEnabled() && !above->isVisible());
}

TEST_F(WidgetTouch, TapByNameAndAClippingParentCutsTouches) {
  auto clip = square("clip", 0, 0);
  // The panel takes no touches itself but must still clip those meant for its child.
  clip->setTouchEnabled(false);
  clip->setClippingEnabled(true);
  auto inner = Layout::create();
  inner->setName("inner");
  inner->setContentSize({100, 100});
  // The child covers x from 50 to 150 and the panel x from 0 to 100, so only 50 to 100 can be
  // touched. That is why the tap at 130 below reaches nobody.
  inner->setPosition(50, 0);  // half of it sticks out of the clipping panel
  inner->setTouchEnabled(true);
  clip->addChild(inner);
  std::vector<std::string> log;
  record(inner, log);
  touch_test::tapOn("inner");  // its centre (100, 50) is on the edge, inside
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"inner:0", "inner:2"}));
  log.clear();
  touch_test::tap({130, 50});  // on the widget but clipped away
  app.advance(0);
  EXPECT_TRUE(log.empty());
  // An unknown name throws, so a misspelt name in a test cannot pass as a tap that hit nothing.
  EXPECT_THROW(touch_test::centreOf("nobody"), std::exception);
}

TEST_F(WidgetTouch, ButtonSwapsTexturesAndShowsItsStates) {
  auto b = Button::create("UI/sample/btn_normal.png", "UI/sample/btn_pressed.png",
                          "UI/sample/btn_disabled.png");
  b->setName("b");
  b->setPosition(360, 640);
  group->addChild(b);
  EXPECT_STREQ(b->getCurrentState(), "normal");
  touch_test::downOn("b");
  app.advance(0);
  EXPECT_STREQ(b->getCurrentState(), "pressed");
  touch_test::upOn("b");
  app.advance(0);
  EXPECT_STREQ(b->getCurrentState(), "normal");

  b->loadTextureNormal("UI/sample/btn_small.png");
  EXPECT_EQ(b->getNormalTextureName(), "UI/sample/btn_small.png");
  EXPECT_EQ(b->getRendererNormal()->getTexture()->path().find("btn_small.png") != std::string::npos,
            true);
  // The button takes its size from the new normal image.
  EXPECT_EQ(b->getContentSize(), Size(120, 70));
  EXPECT_FALSE(b->loadTexturePressed("UI/sample/none.png"));  // reported, placeholder shown

  b->setBright(false);
  EXPECT_STREQ(b->getCurrentState(), "disabled");
  b->setBright(true);

  // No pressed image: the button grows while pressed.
  auto plain = Button::create("UI/sample/btn_small.png");
  plain->setName("plain");
  plain->setPosition(100, 100);
  group->addChild(plain);
  touch_test::downOn("plain");
  app.advance(0);
  // The scale is applied to the inner renderer, not to the button node.
  EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScaleX(), 1.1f);
  touch_test::upOn("plain");
  app.advance(0);
  EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScaleX(), 1.0f);
}

TEST_F(WidgetTouch, CheckBoxTogglesOnUpAndReports) {
  auto box = CheckBox::create("UI/sample/check_back.png", "UI/sample/check_cross.png");
  box->setName("box");
  box->setPosition(200, 200);
  group->addChild(box);
  std::vector<CheckBox::EventType> events;
  // Collects over the whole test: the two taps must give the only two entries, although the state
  // changes a third time.
  box->addEventListener([&](const auto&, CheckBox::EventType e) { events.push_back(e); });
  touch_test::tapOn("box");
  app.advance(0);
  EXPECT_TRUE(box->isSelected());
  touch_test::tapOn("box");
  app.advance(0);
  EXPECT_FALSE(box->isSelected());
  box->setSelected(true);  // from code: no event
  EXPECT_EQ(events, (std::vector{CheckBox::EventType::SELECTED, CheckBox::EventType::UNSELECTED}));
}

TEST_F(WidgetTouch, CallbackMayRemoveItsWidget) {
  auto a = square("a", 0, 0);
  int calls = 0;
  a->addTouchEventListener([&](const WidgetPtr& s, Phase p) {
    ++calls;
    // Taking the widget out in the middle of its own touch must not break the delivery. `a` still
    // holds a reference, so the widget itself lives on.
    if (p == Phase::BEGAN) s->removeFromParent();
  });
  touch_test::down({50, 50});
  touch_test::up({50, 50});
  app.advance(0);
  // Neither an end nor a cancel is sent to the removed widget.
  EXPECT_EQ(calls, 1);
  // The dispatcher must let go of the touch even though its target had left the scene.
  EXPECT_EQ(TouchDispatcher::instance().activeTouchCount(), 0u);
}

TEST(Widget, ImageViewReportsAMissingImageSoAFallbackCanBeUsed) {
  Headless app;
  auto img = ImageView::create();
  // loadTexture() returns false for a missing file, which is what makes the second call run. Had
  // it claimed success, the name checked below would still be the missing one.
  if (!img->loadTexture("Image/Prop/Big/9999.png")) img->loadTexture("UI/sample/bar.png");
  EXPECT_TRUE(img->isTextureLoaded());
  EXPECT_EQ(img->getTextureName(), "UI/sample/bar.png");
  EXPECT_EQ(img->getContentSize(), Size(300, 30));
}

TEST(Widget, CloneCopiesStateFieldsAndWidgetChildren) {
  Headless app;
  auto row = Layout::create();
  row->setName("row");
  row->setContentSize({300, 80});
  row->setBackGroundColor({1, 2, 3});
  row->setTouchEnabled(true);
  row->setField("object", 42);
  auto img = ImageView::create("UI/sample/bar.png");
  img->setName("img");
  // Set before cloning so that the copy has a state of its own to show.
  img->setFlippedX(true);
  row->addChild(img);
  // The cast gives null if the clone did not keep its class.
  auto copy = std::dynamic_pointer_cast<Layout>(row->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getName(), "row");
  EXPECT_EQ(copy->getContentSize(), Size(300, 80));
  EXPECT_EQ(copy->getBackGroundColor(), (Color3B{1, 2, 3}));
  EXPECT_TRUE(copy->isTouchEnabled());
  // fieldAs() returns a pointer, so it is checked before the value is read.
  ASSERT_NE(copy->fieldAs<int>("object"), nullptr);
  EXPECT_EQ(*copy->fieldAs<int>("object"), 42);
  auto imgCopy = std::dynamic_pointer_cast<ImageView>(copy->getChildByName("img"));
  ASSERT_TRUE(imgCopy);
  // The child must be cloned too; sharing it would tie the copy to the original row.
  EXPECT_NE(imgCopy, img);
  EXPECT_TRUE(imgCopy->isFlippedX());
  EXPECT_EQ(imgCopy->getTextureName(), "UI/sample/bar.png");
  // Internal renderers are rebuilt, not duplicated.
  EXPECT_EQ(imgCopy->getChildrenCount(), img->getChildrenCount());
}

}  // namespace
