#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/error_hook.h"
#include "engine/node.h"
#include "engine/stack_trace.h"

namespace engine {
namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::instance().runWithScene(scene);
  }
  void TearDown() override { resetErrorHook(); }
  Scheduler& scheduler = Scheduler::instance();
  Headless app;
  ScenePtr scene;
};

struct ScaleCase {
  double scale;
  TimeKind kind;
  double fireAfterRealSeconds;  // for a 1 s timer
};

TEST_F(SchedulerTest, TimeScaleAppliesToScaledTimersOnly) {
  const ScaleCase cases[] = {
      {2.0, TimeKind::Scaled, 0.5},
      {0.5, TimeKind::Scaled, 2.0},
      {2.0, TimeKind::Unscaled, 1.0},
      {0.5, TimeKind::Unscaled, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "scale " << c.scale << " unscaled " << (c.kind == TimeKind::Unscaled));
    scheduler.setTimeScale(c.scale);
    int fired = 0;
    scheduler.scheduleOnce([&] { ++fired; }, 1.0, nullptr, c.kind);
    // Just short of the due time: nothing yet.
    app.advance(c.fireAfterRealSeconds - 0.01);
    EXPECT_EQ(fired, 0);
    app.advance(0.01);
    EXPECT_EQ(fired, 1);
    app.advance(5);
    EXPECT_EQ(fired, 1);
  }
}

TEST_F(SchedulerTest, TimeScaleCanChangeWhileATimerRuns) {
  int fired = 0;
  scheduler.scheduleOnce([&] { ++fired; }, 1.0);
  app.advance(0.5);  // half the interval at normal speed
  scheduler.setTimeScale(2);
  EXPECT_DOUBLE_EQ(scheduler.getTimeScale(), 2);
  app.advance(0.24);
  EXPECT_EQ(fired, 0);
  app.advance(0.01);  // 0.5 + 2 * 0.25 = 1
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, EntriesDueInOneFrameFireInSchedulingOrder) {
  std::vector<std::string> order;
  // Scheduled with different intervals; all are due in the one frame below.
  scheduler.scheduleOnce([&] { order.push_back("a"); }, 0.3);
  scheduler.scheduleOnce([&] { order.push_back("b"); }, 0.1);
  scheduler.scheduleOnce([&] { order.push_back("c"); }, 0.2, nullptr, TimeKind::Unscaled);
  scheduler.scheduleOnce([&] { order.push_back("d"); }, 0.0);
  app.advance(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SchedulerTest, ZeroIntervalFiresOnTheNextFrameThenEveryFrame) {
  int once = 0, every = 0;
  scheduler.scheduleOnce([&] { ++once; }, 0);
  scheduler.scheduleRepeating([&](double) { ++every; }, 0);
  EXPECT_EQ(once, 0);
  app.advance(0);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 1);
  app.advanceFrames(3);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 4);
}

TEST_F(SchedulerTest, EntryScheduledInsideACallbackWaitsForTheNextFrame) {
  int inner = 0;
  scheduler.scheduleOnce([&] { scheduler.scheduleOnce([&] { ++inner; }, 0); }, 0);
  app.advance(0);
  EXPECT_EQ(inner, 0);
  app.advance(0);
  EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, RepeatingEntryFiresOncePerIntervalAndHonoursItsCount) {
  int fired = 0;
  Scheduler::Options options;
  options.interval = 0.25;
  options.repeat = 2;  // three firings in all
  scheduler.schedule([&](double) { ++fired; }, options);
  app.advance(0.6);  // spans two intervals in one frame
  EXPECT_EQ(fired, 2);
  app.advance(10);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, CancelledByHandleKeyOrOwnerNode) {
  int byHandle = 0, byKey = 0, byNode = 0, kept = 0;
  int key = 0;
  TimerHandle h = scheduler.scheduleRepeating([&](double) { ++byHandle; }, 0.1);
  scheduler.scheduleRepeating([&](double) { ++byKey; }, 0.1, &key);
  auto node = Node::create();
  scene->addChild(node);
  node->schedule([&](double) { ++byNode; }, 0.1);
  scheduler.scheduleRepeating([&](double) { ++kept; }, 0.1);
  app.advance(0.1);
  scheduler.unschedule(h);
  EXPECT_FALSE(scheduler.isScheduled(h));
  scheduler.unscheduleAllForKey(&key);
  node->removeFromParent();
  app.advance(0.1);
  EXPECT_EQ(byHandle, 1);
  EXPECT_EQ(byKey, 1);
  EXPECT_EQ(byNode, 1);
  EXPECT_EQ(kept, 2);
  scheduler.unschedule(h);  // harmless twice
}

