// The store: its rows and their marks, the cap and VIP lines by VIP level, the tabs and the
// points list that opens tab 2 when it comes, purchases with their confirmations, tips and
// running count, a capped item bought to its cap, the VIP rows' remaining counts (a late one
// for another item, a new day, a second account) and replies after the store closed.

#include "army/uStore.h"

#include <gtest/gtest.h>

#include "config/shop_config.h"
#include "shops_fixture.h"

namespace {

using shops_fixture::Json;
using shops_fixture::ShopsTest;
namespace MT = event::MessageType;
using res_config::UIID;

std::vector<int> storeIds(const std::vector<prop_config::PropPtr>& rows) {
  std::vector<int> out;
  for (const auto& r : rows) out.push_back(r->pid);
  return out;
}

TEST(StoreRules, TheIngotShopReadsHotThenPlainThenVipRows) {
  auto rows = uStore::ingotRows();
  EXPECT_EQ(storeIds(rows), (std::vector<int>{7001, 1004, 6001, 6002, 1001, 1002, 1005, 6006, 6007,
                                              6008, 9001, 3003, 3004, 3010, 3011, 6009}));
  // Hot rows keep their place in the hot list (10023, first there, is not sold here).
  EXPECT_EQ(rows[0]->isHot, 2);
  EXPECT_EQ(rows[3]->isHot, 5);
  EXPECT_FALSE(rows[4]->isHot);
  EXPECT_EQ(rows[11]->vipLevel, 1);
  EXPECT_EQ(rows[15]->vipLevel, 3);
  for (const auto& r : rows) EXPECT_EQ(r->priceUnit, shop_config::PU.Ingot) << r->pid;
  // The rows are the store's own: the catalogue's shared objects carry no marks.
  for (const auto& item : shop_config::getNormalProps()) EXPECT_FALSE(item->isHot) << item->pid;
}

TEST(StoreRules, ThePointsRowsArePricedInPointsHighestQualityFirst) {
  std::vector<prop_config::PropPtr> list;
  for (int pid : shop_config::SPoint()) list.push_back(prop_config::getPropByPID(pid));
  auto rows = uStore::pointRows(list);
  ASSERT_EQ(rows.size(), list.size());
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_GE(rows[i - 1]->config->pz, rows[i]->config->pz);
  for (const auto& r : rows) EXPECT_EQ(r->priceUnit, shop_config::PU.Point);
}

TEST(StoreRules, CapAndVipLinesByLevel) {
  struct Case {
    int pid, vip;
    std::optional<double> today;
    std::optional<std::string> text;
    bool canBuy, vipButton, askLeft;
  };
  const std::vector<Case> cases = {
      {1004, 0, 0, "VIP 0 今日还可购买 1 次", true, true, false},
      {1004, 0, 1, "VIP 0 今日还可购买 0 次", false, true, false},
      {1004, 0, 3, "VIP 0 今日还可购买 0 次", false, true, false},  // the server counted more
      {1004, 0, std::nullopt, std::nullopt, true, true, false},     // no count: no line
      {7001, 5, 1, "VIP 5 今日还可购买 3 次", true, true, false},
      {6001, 10, 0, "VIP 10 今日还可购买 5 次", true, true, false},
      {6002, 7, 49, "VIP 7 今日还可购买 1 次", true, true, false},
      {3003, 0, 0, "VIP等级达到 1 可购买", false, true, false},
      {3010, 2, 0, "VIP等级达到 3 可购买", false, true, false},
      {3003, 1, 0, std::nullopt, true, true, true},
      {6009, 5, 0, std::nullopt, true, true, true},
      {1001, 0, 0, std::nullopt, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pid) + " at VIP " + std::to_string(c.vip));
    auto prop = prop_config::getPropByPID(static_cast<long long>(c.pid));
    auto line = uStore::capLine(*prop, c.vip, c.today);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.canBuy, c.canBuy);
    EXPECT_EQ(line.showVipButton, c.vipButton);
    EXPECT_EQ(line.askLeft, c.askLeft);
  }
  EXPECT_EQ(uStore::leftLine(3, 0), "VIP 3 今日还可购买 0 次");
  EXPECT_EQ(uStore::boughtTip("高级粮草包", 1), "购买成功 高级粮草包x 1");
  EXPECT_EQ(uStore::boughtTip("高级粮草包", 2), "购买成功 高级粮草包x 1\n(本次累计购买2)");
}

