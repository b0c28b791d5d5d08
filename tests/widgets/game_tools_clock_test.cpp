/*
 * Drives the game's server clock one second at a time and checks what it publishes, what it reads
 * and when it asks the server again. setServerTime gives the clock its second and startTimer
 * starts the ticks, which go out as SYS_TIMER events that the fixture records. Two clocks are
 * moved by hand: the virtual one makes ticks happen, and the device's wall clock tells a tick how
 * long it was held up.
 */
#include "widgets/game_tools.h"

#include "common/event.h"
#include "common/global.h"
#include "data/fixtures/game_link.h"
#include "engine/app.h"

namespace {

namespace MT = event::MessageType;
using common_tools::Json;

// The server clock against a scripted game server, on the virtual clock, with the device's
// wall clock moved by hand alongside it.
class ServerClock : public game_link::GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    game_tools::testing::reset();
    wall_ = std::make_shared<common_tools::FixedClock>(kWall, 8 * 3600);
    // Keeps the clock that was in place, because it is process-wide and TearDown has to put it
    // back.
    oldClock_ = common_tools::setDeviceClock(wall_);
    serve(game_);
    connect(game_);
    login();
    // Registered before a test sets the time, so it stands ahead of the listener with which the
    // clock advances itself.
    gUIEventMgr().addListener(
        MT::SYS_TIMER, common::ListenerId(this, "early"),
        [this](const common::EventArgs& a) { early_.push_back(a.get<std::int64_t>(0)); });
  }
  void TearDown() override {
    // Removes the tests' own listeners too, as they use the same owner. One of them refers to a
    // local of a test that has ended by now, so no tick may reach it.
    gUIEventMgr().removeListenersOf(this);
    game_tools::testing::reset();
    common_tools::setDeviceClock(oldClock_);
    GameLinkTest::TearDown();
  }

  // One wall-clock second: the device clock and the virtual clock move together.
  void second(int wallSeconds = 1) {
    // The wall clock moves first so that the tick inside advance already sees it. The virtual
    // clock moves by 1 whatever the argument, so second(5) is a single tick that finds a gap of 5.
    wall_->advance(wallSeconds);
    app_.advance(1);
  }
  std::size_t timeRequests() {
    std::size_t n = 0;
    // The array test comes first because indexing a frame of another kind by position would fail.
    // The count covers the frames since the connection began.
    for (const auto& f : game_.jsonFrames()) n += f.is_array() && f[0] == 25;
    return n;
  }

  static constexpr std::int64_t kWall = 1500000000;
  static constexpr std::int64_t kServer = 1435000000;

  engine::Headless app_;
  game_link::TestServer game_;
  std::shared_ptr<common_tools::FixedClock> wall_;
  std::shared_ptr<common_tools::DeviceClock> oldClock_;
  std::vector<std::int64_t> early_;
};

TEST_F(ServerClock, EachTickPublishesTheSecondBeforeItsOwnAdvance) {
  game_tools::setServerTime(common_tools::epochToDbTime(kServer));
  std::vector<std::pair<std::int64_t, std::int64_t>> late;  // (published, clock read)
  gUIEventMgr().addListener(
      MT::SYS_TIMER, common::ListenerId(this, "late"), [&](const common::EventArgs& a) {
        late.emplace_back(a.get<std::int64_t>(0), *game_tools::getServerTimeS());
      });
  game_tools::startTimer();
  for (int i = 0; i < 3; ++i) second();
  EXPECT_EQ(early_, (std::vector<std::int64_t>{kServer, kServer + 1, kServer + 2}));
  // A listener added after the clock's own step already reads the next second.
  ASSERT_EQ(late.size(), 3u);
  EXPECT_EQ(late[0], std::make_pair(kServer, kServer + 1));
  EXPECT_EQ(late[2], std::make_pair(kServer + 2, kServer + 3));
  EXPECT_EQ(common_tools::serverSeconds(), kServer + 3);  // the day tests read this clock
  EXPECT_EQ(game_tools::getServerTime()->sec, common_tools::epochToDbTime(kServer + 3).sec);
}

