/*
 * Runs actions on one node in a running scene, steps a headless clock by hand and checks the
 * node's state after chosen amounts of time. A table of cases covers the end state and duration of
 * single and combined actions at several frame lengths. The other tests cover easing curves, order
 * and timing inside sequences, stopping and removal, scene changes, jumps from event to event,
 * exceptions and reversal. Time passes for an action when a test advances the clock, so the
 * expected values follow from the sum of the steps.
 */
#include "engine/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/error_hook.h"
#include "engine/layer.h"
#include "engine/progress_timer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"

namespace engine {
namespace {

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::instance().runWithScene(scene);
    // A ProgressTimer has a percentage as well as position, scale, rotation, opacity and color, so
    // a single node type serves every case in the table.
    node = ProgressTimer::create(Sprite::create());
    scene->addChild(node);
  }
  // Declared first, so it is constructed before SetUp touches the Director and destroyed after the
  // node and scene members.
  Headless app;
  ScenePtr scene;
  std::shared_ptr<ProgressTimer> node;
};

// One row of the end-state table. `make` is a factory because the same case runs once per frame
// length and needs a fresh action each time. `expectEnd` assumes the start state set by the test
// loop: position (10, 10), scale 1, rotation 0, opacity 255, white, visible, percentage 0.
struct EndCase {
  std::string name;
  std::function<ActionPtr()> make;
  double duration;
  std::function<void(ProgressTimer&)> expectEnd;
};

// Compares exactly, without a tolerance, so an action has to land on its target and not merely
// close to it.
void expectAt(ProgressTimer& n, Vec2 p) {
  EXPECT_EQ(n.getPosition().x, p.x);
  EXPECT_EQ(n.getPosition().y, p.y);
}

