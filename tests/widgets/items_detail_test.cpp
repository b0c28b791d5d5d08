/*
 * Opens the item windows (detail, sources, quality filter, player menu, formation view) on a test
 * hall and checks what a player would see and cause. A call into items hands its window to the
 * hall as an event; the tests fetch the widget tree back from that event, tap widgets in it, then
 * read the iUImgr stack and the recorded events. The stack, the event manager and the current user
 * are global, so rounds within one test clear or close what the last one left. Animations advance
 * only through run and step, which is why a run usually comes between opening and tapping.
 */
#include "widgets/items.h"

#include "config/chapter_config.h"
#include "config/prop_config.h"
#include "config/shop_config.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/check_box.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "widgets/cards.h"
#include "widgets/kit_fixture.h"

namespace {

using common_tools::Json;
using kit_test::KitTest;
namespace MT = event::MessageType;

class Detail : public KitTest {
 protected:
  // The user is assigned after the base set-up, so this one has the last word. With progress 10
  // the stage tests below count ids up to 11 as open and higher ones as locked; the 7 under 5001
  // is the number the item detail must show.
  void SetUp() override {
    KitTest::SetUp();
    data_manager::gCurrentUser =
        user_fixtures::loggedIn({{"b", {{"progress", 10}}}, {"ps", {{"5001", 7}, {"1003", 2}}}});
  }
  // Reads the latest recorded event of that name, so it still returns a window that has since
  // closed. Null means that nothing was recorded since the last hall_.clear().
  std::shared_ptr<engine::Node> window(const char* event = "SHOW_MODEWIN_FULL") {
    auto e = hall_.last(event);
    return e ? test_support::nodeArg(e->args, 0) : nullptr;
  }
  // Null stands for a missing widget as well as for no window at all, so a check for absence means
  // something only once a window is known to be there.
  engine::WidgetPtr named(const std::string& name) {
    auto w = window();
    return w ? engine::findWidgetOrNull(w.get(), name) : nullptr;
  }
  // The first item id whose sources match.
  static int firstItem(const std::function<bool(const prop_config::CProp&)>& match) {
    // Both ends are included and the lowest match wins. The 0 for "none" lies outside the range,
    // so callers can tell it from a real id and either assert or skip.
    for (int pid = 5001; pid <= 5277; ++pid) {
      auto p = prop_config::getPropByPID(pid);
      if (p && match(*p)) return pid;
    }
    return 0;
  }
  static bool dropped(const prop_config::CProp& p) {
    auto [n, e] = chapter_config::getPropDropBIDs(p.pid);
    return !n.empty() || !e.empty();
  }
  // A failed cast, from a missing widget or one that is no Text, gives "<list>", the mark for a
  // window that lists stages instead. The window itself must exist, as it is dereferenced
  // unchecked.
  std::string fromText() {
    auto t = std::dynamic_pointer_cast<engine::Text>(window()->findDescendantByName("txt_from"));
    return t ? t->getString() : "<list>";
  }
};

TEST_F(Detail, TheItemDetailByKind) {
  struct Case {
    int pid;
    bool owned, from;
  };
  // The two flags vary independently: 5274 shows the owned line though the user's record has no
  // entry for it, and 1003 shows it without offering the sources button.
  for (Case c : {Case{6003, false, false}, Case{5274, true, false}, Case{5001, true, true},
                 Case{1003, true, false}}) {
    SCOPED_TRACE(c.pid);
    // Without this, window() could hand back the previous round's detail if this round opened
    // nothing.
    hall_.clear();
    items::showProp(prop_config::getPropByPID(c.pid));
    auto shown = texts(*window());
    EXPECT_EQ(findText(shown, "拥有") != nullptr, c.owned);
    EXPECT_EQ(named("btn_from") != nullptr, c.from);
    EXPECT_NE(named("btn_ok"), nullptr);
    iUImgr::closeAll();
    run(0.3);
  }
  items::showProp(prop_config::getPropByPID(5001));
  const auto shown = texts(*window());
  // An assertion that ends the test, because the next line dereferences the result.
  ASSERT_NE(findText(shown, "7"), nullptr);
  EXPECT_EQ(findText(shown, "7")->colour, (engine::Color3B{156, 235, 90}));
  run(0.3);
  tapOn(*named("btn_from"));  // the sources open on top; the detail stays
  EXPECT_EQ(iUImgr::size(), 2u);
}

TEST_F(Detail, BuyClosesAndBuysAtOnceOtherWaysOutBuyNothing) {
  for (const char* path : {"btn_buy", "btn_close", "dim"}) {
    SCOPED_TRACE(path);
    int bought = 0;
    auto p = prop_config::getPropByPID(1003);
    p->price = 30;
    p->priceUnit = shop_config::PU.Ingot;
    items::showProp(p, [&] { ++bought; });
    run(0.3);
    // Copied into a string because comparing two const char pointers with == would compare
    // addresses, not text.
    std::string which = path;
    if (which == "dim") {
      // A point near the corner, on the dim panel and clear of the box.
      tap({10, 10});
    } else {
      tapOn(*named(which));
    }
    EXPECT_EQ(iUImgr::size(), 0u);
    EXPECT_EQ(bought, which == "btn_buy" ? 1 : 0);  // at once, before the animation ends
    run(0.2);
  }
}

TEST_F(Detail, SourcesInOrder) {
  int hinted = 1003;  // "粮草包" has its hint, and stages drop it too
  // Each search rules out the sources that are tested separately, so the text or list shown can
  // come from one source alone. An own hint wins over stages, as 1003 shows: it has both and
  // displays its text.
  int staged = firstItem(
      [](const prop_config::CProp& p) { return dropped(p) && !prop_config::getPropFrom(p); });
  int mysteriousOnly = firstItem([](const prop_config::CProp& p) {
    auto [points, myst] = shop_config::getPropShop(p.pid);
    return !dropped(p) && !prop_config::getPropFrom(p) && myst && !points;
  });
  int nowhere = firstItem([](const prop_config::CProp& p) {
    auto [points, myst] = shop_config::getPropShop(p.pid);
    return !dropped(p) && !prop_config::getPropFrom(p) && !myst && !points;
  });
  ASSERT_NE(staged, 0);
  items::showPropFrom(prop_config::getPropByPID(hinted));
  EXPECT_EQ(fromText(), "商城购买、任意关卡概率掉落！");
  // The configuration may hold no such item; the search then gives 0 and the check is skipped. A
  // staged item is required, hence the assertion above.
  if (mysteriousOnly) {
    items::showPropFrom(prop_config::getPropByPID(mysteriousOnly));
    EXPECT_EQ(fromText(), "\n该物品由神秘商店产出");
  }
  if (nowhere) {
    items::showPropFrom(prop_config::getPropByPID(nowhere));
    EXPECT_EQ(fromText(), "该物品暂不由关卡产出!");
  }
  // The earlier sources windows are still open underneath; window() picks the latest event, so the
  // newest one is read.
  items::showPropFrom(prop_config::getPropByPID(staged));
  EXPECT_EQ(fromText(), "<list>");
  auto list =
      std::dynamic_pointer_cast<engine::ListView>(window()->findDescendantByName("lsv_from"));
  ASSERT_NE(list, nullptr);
  auto [normal, elite] = chapter_config::getPropDropBIDs(staged);
  ASSERT_EQ(list->getItemCount(), normal.size() + elite.size());
  // Normal stages come before elite ones, so the first row is elite exactly when the item has no
  // normal stage.
  auto first = std::dynamic_pointer_cast<items::CBarrierRow>(list->getItem(0)->getChildren()[0]);
  EXPECT_EQ(first->barrier()->bIsJingYing, normal.empty());
}

TEST_F(Detail, AStageTapJumpsOnlyWhenOpenAndLeavesAWayBackOnlyAfterASwitch) {
  // The campaign answers GOTO_ZHANYI by switching to its hub (when not showing already).
  gUIEventMgr().addListener(
      MT::GOTO_ZHANYI, common::ListenerId(this, "campaign"), [](const common::EventArgs&) {
        // Emptying the stack before the switch means that whatever stands on it after the jump was
        // pushed later, which is how the way back is recognised below.
        iUImgr::closeAll();
        gUIEventMgr().dispatchEvent(MT::UI_CHANGE, res_config::UIID.zhengzhan);
      });
  // The item needs an open first stage and a locked one further on, for example normal stages 5
  // and 20, and no hint of its own, since a hint would replace the list with text.
  int pid = firstItem([](const prop_config::CProp& p) {
    auto [n, e] = chapter_config::getPropDropBIDs(p.pid);
    return !prop_config::getPropFrom(p) && !n.empty() && n.front() <= 11 &&
           std::any_of(n.begin(), n.end(), [](int id) { return id > 11; });
  });
  ASSERT_NE(pid, 0);
  auto item = prop_config::getPropByPID(pid);
  auto [normal, elite] = chapter_config::getPropDropBIDs(pid);
  items::showPropFrom(item);
  run(0.3);
  auto list =
      std::dynamic_pointer_cast<engine::ListView>(window()->findDescendantByName("lsv_from"));
  // Finds the row of a normal stage by its index; elite rows are passed over. The row is the first
  // child of its list slot. The empty pointer at the end is spelled with its type because both
  // returns of the lambda must deduce the same one.
  auto rowOf = [&](int nIndex) {
    for (const auto& slot : list->getItems()) {
      auto r = std::dynamic_pointer_cast<items::CBarrierRow>(slot->getChildren()[0]);
      if (!r->barrier()->bIsJingYing && r->barrier()->nIndex == nIndex) return r;
    }
    return std::shared_ptr<items::CBarrierRow>();
  };
  int lockedId = *std::find_if(normal.begin(), normal.end(), [](int id) { return id > 11; });
  auto locked = rowOf(lockedId);
  ASSERT_NE(locked, nullptr);
  list->jumpToPercentVertical(0);
  // Press and release are split by a step so that the pressed scale can be seen: a row rests at
  // 0.6 and shrinks to 0.55 while held.
  auto touch = [&](const std::shared_ptr<items::CBarrierRow>& r, engine::Widget::TouchEventType t) {
    engine::touch_test::down(centre(*r));
    step();
    EXPECT_FLOAT_EQ(r->getScale(), 0.55f);
    if (t == engine::Widget::TouchEventType::CANCELED) {
      engine::touch_test::cancel(centre(*r));
    } else {
      engine::touch_test::up(centre(*r));
    }
    step();
    EXPECT_FLOAT_EQ(r->getScale(), 0.6f);
  };
  // Scrolls the locked row into reach. Normal rows lead the list, so the position in normal is
  // also the row number: the third of five rows gives 100 * 2 / 4 = 50 percent. The max keeps the
  // divisor from being zero for a single row.
  list->jumpToPercentVertical(
      100.0f *
      static_cast<float>(std::find(normal.begin(), normal.end(), lockedId) - normal.begin()) /
      static_cast<float>(std::max<std::size_t>(1, list->getItemCount() - 1)));
  step();
  touch(locked, engine::Widget::TouchEventType::ENDED);
  EXPECT_NE(hall_.last("SHOW_TIPSLAYER"), nullptr);  // "关卡未解锁!"
  EXPECT_EQ(hall_.count("GOTO_ZHANYI"), 0u);
  // The sources window stays open after a refused tap, and the tip adds no entry to the stack.
  EXPECT_EQ(iUImgr::size(), 1u);

  auto open = rowOf(normal.front());
  run(0.3);  // the tip's open animation gives touch back
  list->jumpToTop();
  step();
  hall_.clear();
  touch(open, engine::Widget::TouchEventType::ENDED);
  auto jump = hall_.last("GOTO_ZHANYI");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->args.get<int>(0),
            chapter_config::getChapterIDByBarrierID(static_cast<long long>(normal.front())));
  EXPECT_EQ(jump->args.get<int>(1), normal.front());
  EXPECT_FALSE(jump->args.get<bool>(2));
  // The window closed through its own closer; the way back stands alone on the new stack.
  EXPECT_EQ(iUImgr::size(), 1u);
  hall_.clear();
  // Closing the one remaining entry runs the way back: it switches to the tent with argument 3 and
  // opens the sources again. The hall was cleared just before, so the count of one window belongs
  // to this step.
  iUImgr::close();
  auto back = hall_.last("UI_CHANGE");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->args.get<int>(0), res_config::UIID.tent);
  EXPECT_EQ(back->args.get<int>(1), 3);
  EXPECT_EQ(hall_.count("SHOW_MODEWIN_FULL"), 1u);  // the sources again
  run(0.3);

  // Already on the campaign hub: no switch, so no way back is pushed.
  gUIEventMgr().removeListenersOf(this);
  gUIEventMgr().addListener(MT::GOTO_ZHANYI, common::ListenerId(this, "hub"),
                            [](const common::EventArgs&) {});
  iUImgr::testing::reset();
  items::showPropFrom(item);
  run(0.3);
  list = std::dynamic_pointer_cast<engine::ListView>(window()->findDescendantByName("lsv_from"));
  list->jumpToTop();
  step();
  touch(rowOf(normal.front()), engine::Widget::TouchEventType::ENDED);
  // Zero entries: the sources window closed itself and nothing was pushed in its place.
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(Detail, AJumpThatRaisesLeavesNoWatchBehindAndFarProgressStillJumps) {
  // A progress beyond any integer: every stage is open.
  data_manager::gCurrentUser = user_fixtures::loggedIn({{"b", {{"progress", 1e300}}}});
  gUIEventMgr().addListener(MT::GOTO_ZHANYI, common::ListenerId(this, "campaign"),
                            [](const common::EventArgs&) { throw std::runtime_error("campaign"); });
  int pid = firstItem([](const prop_config::CProp& p) {
    auto [n, e] = chapter_config::getPropDropBIDs(p.pid);
    return !prop_config::getPropFrom(p) && !n.empty() && n.back() > 11;
  });
  ASSERT_NE(pid, 0);
  items::showPropFrom(prop_config::getPropByPID(pid));
  run(0.3);
  auto list =
      std::dynamic_pointer_cast<engine::ListView>(window()->findDescendantByName("lsv_from"));
  list->jumpToBottom();
  step();
  auto row = list->getItems().back()->getChildren()[0];
  // Taken before the tap and compared afterwards, so listeners that belong to others do not
  // matter. The campaign listener throws during the jump; the tap must still return normally and
  // leave no extra UI_CHANGE_OVER listener.
  std::size_t watching = gUIEventMgr().listenerCount(MT::UI_CHANGE_OVER);
  tapOn(*row);
  EXPECT_EQ(hall_.count("GOTO_ZHANYI"), 1u);
  EXPECT_EQ(gUIEventMgr().listenerCount(MT::UI_CHANGE_OVER), watching);
}

