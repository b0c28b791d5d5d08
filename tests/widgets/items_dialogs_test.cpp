/*
 * Checks the life of the modal dialogs, from opening to the callback after closing, and the light
 * effect node. Opening pushes a closer on the iUImgr stack, hands the window to the hall's frame
 * layer and locks touch until the animation ends. Closing pops the entry at once, but the window
 * leaves the tree and the callback runs only when the close animation is over. The tests therefore
 * look twice, right after the tap and again after a short run. Which ways out exist, and which of
 * them run the callback, differs from dialog to dialog.
 */
#include "widgets/items.h"

#include "config/prop_config.h"
#include "data/fixtures/user_fixtures.h"
#include "engine/layout_reader.h"
#include "engine/list_view.h"
#include "widgets/border.h"
#include "widgets/kit_fixture.h"

namespace {

using kit_test::KitTest;
namespace MT = event::MessageType;

class Dialogs : public KitTest {
 protected:
  // The window the hall holds on its frame layer (the latest one).
  std::shared_ptr<engine::Layout> window() {
    auto e = hall_.last("SHOW_MODEWIN_FULL");
    return e ? std::dynamic_pointer_cast<engine::Layout>(test_support::nodeArg(e->args, 0))
             : nullptr;
  }
  // Null for a missing widget and for no window alike, so tests also use it to show that a button
  // is absent.
  engine::WidgetPtr named(const std::string& name) {
    auto w = window();
    return w ? engine::findWidgetOrNull(w.get(), name) : nullptr;
  }
  // Opens and lets the open animation end.
  void settle() { run(0.25); }