TEST_F(SchedulerTest, DestroyedOwnerNodeCancelsItsTimers) {
  int fired = 0;
  {
    auto node = Node::create();
    scene->addChild(node);
    node->scheduleOnce([&] { ++fired; }, 0.5);
    node->removeFromParent(false);  // no cleanup, but the last owner goes away
  }
  app.advance(1);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, CallbackMayCancelItself) {
  int fired = 0;
  TimerHandle h = 0;
  h = scheduler.scheduleRepeating(
      [&](double) {
        ++fired;
        scheduler.unschedule(h);
      },
      0.1);
  app.advance(1);
  app.advance(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, ExceptionInATimerReachesTheHookAndTheLoopGoesOn) {
  std::vector<std::string> messages;
  std::string trace;
  setErrorHook([&](const std::string& m, const std::string& t) {
    messages.push_back(m);
    trace = t;
  });
  int after = 0;
  scheduler.scheduleOnce([] { throw std::runtime_error("boom"); }, 0.1);
  scheduler.scheduleOnce([] { throw Error("made with a trace"); }, 0.1);
  scheduler.scheduleRepeating([&](double) { ++after; }, 0.1);
  app.advance(0.1);
  app.advance(0.1);
  EXPECT_EQ(messages, (std::vector<std::string>{"boom", "made with a trace"}));
  EXPECT_NE(trace.find("stack traceback:"), std::string::npos);
  EXPECT_EQ(after, 2);
}

[[gnu::noinline]] void throwFromDeepInside() {
  throw std::out_of_range("deep");
}

TEST_F(SchedulerTest, ReportedTraceIsTheStackOfTheThrowNotOfTheGuard) {
  std::string trace;
  setErrorHook([&](const std::string&, const std::string& t) { trace = t; });
  scheduler.scheduleOnce([] { throwFromDeepInside(); }, 0);
  app.advance(0);
  // The throw site is one frame further in than the guard's own stack.
  std::string guardTrace = stackTrace();
  EXPECT_NE(trace.find("stack traceback:"), std::string::npos);
  EXPECT_NE(trace, guardTrace);
  EXPECT_NE(lastThrowTrace().find("stack traceback:"), std::string::npos);
}

TEST_F(SchedulerTest, HeadlessJumpsStraightToTheNextDueTimer) {
  std::vector<double> firedAt;
  scheduler.scheduleOnce([&] { firedAt.push_back(app.now()); }, 9.0);
  // A chain: each firing schedules the next 2 s later.
  std::function<void()> chain = [&] {
    firedAt.push_back(app.now());
    if (firedAt.size() < 4) scheduler.scheduleOnce(chain, 2.0);
  };
  scheduler.scheduleOnce(chain, 2.0);
  scheduler.setTimeScale(2);  // game time twice as fast: 9 s of game time is 4.5 s
  auto step = app.advanceToNextEvent();
  ASSERT_TRUE(step.has_value());
  EXPECT_DOUBLE_EQ(*step, 1.0);
  app.runFor(10);
  EXPECT_DOUBLE_EQ(app.now(), 11);
  EXPECT_EQ(firedAt, (std::vector<double>{1, 2, 3, 4, 4.5}));
}

TEST_F(SchedulerTest, AdvancingTimeFromInsideACallbackIsAnErrorNotACorruption) {
  std::string message;
  setErrorHook([&](const std::string& m, const std::string&) { message = m; });
  int later = 0;
  scheduler.scheduleOnce([&] { app.advance(1); }, 0);
  scheduler.scheduleOnce([&] { ++later; }, 0.5);
  app.advance(0);
  EXPECT_NE(message.find("inside a frame"), std::string::npos);
  app.advance(0.5);
  EXPECT_EQ(later, 1);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheRunningSceneWait) {
  auto other = Scene::create();
  auto node = Node::create();
  other->addChild(node);
  int fired = 0;
  node->scheduleOnce([&] { ++fired; }, 0.5);
  app.advance(1);
  EXPECT_EQ(fired, 0);
  Director::instance().replaceScene(other);
  app.advance(0.4);
  EXPECT_EQ(fired, 0);
  app.advance(0.1);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, AFreshPerFrameTimerDoesNotStallTheJumpToTheNextEvent) {
  int frames = 0;
  scheduler.scheduleRepeating([&](double) { ++frames; }, 0);
  scheduler.scheduleOnce([] {}, 1.5);
  auto step = app.advanceToNextEvent();
  ASSERT_TRUE(step.has_value());
  EXPECT_DOUBLE_EQ(*step, 1.5);
  EXPECT_EQ(frames, 1);
  // With only per-frame work left there is nothing to jump to, but a one-shot at 0 still counts.
  EXPECT_FALSE(app.advanceToNextEvent().has_value());
  scheduler.scheduleOnce([] {}, 0);
  step = app.advanceToNextEvent();
  ASSERT_TRUE(step.has_value());
  EXPECT_DOUBLE_EQ(*step, 0);
}

}  // namespace
}  // namespace engine