std::vector<EndCase> endCases() {
  const Vec2 target(100, 50);
  // The lambdas capture by value because the returned cases outlive this function's locals.
  auto moveTo = [target] { return MoveTo::create(1.0, target); };
  auto at = [target](ProgressTimer& n) { expectAt(n, target); };
  BezierConfig bezier{{10, 200}, {90, 200}, target};
  // The eased rows share the plain move's target and duration: easing may bend the path, even past
  // the target, but must not change where or when it ends.
  return {
      {"MoveTo", moveTo, 1.0, at},
      {"MoveBy",
       [] {
         return MoveBy::create(0.7, {-30, 12.5f});
       },
       0.7,
       [](ProgressTimer& n) {
         // Relative moves add to the start position: (10, 10) plus (-30, 12.5) gives (-20, 22.5).
         expectAt(n, {-30 + 10, 12.5f + 10});
       }},
      {"ScaleTo", [] { return ScaleTo::create(0.3, 1.7f); }, 0.3,
       [](ProgressTimer& n) {
         EXPECT_EQ(n.getScaleX(), 1.7f);
         EXPECT_EQ(n.getScaleY(), 1.7f);
       }},
      {"ScaleToXY", [] { return ScaleTo::create(0.3, 0.3f, 2.1f); }, 0.3,
       [](ProgressTimer& n) {
         EXPECT_EQ(n.getScaleX(), 0.3f);
         EXPECT_EQ(n.getScaleY(), 2.1f);
       }},
      {"ScaleBy", [] { return ScaleBy::create(0.5, 3.0f); }, 0.5,
       [](ProgressTimer& n) { EXPECT_EQ(n.getScale(), 3.0f); }},
      {"RotateTo", [] { return RotateTo::create(0.4, 270); }, 0.4,
       [](ProgressTimer& n) { EXPECT_EQ(n.getRotation(), 270); }},
      {"RotateBy", [] { return RotateBy::create(0.4, -720); }, 0.4,
       [](ProgressTimer& n) { EXPECT_EQ(n.getRotation(), -720); }},
      {"FadeOut", [] { return FadeOut::create(0.2); }, 0.2,
       [](ProgressTimer& n) { EXPECT_EQ(n.getOpacity(), 0); }},
      {"FadeTo", [] { return FadeTo::create(0.2, 77); }, 0.2,
       [](ProgressTimer& n) { EXPECT_EQ(n.getOpacity(), 77); }},
      {"FadeIn",
       [] {
         // The node starts at opacity 255, so it is faded out first; otherwise FadeIn would pass
         // without changing anything. The durations add up to 0.1 + 0.2 = 0.3.
         return Sequence::create({FadeOut::create(0.1), FadeIn::create(0.2)});
       },
       0.3, [](ProgressTimer& n) { EXPECT_EQ(n.getOpacity(), 255); }},
      {"TintTo", [] { return TintTo::create(0.5, 10, 20, 30); }, 0.5,
       [](ProgressTimer& n) {
         EXPECT_EQ(n.getColor(), (Color3B{10, 20, 30}));
       }},
      {"BezierTo", [bezier] { return BezierTo::create(0.8, bezier); }, 0.8, at},
      {"BezierBy",
       [] {
         return BezierBy::create(0.8, BezierConfig{{0, 100}, {50, 100}, {50, 0}});
       },
       0.8,
       [](ProgressTimer& n) {
         // The last Bezier point is the total displacement, so (10, 10) plus (50, 0) ends at (60,
         // 10); the first two only shape the path.
         expectAt(n, {60, 10});
       }},
      {"Hide after delay",
       [] {
         return Sequence::create({DelayTime::create(0.6), Hide::create()});
       },
       0.6, [](ProgressTimer& n) { EXPECT_FALSE(n.isVisible()); }},
      {"Blink restores visibility", [] { return Blink::create(1.0, 3); }, 1.0,
       [](ProgressTimer& n) { EXPECT_TRUE(n.isVisible()); }},
      {"TurnY half turn", [] { return TurnY::create(0.5, 0, 90); }, 0.5,
       [](ProgressTimer& n) { EXPECT_NEAR(n.getScaleX(), 0.0f, 1e-6); }},
      {"TurnY full turn", [] { return TurnY::create(0.5, 0, 180); }, 0.5,
       [](ProgressTimer& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 1.0f); }},
      {"ProgressTo", [] { return ProgressTo::create(1.5, 80); }, 1.5,
       [](ProgressTimer& n) { EXPECT_EQ(n.getPercentage(), 80); }},
      {"Spawn",
       [moveTo] {
         // The children run side by side, so the total is the longer duration, 1.0, and the fade
         // that ended at 0.5 must keep its value until then.
         return Spawn::create({moveTo(), FadeTo::create(0.5, 9)});
       },
       1.0,
       [target](ProgressTimer& n) {
         expectAt(n, target);
         EXPECT_EQ(n.getOpacity(), 9);
       }},
      {"Repeat",
       [] {
         return Repeat::create(MoveBy::create(0.25, {10, 0}), 4);
       },
       1.0,
       [](ProgressTimer& n) {
         // Each round starts where the previous one ended: 10 + 4 * 10 = 50.
         expectAt(n, {50, 10});
       }},
      {"EaseIn", [moveTo] { return EaseIn::create(moveTo(), 2.5); }, 1.0, at},
      {"EaseOut", [moveTo] { return EaseOut::create(moveTo(), 2.5); }, 1.0, at},
      {"EaseInOut", [moveTo] { return EaseInOut::create(moveTo(), 3); }, 1.0, at},
      {"EaseBackIn", [moveTo] { return EaseBackIn::create(moveTo()); }, 1.0, at},
      {"EaseBackOut", [moveTo] { return EaseBackOut::create(moveTo()); }, 1.0, at},
      {"EaseBackInOut", [moveTo] { return EaseBackInOut::create(moveTo()); }, 1.0, at},
      {"EaseElasticIn", [moveTo] { return EaseElasticIn::create(moveTo()); }, 1.0, at},
      {"EaseElasticOut", [moveTo] { return EaseElasticOut::create(moveTo(), 0.4); }, 1.0, at},
      {"EaseBounceOut", [moveTo] { return EaseBounceOut::create(moveTo()); }, 1.0, at},
      {"EaseSineInOut", [moveTo] { return EaseSineInOut::create(moveTo()); }, 1.0, at},
      {"Eased ScaleTo with back overshoot",
       [] { return EaseBackOut::create(ScaleTo::create(0.3, 1.2f)); }, 0.3,
       [](ProgressTimer& n) { EXPECT_EQ(n.getScale(), 1.2f); }},
  };
}

