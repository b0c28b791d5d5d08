/*
 * Drives the quick-buy and quick-use panels and the spending confirmation with simulated taps,
 * against scripted replies to message 32 (buy) and message 35 (use). A tap on a buy panel's action
 * button either raises the confirmation, which the hall recorder keeps as a SHOW_MODEWIN event, or
 * sends the purchase straight away when the stored switch for that spend is -1. Server replies
 * need pollFor, while animations and toasts move with the virtual clock, so the tests call
 * settle() to get both. The wording of the questions is checked without a hall, and a last test
 * draws the windows as pictures.
 */
#include "widgets/items.h"

#include "config/shop_config.h"
#include "data/fixtures/request_fixture.h"
#include "data/fixtures/user_fixtures.h"
#include "data/local_data.h"
#include "engine/app.h"
#include "engine/check_box.h"
#include "engine/director.h"
#include "engine/layout_reader.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/touch_dispatcher.h"
#include "support/ui_event_recorder.h"
#include "widgets/game_tools.h"
#include "widgets/iUImgr.h"
#include "widgets/kit_fixture.h"

namespace {

using common_tools::Json;
using game_link::reply;
namespace MT = event::MessageType;

// The quick panels and the confirmation on a scripted game server, in a headless hall.
class Spending : public game_link::RequestTest {
 protected:
  // The base sets up first because the user and the scripted server come from it. The kit is
  // emptied before items::load(), so a test never starts with a toast or back entry of the one
  // before.
  void SetUp() override {
    RequestTest::SetUp();
    scene_ = kit_test::mountHall(hall_);
    iUImgr::testing::reset();
    items::reset();
    items::load();
  }
  // Undoes SetUp with the base last, so the kit lets go of its widgets while the request fixture
  // still stands.
  void TearDown() override {
    iUImgr::testing::reset();
    items::reset();
    engine::TouchDispatcher::instance().reset();
    RequestTest::TearDown();
  }
  void run(double s) { app_.runFor(s); }
  // Taps the middle of the node in world coordinates, then runs one frame of zero seconds: the tap
  // is handled, but no animation moves on.
  void tapOn(const engine::Node& n) {
    engine::Size s = n.getContentSize();
    engine::touch_test::tap(n.convertToWorldSpace({s.width / 2, s.height / 2}));
    app_.advance(0);
  }
  engine::WidgetPtr in(const engine::NodePtr& root, const std::string& name) {
    return engine::findWidget<engine::Widget>(root.get(), name);
  }
  // Gives the window carried by the newest SHOW_MODEWIN event, or null if none was recorded. The
  // event outlives the window, so a closed confirmation is still returned until hall_.clear().
  engine::NodePtr confirmation() {
    auto e = hall_.last("SHOW_MODEWIN");
    return e ? test_support::nodeArg(e->args, 0) : nullptr;
  }
  // Waits for the server's reply to arrive and settle.
  void settle() {
    game_link::pollFor(std::chrono::milliseconds(60));
    run(0.3);
  }
  // Counts the frames of one message type, which is the first element of the array, as in [32, 7,
  // id, 1]. The is_array() test has to come first, so that f[0] is read on arrays alone.
  std::size_t sent(int mt) {
    std::size_t n = 0;
    for (const auto& f : game_.jsonFrames()) n += f.is_array() && f[0] == mt;
    return n;
  }
  // Reads the toast's first text child whether or not the toast is still on screen. An empty
  // result means no toast or no text in it.
  std::string tip() {
    auto t = items::testing::toast();
    if (!t) return "";
    for (const auto& c : t->getChildren())
      if (auto text = std::dynamic_pointer_cast<engine::Text>(c)) return text->getString();
    return "";
  }

