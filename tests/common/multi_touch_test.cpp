/*
 * Feeds scripted touch events into multi_touch and compares the calls its listeners receive, in
 * order and with coordinates, with an expected log. The listeners here append one line per
 * recorded callback to a log owned by the fixture, so a missing, extra or misplaced call shows up
 * in a single comparison. Registrations live in module-wide state, which the fixture clears before
 * each test, and time stands still unless a test advances the fixed clock. DSimulateTouch takes
 * flat x, y, id triples; the last test sends its touches through the engine's dispatcher instead.
 */
#include "common/multi_touch.h"

#include <gtest/gtest.h>

#include "common/common_tools.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/touch_dispatcher.h"

namespace {

using multi_touch::DSimulateTouch;

// %g drops trailing zeros, so whole coordinates print as (10,20) and the expected strings stay
// short.
std::string pt(float x, float y) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g,%g)", x, y);
  return buf;
}

// A one-finger listener that logs each callback under its name. The take flag is read at every
// offer, so a test can change the answer after registering.
struct One : multi_touch::OneTouchListener {
  One(std::string n, std::vector<std::string>* log, bool take = true, bool lp = false)
      : name(std::move(n)), log(log), take(take), lp(lp) {}
  bool onTouchDown(float x, float y) override {
    log->push_back(name + " down" + pt(x, y));
    return take;
  }
  void onTouchMove(float x, float y) override {
    log->push_back(name + " move" + pt(x, y));
    // Runs after the move has been logged, so anything it sets off appears later in the log.
    if (afterMove) afterMove();
  }
  void onTouchEnd(float x, float y) override { log->push_back(name + " end" + pt(x, y)); }
  void onTouchCancel(float x, float y) override { log->push_back(name + " cancel" + pt(x, y)); }
  bool answersLongPress() const override { return lp; }
  void onLongPress(float x, float y) override { log->push_back(name + " long" + pt(x, y)); }
  std::string name;
  std::vector<std::string>* log;
  bool take, lp;
  std::function<void()> afterMove;
};

// Logs only the offer of a pair and the tap. Whatever else happens to the pair leaves no line, so
// expected logs show nothing for its moves.
struct Two : multi_touch::TwoTouchListener {
  Two(std::string n, std::vector<std::string>* log, bool take = true)
      : name(std::move(n)), log(log), take(take) {}
  bool onTouchDown(float x1, float y1, float x2, float y2) override {
    log->push_back(name + " down2" + pt(x1, y1) + pt(x2, y2));
    return take;
  }
  void onTap() override { log->push_back(name + " tap"); }
  std::string name;
  std::vector<std::string>* log;
  bool take;
};

class MultiTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<common_tools::FixedClock>(1000, 8 * 3600);
    // The previous clock is kept so that TearDown can put it back for tests outside this fixture.
    old = common_tools::setDeviceClock(clock);
    // Drops every earlier registration and leaves one empty priority layer.
    multi_touch::setTouchLayer(nullptr);
  }
  void TearDown() override { common_tools::setDeviceClock(old); }
  // Registers into the layer opened last, so calls to gotoNextPriority() between registrations
  // decide who is asked first.
  std::shared_ptr<One> one(const std::string& n, bool take = true, bool lp = false) {
    auto l = std::make_shared<One>(n, &log, take, lp);
    keep.push_back(l);
    multi_touch::register1TouchListener(l);
    return l;
  }
  std::shared_ptr<Two> two(const std::string& n, bool take = true) {
    auto l = std::make_shared<Two>(n, &log, take);
    keep.push_back(l);
    multi_touch::register2TouchListener(l);
    return l;
  }
  std::vector<std::string> log;
  // Owns the listeners, since registering one does not keep it alive. shared_ptr<void> can hold
  // both kinds and still destroys each as its real type.
  std::vector<std::shared_ptr<void>> keep;
  std::shared_ptr<common_tools::FixedClock> clock;
  std::shared_ptr<common_tools::DeviceClock> old;
};

using Log = std::vector<std::string>;

