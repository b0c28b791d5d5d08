// The tour's shops segment: the bag with an item's detail and the ten-card show mid-flip (the
// gathering pack used), the store's two tabs with a capped item's detail, the tavern with a
// worker dispatched, its chooser and its settlement, both tabs of the recharge screen and a
// recharge through the channel stand-in that ends in "充值成功". It ends on the home screen.

#include <gtest/gtest.h>

#include "army/mPay.h"
#include "army/uBag.h"
#include "army/uHotel.h"
#include "army/uStore.h"
#include "config/prop_config.h"
#include "tour.h"

namespace tour {

namespace {

namespace MT = event::MessageType;

// The built cell of a lazy item grid that holds `pid`.
engine::WidgetPtr tourShopsCellOf(const std::function<engine::WidgetPtr(const std::string&)>& cell,
                                  int pid) {
  for (int i = 1;; ++i) {
    auto c = cell("cell" + std::to_string(i));
    if (!c) return nullptr;
    auto* prop = c->fieldAs<prop_config::PropPtr>("object");
    if (prop && *prop && (*prop)->pid == pid) return c;
  }
}

}  // namespace

void Tour::shopsSegment() {
  auto me = getCurrentUserData();
  ASSERT_TRUE(me);
  // What play would take long to gather: items to use, ingots and points to spend.
  const std::vector<std::pair<int, int>> given = {{1003, 3}, {5276, 12}, {7001, 2},
                                                  {9002, 1}, {6006, 1},  {10023, 1}};
  editPlayer(me->id, [&](Json& doc) {
    for (const auto& [pid, n] : given) doc["ps"][std::to_string(pid)] = n;
    doc["b"]["ingot"] = 5000;
    doc["b"]["point"] = 1000;
  });
  std::optional<int> fetched;
  me->props.reset();  // asked again, not answered from what the login gave
  me->fetchProps([&](int s) { fetched = s; });
  ASSERT_TRUE(runUntil([&] { return fetched.has_value(); }));
  ASSERT_EQ(*fetched, 0);
  me->userData["ingot"] = 5000;
  me->userData["point"] = 1000;
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);

  // The bag: the list, a scroll's detail, then the gathering pack's ten generals turning up.
  tap(frameTab("btn_bag"));
  app.runFor(0.3);
  look("bag");
  tapMiddle(tourShopsCellOf(uBag::testing::cell, 5276));
  look("bag-detail");
  tapMiddle(tourShopsCellOf(uBag::testing::cell, 10023));
  tapMiddle(uBag::testing::useButton());
  ASSERT_TRUE(runUntil([] { return uBag::testing::show() != nullptr; }));
  app.runFor(1.5);
  look("bag-ten-cards");
  app.runFor(2);
  tapMiddle(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(uBag::testing::show().get(), "btn_ok")));
  ASSERT_FALSE(uBag::testing::show());
  // The pack's copper and ingots in the reward window, when it gave some.
  if (auto ok = named(hall::frameLayer(), "btn_ok")) {
    tapMiddle(ok);
    app.runFor(0.3);
  }
  back();
  app.runFor(0.2);

  // The store: the ingot shop, a capped item's detail, the points exchange.
  tap(frameTab("btn_store"));
  ASSERT_TRUE(runUntil([] { return !uStore::testing::rows(uStore::kPointTab).empty(); }));
  app.runFor(0.2);
  look("store");
  tapMiddle(tourShopsCellOf(uStore::testing::cell, 1004));
  look("store-capped");
  tapMiddle(uStore::testing::tab(uStore::kPointTab));
  app.runFor(0.2);
  look("store-points");
  back();
  app.runFor(0.2);

  // The tavern: its chooser, a general dispatched, and the worker's settlement.
  tap(uHome::testing::button("btn_hotel"));
  ASSERT_TRUE(runUntil([] {
    auto list = uHotel::testing::list();
    return list && list->getItemCount() > 0 && !uHotel::testing::fetching();
  }));
  look("hotel");
  tapMiddle(uHotel::testing::list()->getItem(0));  // the add row
  app.runFor(0.3);
  look("hotel-chooser");
  tapMiddle(named(uHotel::testing::chooserList(), "cell1"));
  tapMiddle(uHotel::testing::dispatchButton());
  ASSERT_TRUE(runUntil([] {
    auto list = uHotel::testing::list();
    return list && list->getItemCount() > 0 && list->getItem(0)->getName() != "row_add" &&
           !uHotel::testing::fetching();
  }));
  app.runFor(0.2);
  look("hotel-worker");
  tapMiddle(uHotel::testing::list()->getItem(0));
  app.runFor(0.3);
  look("hotel-settlement");
  back();
  app.runFor(0.2);
  back();
  app.runFor(0.2);

  // The recharge screen's two tabs, then a recharge through the channel stand-in.
  tap(frameTab("btn_pay"));
  app.runFor(0.3);
  look("pay-recharge");
  tapMiddle(mPay::testing::button("btn_tequan"));
  look("pay-vip");
  tapMiddle(mPay::testing::button("btn_chongzhi"));
  engine::WidgetPtr five;
  for (const auto& row : mPay::testing::payList()->getItems())
    if (row->getName() == "row_5") five = row;
  tapMiddle(five);
  app.runFor(0.3);
  look("pay-box");
  tapMiddle(named(hall::frameLayer(), "btn_ok"));
  ASSERT_TRUE(
      runUntil([] { return !mPay::isOpen() && shows(hall::frameLayer(), hall::kDepositOk); }));
  app.runFor(0.3);
  look("pay-done");
  EXPECT_EQ(me->userNumOr("deposit", 0), 5);
  tapMiddle(named(hall::frameLayer(), "btn_ok"));
  app.runFor(0.3);
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace tour
