/*
 * Throws from callbacks run by the engine's loop and checks what reaches the error hook. The
 * fixture installs a hook that stores each message and the latest trace, and the tests arm a
 * callback, advance the clock and compare. One test goes through the kinds of callback in turn,
 * while the others look at which throw the trace belongs to. Dispatcher, hook and animation data
 * are shared by the whole process, so the fixture resets them around each test.
 */
#include "engine/error_hook.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/net_io.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/stack_trace.h"
#include "engine/touch_dispatcher.h"
#include "engine/touch_group.h"
#include "engine/widget.h"

namespace engine {
namespace {

// Every kind of callback the frame loop runs: a throw in it reaches the error hook with its
// message and a trace, and the loop goes on (a timer scheduled beside it still fires).
struct GuardFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  std::vector<std::string> messages;
  std::string trace;
  void SetUp() override {
    TouchDispatcher::instance().reset();
    TouchDispatcher::instance().install();
    Director::instance().runWithScene(scene);
    // Messages pile up, so a second report of the same error would be noticed; only the newest
    // trace is kept.
    setErrorHook([this](const std::string& m, const std::string& t) {
      messages.push_back(m);
      trace = t;
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it is removed before the fixture is destroyed.
    resetErrorHook();
    TouchDispatcher::instance().reset();
    ArmatureDataManager::instance().clear();
  }
};

// The text given here becomes the exception's message, which is what the hook hands on and the
// tests compare.
[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(what);
}

TEST_F(GuardFixture, EveryLoopCallbackPathReachesTheErrorHook) {
  // The name serves twice: it labels the case and is the exact message its callback throws.
  struct Case {
    const char* name;
    std::function<void()> arm;  // sets up a callback that throws `name`
  } cases[] = {
      {"timer", [] { Scheduler::instance().scheduleOnce([] { fail("timer"); }, 0.1); }},
      {"action",
       [this] {
         auto n = Node::create();
         scene->addChild(n);
         n->runAction(
             Sequence::create({DelayTime::create(0.1), CallFunc::create([] { fail("action"); })}));
       }},
      {"animation end",
       [this] {
         ArmatureData data;
         data.name = "guard_anim";
         data.movements.push_back({"Go", 0.1, false});
         ArmatureDataManager::instance().addArmatureData(data);
         auto a = Armature::create("guard_anim");
         scene->addChild(a);
         a->setMovementCompleteCallback([](const std::string&) { fail("animation end"); });
         a->play("Go", 0);
       }},
      {"widget touch",
       [this] {
         auto group = TouchGroup::create();
         scene->addChild(group);
         auto w = Widget::create();
         w->setContentSize({100, 100});
         w->setPosition(10, 10);
         w->setTouchEnabled(true);
         w->addTouchEventListener([](const WidgetPtr&, Widget::TouchEventType type) {
           if (type == Widget::TouchEventType::ENDED) fail("widget touch");
         });
         group->addChild(w);
         touch_test::tap({50, 50});
       }},
      {"layer touch",
       [this] {
         auto layer = Layer::create();
         scene->addChild(layer);
         TouchDispatcher::instance().addMultiTouchListener(
             layer.get(),
             [](const std::string&, const std::vector<float>&) { fail("layer touch"); });
         touch_test::multi(TouchPhase::Began, {{1, 300, 300}});
       }},
      {"back key",
       [] {
         TouchDispatcher::instance().addBackKeyListener([] { fail("back key"); });
         touch_test::backKey();
       }},
      {"network handler", [] { boost::asio::post(io(), [] { fail("network handler"); }); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing both keeps a trace or message of the previous case from satisfying this one.
    messages.clear();
    trace.clear();
    int after = 0;
    c.arm();
    // Due at 0.2 s, after the 0.1 s at which the timed cases throw. The first advance stops at
    // 0.15 s and the second reaches 0.25 s, so this timer fires only if the loop survives into a
    // later advance.
    Scheduler::instance().scheduleOnce([&] { ++after; }, 0.2);
    app.advance(0.15);
    app.advance(0.1);
    EXPECT_EQ(messages, std::vector<std::string>{c.name});
    EXPECT_NE(trace.find("stack traceback:"), std::string::npos);
    EXPECT_EQ(after, 1) << "the loop stopped after the error";
    // Takes this case's nodes out of the scene before the next case is armed.
    scene->removeAllChildren();
  }
}

// A library's own throw (inside libstdc++) is traced at its throw site too.
TEST_F(GuardFixture, ALibraryThrowIsTracedWhereItHappened) {
  // The text holds no digits, so std::stoi throws std::invalid_argument from inside the library; a
  // delay of 0 makes the timer due in the zero-length advance below.
  Scheduler::instance().scheduleOnce([] { (void)std::stoi("not a number"); }, 0);
  app.advance(0);
  ASSERT_EQ(messages.size(), 1u);
  // This is the libstdc++ helper that does the throwing, so finding it shows the trace was taken
  // at the throw, before unwinding removed that frame.
  EXPECT_NE(trace.find("__throw_invalid_argument"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("__cxa_throw"), std::string::npos) << "the hook's own frame is left out";
}

// A destructor run by the unwinding throws and catches an exception of its own: the hook still
// gets the trace of the exception that ended the callback.
std::string gOuterTrace;
// Its destructor runs while the outer exception is unwinding, before any handler for that
// exception is entered. It saves the trace of the outer throw, then makes a newer throw. The inner
// exception must be caught inside the destructor, since one escaping during unwinding would end
// the program.
struct UsesExceptionsWhenDestroyed {
  ~UsesExceptionsWhenDestroyed() {
    gOuterTrace = lastThrowTrace();  // the outer throw is the latest here
    try {
      throw std::logic_error("inner");
    } catch (const std::exception&) {
    }
  }
};
// Kept out of line so that the throw happens in a real call with a stack frame of its own.
[[gnu::noinline]] void throwWhileHoldingOne() {
  UsesExceptionsWhenDestroyed guard;
  throw std::runtime_error("outer");
}

TEST_F(GuardFixture, TheTraceIsThatOfTheExceptionCaughtNotOfTheLastThrown) {
  Scheduler::instance().scheduleOnce([] { throwWhileHoldingOne(); }, 0);
  app.advance(0);
  ASSERT_EQ(messages, std::vector<std::string>{"outer"});
  // An empty string here would mean the destructor never ran or found no trace, and the comparison
  // below would prove nothing.
  ASSERT_FALSE(gOuterTrace.empty());
  EXPECT_EQ(trace, gOuterTrace);
  // The latest trace is now the inner one. A hook given simply the latest trace at the time of the
  // catch would therefore fail the check above.
  EXPECT_NE(lastThrowTrace(), gOuterTrace) << "the inner throw came last";
}

}  // namespace
}  // namespace engine