TEST_F(MultiTouch, AQuickTapOffersTheDownAtTheLift) {
  one("A");
  DSimulateTouch("began", {10, 20, 1});
  EXPECT_TRUE(log.empty());  // a resting finger is offered nothing yet
  DSimulateTouch("ended", {12, 22, 1});
  EXPECT_EQ(log, (Log{"A down(10,20)", "A end(12,22)"}));
}

// A cancelled touch arrives as onTouchEnd; onTouchCancel is what a listener gets from a stop or
// before a long press.
TEST_F(MultiTouch, APlatformCancelEndsLikeALift) {
  one("A");
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("moved", {2, 2, 1});
  DSimulateTouch("cancelled", {3, 3, 1});
  EXPECT_EQ(log, (Log{"A down(1,1)", "A move(2,2)", "A end(3,3)"}));
  DSimulateTouch("moved", {4, 4, 1});  // linked nowhere: nothing
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(MultiTouch, FingersDownTogetherAreOfferedAsAPair) {
  one("A");
  two("P");
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("began", {50, 50, 2});
  // The first move triggers the offer, which carries the two down positions and not the new (2,2).
  // A is not asked.
  DSimulateTouch("moved", {2, 2, 1});
  EXPECT_EQ(log, (Log{"P down2(1,1)(50,50)"}));
}

TEST_F(MultiTouch, ALaterSecondFingerIsOfferedAloneAndHoldersAreNotAsked) {
  one("A");
  one("B");
  two("P");
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("moved", {2, 2, 1});
  // Finger 1 is already held by A, so finger 2 can no longer form a pair. P is passed over, A is
  // busy, and B gets it.
  DSimulateTouch("began", {9, 9, 2});
  DSimulateTouch("moved", {10, 10, 2});
  EXPECT_EQ(log, (Log{"A down(1,1)", "A move(2,2)", "B down(9,9)", "B move(10,10)"}));
}

TEST_F(MultiTouch, AThirdFingerDownAtOnceBelongsToNobody) {
  one("A");
  two("P");
  DSimulateTouch("began", {1, 1, 1, 2, 2, 2, 3, 3, 3});
  // Fingers 1 and 2 make the pair; neither the move nor the lift of finger 3 adds a line.
  DSimulateTouch("moved", {4, 4, 3});
  DSimulateTouch("ended", {4, 4, 3});
  EXPECT_EQ(log, (Log{"P down2(1,1)(2,2)"}));
}

// Refusing the pair settles it for both fingers: A would take either one, but is not asked.
TEST_F(MultiTouch, AnUntakenPairIsNotOfferedToOneFingerListeners) {
  one("A");
  two("P", false);
  DSimulateTouch("began", {1, 1, 1, 2, 2, 2});
  DSimulateTouch("moved", {3, 3, 1});
  DSimulateTouch("ended", {3, 3, 1, 2, 2, 2});
  EXPECT_EQ(log, (Log{"P down2(1,1)(2,2)"}));
}

// First A1 refuses and A2 takes, so B1 in the next layer hears nothing. After the reset C1 refuses
// and the offer goes on to D1 in the second layer.
TEST_F(MultiTouch, PriorityLayersOfferInOrderAndStopAtTheTaker) {
  one("A1", false);
  one("A2", true);
  multi_touch::gotoNextPriority();
  one("B1", true);
  EXPECT_EQ(multi_touch::priorityLayerCount(), 2u);
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("ended", {1, 1, 1});
  EXPECT_EQ(log, (Log{"A1 down(1,1)", "A2 down(1,1)", "A2 end(1,1)"}));

  log.clear();
  multi_touch::setTouchLayer(nullptr);  // starts over
  EXPECT_EQ(multi_touch::priorityLayerCount(), 1u);
  one("C1", false);
  multi_touch::gotoNextPriority();
  one("D1", true);
  DSimulateTouch("began", {5, 5, 7});
  DSimulateTouch("ended", {5, 5, 7});
  EXPECT_EQ(log, (Log{"C1 down(5,5)", "D1 down(5,5)", "D1 end(5,5)"}));
}

TEST_F(MultiTouch, AMoveEventOnlyMovesTheFirstLayersFinger) {
  one("A");
  multi_touch::gotoNextPriority();
  one("B");
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("moved", {2, 2, 1});  // A holds id 1 in the first layer
  one("A")->take = false;              // (a second first-layer entry that refuses)
  log.clear();
  // A second finger: A is holding, the refusing entry declines, B in the second layer takes.
  DSimulateTouch("began", {50, 50, 2});
  DSimulateTouch("moved", {51, 51, 2});
  // Proves that B really holds finger 2; otherwise its silence below would mean nothing.
  ASSERT_EQ(log.back(), "B move(51,51)");
  log.clear();
  // Both held fingers are in this event, yet only A's is moved and B gets no line for (52,52).
  DSimulateTouch("moved", {3, 3, 1, 52, 52, 2});
  EXPECT_EQ(log, (Log{"A move(3,3)"}));
}

TEST_F(MultiTouch, LongPressCountsWholeSecondsFromTheOffer) {
  one("A", true, true);
  DSimulateTouch("began", {100, 100, 1});
  clock->advance(5);                       // resting before the offer doesn't count
  DSimulateTouch("moved", {101, 101, 1});  // the offer
  DSimulateTouch("moved", {102, 102, 1});  // same second: never a long press
  clock->advance(1);                       // the next second counts however short
  // The long press ends the hold: cancel comes first, then the long press, both at (103,103). The
  // move and lift that follow reach nobody.
  DSimulateTouch("moved", {103, 103, 1});
  DSimulateTouch("moved", {104, 104, 1});
  DSimulateTouch("ended", {104, 104, 1});
  EXPECT_EQ(log, (Log{"A down(100,100)", "A move(101,101)", "A move(102,102)", "A cancel(103,103)",
                      "A long(103,103)"}));
}

TEST_F(MultiTouch, LongPressDistanceIsFromTheDownPositionAtEachMove) {
  one("A", true, true);
  DSimulateTouch("began", {100, 100, 1});
  DSimulateTouch("moved", {100, 100, 1});
  clock->advance(1);
  DSimulateTouch("moved", {106, 100, 1});  // strayed: a move
  // (104,96) is 4 away on each axis but about 5.7 in a straight line, so the limit of 5 applies
  // per axis. Having strayed to (106,100) before does not rule out the long press.
  DSimulateTouch("moved", {104, 96, 1});   // back within 5: long press
  EXPECT_EQ(log, (Log{"A down(100,100)", "A move(100,100)", "A move(106,100)", "A cancel(104,96)",
                      "A long(104,96)"}));
}

TEST_F(MultiTouch, AListenerWithoutLongPressJustMoves) {
  one("A");
  DSimulateTouch("began", {100, 100, 1});
  DSimulateTouch("moved", {100, 100, 1});
  clock->advance(3);
  DSimulateTouch("moved", {100, 100, 1});
  EXPECT_EQ(log.back(), "A move(100,100)");
}

TEST_F(MultiTouch, TwoFingerTapWithinOneWallClockSecond) {
  struct Case {
    std::int64_t wait;
    float drift;
    bool tap;
  } cases[] = {{0, 0, true}, {0, 4.9f, true}, {0, 5, false}, {1, 0, false}};
  for (const auto& c : cases) {
    log.clear();
    // The fixture still keeps the previous P alive, so without this reset it would stay registered
    // beside the new one.
    multi_touch::setTouchLayer(nullptr);
    two("P");
    DSimulateTouch("began", {10, 10, 1, 60, 60, 2});
    DSimulateTouch("moved", {10, 10, 1});
    DSimulateTouch("ended", {10 + c.drift, 10, 1});
    clock->advance(c.wait);
    DSimulateTouch("ended", {60, 60, 2});
    bool tapped = !log.empty() && log.back() == "P tap";
    EXPECT_EQ(tapped, c.tap) << c.wait << " " << c.drift;
  }
}

TEST_F(MultiTouch, StopCancelsAHolderAndItsFingerReachesNobody) {
  auto a = one("A");
  auto idle = one("B");
  multi_touch::stop1TouchListener(idle.get());  // idle: nothing
  EXPECT_TRUE(log.empty());
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("moved", {7, 8, 1});
  // The cancel reports the last known position, (7,8). The finger is not offered again, though B
  // is idle.
  multi_touch::stop1TouchListener(a.get());
  DSimulateTouch("moved", {9, 9, 1});
  DSimulateTouch("ended", {9, 9, 1});
  EXPECT_EQ(log, (Log{"A down(1,1)", "A move(7,8)", "A cancel(7,8)"}));
  // Still registered: it takes new touches.
  DSimulateTouch("began", {2, 2, 3});
  DSimulateTouch("ended", {2, 2, 3});
  EXPECT_EQ(log.back(), "A end(2,2)");
}

TEST_F(MultiTouch, StopRunningListenersResetsEveryHolder) {
  one("A");
  auto p = two("P");
  multi_touch::gotoNextPriority();
  one("B");
  DSimulateTouch("began", {1, 1, 1, 2, 2, 2});
  DSimulateTouch("moved", {1, 1, 1});
  // Finger 3 lands after the pair was taken, so it is offered alone, and A in the first layer gets
  // it before B.
  DSimulateTouch("began", {5, 5, 3});
  DSimulateTouch("moved", {6, 6, 3});
  log.clear();
  multi_touch::stopRunningListeners();
  // If P still held its pair, this lift would log a tap.
  DSimulateTouch("ended", {1, 1, 1, 2, 2, 2, 6, 6, 3});
  EXPECT_EQ(log, (Log{"A cancel(6,6)"}));
  multi_touch::stop2TouchListener(p.get());  // idle already: nothing
}

TEST_F(MultiTouch, AStoppedPairGivesNoTapAndItsFingersReachNobody) {
  auto p = two("P");
  DSimulateTouch("began", {10, 10, 1, 60, 60, 2});
  DSimulateTouch("moved", {10, 10, 1});
  multi_touch::stop2TouchListener(p.get());
  DSimulateTouch("ended", {10, 10, 1, 60, 60, 2});
  EXPECT_EQ(log, (Log{"P down2(10,10)(60,60)"}));
  // Idle again: it takes the next pair.
  DSimulateTouch("began", {1, 1, 3, 2, 2, 4});
  // Both fingers lift in one event without any move, so the offer and the tap both happen here.
  DSimulateTouch("ended", {1, 1, 3, 2, 2, 4});
  EXPECT_EQ(log.back(), "P tap");
}

TEST_F(MultiTouch, AListenerMayStopListenersFromInsideItsCall) {
  auto a = one("A");
  multi_touch::gotoNextPriority();
  one("B");
  // Stops everything while A's own onTouchMove is still running. The cancel reports (2,2), so the
  // new position is stored before the listener is called.
  a->afterMove = [] { multi_touch::stopRunningListeners(); };
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("moved", {2, 2, 1});
  DSimulateTouch("moved", {3, 3, 1});
  DSimulateTouch("ended", {3, 3, 1});
  EXPECT_EQ(log, (Log{"A down(1,1)", "A move(2,2)", "A cancel(2,2)"}));
}

TEST_F(MultiTouch, ListenersThatAreGoneArePassedOver) {
  // Registered directly and not through one(), so this pointer is the sole owner and the reset
  // below destroys the listener.
  auto a = std::make_shared<One>("A", &log);
  multi_touch::register1TouchListener(a);
  one("B");
  a.reset();
  DSimulateTouch("began", {1, 1, 1});
  DSimulateTouch("ended", {1, 1, 1});
  EXPECT_EQ(log, (Log{"B down(1,1)", "B end(1,1)"}));
}

TEST_F(MultiTouch, TheLayersTouchesArriveThroughTheEngine) {
  engine::Headless app;
  auto& dispatcher = engine::TouchDispatcher::instance();
  dispatcher.install();
  auto scene = engine::Scene::create();
  auto layer = engine::Layer::create();
  scene->addChild(layer);
  engine::Director::instance().runWithScene(scene);
  app.advance(0);
  multi_touch::setTouchLayer(layer);
  one("A");
  engine::touch_test::down({100, 200}, 4);
  engine::touch_test::flush();
  engine::touch_test::up({101, 201}, 4);
  engine::touch_test::flush();
  EXPECT_EQ(log, (Log{"A down(100,200)", "A end(101,201)"}));
  // The dispatcher is a singleton that outlives this test, so it is reset here.
  dispatcher.reset();
}

}  // namespace
