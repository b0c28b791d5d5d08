/*
 * Hands awards to the game's reward display and checks which form it picks: a toast, the
 * received-items window, the one-card reveal or the ten-card screen. The fixture builds the award
 * and reads back the window's contents from the events that the hall recorded. Animations, touch
 * locks and callbacks depend on elapsed time, so the tests advance it in steps that fall just
 * before or after each expected moment.
 */
#include "widgets/game_tools.h"

#include "config/prop_config.h"
#include "data/data_manager_awards.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/particle.h"
#include "widgets/kit_fixture.h"

namespace {

using common_tools::Json;
using kit_test::KitTest;
namespace MT = event::MessageType;

class Rewards : public KitTest {
 protected:
  // Lists that are not asked for stay unset instead of becoming empty, so an award made here never
  // carries an empty list.
  static std::shared_ptr<data_manager::VisualAwardInfo> award(Json record, int generals = 0,
                                                              int soldiers = 0,
                                                              std::vector<int> pids = {}) {
    auto v = std::make_shared<data_manager::VisualAwardInfo>();
    v->record = std::move(record);
    if (!pids.empty()) {
      v->props.emplace();
      for (int pid : pids) {
        auto p = prop_config::getPropByPID(pid);
        p->count = 1;
        v->props->push_back(p);
      }
    }
    if (generals) {
      v->jiangs.emplace();
      for (int i = 0; i < generals; ++i)
        v->jiangs->push_back(game_config::CJiangData::newInstance1(
            user_fixtures::jiangRecord(20 + i, 0, 1, 0, 1, 4)));
    }
    if (soldiers) {
      v->bings.emplace();
      for (int i = 0; i < soldiers; ++i)
        v->bings->push_back(
            game_config::CBingData::newInstance1(user_fixtures::bingRecord(40 + i, 0)));
    }
    return v;
  }
  // The items the received-items window was opened with, as "pid x count".
  std::vector<std::string> windowItems() {
    std::vector<std::string> out;
    auto e = hall_.last("SHOW_MODEWIN_FULL");
    if (!e) return out;
    auto list = test_support::nodeArg(e->args, 0)->findDescendantByName("list_props");
    // The one-card reveal uses the same event with a panel that has no such list, so it counts as
    // no window.
    if (!list) return out;
    for (const auto& slot : std::dynamic_pointer_cast<engine::ListView>(list)->getItems()) {
      auto cell = std::dynamic_pointer_cast<engine::Widget>(slot->getChildren()[0]);
      // A cell whose object is not a prop stands for a general or a soldier, and these are told
      // apart no further.
      if (auto* p = cell->fieldAs<prop_config::PropPtr>("object"))
        out.push_back(std::to_string((*p)->pid) + "x" + std::to_string((*p)->count));
      else
        out.push_back("card");
    }
    return out;
  }
};

TEST_F(Rewards, WhatEachAwardShapeShows) {
  struct Case {
    const char* name;
    Json record;
    int generals, soldiers;
    std::vector<int> pids;
    const char* toast;
    bool reveal, tenCards;
    std::vector<std::string> window;
  };
  // Forage, experience and writs go to the toast, while money and ingots join the window as items
  // 6003 and 6004; points are not shown. A single card is revealed only when it comes alone: with
  // an item it is listed in the window after that item. Ten cards get their own screen, and an
  // added item opens the window as well.
  const Case cases[] = {
      {"values only",
       {{"forage", 50}, {"exp", 100}, {"point", 9}},
       0,
       0,
       {},
       " 粮草 +50 经验 +100",
       false,
       false,
       {}},
      {"money with one item",
       {{"money", 500}},
       0,
       0,
       {1003},
       "",
       false,
       false,
       {"1003x1", "6003x500"}},
      {"ingots and writs",
       {{"ingot", 20}, {"writ", 3}},
       0,
       0,
       {},
       " 军令 +3",
       false,
       false,
       {"6004x20"}},
      // Amounts no item count can hold stay out of the window (a cast would be undefined).
      {"money beyond any count, a fraction of ingots",
       {{"money", 1e300}, {"ingot", 2.5}},
       0,
       0,
       {1003},
       "",
       false,
       false,
       {"1003x1"}},
      {"one card", Json::object(), 1, 0, {}, "", true, false, {}},
      {"one card with an item", Json::object(), 0, 1, {1003}, "", false, false, {"1003x1", "card"}},
      {"three cards", Json::object(), 2, 1, {}, "", false, false, {}},
      {"ten cards", Json::object(), 6, 4, {}, "", false, true, {}},
      {"ten cards and an item",
       Json::object(),
       6,
       4,
       {1003},
       "",
       false,
       true,
       {"1003x1", "card", "card", "card", "card", "card", "card", "card", "card", "card", "card"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh kit and an empty event record, so the counts and last events
    // below belong to this case alone.
    resetKit();
    items::load();
    hall_.clear();
    int ok = 0;
    game_tools::onUsePropCallBack(award(c.record, c.generals, c.soldiers, c.pids), [&] { ++ok; });
    auto toast = items::testing::toast();
    std::string toastText;
    if (toast)
      for (const auto& s : texts(*toast)) toastText = s.text;
    EXPECT_EQ(toastText, c.toast);
    EXPECT_EQ(hall_.touchHeld, c.reveal);  // only the reveal holds touch
    EXPECT_EQ(hall_.count("SHOW_GET_JIANGS"), c.tenCards ? 1u : 0u);
    if (c.tenCards) {
      auto list = hall_.last("SHOW_GET_JIANGS")->args.tryGet<std::vector<game_config::CardPtr>>(0);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->size(), 10u);
      // Generals come ahead of soldiers in the combined list.
      EXPECT_NE(std::dynamic_pointer_cast<game_config::CJiangData>(list->front()), nullptr);
    }
    EXPECT_EQ(windowItems(), c.window);
    if (!c.window.empty()) {
      iUImgr::close();
      run(0.2);
      EXPECT_EQ(ok, 1);  // the window alone calls back
    } else {
      // Runs past the whole reveal, which takes about 2.6 seconds, so that a late callback would
      // be noticed.
      run(3);
      EXPECT_EQ(ok, 0);
    }
    iUImgr::testing::reset();
  }
}

TEST_F(Rewards, TheOneCardRevealHoldsTouchUntilAfterItEnds) {
  auto a = award(Json::object(), 1);
  auto card = a->jiangs->front();
  game_tools::onUsePropCallBack(a);
  EXPECT_FALSE(hall_.touchEnabled);
  EXPECT_TRUE(hall_.touchHeld);
  auto e = hall_.last("SHOW_MODEWIN_FULL");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->args.get<int>(1), 20);
  // Holding the panel here keeps it alive after its removal, so its parent can still be checked at
  // the end.
  auto panel = test_support::nodeArg(e->args, 0);
  EXPECT_EQ(panel->getLocalZOrder(), 4);  // an order given: the panel's own stands
  global::setTouchEnabled(true);          // a plain unlock cannot lift the hold
  EXPECT_FALSE(hall_.touchEnabled);

  run(1.51);  // movement "1" ends: the card detail opens in its show-only mode
  auto open = hall_.last("OPEN_MODULE");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->args.get<int>(0), res_config::UIID.bingjing);
  EXPECT_EQ(open->args.get<game_config::CardPtr>(1), card);
  EXPECT_TRUE(open->args.get<bool>(2));
  run(1.0);  // movement "2" ends
  EXPECT_EQ(panel->getParent(), nullptr);
  // Touch stays locked for a short moment after the panel has gone; the next 0.11 seconds cover
  // that delay.
  EXPECT_FALSE(hall_.touchEnabled);
  run(0.11);
  EXPECT_TRUE(hall_.touchEnabled);
  EXPECT_FALSE(hall_.touchHeld);
}

