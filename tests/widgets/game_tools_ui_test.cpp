/*
 * Checks the shared UI helpers: pop-up animations, the long press on a cell, number grouping,
 * price checks, grade colours and card order. The animation and touch tests put widgets on the
 * hall's layer, call the helper and then run time to just before and just after the expected end.
 * The other tests compare plain results, except that the price check also reads the global current
 * user, which must be set first.
 */
#include "widgets/game_tools.h"

#include "config/prop_config.h"
#include "config/shop_config.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/ui_layout.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;
namespace MT = event::MessageType;

class PopUpAnimations : public KitTest {
 protected:
  std::shared_ptr<engine::Layout> shownPanel() {
    auto p = engine::Layout::create();
    p->setContentSize({100, 100});
    hall_.uiLayer->addChild(p);
    return p;
  }
};

TEST_F(PopUpAnimations, OpenLocksTouchWhileItScalesUp) {
  struct Case {
    float scale, start;
  };
  // The scale starts 0.2 below its target, so a panel meant for 0.8 starts at 0.6. The lock is
  // looked at 0.19 s and 0.21 s after the call, which puts the end at about 0.2 s.
  for (Case c : {Case{1, 0.8f}, Case{0.8f, 0.6f}}) {
    SCOPED_TRACE(c.scale);
    auto p = shownPanel();
    game_tools::animationOpen(p, c.scale);
    EXPECT_FLOAT_EQ(p->getScale(), c.start);
    EXPECT_FALSE(hall_.touchEnabled);
    run(0.19);
    EXPECT_FALSE(hall_.touchEnabled);
    run(0.02);
    EXPECT_FLOAT_EQ(p->getScale(), c.scale);
    EXPECT_TRUE(hall_.touchEnabled);
  }
  game_tools::animationOpen(nullptr);  // no target: nothing, no lock
  EXPECT_TRUE(hall_.touchEnabled);
}

TEST_F(PopUpAnimations, InPopsFromAboveWithoutTouchingTheLock) {
  auto p = shownPanel();
  hall_.clear();
  game_tools::animationIn(p, 0.7f);
  // This one starts 0.25 above its target: 0.7 + 0.25 = 0.95.
  EXPECT_FLOAT_EQ(p->getScale(), 0.95f);
  run(0.16);
  EXPECT_FLOAT_EQ(p->getScale(), 0.7f);
  EXPECT_EQ(hall_.count("TOUCH_ENABLED"), 0u);
}

TEST_F(PopUpAnimations, CloseShrinksThenUnlocksThenCallsBack) {
  auto p = shownPanel();
  std::vector<std::string> order;
  gUIEventMgr().addListener(
      MT::TOUCH_ENABLED, common::ListenerId(this, "order"),
      [&](const common::EventArgs& a) { order.push_back(a.get<bool>(0) ? "unlock" : "lock"); });
  // The order matters: a callback that opens another pop-up would take a new lock, and an unlock
  // sent after it would undo that lock.
  game_tools::animationClose(p, [&] { order.push_back("callback"); });
  EXPECT_EQ(order, std::vector<std::string>{"lock"});
  run(0.09);
  EXPECT_EQ(order.size(), 1u);
  run(0.02);
  EXPECT_FLOAT_EQ(p->getScale(), 0.8f);
  EXPECT_EQ(order, (std::vector<std::string>{"lock", "unlock", "callback"}));
  EXPECT_NE(p->getParent(), nullptr);  // removing it is the callback's business
}

TEST_F(PopUpAnimations, CloseOfAWidgetNoLongerShownDoesNothing) {
  // It would never finish and would leave touch locked for good.
  auto gone = shownPanel();
  gone->removeFromParent();
  auto node = engine::Node::create();  // not a widget
  hall_.uiLayer->addChild(node);
  bool called = false;
  hall_.clear();
  // The targets are a panel off the layer, a shown node that is no widget, and null. None may
  // lock, since the unlock comes only at the end of the animation.
  for (const engine::NodePtr& target : {engine::NodePtr(gone), node, engine::NodePtr()})
    game_tools::animationClose(target, [&] { called = true; });
  run(0.5);
  EXPECT_FALSE(called);
  EXPECT_EQ(hall_.count("TOUCH_ENABLED"), 0u);
}