TEST_F(Detail, TheQualityFilterIsExclusive) {
  auto filter = items::getPZCheckBox();
  EXPECT_EQ(filter->getContentSize(), engine::Size(300, 55));
  hall_.uiLayer->addChild(filter);
  filter->setPosition(200, 600);
  auto box = [&](int q) {
    return engine::findWidget<engine::CheckBox>(filter.get(), "cb_pz" + std::to_string(q));
  };
  EXPECT_EQ(box(4)->getPositionX(), 120);
  tapOn(*box(4));
  tapOn(*box(5));
  EXPECT_FALSE(box(4)->isSelected());
  EXPECT_TRUE(box(5)->isSelected());
  tapOn(*box(5));
  std::vector<int> sent;
  for (const auto& e : hall_.events)
    if (e.name == "PZCHECKBOX") sent.push_back(e.args.get<int>(0));
  // Three taps, three events: choosing 5 clears box 4 without an event for it, and tapping the
  // chosen box again sends 0 for no quality.
  EXPECT_EQ(sent, (std::vector<int>{4, 5, 0}));
}

TEST_F(Detail, ThePlayerMenu) {
  std::vector<std::string> got;
  auto menu = items::getShowUserPanel([&](const std::string& t) { got.push_back(t); });
  EXPECT_EQ(menu->getContentSize(), engine::Size(150, 82));
  hall_.uiLayer->addChild(menu);
  menu->setPosition(300, 600);
  tapOn(*engine::findWidget<engine::Widget>(menu.get(), "entry1"));
  EXPECT_EQ(got, std::vector<std::string>{"查看阵型"});
}