TEST_F(Rewards, ACardDetailThatFailsToOpenStillEndsTheRevealAndGivesTouchBack) {
  // Throws in place of opening the card detail, at the point where movement "1" ends. The reveal
  // must still play to its end, or the touch hold would never be released.
  gUIEventMgr().addListener(MT::OPEN_MODULE, common::ListenerId(this, "detail"),
                            [](const common::EventArgs&) { throw std::runtime_error("detail"); });
  game_tools::onUsePropCallBack(award(Json::object(), 1));
  auto panel = test_support::nodeArg(hall_.last("SHOW_MODEWIN_FULL")->args, 0);
  run(2.7);
  EXPECT_EQ(panel->getParent(), nullptr);
  EXPECT_TRUE(hall_.touchEnabled);
  EXPECT_FALSE(hall_.touchHeld);
}

TEST_F(Rewards, GlowsFlyToTheirBarsAndCallBackOnceAfterTheLast) {
  int called = 0;
  game_tools::propToBag({}, std::nullopt, true, [&] { ++called; });
  EXPECT_EQ(called, 1);  // nothing to fly: at once

  struct Case {
    int pid;
    engine::Vec2 to;
  };
  for (Case c : {Case{4001, {195, 80}}, Case{5001, {195, 80}}, Case{5274, {533, 80}},
                 Case{6003, {240, 1248}}, Case{6004, {462, 1248}}, Case{1003, {533, 80}}})
    EXPECT_EQ(game_tools::bagTarget(prop_config::getPropByPID(c.pid).get()), c.to) << c.pid;
  // Without a prop the glow goes to the same point as for item 1003.
  EXPECT_EQ(game_tools::bagTarget(nullptr), engine::Vec2(533, 80));

  // A fixed seed makes the random part of the flights the same in every run, which the time limits
  // below rely on.
  common_tools::randomSeed(7);
  std::vector<engine::WidgetPtr> tiles;
  for (int pid : {1003, 6003, 5001}) {
    auto p = prop_config::getPropByPID(pid);
    p->count = 2;
    auto t = items::getPropItemBig(p);
    t->setPosition(100.0f * static_cast<float>(tiles.size()), 500);
    hall_.uiLayer->addChild(t);
    tiles.push_back(t);
  }
  called = 0;
  game_tools::propToBag(tiles, std::nullopt, true, [&] { ++called; });
  // Counts the particle systems directly under the scene, so it shows both that each tile launched
  // one and that they are removed afterwards.
  auto glows = [&] {
    int n = 0;
    for (const auto& c : scene_->getChildren())
      n += std::dynamic_pointer_cast<engine::ParticleSystem>(c) != nullptr;
    return n;
  };
  EXPECT_EQ(glows(), 3);
  run(0.79);  // 0.5 s flights end plus their 0.3 s wait
  EXPECT_EQ(called, 0);
  // Brings the total to 1.09 seconds, just past the 1.05 that the slowest glow can take.
  run(0.3);  // the longest: 0.75 s and 0.3 s
  EXPECT_EQ(called, 1);
  EXPECT_EQ(glows(), 0);
  // The count also covers the first call with no tiles, which therefore opened no window.
  EXPECT_EQ(hall_.count("SHOW_MODEWIN_FULL"), 1u);  // the window of what flew
  EXPECT_EQ(windowItems(), (std::vector<std::string>{"1003x2", "6003x2", "5001x2"}));
  // Leaves time for a repeated callback to show itself; the count has to stay at 1.
  run(2);
  EXPECT_EQ(called, 1);
}

}  // namespace
