#include "common/cbomb.h"

#include <gtest/gtest.h>

namespace {

TEST(CBomb, FiresOnTheTotalOnlyAndAgainAfterReset) {
  int fired = 0;
  auto bomb = CBomb::newInstance2([&] { ++fired; });
  bomb->setBoomCount(3);
  bomb->boom();
  bomb->boom();
  EXPECT_EQ(fired, 0);
  bomb->boom();
  EXPECT_EQ(fired, 1);
  bomb->boom();  // passes the total: counts, never fires
  EXPECT_EQ(bomb->currentBoomCount(), 4);
  EXPECT_EQ(fired, 1);
  bomb->reset();
  EXPECT_EQ(bomb->currentBoomCount(), 0);
  EXPECT_EQ(bomb->boomCount(), 3);
  for (int i = 0; i < 3; ++i) bomb->boom();
  EXPECT_EQ(fired, 2);
}

TEST(CBomb, StartsWithTotalOneAndNothingBound) {
  auto bomb = CBomb::newInstance();
  EXPECT_EQ(bomb->boomCount(), 1);
  EXPECT_EQ(bomb->currentBoomCount(), 0);
  EXPECT_FALSE(bomb->isBound());
  bomb->boom();  // fires into nothing
  EXPECT_EQ(bomb->currentBoomCount(), 1);
}

TEST(CBomb, TotalZeroFiresOnTestAndAddedBoomsAreAwaited) {
  int fired = 0;
  auto bomb = CBomb::newInstance2([&] { ++fired; });
  bomb->setBoomCount(0);
  bomb->testBigBang();
  EXPECT_EQ(fired, 1);

  bomb->setBoomCount(0);
  bomb->reset();
  bomb->addBoomCount();
  bomb->addBoomCount();
  bomb->testBigBang();
  EXPECT_EQ(fired, 1);
  bomb->boom();
  EXPECT_EQ(fired, 1);
  bomb->boom();
  EXPECT_EQ(fired, 2);
}

TEST(CBomb, LoweringTheTotalBelowTheCountNeverFires) {
  int fired = 0;
  auto bomb = CBomb::newInstance2([&] { ++fired; });
  bomb->setBoomCount(3);
  bomb->boom();
  bomb->boom();
  bomb->setBoomCount(1);
  bomb->boom();
  EXPECT_EQ(fired, 0);
}

TEST(CBomb, AChainedLatchCountsOneBoomOnItsParent) {
  int fired = 0;
  auto parent = CBomb::newInstance2([&] { ++fired; });
  parent->setBoomCount(2);
  auto child = CBomb::newInstance1(parent);
  child->setBoomCount(2);
  child->boom();
  child->boom();  // child fires: one boom on the parent
  EXPECT_EQ(parent->currentBoomCount(), 1);
  EXPECT_EQ(fired, 0);
  parent->boom();
  EXPECT_EQ(fired, 1);

  child->setBigBangBomb(nullptr);
  EXPECT_FALSE(child->isBound());
}

struct Step {
  int ends = 0;
  void onEnd() { ++ends; }
};

TEST(CBomb, AMethodOfAnObjectIsHeldWeakly) {
  auto step = std::make_shared<Step>();
  auto bomb = CBomb::newInstance2(step, &Step::onEnd);
  bomb->boom();
  EXPECT_EQ(step->ends, 1);
  std::weak_ptr<Step> gone = step;
  step.reset();
  EXPECT_TRUE(gone.expired());  // the latch kept nothing alive
  bomb->reset();
  bomb->boom();  // no crash
}

TEST(CBomb, ABoundMethodMayRearmItsOwnLatch) {
  // The battle's pattern: a step's latch re-armed from its own completion.
  int rounds = 0;
  auto bomb = CBomb::newInstance();
  bomb->setBigBang([&] {
    ++rounds;
    if (rounds < 3) {
      bomb->setBoomCount(0);
      bomb->reset();
      bomb->addBoomCount();
      bomb->testBigBang();
    }
  });
  bomb->setBoomCount(1);
  bomb->boom();
  bomb->boom();
  bomb->boom();
  EXPECT_EQ(rounds, 3);
  bomb->setBigBang(nullptr);  // break the self-capture cycle
}

}  // namespace