class Store : public ShopsTest {
 protected:
  std::shared_ptr<data_manager::CUser> openStore(Json data = Json::object(), int tab = 0) {
    if (!data.contains("b")) data["b"] = Json::object();
    if (!data["b"].contains("ingot")) data["b"]["ingot"] = 1000;
    if (!data.contains("lm"))
      data["lm"] = {{"d_buygjlcb", 0}, {"d_buysbjys", 0}, {"d_buyscl", 0}, {"d_buytfl", 0}};
    auto user = enterAs(std::move(data));
    open(UIID.store, tab);
    return user;
  }
  engine::WidgetPtr cellOf(int pid) {
    for (int i = 1;; ++i) {
      auto cell = uStore::testing::cell("cell" + std::to_string(i));
      if (!cell) return nullptr;
      if ((*cell->fieldAs<prop_config::PropPtr>("object"))->pid == pid) return cell;
    }
  }
  void select(int pid) {
    auto cell = cellOf(pid);
    if (!cell) {
      // Rows are built as they scroll into view.
      dragUp(uStore::testing::list(), 400);
      cell = cellOf(pid);
    }
    ASSERT_TRUE(cell) << pid;
    tapMid(cell);
  }
  void buy() { tapMid(uStore::testing::buyButton()); }
  std::string capText() { return textOf(uStore::testing::detail(), "txt_cap"); }
  static Json pointList(const std::vector<int>& ids) {
    return {{"propIDs", ids}, {"propCounts", std::vector<int>(ids.size(), 1)}};
  }
};

TEST_F(Store, TabOneOpensAtOnceAndTabTwoShowsTheListFetchedAtTheOpening) {
  const auto& ids = shop_config::SPoint();
  script(1003, 2, pointList({ids[0], ids[30], ids[20]}));
  openStore();
  EXPECT_EQ(uStore::testing::currentTab(), uStore::kIngotTab);
  EXPECT_EQ(uStore::testing::buyButton()->getNormalTextureName(), res_config::RES["BtnBuy"]);
  EXPECT_FALSE(uStore::testing::pointsPanel()->isVisible());
  EXPECT_FALSE(uStore::testing::background()->isFlippedX());
  EXPECT_EQ(uStore::testing::list()->getItemCount(), 4u);  // sixteen rows, four a row
  ASSERT_TRUE(waitForRequests({1003}));
  EXPECT_EQ(framesOf(1003).front(), Json::array({1003, 7, 2}));
  EXPECT_EQ(uStore::testing::currentTab(), uStore::kIngotTab);  // it stays on tab 1

  tapMid(uStore::testing::tab(uStore::kPointTab));
  EXPECT_EQ(uStore::testing::currentTab(), uStore::kPointTab);
  EXPECT_EQ(uStore::testing::buyButton()->getNormalTextureName(), res_config::RES["BtnDH"]);
  EXPECT_TRUE(uStore::testing::pointsPanel()->isVisible());
  EXPECT_TRUE(uStore::testing::background()->isFlippedX());
  EXPECT_EQ(textOf(uStore::testing::pointsPanel(), "txt_points"), "积分: 0");
  EXPECT_EQ(textOf(uStore::testing::pointsPanel(), "txt_tip"), uStore::kPointsTip);
  EXPECT_EQ(uStore::testing::list()->getItemCount(), 3u);  // at least three rows
  EXPECT_EQ(storeIds(uStore::testing::rows(uStore::kPointTab)),
            (std::vector<int>{ids[30], ids[20], ids[0]}));
  // Selecting the current tab again changes nothing; the other one clears the selection.
  select(ids[30]);
  tapMid(uStore::testing::tab(uStore::kPointTab));
  EXPECT_TRUE(uStore::testing::selected());
  tapMid(uStore::testing::tab(uStore::kIngotTab));
  EXPECT_FALSE(uStore::testing::selected());

  // Every opening asks for the list again.
  send(MT::UI_CHANGE, UIID.home);
  open(UIID.store);
  ASSERT_TRUE(waitForRequests({1003, 1003}));
}

TEST_F(Store, OpenedOnTabTwoItWaitsForTheListAndAFailedFetchGivesAnEmptyTab) {
  hold(1003, 2);
  script(1003, 2, {{"s", 3}});
  openStore({}, uStore::kPointTab);
  EXPECT_EQ(uStore::testing::currentTab(), 0);
  ASSERT_TRUE(waitForRequests({1003}, true));
  release(1003, 2);
  pump(0.2);
  EXPECT_EQ(uStore::testing::currentTab(), uStore::kPointTab);
  EXPECT_TRUE(uStore::testing::rows(uStore::kPointTab).empty());
  EXPECT_FALSE(uStore::testing::cell("cell1"));
}