TEST_F(ActionTest, EachActionReachesItsEndStateExactlyAtItsDuration) {
  for (const auto& c : endCases()) {
    // The last frame length covers the whole action in a single step.
    for (double frame : {1.0 / 60, 0.1, c.duration}) {
      SCOPED_TRACE(c.name + " frame " + std::to_string(frame));
      // The node is shared by all cases, so whatever the previous one left running or changed is
      // cleared before the next starts.
      node->stopAllActions();
      node->setPosition(10, 10);
      node->setScale(1);
      node->setRotation(0);
      node->setOpacity(255);
      node->setColor(Color3B::white());
      node->setVisible(true);
      node->setPercentage(0);
      auto action = node->runAction(c.make());
      EXPECT_DOUBLE_EQ(action->getDuration(), c.duration);
      // Rounding matters because 0.7 / 0.1 comes out just below 7 and a bare cast would give 6. A
      // new case needs a duration that is a whole number of frames at each length: 0.24 would
      // round to 2 frames of 0.1 and stop short of its end.
      int frames = static_cast<int>(std::round(c.duration / frame));
      // Runs all frames but the last. With a frame as long as the action the loop is skipped, and
      // the next check sees an action that has not advanced yet.
      for (int i = 0; i + 1 < frames; ++i) app.advance(frame);
      EXPECT_FALSE(action->isDone()) << "done early";
      app.advance(frame);
      EXPECT_TRUE(action->isDone());
      EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
      c.expectEnd(*node);
    }
  }
}

TEST_F(ActionTest, EasingCurvesStartAtZeroAndEndAtOne) {
  using Curve = std::function<double(double)>;
  const Curve curves[] = {[](double t) { return easing::inRate(t, 2); },
                          [](double t) { return easing::outRate(t, 2); },
                          [](double t) { return easing::inOutRate(t, 2); },
                          easing::backIn,
                          easing::backOut,
                          easing::backInOut,
                          [](double t) { return easing::elasticIn(t); },
                          [](double t) { return easing::elasticOut(t); },
                          easing::bounceOut,
                          easing::sineInOut};
  for (size_t i = 0; i < std::size(curves); ++i) {
    // The curves have no names, so a failure is identified by its index in the array.
    SCOPED_TRACE(i);
    EXPECT_NEAR(curves[i](0), 0, 1e-12);
    EXPECT_NEAR(curves[i](1), 1, 1e-12);
  }
  EXPECT_LT(easing::backIn(0.2), 0);   // pulls back first
  EXPECT_GT(easing::backOut(0.8), 1);  // overshoots
}

TEST_F(ActionTest, ActionRunDuringAFrameStartsOnTheNextFrame) {
  node->setPosition(0, 0);
  // The callback adds an action while the node's actions are being run. If the move took part in
  // that same frame, x would already be 50 after the first advance.
  node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(1, {100, 0})); }));
  app.advance(0.5);  // runs the CallFunc; the move waits
  EXPECT_EQ(node->getPositionX(), 0);
  app.advance(0.5);
  EXPECT_EQ(node->getPositionX(), 50);
}