  static prop_config::PropPtr item(int pid, long long count) {
    auto p = prop_config::getPropByPID(pid);
    p->count = count;
    return p;
  }
  static game_config::CardPtr general(long long id, int color) {
    return game_config::CJiangData::newInstance1(
        user_fixtures::jiangRecord(id, 0, 1, 2, 10, color));
  }
  static game_config::CardPtr soldier(long long id, int color) {
    return game_config::CBingData::newInstance1(user_fixtures::bingRecord(id, 0, 1, color));
  }
  // The received-items window for `items` items (1001 on) and `cards` purple generals.
  static void showReceived(int items, int cards, long long count) {
    std::vector<prop_config::PropPtr> props;
    // Ids run on from 1001, so three items are 1001, 1002 and 1003, all with the same count.
    for (int i = 0; i < items; ++i) props.push_back(item(1001 + i, count));
    std::vector<game_config::CardPtr> cardList;
    for (int i = 0; i < cards; ++i) cardList.push_back(general(10 + i, 4));
    items::showGetProps(props, cardList);
  }
};

TEST_F(Dialogs, AWindowOpensPushedAnimatedAndHandedToTheFrameLayer) {
  // A value the stack will not have here, so the check also fails if the listener never runs.
  std::size_t stackWhenShown = 99;
  gUIEventMgr().addListener(MT::SHOW_MODEWIN_FULL, common::ListenerId(this, "seen"),
                            [&](const common::EventArgs&) { stackWhenShown = iUImgr::size(); });
  items::showMessageBox("温馨提示", "恭喜您VIP等级提升!\n奖励已发放到您的背包！");
  EXPECT_EQ(stackWhenShown, 1u);  // the closer stands before the window is handed over
  auto dim = window();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->getParent(), hall_.frameLayer.get());
  EXPECT_EQ(dim->getLocalZOrder(), 10);
  EXPECT_EQ(dim->getContentSize(), engine::Size(720, 1280));
  EXPECT_EQ(dim->getBackGroundColor(), (engine::Color3B{20, 20, 20}));
  EXPECT_EQ(dim->getBackGroundColorOpacity(), 150);
  auto inner = named("pal_inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getContentSize(), engine::Size(708, 407));
  // Read before any time passes: the box starts at 0.8 and grows, and touch stays off until it is
  // done.
  EXPECT_FLOAT_EQ(inner->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(dim->getScale(), 1);  // the dim panel never scales
  EXPECT_FALSE(hall_.touchEnabled);
  settle();
  EXPECT_TRUE(hall_.touchEnabled);
  EXPECT_EQ(named("btn_cancel"), nullptr);  // without okCallBack: OK alone
  ASSERT_NE(named("btn_ok"), nullptr);
}

TEST_F(Dialogs, MessageBoxClosePaths) {
  struct Case {
    const char* path;
    bool withCallback;
    bool callbackRuns;
  };
  // With a callback the box asks a question, and btn_ok is the one answer that runs it; cancel,
  // the dim panel and the back key all count as no. Without a callback there is no btn_cancel, so
  // that pair is left out.
  const Case cases[] = {
      {"btn_ok", false, false}, {"dim", false, false},       {"back", false, false},
      {"btn_ok", true, true},   {"btn_cancel", true, false}, {"dim", true, false},
      {"back", true, false},    {"inner", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.withCallback ? " with okCallBack" : ""));
    hall_.clear();
    int called = 0;
    items::showMessageBox("出售", "确定要出售吗？",
                          c.withCallback ? std::function<void()>([&] { ++called; }) : nullptr);
    settle();
    auto dim = window();
    std::string path = c.path;
    if (path == "back") {
      // Closes the top entry of the stack directly, which stands for the back key.
      iUImgr::close();
    } else if (path == "dim") {
      // The box takes 708 of the 720 points in width, so a tap beside it has to miss it by height.
      tap({20, 20});
    } else if (path == "inner") {
      tapOn(*named("pal_inner"));  // a tap inside the box is no tap on the dim panel
      EXPECT_EQ(iUImgr::size(), 1u);
      // The tap inside left the box open, so it is closed here to let the shared checks below hold
      // for this case too.
      iUImgr::close();
    } else {
      tapOn(*named(path));
    }
    EXPECT_EQ(iUImgr::size(), 0u);  // popped at once
    EXPECT_EQ(called, 0);           // the callback waits for the close animation
    EXPECT_NE(dim->getParent(), nullptr);
    // Just long enough for the close animation; the window is gone and the callback has run by
    // then.
    run(0.11);
    EXPECT_EQ(dim->getParent(), nullptr);
    EXPECT_EQ(called, c.callbackRuns ? 1 : 0);
    EXPECT_TRUE(hall_.touchEnabled);
  }
}

TEST_F(Dialogs, NoSecondClosePathWhileClosing) {
  // A count, not a flag, so that a second run of the callback would show.
  int called = 0;
  items::showMessageBox("出售", "确定要出售吗？", [&] { ++called; });
  settle();
  auto ok = named("btn_ok");
  tapOn(*ok);
  tapOn(*ok);       // touch is locked during the close animation
  iUImgr::close();  // the entry is gone: the back key goes home
  run(0.2);
  EXPECT_EQ(called, 1);
}

TEST_F(Dialogs, ReceivedItemsNeedItemsAndStripTheirEntriesInTheMiddle) {
  int called = 0;
  // Cards alone do not open the window: with no items the call does nothing and drops the callback
  // too. The full second that follows would bring out a late one.
  items::showGetProps({}, {general(1, 3), soldier(2, 2)}, [&] { ++called; });
  run(1);
  EXPECT_EQ(hall_.count("SHOW_MODEWIN_FULL"), 0u);
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_EQ(called, 0);

  struct Case {
    int items, cards;
    float left;
  };
  // The left edge depends on the number of entries, not on their kind: one gives 300, two 225,
  // three 150, four 90 and six 30. The case of one item and one card shows that both count alike.
  for (Case c :
       {Case{1, 0, 300}, Case{1, 1, 225}, Case{3, 0, 150}, Case{2, 2, 90}, Case{4, 2, 30}}) {
    // Names the case in a failure message: two items and two cards read as 22.
    SCOPED_TRACE(c.items * 10 + c.cards);
    showReceived(c.items, c.cards, 2);
    auto list = engine::findWidget<engine::ListView>(window().get(), "list_props");
    EXPECT_FLOAT_EQ(list->getPositionX(), c.left);
    EXPECT_FLOAT_EQ(list->getPositionY(), 130);
    ASSERT_EQ(list->getItemCount(), static_cast<std::size_t>(c.items + c.cards));
    // Items first, in order, then the cards.
    auto cell = std::dynamic_pointer_cast<engine::Widget>(list->getItem(0)->getChildren()[0]);
    // The cell carries its item in the field "object"; finding 1001 in the first cell shows that
    // items precede cards.
    auto* obj = cell->fieldAs<prop_config::PropPtr>("object");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ((*obj)->pid, 1001);
    iUImgr::closeAll();
    run(0.2);
  }
}

// The strip steps by an entry's own width less 25 points while the entries show at 0.8, so
// neighbours stand apart (no count or name covered by the next entry) and the left edges of
// the table put a short row in the middle of the panel.
TEST_F(Dialogs, StripEntriesStandApartAndAShortRowSitsInTheMiddle) {
  struct Case {
    int items, cards;
    bool centred;
  };
  // Rows of up to four plain items must be centred. For the row with cards and the row of six,
  // only the gaps between neighbours are checked.
  for (Case c : {Case{1, 0, true}, Case{2, 0, true}, Case{3, 0, true}, Case{4, 0, true},
                 Case{2, 2, false}, Case{6, 0, false}}) {
    SCOPED_TRACE(c.items * 10 + c.cards);
    showReceived(c.items, c.cards, 20);
    // The edges are measured after the open animation, since a panel that is still growing would
    // shift them.
    settle();
    auto list = engine::findWidget<engine::ListView>(window().get(), "list_props");
    auto inner = named("pal_inner");
    std::vector<std::pair<float, float>> spans;  // drawn left and right edge of each entry
    for (std::size_t i = 0; i < list->getItemCount(); ++i) {
      auto content = list->getItem(i)->getChildren().front();
      engine::Size s = content->getContentSize();
      // World coordinates include the scale of the entry and its parents, so these are the edges
      // as drawn, not the unscaled content size.
      spans.push_back(
          {content->convertToWorldSpace({0, 0}).x, content->convertToWorldSpace({s.width, 0}).x});
    }
    ASSERT_EQ(spans.size(), static_cast<std::size_t>(c.items + c.cards));
    // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty vector.
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
      EXPECT_LT(spans[i].second, spans[i + 1].first) << i;
    if (c.centred) {
      float middle = inner->convertToWorldSpace({inner->getContentSize().width / 2, 0}).x;
      // Compares the midpoint between the row's outer edges with the middle of the panel, allowing
      // 10 points either way.
      EXPECT_NEAR((spans.front().first + spans.back().second) / 2, middle, 10);
    }
    iUImgr::closeAll();
    run(0.2);
  }
}

TEST_F(Dialogs, ReceivedItemsIgnoreTapsBesideThemAndCallBackAfterClosing) {
  int called = 0;
  items::showGetProps({item(1003, 5)}, {}, [&] { ++called; });
  settle();
  tap({20, 20});
  // Longer than a close animation, so a window that had started to close would be gone by the next
  // checks.
  run(0.2);
  EXPECT_EQ(iUImgr::size(), 1u);
  EXPECT_NE(window()->getParent(), nullptr);
  tapOn(*named("btn_ok"));
  EXPECT_EQ(called, 0);
  run(0.11);
  EXPECT_EQ(called, 1);
}

TEST_F(Dialogs, MonthCardClosesOnATapBesideItEvenWhenEmpty) {
  int called = 0;
  // An empty list still opens this window, unlike showGetProps, and a tap beside it closes it and
  // runs the callback.
  items::showYueka({}, [&] { ++called; });
  settle();
  EXPECT_EQ(iUImgr::size(), 1u);
  tap({20, 20});
  run(0.11);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(Dialogs, RechargeOpensTheOverlayWhileTheBoxStillShrinks) {
  items::showChongzhiBox();
  settle();
  auto panel = window();
  EXPECT_EQ(panel->getContentSize(), engine::Size(720, 1280));
  EXPECT_EQ(named("pal_dim"), nullptr);
  tap({20, 20});  // beside the picture: the panel takes the tap and does nothing
  EXPECT_EQ(iUImgr::size(), 1u);

  std::size_t stackAtOpen = 99;
  bool stillShown = false;
  // The listener runs during the tap and records the order at that moment: the entry is already
  // off the stack, while the panel is still in the tree. It holds references to locals, so it is
  // valid only within this test body.
  gUIEventMgr().addListener(MT::OPEN_MODULE, common::ListenerId(this, "open"),
                            [&](const common::EventArgs&) {
                              stackAtOpen = iUImgr::size();
                              stillShown = panel->getParent() != nullptr;
                            });
  tapOn(*named("btn_recharge"));
  ASSERT_NE(hall_.last("OPEN_MODULE"), nullptr);
  EXPECT_EQ(hall_.last("OPEN_MODULE")->args.get<int>(0), res_config::UIID.pay);
  EXPECT_EQ(hall_.last("OPEN_MODULE")->args.get<int>(1), 1);
  EXPECT_EQ(stackAtOpen, 0u);
  EXPECT_TRUE(stillShown);
  run(0.11);
  EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(Dialogs, FeatureUnlockedRunsItsCallbackOnEveryWayOut) {
  // Unlike the message box, this window has nothing to decline, so the dim panel and the back key
  // run the callback as well.
  for (const char* path : {"btn_ok", "dim", "back"}) {
    SCOPED_TRACE(path);
    int called = 0;
    items::showUnlock("Image/Common/newbie.png", 0.9f, "恭喜主公开启新功能", [&] { ++called; });
    settle();
    std::string p = path;
    if (p == "back") {
      iUImgr::close();
    } else if (p == "dim") {
      tap({20, 20});
    } else {
      tapOn(*named(p));
    }
    run(0.11);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(iUImgr::size(), 0u);
  }
}

TEST_F(Dialogs, Pictures) {
  auto b = border::getBorder(res_config::RES["TitleBag"]);
  hall_.uiLayer->addChild(b);
  // The empty callback is there to bring up the cancel button, so both buttons are in the picture.
  items::showMessageBox("温馨提示", "恭喜您VIP等级提升!\n奖励已发放到您的背包！", [] {});
  settle();
  picture("message_box_over_border");
  iUImgr::closeAll();
  run(0.2);
  items::showGetProps({item(1003, 5), item(6003, 1500), item(5001, 9), item(1001, 1)},
                      {general(1, 4), soldier(2, 3)});
  settle();
  picture("received_items");
  iUImgr::closeAll();
  run(0.2);
  items::showUnlock(res_config::RES["TitleHotel"], 1, "恭喜主公开启新功能：酒馆");
  settle();
  picture("feature_unlocked");
  iUImgr::closeAll();
  run(0.2);
  items::showChongzhiBox();
  settle();
  picture("recharge_box");
  iUImgr::closeAll();
  run(0.2);
  items::showYueka({item(6004, 100), item(1003, 1)});
  settle();
  picture("month_card_reward");
}

TEST(LightEffect, EachCallIsANodeOfItsOwn) {
  // This test has no fixture and needs its own headless engine. Declared first, it is destroyed
  // after the nodes and the scene pointer below.
  engine::Headless app;
  auto a = items::getLightArm();
  auto b = items::getLightArm();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->getArmatureName(), "light");
  auto scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  scene->addChild(a);
  scene->addChild(b);
  // If both calls returned one shared node, removing a would take b out of the scene too; b must
  // still be playing half a second later.
  a->removeFromParent();
  app.advance(0.5);
  EXPECT_TRUE(b->isPlaying());
}

}  // namespace