TEST_F(Store, ACappedItemIsBoughtToItsCapAndTheRunningCountRestartsOnATap) {
  noConfirmations();
  auto user = openStore();
  select(1004);
  EXPECT_EQ(capText(), "VIP 0 今日还可购买 1 次");
  EXPECT_TRUE(engine::findNodeByName(uStore::testing::detail().get(), "btn_vip"));
  EXPECT_TRUE(uStore::testing::buyButton()->isEnabled());
  script(32, {{"pu", "ingot"}, {"v", 850}});
  buy();
  ASSERT_TRUE(waitForRequests({32}));
  EXPECT_EQ(framesOf(32).back(), Json::array({32, 7, 1004, 1}));
  EXPECT_EQ(toast(), "购买成功 高级粮草包x 1");
  EXPECT_EQ(user->userNumOr("ingot", 0), 850);
  EXPECT_EQ(user->props->at(1004)->count, 1);
  EXPECT_EQ(capText(), "VIP 0 今日还可购买 0 次");
  EXPECT_FALSE(uStore::testing::buyButton()->isEnabled());
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);

  // Two purchases of one tile in a row count on; a tap on any tile starts again.
  select(1001);
  script(32, {{"pu", "ingot"}, {"v", 790}});
  buy();
  ASSERT_TRUE(waitForRequests({32, 32}));
  script(32, {{"pu", "ingot"}, {"v", 730}});
  buy();
  ASSERT_TRUE(waitForRequests({32, 32, 32}));
  EXPECT_EQ(toast(), "购买成功 虎符x 1\n(本次累计购买2)");
  EXPECT_EQ(uStore::testing::runningCount(), 2);
  select(1001);  // deselects: the count starts again
  select(1001);
  EXPECT_EQ(uStore::testing::runningCount(), 0);
  script(32, {{"pu", "ingot"}, {"v", 670}});
  buy();
  ASSERT_TRUE(waitForRequests({32, 32, 32, 32}));
  EXPECT_EQ(toast(), "购买成功 虎符x 1");
}

TEST_F(Store, PurchasesAskWhileTheirSwitchIsOnAndShortPursesAreRefused) {
  auto user = openStore({{"b", {{"ingot", 100}, {"point", 100}}}});
  select(7001);  // 80 ingots
  buy();
  app.advance(0.3);
  EXPECT_TRUE(boxShows("购买该物品需要花费 80 元宝, 是否继续?"));
  pump(0.2);
  EXPECT_TRUE(framesOf(32).empty());
  script(32, {{"pu", "ingot"}, {"v", 20}});
  tapMid(okButton());
  ASSERT_TRUE(waitForRequests({32}));
  EXPECT_EQ(user->userNumOr("ingot", 0), 20);
  app.advance(1);

  // Not enough ingots: the recharge box; not enough points: the tip. Nothing is sent.
  select(1004);  // 150
  buy();
  EXPECT_TRUE(boxShows("您的元宝不足，请充值!"));
  iUImgr::closeAll();
  app.advance(0.5);
  const auto& ids = shop_config::SPoint();
  auto dear = prop_config::getPropByPID(ids.back());
  dear->price = 400;  // as the VIP shop prices the last place of the points table
  uStore::testing::showRows(uStore::kPointTab, uStore::pointRows({dear}));
  select(ids.back());  // 400 points
  buy();
  EXPECT_EQ(toast(), uStore::kNoPoints);
  pump(0.2);
  EXPECT_EQ(framesOf(32).size(), 1u);
  EXPECT_TRUE(framesOf(33).empty());
}

TEST_F(Store, APointsPurchaseShowsTheNewPoints) {
  noConfirmations();
  const auto& ids = shop_config::SPoint();
  script(1003, 2, pointList({ids[0]}));
  auto user = openStore({{"b", {{"point", 100}}}}, uStore::kPointTab);
  ASSERT_TRUE(waitForRequests({1003}));
  ASSERT_EQ(uStore::testing::currentTab(), uStore::kPointTab);
  select(ids[0]);  // 100 points
  script(33, {{"pu", "point"}, {"v", 0}});
  buy();
  ASSERT_TRUE(waitForRequests({33}));
  EXPECT_EQ(framesOf(33).back(), Json::array({33, 7, ids[0], 1}));
  EXPECT_EQ(textOf(uStore::testing::pointsPanel(), "txt_points"), "积分: 0");
  EXPECT_EQ(user->props->at(ids[0])->count, 1);
}