  // Declared before the recorder and the scene, so it is built before them and destroyed after
  // them.
  engine::Headless app_;
  test_support::UIEventRecorder hall_;
  engine::ScenePtr scene_;
};

TEST_F(Spending, TheConfirmationWritesItsSwitchOnlyOnOK) {
  const std::string key = local_data::ST.XIAOFEI_BUY2;
  struct Case {
    const char* name;
    std::vector<bool> ticks;  // taps on the box before leaving
    const char* way;          // "ok", "close", "dim", "back"
    // The switch value expected afterwards: -1 for "do not ask again", 0 for "keep asking", 5 when
    // the marker must survive.
    int stored;
    bool spent;
  };
  const Case cases[] = {
      {"OK ticked silences", {true}, "ok", -1, true},
      {"OK unticked writes 0", {}, "ok", 0, true},
      {"ticked and unticked writes 0", {true, false}, "ok", 0, true},
      {"close writes nothing", {true}, "close", 5, false},
      {"a tap beside writes nothing", {true}, "dim", 5, false},
      {"the back key writes nothing", {true}, "back", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local_data::setEnabledByName(key, 5);  // a marker: untouched unless OK writes
    bool spent = false;
    items::showConfirMBox(
        "温馨提示", "购买该物品需要花费 100 积分, 是否继续?", [&] { spent = true; }, key);
    auto dim = confirmation();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getParent(), hall_.uiLayer.get());
    run(0.3);
    // The box starts unticked and each tap flips it, so ticks lists the state after each tap:
    // {true, false} is two taps that end unticked, and OK then stores 0.
    for (bool t : c.ticks) {
      tapOn(*in(dim, "cb_again"));
      EXPECT_EQ(std::dynamic_pointer_cast<engine::CheckBox>(in(dim, "cb_again"))->isSelected(), t);
    }
    std::string way = c.way;
    if (way == "ok") {
      tapOn(*in(dim, "btn_ok"));
      EXPECT_TRUE(spent);  // at once, before the close animation ends
    } else if (way == "close") {
      tapOn(*in(dim, "btn_close"));
    } else if (way == "dim") {
      // A corner of the screen, on the dim cover but outside the window's inner panel.
      engine::touch_test::tap({10, 10});
      app_.advance(0);
    } else {
      iUImgr::close();
    }
    // The back entry must be gone before any time passes. The node itself gets 0.2 s for its close
    // animation before it has to be off the scene.
    EXPECT_EQ(iUImgr::size(), 0u);
    run(0.2);
    EXPECT_EQ(dim->getParent(), nullptr);
    EXPECT_EQ(spent, c.spent);
    EXPECT_EQ(local_data::getEnabledByName(key), c.stored);
  }
}

// A plain TEST, since the question is built from its arguments alone and needs neither hall nor
// server. The amount is written in plain digits, 1000 and not 1,000.
TEST(SpendingQuestions, EachGuardedSpendAsksInItsOwnWords) {
  const auto& ST = local_data::ST;
  struct Case {
    const char* key;
    // Left at 0 for the two PVP keys, whose texts carry fixed amounts of 3 and 10 whatever is
    // passed.
    long long n;
    // Given for XIAOFEI_SGML alone, which can be paid in two currencies; the other texts name
    // their own.
    const char* unit;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {ST.XIAOFEI_PVP_POWER, 0, "", "全力战斗", "消耗3枚军令，攻击提升至1.5倍"},
      {ST.XIAOFEI_PVP_REF, 0, "", "温馨提示", "刷新对手需要消耗 10 元宝, 是否继续?"},
      {ST.XIAOFEI_BUY1, 1000, "", "温馨提示", "购买该物品需要花费 1000 元宝, 是否继续?"},
      {ST.XIAOFEI_BUY2, 60, "", "温馨提示", "购买该物品需要花费 60 积分, 是否继续?"},
      {ST.XIAOFEI_SMSD_REF, 20, "", "温馨提示", "刷新神秘商店需要消耗 20 元宝, 是否继续?"},
      {ST.XIAOFEI_SGML, 1688, "元宝", "温馨提示", "本次拜访需要花费 1688 元宝, 是否继续?"},
      {ST.XIAOFEI_SGML, 200, "积分", "温馨提示", "本次拜访需要花费 200 积分, 是否继续?"},
      {ST.XIAOFEI_YUANJIANG, 1500, "", "温馨提示",
       "雇佣援将需要消耗 1500 铜板\n(战斗开始时扣除)\n是否继续?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto q = items::spendingQuestion(c.key, c.n, c.unit);
    EXPECT_EQ(q.title, c.title);
    EXPECT_EQ(q.text, c.text);
  }
  // A key that is a setting and not a guarded spend has no question, and is refused with an
  // exception instead of an empty text.
  EXPECT_THROW(items::spendingQuestion(ST.ENABLED_AUTO_FIGHT, 1), std::invalid_argument);
}

TEST_F(Spending, QuickBuyWithTooFewIngotsOnlyTips) {
  auto row = shop_config::getNormalPropByID(prop_config::UP.taofa);
  ASSERT_NE(row, nullptr);
  // One ingot short, the closest failing amount; BuyAndUseWhereTheUseFails covers the other side
  // with exactly the price.
  user_->userData["ingot"] = row->price - 1;
  auto panel = items::getQuickBuyPanel(prop_config::UP.taofa, "您的讨伐令不足，请补充！", false);
  hall_.uiLayer->addChild(panel);
  run(0.3);
  tapOn(*in(panel, "btn_action"));
  EXPECT_EQ(tip(), "元宝不足!");
  EXPECT_EQ(confirmation(), nullptr);
  // Gives a request that should not exist time to arrive, since the count below would be 0 anyway
  // if it were read too early.
  game_link::pollFor(std::chrono::milliseconds(30));
  EXPECT_EQ(sent(32), 0u);
  EXPECT_NE(panel->getParent(), nullptr);
}

// Two rounds with the same prop: the first is asked and silenced through the box, the second must
// go straight to the server. The two also differ in when the panel closes: before the question in
// the first, after the reply in the second.
TEST_F(Spending, QuickBuyAsksThenBuysAtOnceOnceSilenced) {
  auto row = shop_config::getNormalPropByID(prop_config::UP.taofa);
  // Enough for both rounds, so the shortage tip cannot get in the way. The one scripted reply
  // below also serves both.
  user_->userData["ingot"] = row->price * 5;
  answer(32, reply(32, 0, {{"__ppID", prop_config::UP.taofa}, {"__ppCount", 1}}));
  int bought = 0;
  auto panel = items::getQuickBuyPanel(prop_config::UP.taofa, "讨伐令", false, [&] { ++bought; });
  hall_.uiLayer->addChild(panel);
  run(0.3);
  tapOn(*in(panel, "btn_action"));
  run(0.2);
  EXPECT_EQ(panel->getParent(), nullptr);  // closed before asking
  auto dim = confirmation();
  ASSERT_NE(dim, nullptr);
  bool asked = false;
  for (const auto& t : dim->findDescendantByName("pal_inner")->getChildren())
    if (auto text = std::dynamic_pointer_cast<engine::Text>(t))
      asked |= text->getString() ==
               "购买该物品需要花费 " + std::to_string(row->price) + " 元宝, 是否继续?";
  EXPECT_TRUE(asked);
  tapOn(*in(dim, "cb_again"));
  tapOn(*in(dim, "btn_ok"));
  settle();
  EXPECT_EQ(game_.jsonFrames().back(), Json::array({32, 7, prop_config::UP.taofa, 1}));
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(local_data::getEnabledByName(local_data::ST.XIAOFEI_BUY1), -1);
  EXPECT_GE(hall_.count("LOAD_USERINFO"), 1u);

  // Silenced: the next one buys at once, the panel open until the reply.
  hall_.clear();
  auto second = items::getQuickBuyPanel(prop_config::UP.taofa, "讨伐令", false, [&] { ++bought; });
  hall_.uiLayer->addChild(second);
  run(0.3);
  tapOn(*in(second, "btn_action"));
  // Null proves that nothing was asked this time only because hall_.clear() dropped the first
  // round's event.
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_NE(second->getParent(), nullptr);
  settle();
  EXPECT_EQ(bought, 2);
  EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(Spending, BuyAndUseWhereTheUseFails) {
  // Silences the question, so that the tap on the action button sends the purchase directly.
  local_data::setEnabledByName(local_data::ST.XIAOFEI_BUY1, -1);
  auto row = shop_config::getNormalPropByID(prop_config::UP.liangcao2);
  ASSERT_NE(row, nullptr);
  user_->userData["ingot"] = row->price;
  answer(32, reply(32, 0, {{"__ppID", prop_config::UP.liangcao2}, {"__ppCount", 1}}));
  // Status 22 makes the use fail after the purchase went through: the panel still closes, but the
  // callback stays uncalled and the tip is that of the failed use.
  answer(35, reply(35, 22));
  int called = 0;
  auto panel = items::getQuickBuyPanel(prop_config::UP.liangcao2, "粮草", true, [&] { ++called; });
  hall_.uiLayer->addChild(panel);
  run(0.3);
  tapOn(*in(panel, "btn_action"));
  settle();
  // settle() covers the reply to the purchase. The use is a second request that follows it, so it
  // needs a wait of its own.
  game_link::pollFor(std::chrono::milliseconds(60));
  app_.advance(0);
  EXPECT_EQ(sent(32), 1u);
  EXPECT_EQ(sent(35), 1u);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(panel->getParent(), nullptr);
  EXPECT_EQ(tip(), "数量不足");

  // And where it succeeds.
  answer(35, reply(35, 0, {{"forage", 10}}));
  // Filled up again so the second purchase can be paid whatever the first one took.
  user_->userData["ingot"] = row->price;
  auto again = items::getQuickBuyPanel(prop_config::UP.liangcao2, "粮草", true, [&] { ++called; });
  hall_.uiLayer->addChild(again);
  // Longer than a toast's default second, so the failure's tip has run out before the success text
  // is checked.
  run(1.5);
  tapOn(*in(again, "btn_action"));
  settle();
  game_link::pollFor(std::chrono::milliseconds(60));
  app_.advance(0);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(tip(), "购买并使用成功");
}

// The use callback runs once in either case and tells them apart by its argument: award data on
// status 0, null on status 22. The close callback belongs to the close button and must stay silent
// after a use.
TEST_F(Spending, QuickUseCallsBackOnSuccessAndOnFailure) {
  auto prop = prop_config::getPropByPID(prop_config::UP.taofa);
  for (int status : {0, 22}) {
    SCOPED_TRACE(status);
    hall_.clear();
    answer(35, status == 0 ? reply(35, 0, {{"writ", 3}}) : reply(35, status));
    std::vector<bool> got;  // whether data came
    bool closed = false;
    auto panel = items::getQuickUsePanel(
        prop, "军令不足",
        [&](const std::shared_ptr<data_manager::VisualAwardInfo>& data) {
          got.push_back(data != nullptr);
        },
        [&] { closed = true; });
    hall_.uiLayer->addChild(panel);
    run(0.3);
    tapOn(*in(panel, "btn_action"));
    // The button is switched off at the tap, before any reply, so a second tap cannot use another
    // item.
    EXPECT_FALSE(in(panel, "btn_action")->isTouchEnabled());
    settle();
    EXPECT_EQ(hall_.count("LOADING"), 1u);
    // The busy cover has to be taken down on failure as well; a LOADING without its partner would
    // leave the hall covered.
    EXPECT_EQ(hall_.count("LOADING_COMPLETE"), 1u);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], status == 0);
    EXPECT_FALSE(hall_.busyShown);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_FALSE(closed);
    EXPECT_EQ(tip(), status == 0 ? " 军令 +3" : "数量不足");
    // Lets this round's toast run out before the next status is tried.
    run(2);
  }
  bool closed = false;
  // The use callback may be null; here only the close button is pressed.
  auto panel = items::getQuickUsePanel(prop, "军令不足", nullptr, [&] { closed = true; });
  hall_.uiLayer->addChild(panel);
  run(0.3);
  tapOn(*in(panel, "btn_close"));
  run(0.11);
  EXPECT_TRUE(closed);
  EXPECT_EQ(panel->getParent(), nullptr);
}

}  // namespace