TEST_F(ServerClock, AHeldUpTickFetchesTheTimeAgain) {
  answer(25, game_link::reply(25, 0, {{"d", "2015-06-20T16:00:00.000Z"}}));
  game_tools::setServerTime(common_tools::epochToDbTime(kServer));
  game_tools::startTimer();
  second();   // the first step only takes the mark
  second(4);  // a gap of 4: advances normally
  // Two ticks add two seconds although the wall clock moved five: a tolerated gap is not made up
  // for.
  EXPECT_EQ(*game_tools::getServerTimeS(), kServer + 2);
  EXPECT_EQ(timeRequests(), 0u);

  second(5);  // a gap of 5: no advance, a refetch
  EXPECT_TRUE(logged("timer repair"));
  EXPECT_EQ(*game_tools::getServerTimeS(), kServer + 2);
  ASSERT_TRUE(game_link::pollUntil([&] { return timeRequests() == 1; }));
  EXPECT_EQ(game_.jsonFrames().back(), Json::array({25, 7}));
  // The request being seen does not mean the reply has been handled, so this waits for the clock
  // itself to change.
  ASSERT_TRUE(game_link::pollUntil([&] { return *game_tools::getServerTimeS() != kServer + 2; }));
  // 2015-06-20T16:00:00Z.
  EXPECT_EQ(*game_tools::getServerTimeS(), 1434816000);
  second();
  EXPECT_EQ(early_.back(), 1434816000);
}

TEST_F(ServerClock, AFailedRefetchKeepsTheOldSecondAndTheClockGoesOn) {
  answer(25, game_link::reply(25, 1));
  game_tools::setServerTime(common_tools::epochToDbTime(kServer));
  game_tools::startTimer();
  second();
  second(7);
  ASSERT_TRUE(game_link::pollUntil([&] { return timeRequests() == 1; }));
  // Nothing visible marks a refused reply as handled, so this waits a fixed time instead of for a
  // condition.
  game_link::pollFor(std::chrono::milliseconds(50));
  second();
  second();
  // The held-up tick publishes kServer + 1 without advancing, so the next tick publishes it again
  // and then moves on to kServer + 2.
  EXPECT_EQ(early_, (std::vector<std::int64_t>{kServer, kServer + 1, kServer + 1, kServer + 2}));
}

TEST_F(ServerClock, ADeviceClockSetBackChangesNothing) {
  game_tools::setServerTime(common_tools::epochToDbTime(kServer));
  game_tools::startTimer();
  second();
  second(-3600);
  second();
  EXPECT_EQ(*game_tools::getServerTimeS(), kServer + 3);
  EXPECT_EQ(timeRequests(), 0u);
}

TEST_F(ServerClock, SettingTheTimeTwiceLeavesOneClockStep) {
  game_tools::setServerTime(common_tools::epochToDbTime(kServer));
  game_tools::setServerTime(common_tools::epochToDbTime(kServer + 100));
  // A second clock listener would make this 3 and advance the clock twice in each tick.
  EXPECT_EQ(gUIEventMgr().listenerCount(MT::SYS_TIMER), 2u);  // ours and the clock's
  game_tools::startTimer();
  game_tools::startTimer();  // a restart, not a second tick
  second();
  EXPECT_EQ(early_, std::vector<std::int64_t>{kServer + 100});
  EXPECT_EQ(*game_tools::getServerTimeS(), kServer + 101);
}

TEST_F(ServerClock, OneTickPerWallSecondAtAnyTimeScale) {
  game_tools::setServerTime(common_tools::epochToDbTime(kServer));
  game_tools::startTimer();
  // Four scales of three ticks give the 12 seconds checked below. The list ends at 1.0, which
  // leaves the shared scheduler at normal speed.
  for (double scale : {2.0, 0.02, 2.5, 1.0}) {
    SCOPED_TRACE(scale);
    engine::Scheduler::instance().setTimeScale(scale);
    std::size_t before = early_.size();
    for (int i = 0; i < 3; ++i) second();
    EXPECT_EQ(early_.size(), before + 3);
  }
  EXPECT_EQ(*game_tools::getServerTimeS(), kServer + 12);
  EXPECT_FALSE(logged("timer repair"));
  EXPECT_EQ(timeRequests(), 0u);
}

TEST_F(ServerClock, NothingBeforeTheFirstTimeAndNothingAfterStop) {
  EXPECT_FALSE(game_tools::getServerTimeS().has_value());
  EXPECT_FALSE(game_tools::getServerTime().has_value());
  game_tools::startTimer();
  second();
  EXPECT_TRUE(early_.empty());

  game_tools::setServerTime();  // no date: the device's own time
  // The second spent before any time was set had already moved the wall clock, hence the + 1.
  EXPECT_EQ(*game_tools::getServerTimeS(), kWall + 1);
  second();
  game_tools::stopTimer();
  EXPECT_FALSE(game_tools::isTimerRunning());
  second();
  second();
  EXPECT_EQ(early_, std::vector<std::int64_t>{kWall + 1});
  // One tick ran before the stop. The two seconds after it moved the wall clock but not this one.
  EXPECT_EQ(*game_tools::getServerTimeS(), kWall + 2);
}

}  // namespace