class LongPress : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    cell_ = engine::Layout::create();
    cell_->setContentSize({300, 100});
    cell_->setPosition(100, 500);
    cell_->setTouchEnabled(true);
    // Each touch phase goes through the same call, so what a press has done so far is kept between
    // calls and asked for by cell.
    cell_->addTouchEventListener(
        [this](const engine::WidgetPtr& s, engine::Widget::TouchEventType t) {
          game_tools::doLongPress(
              std::static_pointer_cast<engine::Widget>(s), event::phase(t),
              [this] { log_.push_back("long"); }, [this] { log_.push_back("tap"); }, "normal.png",
              "selected.png");
        });
    hall_.uiLayer->addChild(cell_);
  }
  std::string back() const { return cell_->getBackGroundImageName(); }
  std::vector<std::string> log_;
  std::shared_ptr<engine::Layout> cell_;
};

TEST_F(LongPress, TellsATapFromAHoldAndADrag) {
  struct Case {
    const char* name;
    double hold;  // seconds before the finger leaves
    float dx;     // drag along x before leaving
    bool cancel;
    const char* fired;
  };
  const Case cases[] = {
      {"held 0.8 s fires only the long press", 0.81, 0, false, "long"},
      {"released after 0.5 s taps", 0.5, 0, false, "tap"},
      {"a drag of 21 points still taps, never long-presses", 1.0, 21, false, "tap"},
      {"a drag of 20 points keeps the long press", 1.0, 20, false, "long"},
      {"a cancel before the long press fires nothing, then or later", 0.5, 0, true, ""},
  };
  // The point lies 150 and 50 from the cell's position, half of its 300 by 100 size, so a drag of
  // 21 points stays well inside the cell.
  const engine::Vec2 at{250, 550};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    engine::touch_test::down(at);
    step();
    EXPECT_EQ(back(), "selected.png");
    EXPECT_TRUE(game_tools::longPressPending(*cell_));
    // The move comes before the hold, so a drag over 20 points stops the long press before its 0.8
    // s are up.
    if (c.dx != 0) {
      engine::touch_test::move({at.x + c.dx, at.y});
      step();
    }
    run(c.hold);
    if (c.cancel) {
      engine::touch_test::cancel(at);
    } else {
      engine::touch_test::up({at.x + c.dx, at.y});
    }
    step();
    run(1.0);  // a stopped long press never fires later
    // Joining the log catches a press that fired twice or fired both callbacks, which would read
    // "longtap".
    std::string fired;
    for (const auto& l : log_) fired += l;
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(back(), "normal.png");
    // The cases share one cell, so a press must leave nothing pending for the next.
    EXPECT_FALSE(game_tools::longPressPending(*cell_));
  }
}

TEST_F(LongPress, ADragKeepsTheSelectedLookUntilRelease) {
  engine::touch_test::down({250, 550});
  engine::touch_test::move({280, 550});
  step();
  // Stopped and pending are separate: the drag rules out the long press, but the press itself
  // lasts until the finger leaves.
  EXPECT_TRUE(game_tools::longPressStopped(*cell_));
  EXPECT_TRUE(game_tools::longPressPending(*cell_));
  EXPECT_EQ(back(), "selected.png");
}

TEST(FormatNumber, GroupsDigitsByThree) {
  struct Case {
    long long n;
    const char* text;
  };
  // 999 and 1000 stand on both sides of the first comma; -999 shows that the sign isn't counted as
  // a digit, which would give "-,999".
  for (Case c : {Case{0, "0"}, Case{123, "123"}, Case{999, "999"}, Case{1000, "1,000"},
                 Case{123456, "123,456"}, Case{1234567, "1,234,567"}, Case{-1500, "-1,500"},
                 Case{-999, "-999"}})
    EXPECT_EQ(game_tools::formatNumber(c.n), c.text) << c.n;
}

class Prices : public KitTest {};