TEST_F(Store, VipRowsFollowTheRemainingCountOfTheItemStillShown) {
  // VIP 1 opens 3003 (two a day); the server counts one bought today.
  openStore({{"b", {{"deposit", 10}}}});
  select(3004);  // VIP 2: the level line, no request
  EXPECT_EQ(capText(), "VIP等级达到 2 可购买");
  EXPECT_FALSE(uStore::testing::buyButton()->isEnabled());
  pump(0.1);
  EXPECT_TRUE(framesOf(1003).size() <= 1);  // only the points list

  // The remaining count comes late, when another item shows: it is dropped.
  hold(1003, 1);
  script(1003, 1, {{"bcnt", {{"3003", 2}}}});
  select(3003);
  ASSERT_TRUE(waitForRequests({1003, 1003}, true));
  select(1001);
  release(1003, 1);
  pump(0.2);
  EXPECT_EQ(capText(), "");
  EXPECT_TRUE(uStore::testing::buyButton()->isEnabled());
  // Now known, it is answered from memory: none left, so 3003 can't be bought.
  select(3003);
  EXPECT_EQ(capText(), "VIP 1 今日还可购买 0 次");
  EXPECT_FALSE(uStore::testing::buyButton()->isEnabled());
}

TEST_F(Store, ANewDayMakesTheVipRowsBuyableAgain) {
  noConfirmations();
  auto user = openStore({{"b", {{"deposit", 10}}}});
  script(1003, 1, {{"bcnt", {{"3003", 1}}}});
  select(3003);
  ASSERT_TRUE(waitForRequests({1003, 1003}));
  EXPECT_EQ(capText(), "VIP 1 今日还可购买 1 次");
  script(32, {{"pu", "ingot"}, {"v", 975}});
  buy();
  ASSERT_TRUE(waitForRequests({32}));
  EXPECT_EQ(capText(), "VIP 1 今日还可购买 0 次");

  // The new day: the hall settles it, and the day's counts go with yesterday.
  replies[76] = Json::object();
  replies[54] = {{"dts", Json::array()}};
  send(MT::NEW_DAY);
  ASSERT_TRUE(waitForRequests({76}));
  EXPECT_FALSE(vipshop_data::testing::bought());
  script(1003, 1, {{"bcnt", Json::object()}});
  select(3003);  // deselect
  select(3003);
  ASSERT_TRUE(waitForRequests({1003, 1003, 1003}));
  EXPECT_EQ(capText(), "VIP 1 今日还可购买 2 次");
  EXPECT_TRUE(uStore::testing::buyButton()->isEnabled());
}

TEST_F(Store, ASecondAccountSeesItsOwnCounts) {
  openStore({{"b", {{"deposit", 10}}}});
  script(1003, 1, {{"bcnt", {{"3003", 2}}}});
  select(3003);
  ASSERT_TRUE(waitForRequests({1003, 1003}));
  EXPECT_EQ(capText(), "VIP 1 今日还可购买 0 次");

  // Logged out, and in as another player: that player's counts are asked for.
  send(MT::LOGOUT);
  openStore({{"b", {{"id", 8}, {"deposit", 10}}}});
  script(1003, 1, {{"bcnt", Json::object()}});
  select(3003);
  ASSERT_TRUE(waitForRequests({1003, 1003, 1003, 1003}));
  EXPECT_EQ(framesOf(1003).back(), Json::array({1003, 8, 1}));
  EXPECT_EQ(capText(), "VIP 1 今日还可购买 2 次");
}

TEST_F(Store, RepliesAfterTheStoreClosedTouchNothingOfIt) {
  noConfirmations();
  hold(1003, 2);
  hold(32);
  script(1003, 2, pointList({shop_config::SPoint()[0]}));
  script(32, {{"pu", "ingot"}, {"v", 920}});
  auto user = openStore();
  select(7001);
  buy();
  ASSERT_TRUE(waitForRequests({1003, 32}, true));
  send(MT::UI_CHANGE, UIID.home);
  release(1003, 2);
  release(32);
  EXPECT_TRUE(runUntil([&] { return user->userNumOr("ingot", 0) == 920; }))
      << ::testing::PrintToString(server->jsonFrames());
  EXPECT_FALSE(uStore::testing::root());
  EXPECT_EQ(user->props->at(7001)->count, 1);
  EXPECT_EQ(toast(), "购买成功 双倍经验石x 1");
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
}

TEST_F(Store, TheVipButtonOpensTheVipTabOfTheRechargeScreen) {
  openStore();
  select(1004);
  tapMid(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(uStore::testing::detail().get(), "btn_vip")));
  EXPECT_TRUE(mPay::isOpen());
  EXPECT_EQ(mPay::testing::shownTab(), mPay::kVipTab);
}

}  // namespace
