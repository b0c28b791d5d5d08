/*
 * Exercises the scene helpers on a headless engine: delayed calls, flag watching, canned actions,
 * progress bars, armatures, audio switches, drag detection and handle checks. Each test gets a
 * running scene from the fixture, and time passes only when the test advances the app, so
 * durations and call counts can be checked closely. Results are read back from nodes, action
 * durations, audio records and captured console text instead of pixels. The audio switches and the
 * touch dispatcher are shared by the whole process, so the tests that touch them put them back.
 */
#include "common/scene_tools.h"

#include <gtest/gtest.h>

#include "common/console_capture.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/touch_dispatcher.h"

namespace {

class SceneTools : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    // A step of zero seconds, so no time has been used up when the test body starts.
    app.advance(0);
  }
  // Frames of `step` until `done` or `limit` seconds; gives the seconds advanced.
  double until(const std::function<bool()>& done, double step = 0.01, double limit = 5) {
    double t = 0;
    // The condition is checked before each frame, so the result is 0 if it already holds and
    // otherwise overshoots by up to one step. The limit keeps a call that is not made from hanging
    // the test.
    while (!done() && t < limit) {
      app.advance(step);
      t += step;
    }
    return t;
  }
  // Declared before scene, so the engine is up before the scene is created and is destroyed after
  // this reference to it is dropped.
  engine::Headless app;
  engine::ScenePtr scene;
};

TEST_F(SceneTools, DelayCallRunsOnceInScaledTime) {
  scene_tools::setTimeScale(2);
  EXPECT_EQ(scene_tools::getTimeScale(), 2);
  int calls = 0;
  scene_tools::delayCall(0.5, [&] { ++calls; });
  double waited = until([&] { return calls > 0; });
  // At scale 2 a delay of 0.5 runs out after 0.5 / 2 = 0.25 seconds of app time. The tolerance
  // leaves room for the 0.01 steps.
  EXPECT_NEAR(waited, 0.25, 0.025);
  // Far longer than the delay, to show that the call does not repeat.
  app.advance(2);
  EXPECT_EQ(calls, 1);
  scene_tools::delayCall(0.1, nullptr);  // no function: nothing to call, no crash
  app.advance(1);
}

TEST_F(SceneTools, DelayCallOfZeroFiresOnTheNextFrame) {
  int calls = 0;
  scene_tools::delayCall(0, [&] { ++calls; });
  app.advance(1.0 / 60);
  // The second frame would expose a call that fires on every frame.
  app.advance(1.0 / 60);
  EXPECT_EQ(calls, 1);
}

// The flag is 0 while waiting, 1 once a result is ready and 2 when the watch is over, whether
// delivered or given up. A watch looks at the flag about every 0.1 seconds, so nothing has
// happened at 0.05 and the delivery has been made at 0.11.
TEST_F(SceneTools, AReadyFlagIsDeliveredAtTheFirstCheckEvenWhenUnwatched) {
  ConsoleCapture out;
  auto rec = std::make_shared<scene_tools::FlagRecord>();
  rec->name = "login watcher";
  rec->flag = 1;
  int delivered = 0;
  scene_tools::watchFlag(rec, [&](const scene_tools::FlagPtr& f) {
    ++delivered;
    EXPECT_EQ(f, rec);
  });
  scene_tools::unwatchFlag(rec);  // flag 1: doesn't stop the delivery
  app.advance(0.05);
  EXPECT_EQ(delivered, 0);
  app.advance(0.06);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(rec->flag, 2);
  // The timer id is cleared with the delivery, and the further second below brings no second one.
  EXPECT_EQ(rec->_tid_, 0u);
  EXPECT_TRUE(out.contains("login watcher flag=1"));
  app.advance(1);
  EXPECT_EQ(delivered, 1);
}

TEST_F(SceneTools, AWaitingFlagGivenUpIsNeverDelivered) {
  ConsoleCapture out;
  struct LoginWatch : scene_tools::FlagRecord {
    std::string sid;
  };
  auto rec = std::make_shared<LoginWatch>();
  rec->name = "login watcher";
  int delivered = 0;
  std::string sid;
  // The typed form hands the callback the derived record, so it can read sid without a cast.
  scene_tools::watchFlag<LoginWatch>(rec, [&](const std::shared_ptr<LoginWatch>& f) {
    ++delivered;
    sid = f->sid;
  });
  app.advance(0.11);
  // The first check found no result; it logs the flag and the watch goes on.
  EXPECT_TRUE(out.contains("login watcher flag=0"));
  // The payload is filled in before the flag is raised, because the flag is what tells the watcher
  // to deliver.
  rec->sid = "abc";
  rec->flag = 1;
  app.advance(0.11);
  EXPECT_EQ(sid, "abc");

  auto other = std::make_shared<scene_tools::FlagRecord>();
  scene_tools::watchFlag(other, [&](const scene_tools::FlagPtr&) { ++delivered; });
  // Giving up while the flag is still 0 sets it to 2 and ends the watch, so raising it to 1
  // afterwards delivers nothing.
  scene_tools::unwatchFlag(other);
  EXPECT_EQ(other->flag, 2);
  other->flag = 1;  // a late result
  app.advance(1);
  EXPECT_EQ(delivered, 1);
}

// No actions give null and a single action comes back as the same object, unwrapped. With two, a
// sequence adds the durations, 0.1 + 0.2 = 0.3, while a spawn lasts as long as the longer one,
// 0.2.
TEST_F(SceneTools, SequenceAndSpawnOfNoneOneAndMore) {
  auto a = engine::DelayTime::create(0.1);
  auto b = engine::DelayTime::create(0.2);
  EXPECT_EQ(scene_tools::sequenceAction(), nullptr);
  EXPECT_EQ(scene_tools::spawnAction(), nullptr);
  EXPECT_EQ(scene_tools::sequenceAction(a), a);
  EXPECT_EQ(scene_tools::spawnAction(b), b);
  EXPECT_NEAR(scene_tools::sequenceAction(a, b)->getDuration(), 0.3, 1e-9);
  EXPECT_NEAR(scene_tools::spawnAction(a, b)->getDuration(), 0.2, 1e-9);
}

TEST_F(SceneTools, ShakeEndsWhereItBegan) {
  auto node = engine::Node::create();
  node->setPosition(100, 200);
  scene->addChild(node);
  auto action = scene_tools::shake(node, 0.5);
  ASSERT_TRUE(action);
  EXPECT_NEAR(action->getDuration(), 0.5, 1e-9);
  EXPECT_NEAR(scene_tools::shake(engine::Node::create(), 0.3)->getDuration(), 0.3, 1e-9);
  EXPECT_NEAR(scene_tools::shake(engine::Node::create())->getDuration(), 0.1, 1e-9);
  app.advance(0.02);
  // Caught partway, the node must be off its place; without this a shake that does nothing would
  // pass the checks below.
  EXPECT_NE(node->getPosition(), engine::Vec2(100, 200));
  app.runFor(1);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 200, 1e-3);
  EXPECT_EQ(scene_tools::shake(nullptr, 0.5), nullptr);
}

TEST_F(SceneTools, CannedMovesReachTheirTargets) {
  auto node = engine::Node::create();
  scene->addChild(node);
  scene_tools::slideTo(node, 50, 60);
  // No duration is given, so the default slide has to finish within 0.6 seconds.
  app.runFor(0.6);
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 60, 1e-3);

  auto gone = engine::Node::create();
  scene->addChild(gone);
  scene_tools::slideToThenDelete(gone, 1, 1, 0.2);
  app.runFor(0.5);
  // The local pointer keeps the node alive after its removal, so its parent can still be read.
  EXPECT_EQ(gone->getParent(), nullptr);

  auto faded = engine::Node::create();
  scene->addChild(faded);
  auto act = scene_tools::fadeAndMove(faded, 10, 20, 0.4, 0.1);
  // The two times add up: 0.4 + 0.1 = 0.5.
  EXPECT_NEAR(act->getDuration(), 0.5, 1e-9);
  app.runFor(0.6);
  EXPECT_NEAR(faded->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(faded->getPositionY(), 20, 1e-3);
  EXPECT_NEAR(scene_tools::flash(faded)->getDuration(), 1.7, 1e-9);
}

TEST_F(SceneTools, SplashRemovesItsLayersThenCallsBack) {
  int done = 0;
  scene_tools::splash(scene, "Image/none.png", 0.3, [&] { ++done; });
  // The scene was empty before, so all three children were added by splash() itself, before any
  // frame ran.
  EXPECT_EQ(scene->getChildrenCount(), 3u);
  app.runFor(1.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneTools, ProgressBarsWithAndWithoutABack) {
  auto container = engine::Node::create();
  auto bar = scene_tools::createProgressBarByFile(container, "", "Image/front.png", 30, 40);
  // Without a back image the timer is its own root, so the position lands on the timer directly.
  EXPECT_EQ(bar.__spRoot, bar.timer);
  EXPECT_EQ(bar->getParent(), container.get());
  EXPECT_EQ(bar->getPosition(), engine::Vec2(30, 40));
  EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::BAR);
  // Midpoint (0, 0) with change rate (1, 0) makes the bar fill from left to right at full height.
  EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0));
  EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
  EXPECT_EQ(bar->getPercentage(), 100);

  auto backed =
      scene_tools::createProgressPanelByFile(container, "Image/back.png", "Image/front.png", 5, 6);
  ASSERT_NE(backed.__spRoot, backed.timer);
  EXPECT_EQ(backed.__spRoot->getParent(), container.get());
  EXPECT_EQ(backed.__spRoot->getPosition(), engine::Vec2(5, 6));
  EXPECT_EQ(backed->getParent(), backed.__spRoot.get());
  const auto fs = backed->getSprite()->getContentSize();
  // With a back image the root takes the requested (5, 6), and the timer sits inside it at half
  // the front image's size.
  EXPECT_EQ(backed->getPosition(), engine::Vec2(fs.width / 2, fs.height / 2));
  EXPECT_EQ(backed->getType(), engine::ProgressTimer::Type::RADIAL);
  EXPECT_TRUE(backed->isReverseDirection());
}

TEST_F(SceneTools, ABarWithoutAFrontImageIsEmptyAndAddsNothing) {
  auto container = engine::Node::create();
  auto tex = scene_tools::createProgressBarByTexture(container, nullptr, nullptr, 1, 2);
  EXPECT_FALSE(tex);
  EXPECT_EQ(tex.__spRoot, nullptr);
  // A back image alone is not enough: the result is empty and the back is not left behind in the
  // container.
  EXPECT_FALSE(scene_tools::createProgressBarByFile(container, "Image/back.png", "", 1, 2));
  EXPECT_FALSE(scene_tools::createProgressPanelBySpriteFrameName(container, "", "", 1, 2));
  EXPECT_EQ(container->getChildrenCount(), 0u);
}

TEST_F(SceneTools, ArmatureNodeNeedsPathAndNode) {
  auto& data = engine::ArmatureDataManager::instance();
  EXPECT_EQ(scene_tools::createArmatureNode({"Armature/Bing/", std::nullopt}), nullptr);
  EXPECT_EQ(scene_tools::createArmatureNode({std::nullopt, "bz"}), nullptr);
  EXPECT_FALSE(data.isFileLoaded("Armature/Bing/bz.ExportJson"));

  // Registers the data by hand under the name asked for below.
  engine::ArmatureData anim;
  anim.name = "tst_anim";
  anim.movements = {{"run", 0.5, false}};
  data.addArmatureData(anim);
  auto node = scene_tools::createArmatureNode({"Armature/Test/", "tst_anim"});
  ASSERT_TRUE(node);
  EXPECT_EQ(node->getArmatureName(), "tst_anim");
  auto make = scene_tools::getCreateArmatureNode({"Armature/Test/", "tst_anim"}, "run", false);
  auto a = make(), b = make();
  // The factory builds a new node at every call, already playing the movement.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->getCurrentMovementID(), "run");
  // A missing path still yields a callable factory; it is the call that gives null.
  EXPECT_EQ(scene_tools::getCreateArmatureNode({std::nullopt, "x"})(), nullptr);
}

TEST_F(SceneTools, MusicAndEffectsFollowTheirSwitches) {
  auto& audio = engine::Audio::instance();
  // The audio singleton keeps its records, so earlier ones are dropped first.
  audio.clearRecords();
  scene_tools::playMusic("Audio/bg.mp3");
  scene_tools::playMusic("Audio/bg.mp3", false);
  scene_tools::playEffect("Audio/hit.mp3");
  scene_tools::playEffect("Audio/hit.mp3", true);
  scene_tools::MusicEnabled = false;
  scene_tools::SoundEnabled = false;
  scene_tools::playMusic("Audio/bg.mp3");
  scene_tools::playEffect("Audio/hit.mp3");
  scene_tools::stopMusic(true);  // whatever the switch
  scene_tools::MusicEnabled = true;
  scene_tools::SoundEnabled = true;
  using K = engine::AudioRecord::Kind;
  std::vector<std::tuple<K, bool, bool>> got;
  // Reduces each record to kind, loop and release, with false where a field does not apply. Music
  // loops by default and effects do not, and the two plays made while switched off leave no entry.
  for (const auto& r : audio.records()) {
    if (r.kind == K::PlayMusic || r.kind == K::PlayEffect) got.emplace_back(r.kind, r.loop, false);
    if (r.kind == K::StopMusic) got.emplace_back(r.kind, false, r.release);
  }
  std::vector<std::tuple<K, bool, bool>> want{{K::PlayMusic, true, false},
                                              {K::PlayMusic, false, false},
                                              {K::PlayEffect, false, false},
                                              {K::PlayEffect, true, false},
                                              {K::StopMusic, false, true}};
  EXPECT_EQ(got, want);
}

TEST_F(SceneTools, CheckMoveTellsADragFromATap) {
  engine::TouchDispatcher::instance().install();
  auto widget = engine::Widget::create();
  widget->setContentSize({200, 200});
  widget->setPosition(300, 300);
  widget->setTouchEnabled(true);
  scene->addChild(widget);
  // The limit is 20 on each axis and 20 itself still counts as a tap. The last case moves by its x
  // alone, since its y is exactly 20.
  struct Case {
    float dx, dy;
    bool moved;
  } cases[] = {{20, 0, false}, {21, 0, true}, {0, -20, false}, {0, -21, true}, {-21, 20, true}};
  int id = 1;
  for (const auto& c : cases) {
    engine::touch_test::down({300, 300}, id);
    engine::touch_test::move({300 + c.dx, 300 + c.dy}, id);
    engine::touch_test::flush();
    // Asked after the move is flushed but before the finger lifts.
    EXPECT_EQ(scene_tools::checkMove(widget), c.moved) << c.dx << "," << c.dy;
    engine::touch_test::up({300 + c.dx, 300 + c.dy}, id);
    engine::touch_test::flush();
    ++id;
  }
  EXPECT_FALSE(scene_tools::checkMove(engine::WidgetPtr()));
  engine::TouchDispatcher::instance().reset();
}

TEST_F(SceneTools, HandlesOfDestroyedObjectsAreInvalid) {
  auto widget = engine::Widget::create();
  engine::WeakRef ref(widget);
  EXPECT_TRUE(scene_tools::isValidUserData(ref));
  EXPECT_TRUE(scene_tools::isValidUserData<engine::Widget>(ref));
  // The object is alive but of another type, so the typed check refuses it.
  EXPECT_FALSE(scene_tools::isValidUserData<engine::ProgressTimer>(ref));
  // Drops the last owner; the weak reference does not keep the widget alive.
  widget.reset();
  EXPECT_FALSE(scene_tools::isValidUserData<engine::Widget>(ref));
  EXPECT_FALSE(scene_tools::isValidUserData(engine::WeakRef()));
  EXPECT_FALSE(scene_tools::isWSConnected(nullptr));
}

}  // namespace

namespace {

TEST_F(SceneTools, FrameAnimationSpritesOnceAndForever) {
  auto anim = engine::FrameAnimation::create({"Image/a.png", "Image/b.png"}, 0.1);
  int finished = 0;
  auto once = scene_tools::playOnceSprite(anim, [&] { ++finished; });
  auto forever = scene_tools::playForeverSprite(anim);
  scene->addChild(once);
  scene->addChild(forever);
  // Two frames of 0.1 seconds make a 0.2 second cycle, so one second covers several. The first
  // sprite must still report only once and remove itself, while the other keeps its one action
  // running.
  app.runFor(1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(once->getParent(), nullptr);
  EXPECT_EQ(forever->getParent(), scene.get());
  EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
}

}  // namespace