TEST_F(Prices, CheckMoneyAsksTheRightPurseForPriceTimesCount) {
  data_manager::gCurrentUser =
      user_fixtures::loggedIn({{"b", {{"ingot", 200}, {"point", 50}, {"money", 1000}}}});
  auto prop = prop_config::getPropByPID(prop_config::UP.taofa);
  ASSERT_NE(prop, nullptr);
  struct Case {
    int unit;
    long long price, num;
    const char* refusal;  // nullptr: it passes
  };
  using shop_config::PU;
  // A balance equal to the price is enough: 100 x 2 = 200 passes with 200 ingots, while 100 x 3 =
  // 300 is refused. Unit 0 asks no purse, so even 1000000 passes.
  const Case cases[] = {
      {PU.Ingot, 100, 2, nullptr},      {PU.Ingot, 100, 3, "元宝不足!"},
      {PU.Ingot, 201, 1, "元宝不足!"},  {PU.Point, 50, 1, nullptr},
      {PU.Point, 26, 2, "积分不足!"},   {PU.Money, 1000, 1, nullptr},
      {PU.Money, 1001, 1, "铜板不足!"}, {0, 1000000, 1, nullptr},
  };
  for (const auto& c : cases) {
    prop->priceUnit = c.unit;
    prop->price = c.price;
    auto got = game_tools::checkMoney(*prop, c.num);
    if (c.refusal) {
      EXPECT_EQ(got.value_or("passed"), c.refusal) << c.unit << " " << c.price;
    } else {
      EXPECT_FALSE(got.has_value()) << c.unit << " " << c.price;
    }
  }
}

TEST(LevelColor, FiveGradesAndNothingElse) {
  EXPECT_EQ(game_tools::getLevelColor(1), (engine::Color3B{255, 255, 255}));
  EXPECT_EQ(game_tools::getLevelColor(2), (engine::Color3B{147, 230, 11}));
  EXPECT_EQ(game_tools::getLevelColor(3), (engine::Color3B{0, 160, 255}));
  EXPECT_EQ(game_tools::getLevelColor(4), (engine::Color3B{192, 115, 249}));
  EXPECT_EQ(game_tools::getLevelColor(5), (engine::Color3B{255, 153, 0}));
  EXPECT_FALSE(game_tools::getLevelColor(0).has_value());
  EXPECT_FALSE(game_tools::getLevelColor(6).has_value());
}

TEST(CardOrder, DeployedFirstThenBySumOfColourStarsAndLevel) {
  using user_fixtures::bingRecord;
  using user_fixtures::jiangRecord;
  auto bing = [](long long id, int slot, int color, int level) {
    return game_config::CBingData::newInstance1(bingRecord(id, slot, 1, color, 1, level));
  };
  auto jiang = [](long long id, int slot, int color, int star, int level) {
    return game_config::CJiangData::newInstance1(jiangRecord(id, slot, 1, star, level, color));
  };
  // An undeployed orange level-1 soldier (31251) against a deployed white level-100 one (110).
  std::vector<game_config::BingPtr> soldiers{bing(1, 0, 5, 1), bing(2, 1, 1, 100),
                                             bing(3, 0, 2, 50), bing(4, 2, 3, 1)};
  auto ids = [](const auto& list) {
    std::vector<long long> out;
    for (const auto& c : list) out.push_back(static_cast<long long>(c->num("id")));
    return out;
  };
  // Both ways keep deployed cards in front. Only the order inside each group turns round: 4, 2
  // becomes 2, 4 and 1, 3 becomes 3, 1.
  EXPECT_EQ(ids(game_tools::sortByColor(soldiers)), (std::vector<long long>{4, 2, 1, 3}));
  EXPECT_EQ(ids(game_tools::sortByColorReversed(soldiers)), (std::vector<long long>{2, 4, 3, 1}));
  // A plain sum, not colour first: a white general of 5 stars outranks a green one of 1 star.
  std::vector<game_config::JiangPtr> generals{jiang(1, 0, 2, 1, 1), jiang(2, 0, 1, 5, 1)};
  // The parts come from colour, stars and level: 320 + 80 + 1 = 401 for the green general, 10 +
  // 2160 + 1 = 2171 for the white one.
  EXPECT_EQ(game_tools::cardValue(*generals[0]), 320 + 80 + 1);
  EXPECT_EQ(game_tools::cardValue(*generals[1]), 10 + 2160 + 1);
  EXPECT_EQ(ids(game_tools::sortByColor(generals)), (std::vector<long long>{2, 1}));
}

TEST(ArrayToTable, CopiesInOrder) {
  const int array[] = {4, 5, 6};
  EXPECT_EQ(game_tools::arrayToTable(array, 3), (std::vector<int>{4, 5, 6}));
}

}  // namespace