TEST_F(Detail, TheFormationViewAddsEachGeneralsBonus) {
  data_manager::CUser::UserInfo info;
  for (int i = 1; i <= 4; ++i)
    info.bings[i] =
        game_config::CBingData::newInstance1(user_fixtures::bingRecord(i, i, i, 1 + i % 5));
  // Only slot 2 gets a general, so slot 1 can serve as the plain case without a bonus.
  info.jiangs[2] =
      game_config::CJiangData::newInstance1(user_fixtures::jiangRecord(9, 2, 3, 2, 10, 4));
  int closed = 0;
  items::showZhenxing(info, [&] { ++closed; });
  // This view is announced by SHOW_MODEWIN, not by the default event of the helper.
  auto dim = window("SHOW_MODEWIN");
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(iUImgr::size(), 1u);
  auto bingList = engine::findWidget<engine::ListView>(dim.get(), "lsv_bing");
  auto jiangList = engine::findWidget<engine::ListView>(dim.get(), "lsv_jiang");
  ASSERT_EQ(bingList->getItemCount(), 4u);
  EXPECT_EQ(jiangList->getItemCount(), 1u);  // only the generals present
  EXPECT_FALSE(engine::findWidget<engine::Button>(dim.get(), "btn_change1")->isEnabled());
  // List items count from 0 and formation slots from 1, so item 1 is slot 2. Its labels must show
  // the soldier's value plus the general's bonus.
  auto slot2 = bingList->getItem(1);
  double attack = info.bings[2]->getAttack() + info.jiangs[2]->getPlusAttack();
  double life = info.bings[2]->getLife() + info.jiangs[2]->getPlusLife();
  EXPECT_EQ(cards::label(*slot2, cards::kAttk)->getString(), game_config::formatNumber(attack));
  EXPECT_EQ(cards::label(*slot2, cards::kBlood)->getString(), game_config::formatNumber(life));
  EXPECT_EQ(cards::label(*bingList->getItem(0), cards::kAttk)->getString(),
            game_config::formatNumber(info.bings[1]->getAttack()));
  run(0.3);
  tapOn(*slot2);
  ASSERT_NE(hall_.last("OPEN_MODULE"), nullptr);
  EXPECT_EQ(hall_.last("OPEN_MODULE")->args.get<game_config::CardPtr>(1), info.bings[2]);
  tapOn(*engine::findWidget<engine::Button>(dim.get(), "btn_close"));
  EXPECT_EQ(iUImgr::size(), 0u);
  // The stack is popped at once, while the callback and the removal from the tree wait for the
  // close animation.
  EXPECT_EQ(closed, 0);
  run(0.11);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(dim->getParent(), nullptr);
}