namespace {

// The spending panels and the confirmation as they show, built on the catalogue alone.
class SpendingPictures : public kit_test::KitTest {};

// Makes pictures to look at. The checks are those inside picture(), which fails on a screenshot
// that cannot be written or on placeholder art.
TEST_F(SpendingPictures, PanelsAndConfirmation) {
  data_manager::gCurrentUser = user_fixtures::loggedIn(
      {{"b", {{"ingot", 100}}}, {"ps", {{std::to_string(prop_config::UP.liangcao), 3}}}});
  auto use = items::getQuickUsePanel(prop_config::getPropByPID(prop_config::UP.liangcao),
                                     "粮草不足，是否使用粮草包？");
  hall_.uiLayer->addChild(use);
  run(0.3);
  picture("quick_use_panel");
  // Taken off so that the next picture shows one panel alone.
  use->removeFromParent();
  auto buy = items::getQuickBuyPanel(prop_config::UP.hufu2, "军令不足，是否购买虎符？", true);
  hall_.uiLayer->addChild(buy);
  run(0.3);
  picture("quick_buy_panel");
  buy->removeFromParent();
  items::showConfirMBox(
      "温馨提示", "购买该物品需要花费 60 元宝, 是否继续?", [] {}, local_data::ST.XIAOFEI_BUY1);
  run(0.3);
  picture("spending_confirmation");
}

}  // namespace
