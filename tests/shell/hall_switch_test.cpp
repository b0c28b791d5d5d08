// The hall's switchboard: the scene and its layers, the screen and overlay tables, the
// back key's flag, modal windows, the touch switch and the back key.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/layout_reader.h"
#include "engine/touch_dispatcher.h"
#include "shell/hall_fixture.h"
#include "widgets/border.h"

namespace {

using hall_fixture::HallTest;
using hall_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

// A screen of another subsystem that records what the hall asks of it.
class FakeScreen : public screen_registry::CScreenModule {
 public:
  explicit FakeScreen(bool withRelease = true) : withRelease_(withRelease) {}
  void getLayout(const engine::NodePtr& parent, const common::EventArgs& args) override {
    ++builds;
    lastArgs = args;
    parentSeen = parent;
    auto w = engine::Widget::create();
    w->setName("fake_screen");
    parent->addChild(w);
  }
  bool hasRelease() const override { return withRelease_; }
  void release() override {
    ++releases;
    if (auto p = parentSeen.lock()) p->removeAllChildren();
  }
  int builds = 0, releases = 0;
  common::EventArgs lastArgs;
  std::weak_ptr<engine::Node> parentSeen;

 private:
  bool withRelease_;
};

class HallSwitch : public HallTest {};

TEST_F(HallSwitch, InitGameBuildsTheSceneWithItsLayersInOrder) {
  enter();
  auto scene = hall::gameScene();
  ASSERT_TRUE(scene);
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), scene);
  // Game layer, tips layer, then the touch mask's layer; the level-up layers come at z 5.
  const auto& children = scene->getChildren();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0], hall::gameLayer());
  EXPECT_EQ(children[1], hall::tipsLayer());
  EXPECT_EQ(children[2]->getLocalZOrder(), 0);
  EXPECT_EQ(hall::uiLayer()->getParent(), hall::gameLayer().get());
  EXPECT_EQ(hall::uiLayer()->getLocalZOrder(), 1);
  EXPECT_EQ(hall::frameLayer()->getLocalZOrder(), 2);
  EXPECT_EQ(event::_gLayer.lock(), hall::uiLayer());
  // The frame on the frame layer, the home screen on the UI layer; home is current.
  EXPECT_EQ(uFrame::testing::root()->getParent(), hall::frameLayer().get());
  EXPECT_EQ(uHome::testing::root()->getParent(), hall::uiLayer().get());
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  EXPECT_FALSE(hall::tutorialLayer());
  EXPECT_TRUE(hall::testing::backKeyEnabled());
  EXPECT_TRUE(hall::testing::hasCloseAll());
  EXPECT_TRUE(game_tools::isTimerRunning());
  // The home screen is shown without announcing it.
  EXPECT_EQ(count("UI_CHANGE_OVER"), 0u);
}

TEST_F(HallSwitch, HallHooksRunAtEachBuildBeforeTheHomeScreenAndAfterTheHallsOwnReturn) {
  std::vector<std::string> runs;
  // A module's return-from-battle listener, registered by its hook, hears the event
  // after the hall has handled it (the hall's SCENE_CHANGE is its last step).
  auto modeHook = [&](const std::string& name) {
    return [&, name] {
      runs.push_back(hall::uiLayer()->getChildrenCount() ? name + " after home" : name);
      gUIEventMgr().addListener(
          MT::BATTLE_RETURN, common::ListenerId(this, "mode"), [&](const common::EventArgs&) {
            runs.push_back(count("SCENE_CHANGE") ? "mode after hall" : "mode first");
          });
    };
  };
  screen_registry::addHallHook("a", modeHook("a"));
  screen_registry::addHallHook("b", [&] { runs.push_back("b"); });
  screen_registry::addHallHook("a", modeHook("a again"));  // replaced in its place
  enter();
  EXPECT_EQ(runs, (std::vector<std::string>{"a again", "b"}));
  runs.clear();
  events.clear();
  send(MT::BATTLE_RETURN);
  EXPECT_EQ(runs, (std::vector<std::string>{"mode after hall"}));
  // Each login's hall runs them again.
  runs.clear();
  send(MT::LOGOUT);
  enter();
  EXPECT_EQ(runs, (std::vector<std::string>{"a again", "b"}));
}