TEST_F(Detail, PicturesOfTheItemDetailTheFilterAndTheMenu) {
  items::showProp(prop_config::getPropByPID(5001));
  run(0.3);
  picture("item_detail");
  iUImgr::closeAll();
  // Gives the closing window time to leave, so it does not appear in the next picture.
  run(0.2);
  auto p = prop_config::getPropByPID(1003);
  p->price = 30;
  p->priceUnit = shop_config::PU.Ingot;
  items::showProp(p, [] {});
  run(0.3);
  picture("item_detail_with_buy");
  iUImgr::closeAll();
  run(0.2);
  auto filter = items::getPZCheckBox();
  filter->setPosition(210, 900);
  hall_.uiLayer->addChild(filter);
  engine::findWidget<engine::CheckBox>(filter.get(), "cb_pz4")->setSelected(true);
  auto menu = items::getShowUserPanel(nullptr);
  menu->setPosition(285, 600);
  hall_.uiLayer->addChild(menu);
  step();
  picture("quality_filter_and_player_menu");
}

// Another player's formation: four soldiers, three generals (the third slot has none, so its
// soldier shows its own numbers).
TEST_F(Detail, PictureOfTheFormationView) {
  data_manager::CUser::UserInfo info;
  const int kinds[] = {1, 2, 3, 5};
  for (int i = 1; i <= 4; ++i)
    info.bings[i] = game_config::CBingData::newInstance1(
        user_fixtures::bingRecord(i, i, kinds[i - 1], 1 + i, 1 + i % 3, 10 * i));
  // A 0 marks a slot without a general; the loop skips it and leaves that entry of info.jiangs
  // unset.
  const int generals[] = {105, 150, 0, 60}, colours[] = {3, 4, 0, 5};
  for (int i = 1; i <= 4; ++i)
    if (generals[i - 1])
      info.jiangs[i] = game_config::CJiangData::newInstance1(
          user_fixtures::jiangRecord(10 + i, i, generals[i - 1], i, 10 * i, colours[i - 1]));
  items::showZhenxing(info);
  run(0.3);
  picture("formation_view");
}

TEST_F(Detail, PictureOfTheItemSources) {
  // At least two stages, normal and elite together, so the picture shows more than one row.
  int staged = firstItem([](const prop_config::CProp& p) {
    auto [n, e] = chapter_config::getPropDropBIDs(p.pid);
    return !prop_config::getPropFrom(p) && n.size() + e.size() >= 2;
  });
  items::showPropFrom(prop_config::getPropByPID(staged));
  run(0.3);
  picture("item_sources");
}

}  // namespace