TEST_F(ActionTest, SequenceRunsStepsInOrderAtTheirTimes) {
  std::vector<std::string> log;
  node->runAction(Sequence::create(
      {CallFunc::create([&] { log.push_back("a"); }), DelayTime::create(1),
       CallFunc::create([&] { log.push_back("b"); }), CallFunc::create([&] { log.push_back("c"); }),
       DelayTime::create(1), CallFunc::create([&] { log.push_back("d"); })}));
  // A frame of zero length still runs the steps that are due at time 0.
  app.advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  app.advance(0.999);
  EXPECT_EQ(log.size(), 1u);
  // Reaches 1 exactly, which ends the delay. "c" follows "b" in the same frame because a CallFunc
  // takes no time.
  app.advance(0.001);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  // "d" is due at 2, and a frame that goes far beyond it must still run it just once.
  app.advance(5);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ActionTest, RemovedNodesPendingCallFuncNeverRuns) {
  int called = 0;
  node->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([&] { ++called; })}));
  app.advance(0.5);
  // Removal with the default argument stops the node's actions. The fixture's pointer keeps the
  // node alive so it can be added again.
  node->removeFromParent();
  scene->addChild(node);  // even back in the scene, the stopped action stays stopped
  app.advance(2);
  EXPECT_EQ(called, 0);
}

TEST_F(ActionTest, RemoveSelfStopsTheRestOfItsSequenceInTheSameFrame) {
  int called = 0;
  std::weak_ptr<Node> weak = node;
  node->runAction(Sequence::create(
      {DelayTime::create(0.5), RemoveSelf::create(), CallFunc::create([&] { ++called; })}));
  node.reset();  // the scene is the only owner now
  // The frame runs 0.5 past the removal, enough time to reach the CallFunc if the sequence went
  // on. The node must also be destroyed by the time the call returns.
  app.advance(1);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(weak.expired());
}

TEST_F(ActionTest, StopOneActionByHandleOrAllOfThem) {
  node->setPosition(0, 0);
  auto move = node->runAction(MoveBy::create(1, {100, 0}));
  node->runAction(FadeTo::create(1, 0));
  auto tagged = node->runAction(RotateBy::create(1, 90));
  tagged->setTag(7);
  app.advance(0.5);
  node->stopAction(move);
  node->stopActionByTag(7);
  app.advance(0.25);
  // Both stopped actions hold their halfway values, 50 of 100 and 45 of 90, while the fade is the
  // one still running.
  EXPECT_EQ(node->getPositionX(), 50);
  EXPECT_EQ(node->getRotation(), 45);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallFuncStoppingAllActionsEndsTheSequence) {
  int after = 0;
  node->runAction(Sequence::create(
      {CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
  // The first callback stops the very sequence that is calling it. The second would be due in this
  // same frame, and the later advance shows that it is not merely delayed.
  app.advance(0);
  app.advance(1);
  EXPECT_EQ(after, 0);
}

TEST_F(ActionTest, GlobalTimeScaleSpeedsActionsUp) {
  Scheduler::instance().setTimeScale(2);
  node->setPosition(0, 0);
  auto move = node->runAction(MoveTo::create(1, {100, 0}));
  app.advance(0.25);
  // 0.25 of clock time counts as 0.5 for the action, half of its way.
  EXPECT_EQ(node->getPositionX(), 50);
  app.advance(0.25);
  EXPECT_TRUE(move->isDone());
}

TEST_F(ActionTest, SceneThatIsNotRunningPausesAndResumesItsActions) {
  node->setPosition(0, 0);
  node->runAction(MoveBy::create(1, {100, 0}));
  app.advance(0.5);
  auto other = Scene::create();
  Director::instance().replaceScene(other);
  // This time must not count for the node, whose scene has been replaced; the move picks up at 50
  // once the scene is back.
  app.advance(3);
  EXPECT_EQ(node->getPositionX(), 50);
  Director::instance().replaceScene(scene);
  app.advance(0.5);
  EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, NodeMovedToAnotherSceneKeepsItsActions) {
  node->setPosition(0, 0);
  node->runAction(MoveBy::create(1, {100, 0}));
  app.advance(0.5);
  auto other = Scene::create();
  // Passing false keeps the actions, unlike the default, so the second half of the move plays in
  // the new scene.
  node->removeFromParent(false);
  other->addChild(node);
  Director::instance().replaceScene(other);
  app.advance(0.5);
  EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, RepeatForeverKeepsItsPhaseAcrossLongFrames) {
  int ticks = 0;
  node->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.3), CallFunc::create([&] { ++ticks; })})));
  // The tick at 0.3 leaves 0.15 over, which counts toward the next round. Without that carry the
  // second tick would come at 0.75 instead of 0.6.
  app.advance(0.45);
  EXPECT_EQ(ticks, 1);
  app.advance(0.15);  // 0.6: the second tick
  EXPECT_EQ(ticks, 2);
  app.runFor(3);  // jumps tick to tick
  // The clock stands at 0.6 + 3 = 3.6, which is 12 rounds of 0.3.
  EXPECT_EQ(ticks, 12);
}

TEST_F(ActionTest, HeadlessJumpsToTheNextActionEvent) {
  std::vector<double> at;
  node->runAction(Sequence::create(
      {DelayTime::create(2), CallFunc::create([&] { at.push_back(app.now()); }),
       MoveBy::create(3, {1, 0}), CallFunc::create([&] { at.push_back(app.now()); })}));
  // Ends when no event is left. The callbacks record the clock, so the jumps must land exactly on
  // 2 and on 2 + 3 = 5.
  while (app.advanceToNextEvent()) {
  }
  EXPECT_EQ(at, (std::vector<double>{2, 5}));
}

// Steps whose summed starts land a hair off the step boundaries (0.05 + 0.05 ... in floating
// point) must not leave the clock an event it can never get past.
TEST_F(ActionTest, JumpingFromEventToEventThroughNestedStepsAlwaysMovesOn) {
  std::vector<ActionPtr> shakes;
  for (int i = 0; i < 5; ++i) {
    // Each pair moves out and back by the same offset, so the node ends where it began.
    shakes.push_back(Sequence::create({EaseElasticIn::create(MoveBy::create(0.05, {-3, 3})),
                                       EaseElasticIn::create(MoveBy::create(0.05, {3, -3}))}));
  }
  node->setPosition(100, 100);
  node->runAction(Sequence::create(shakes));
  app.advance(0);  // the action starts on the next frame
  int frames = 0;
  while (auto step = app.advanceToNextEvent(1)) {
    EXPECT_GT(*step, 1e-6) << "a frame that advances nothing, at " << app.now();
    // Stops the loop if the clock gets stuck, so the test fails instead of hanging.
    if (++frames > 20) break;
  }
  // Five shakes of two moves make ten step ends, one frame for each, and 10 * 0.05 = 0.5 in total.
  EXPECT_EQ(frames, 10);
  EXPECT_NEAR(app.now(), 0.5, 1e-9);
  expectAt(*node, {100, 100});
}

TEST_F(ActionTest, ExceptionInACallFuncReachesTheHookAndOtherActionsGoOn) {
  std::string message;
  setErrorHook([&](const std::string& m, const std::string&) { message = m; });
  node->setPosition(0, 0);
  node->runAction(CallFunc::create([] { throw std::runtime_error("bad step"); }));
  node->runAction(MoveBy::create(1, {10, 0}));
  app.advance(1);
  EXPECT_EQ(message, "bad step");
  EXPECT_EQ(node->getPositionX(), 10);
  // The hook refers to the local `message`, so it must be replaced before this function returns.
  resetErrorHook();
}

TEST_F(ActionTest, ReversesUndoTheirActions) {
  node->setPosition(0, 0);
  auto by = MoveBy::create(0.5, {40, -20});
  node->runAction(Sequence::create({by, by->reverse()}));
  // Runs alongside the move on the same node; the scale goes from 1 to 2 and back to 1.
  node->runAction(Sequence::create({ScaleBy::create(0.5, 2), ScaleBy::create(0.5, 2)->reverse()}));
  app.advance(1);
  expectAt(*node, {0, 0});
  EXPECT_EQ(node->getScale(), 1);
  // An absolute move holds a target and no offset to negate, so asking for its reverse throws.
  EXPECT_THROW(MoveTo::create(1, {})->reverse(), std::logic_error);
}

}  // namespace
}  // namespace engine