TEST_F(HallSwitch, EveryScreenIdOfTheTableSwitchesAndAnnouncesItself) {
  enter();
  for (int id = UIID.tent; id <= UIID.smsd; ++id) {
    SCOPED_TRACE(id);
    send(MT::UI_CHANGE, id);
    EXPECT_EQ(hall::testing::currentScreen(), hall::screenFor(id));
    EXPECT_TRUE(shows(hall::uiLayer(), *screen_registry::title(id)));
    EXPECT_FALSE(uHome::testing::root());  // the home screen was released
    ASSERT_TRUE(last("UI_CHANGE_OVER"));
    EXPECT_EQ(last("UI_CHANGE_OVER")->args.get<int>(0), id);
    EXPECT_EQ(only({"UI_CHANGE_OVER", "TOUCH_ENABLED"}).back(), "TOUCH_ENABLED");
    send(MT::UI_CHANGE, UIID.home);
    EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
    EXPECT_TRUE(uHome::testing::root());
  }
  EXPECT_EQ(ids("UI_CHANGE_OVER").size(), 30u);
}

TEST_F(HallSwitch, UnknownAndSameScreenIdsChangeNothingButTheBackKeyFlag) {
  enter();
  struct Case {
    const char* name;
    int from;  // the screen current before
    int id;
    bool flagAfter;
  };
  const Case cases[] = {
      {"the city defence has no screen", UIID.home, UIID.blcx, false},
      {"an id of no table", UIID.home, 99, false},
      {"an overlay's id is no screen", UIID.home, UIID.setting, false},
      {"the current screen again", UIID.bag, UIID.bag, false},
      {"home while home arms the exit prompt again", UIID.home, UIID.home, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    send(MT::UI_CHANGE, c.from);
    send(MT::OPEN_MODULE, 99);  // opens nothing, but the flag goes false
    ASSERT_FALSE(hall::testing::hasCloseAll());
    auto current = hall::testing::currentScreen();
    auto shown = hall::uiLayer()->getChildren();
    events.clear();
    send(MT::UI_CHANGE, c.id);
    EXPECT_EQ(hall::testing::currentScreen(), current);
    EXPECT_EQ(hall::uiLayer()->getChildren(), shown);  // nothing rebuilt
    EXPECT_EQ(count("UI_CHANGE_OVER"), 0u);
    EXPECT_EQ(hall::testing::hasCloseAll(), c.flagAfter);
  }
}

TEST_F(HallSwitch, ARegisteredScreenGetsTheExtraArgumentsAndIsReleasedOnTheNextSwitch) {
  auto tent = std::make_shared<FakeScreen>();
  auto bag = std::make_shared<FakeScreen>(false);
  screen_registry::registerScreen(UIID.tent, tent);
  screen_registry::registerScreen(UIID.bag, bag);
  enter();
  send(MT::UI_CHANGE, UIID.tent, 3);
  EXPECT_EQ(tent->builds, 1);
  EXPECT_EQ(tent->parentSeen.lock(), hall::uiLayer());
  ASSERT_EQ(tent->lastArgs.size(), 1u);
  EXPECT_EQ(tent->lastArgs.get<int>(0), 3);
  // The switch closes the pop-ups, releases the current screen, then builds the new one.
  int closed = 0;
  iUImgr::open([&] {
    ++closed;
    iUImgr::release();
  });
  send(MT::UI_CHANGE, UIID.bag);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_EQ(tent->releases, 1);
  EXPECT_EQ(bag->builds, 1);
  // A screen without release is simply replaced.
  send(MT::UI_CHANGE, UIID.home);
  EXPECT_EQ(bag->releases, 0);
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  // Registering for an id that no other subsystem owns is a programming error.
  EXPECT_THROW(screen_registry::registerScreen(UIID.home, tent), std::invalid_argument);
  EXPECT_THROW(screen_registry::registerOverlay(UIID.levelup, nullptr), std::invalid_argument);
}

TEST_F(HallSwitch, OverlaysOpenOnTheirLayerWithoutChangingTheScreen) {
  enter();
  struct Case {
    int id;
    bool onUiLayer;  // else nothing opens
  };
  const Case cases[] = {
      {UIID.zhenxing, true}, {UIID.bingjing, true}, {UIID.pay, true}, {77, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    send(MT::UI_CHANGE, UIID.home);
    ASSERT_TRUE(hall::testing::hasCloseAll());
    std::size_t before = hall::uiLayer()->getChildrenCount();
    send(MT::OPEN_MODULE, c.id);
    EXPECT_FALSE(hall::testing::hasCloseAll());
    EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
    EXPECT_EQ(hall::uiLayer()->getChildrenCount(), before + (c.onUiLayer ? 1 : 0));
    if (!c.onUiLayer) continue;
    EXPECT_TRUE(shows(hall::uiLayer(), *screen_registry::title(c.id)));
    // Its closer is on the back stack: the back key closes it once it has opened (touch
    // is off while it opens).
    EXPECT_EQ(iUImgr::size(), 1u);
    app.runFor(0.25);
    back();
    app.runFor(0.2);
    EXPECT_EQ(iUImgr::size(), 0u);
    EXPECT_EQ(hall::uiLayer()->getChildrenCount(), before);
  }
  // The level-up pop-up gets a layer of its own at z 5 of the game scene.
  std::size_t sceneChildren = hall::gameScene()->getChildrenCount();
  send(MT::OPEN_MODULE, UIID.levelup);
  ASSERT_EQ(hall::gameScene()->getChildrenCount(), sceneChildren + 1);
  EXPECT_EQ(hall::gameScene()->getChildren().back()->getLocalZOrder(), 5);
  EXPECT_TRUE(mLevelUp::testing::panel());
}

TEST_F(HallSwitch, TheBackKeysFlagFollowsTheLastScreenAskedForAndTheOverlays) {
  enter();
  EXPECT_TRUE(hall::testing::hasCloseAll());
  send(MT::UI_CHANGE, UIID.bag);
  EXPECT_FALSE(hall::testing::hasCloseAll());
  send(MT::UI_CHANGE, UIID.home);
  EXPECT_TRUE(hall::testing::hasCloseAll());
  // A message box of the kit is no overlay module: the flag stays.
  items::showMessageBox("温馨提示", "内容");
  EXPECT_TRUE(hall::testing::hasCloseAll());
  send(MT::OPEN_MODULE, UIID.pay);
  EXPECT_FALSE(hall::testing::hasCloseAll());
}

TEST_F(HallSwitch, ModalWindowsGoToZTenUnlessASecondArgumentKeepsTheirOwn) {
  enter();
  struct Case {
    const char* event;
    bool withSecond;
    int ownZ;
    int expectZ;
    bool frame;
  };
  const Case cases[] = {
      {"SHOW_MODEWIN", false, 4, 10, false},
      {"SHOW_MODEWIN", true, 4, 4, false},
      {"SHOW_MODEWIN_FULL", false, 7, 10, true},
      {"SHOW_MODEWIN_FULL", true, 7, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + (c.withSecond ? " with a second argument" : ""));
    auto w = engine::Widget::create();
    w->setLocalZOrder(c.ownZ);
    if (c.withSecond) {
      send(c.event, engine::NodePtr(w), 3);
    } else {
      send(c.event, engine::NodePtr(w));
    }
    EXPECT_EQ(w->getParent(), c.frame ? static_cast<engine::Node*>(hall::frameLayer().get())
                                      : hall::uiLayer().get());
    EXPECT_EQ(w->getLocalZOrder(), c.expectZ);
  }
  auto toast = engine::Node::create();
  send(MT::SHOW_TIPSLAYER, toast);
  EXPECT_EQ(toast->getParent(), hall::tipsLayer().get());
}

TEST_F(HallSwitch, TheTouchSwitchAndItsHold) {
  enter();
  struct Step {
    bool enabled;
    int hold;  // -1 none, 0 false, 1 true
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool enabled;
    std::optional<bool> hold;
  };
  const Case cases[] = {
      {"off", {{false, -1}}, false, std::nullopt},
      {"off then on", {{false, -1}, {true, -1}}, true, std::nullopt},
      {"a held off ignores a plain on", {{false, 1}, {true, -1}}, false, true},
      {"released by on with false", {{false, 1}, {true, 0}}, true, false},
      {"plain calls count again after the release",
       {{false, 1}, {true, 0}, {false, -1}},
       false,
       false},
      {"a held on ignores a plain off", {{true, 1}, {false, -1}}, true, true},
      {"a hold may be replaced by another hold", {{false, 1}, {false, 1}, {true, 0}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hall::initGame();  // every login starts enabled and unheld
    ASSERT_TRUE(hall::testing::touchEnabled());
    ASSERT_FALSE(hall::testing::touchHold());
    for (const auto& s : c.steps) {
      if (s.hold < 0) {
        global::setTouchEnabled(s.enabled);
      } else {
        global::setTouchEnabled(s.enabled, s.hold == 1);
      }
    }
    EXPECT_EQ(hall::testing::touchEnabled(), c.enabled);
    EXPECT_EQ(hall::testing::touchHold(), c.hold);
    EXPECT_EQ(hall::testing::touchMask()->isTouchEnabled(), !c.enabled);
  }
}

TEST_F(HallSwitch, WhileTouchIsOffTheMaskTakesTapsAndTheBackKeyDoesNothing) {
  enter();
  auto mail = uHome::testing::button("btn_mail");
  global::setTouchEnabled(false, true);
  tap(mail);
  EXPECT_EQ(count("UI_CHANGE"), 0u);
  back();
  EXPECT_FALSE(hall::testing::exitPromptShowing());
  global::setTouchEnabled(true);  // a plain call cannot undo the hold
  tap(mail);
  EXPECT_EQ(count("UI_CHANGE"), 0u);
  global::setTouchEnabled(true, false);
  tap(mail);
  EXPECT_EQ(ids("UI_CHANGE"), std::vector<int>{UIID.mail});
}

TEST_F(HallSwitch, TheBackKeyClosesGoesHomeThenPromptsAndExitsWithinTheTime) {
  enter();
  // An overlay opened from home and closed with its own button leaves the flag false.
  send(MT::OPEN_MODULE, UIID.pay);
  app.runFor(0.25);
  auto overlay = hall::uiLayer()->getChildren().back();
  auto close = engine::findNodeByName(overlay.get(), "btn_close");
  tap(std::dynamic_pointer_cast<engine::Widget>(close));
  app.runFor(0.2);
  ASSERT_EQ(iUImgr::size(), 0u);
  events.clear();

  back();  // the empty back stack sends home
  EXPECT_EQ(ids("UI_CHANGE"), std::vector<int>{UIID.home});
  EXPECT_FALSE(hall::testing::exitPromptShowing());
  back();  // the prompt
  EXPECT_TRUE(hall::testing::exitPromptShowing());
  EXPECT_TRUE(shows(engine::Director::instance().getRunningScenePtr(), hall::kExitPrompt));
  app.runFor(1.0);
  back();  // within 1.6 s: the SDK is asked to release
  ASSERT_EQ(bridge->releases.size(), 1u);
  EXPECT_EQ(ended, 0);
  bridge->answerRelease(true);
  EXPECT_EQ(ended, 1);
}

TEST_F(HallSwitch, APressAfterThePromptHasGoneShowsItAgain) {
  enter();
  back();
  EXPECT_TRUE(hall::testing::exitPromptShowing());
  app.runFor(1.65);
  EXPECT_FALSE(hall::testing::exitPromptShowing());
  back();
  EXPECT_TRUE(hall::testing::exitPromptShowing());
  EXPECT_TRUE(bridge->releases.empty());
  // An SDK that refuses to release leaves the game running, silently.
  back();
  ASSERT_EQ(bridge->releases.size(), 1u);
  bridge->answerRelease(false);
  EXPECT_EQ(ended, 0);
}

TEST_F(HallSwitch, PlaceholderScreensLeadBack) {
  enter();
  send(MT::UI_CHANGE, UIID.mail);
  auto backButton = engine::findNodeByName(hall::uiLayer().get(), "btn_back");
  ASSERT_TRUE(backButton);
  tap(std::dynamic_pointer_cast<engine::Widget>(backButton));
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
  send(MT::UI_CHANGE, UIID.store);
  back();
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace

namespace {

// A screen in the screen border, as the list screens build themselves.
class BorderedScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    parent->addChild(border::getBorder(res_config::RES["TitleBag"]));
  }
  void release() override {
    if (auto b = border::current()) b->removeFromParent();
  }
};

TEST_F(HallSwitch, TheBordersTitleAndReturnButtonShowBelowTheFramesTopBarAndTheButtonGoesBack) {
  screen_registry::registerScreen(UIID.bag, std::make_shared<BorderedScreen>());
  enter();
  send(MT::UI_CHANGE, UIID.bag);
  auto frameTop = engine::findWidget<engine::Widget>(uFrame::testing::root().get(), "pal_top");
  const float topBarBottom = frameTop->convertToWorldSpace({0, 0}).y;
  for (const char* name : {"img_title", "btn_return"}) {
    SCOPED_TRACE(name);
    auto w = engine::findWidget<engine::Widget>(border::current().get(), name);
    auto box = w->getBoundingBox();
    auto low = w->getParent()->convertToWorldSpace(box.origin);
    auto high = w->getParent()->convertToWorldSpace(
        {box.origin.x + box.size.width, box.origin.y + box.size.height});
    EXPECT_LE(high.y, topBarBottom);
    EXPECT_GE(low.x, 0);
    EXPECT_LE(high.x, 720);
  }
  events.clear();
  tap(engine::findWidget<engine::Widget>(border::current().get(), "btn_return"));
  EXPECT_EQ(ids("UI_CHANGE"), (std::vector<int>{UIID.home}));
  EXPECT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace
