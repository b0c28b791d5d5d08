// The mysterious shop: its lines, the refresh price by the day's count, the allowance and the
// refresh button, the red-dot boundary of the login check, the grid three to a row with ids
// outside the price list left out, a paid refresh with its confirmation, its price and its
// flip (or a rebuild), purchases with status 0 and 23, SMSD_XUAN and SMSD_BUY, the opening
// without stock, a countdown already past, and the new day.

#include "activities/smsd_ui.h"

#include <gtest/gtest.h>

#include "config/shop_config.h"
#include "draw_shop_farm_fixture.h"

namespace {

using draw_shop_farm_fixture::DrawShopFarmTest;
using draw_shop_farm_fixture::isoIn;
using draw_shop_farm_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

TEST(SmsdLines, ThePriceFollowsTheDaysRefreshesAndTheLinesReadAsTheyShould) {
  const std::vector<long long> prices = {10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 50, 50, 50};
  for (std::size_t used = 0; used < prices.size(); ++used)
    EXPECT_EQ(smsd_ui::refreshPrice(static_cast<long long>(used)), prices[used]) << used;
  EXPECT_EQ(smsd_ui::refreshPrice(-1), 10);
  EXPECT_EQ(smsd_ui::countdownLine(7199), "距离下次物品刷新时间  01:59:59");
  EXPECT_EQ(smsd_ui::countdownLine(86400 + 5), "距离下次物品刷新时间  00:00:05");  // wraps
  EXPECT_EQ(smsd_ui::countdownLine(-3), "距离下次物品刷新时间  00:00:00");
  EXPECT_EQ(smsd_ui::allowanceLine(0), "今日可手动刷新次数：0");
  EXPECT_EQ(smsd_ui::refreshesLeft(5, 5), 0);
  EXPECT_EQ(smsd_ui::refreshesLeft(15, 12), 3);
  EXPECT_EQ(smsd_ui::refreshesLeft(5, 7), 0);  // the server counted more
  EXPECT_TRUE(smsd_ui::redDotAt(7190));
  EXPECT_FALSE(smsd_ui::redDotAt(7189));
}

class Smsd : public DrawShopFarmTest {
 protected:
  static Json stock(const std::vector<std::pair<int, int>>& pairs, std::int64_t next = 7000) {
    Json ps = Json::array();
    for (const auto& [pid, sold] : pairs) {
      ps.push_back(pid);
      ps.push_back(sold);
    }
    return {{"ps", ps}, {"t", isoIn(next)}};
  }
  static const std::vector<std::pair<int, int>>& four() {
    static const std::vector<std::pair<int, int>> s = {{5001, 0}, {5002, 0}, {5003, 0}, {5004, 0}};
    return s;
  }
  // Enters with the shop's stock answered as `shop` and today's refreshes used.
  std::shared_ptr<data_manager::CUser> enterShop(Json shop, Json data = Json::object(),
                                                 int used = 0) {
    scriptLoginChecks({{"aFT", 0}}, std::move(shop), {{"i", 1}, {"p", 1}});
    data["lm"] = {{"d_msrefresh", used}};
    return enterAs(std::move(data));
  }
  static int pidOf(const std::string& cell) {
    auto w = smsd_ui::testing::cell(cell);
    auto* p = w ? w->fieldAs<prop_config::PropPtr>("object") : nullptr;
    return p && *p ? (*p)->pid : 0;
  }
  static bool refreshable() {
    auto b = smsd_ui::testing::refreshButton();
    return b->isTouchEnabled() && b->isBright();
  }
};

TEST_F(Smsd, TheLoginCheckRaisesTheDotOnlyForAStockAtLeast7190SecondsFromItsEnd) {
  struct Case {
    std::int64_t next;
    std::size_t dots;
  };
  for (const auto& c : {Case{7195, 1}, Case{7190, 1}, Case{7189, 0}}) {
    SCOPED_TRACE(c.next);
    draw_shop_farm_fixture::resetDrawShopFarm();
    events.clear();
    serve();
    enterShop(stock(four(), c.next));
    EXPECT_EQ(framesOf(36), std::vector<Json>{Json::array({36, 7, true})});
    EXPECT_EQ(redDots(UIID.smsd), c.dots);
    EXPECT_TRUE(smsd_ui::testing::counting());
    EXPECT_EQ(smsd_ui::testing::seconds(), c.next);
  }
}

TEST_F(Smsd, TheGridShowsTheStockThreeARowWithoutIdsOutsideThePriceList) {
  enterShop(stock({{5001, 0}, {99999, 0}, {5002, 1}, {5003, 0}, {5004, 0}}));
  open(UIID.smsd);
  EXPECT_EQ(framesOf(36).size(), 1u);  // the screen shows what the login fetched
  EXPECT_EQ(smsd_ui::testing::stock()->size(), 4u);
  EXPECT_EQ(smsd_ui::testing::list()->getItemCount(), 3u);  // at least three rows
  EXPECT_EQ(pidOf("cell1"), 5001);
  EXPECT_EQ(pidOf("cell2"), 5002);
  EXPECT_EQ(pidOf("cell4"), 5004);
  EXPECT_FALSE(smsd_ui::testing::cell("cell5"));
  auto first = smsd_ui::testing::cell("cell1");
  auto at = first->convertToWorldSpace({79, 79});
  EXPECT_NEAR(at.x, 194, 1);
  EXPECT_NEAR(at.y, 870, 1);
  EXPECT_NEAR(smsd_ui::testing::cell("cell2")->convertToWorldSpace({79, 79}).x, 360, 1);
  EXPECT_NEAR(smsd_ui::testing::cell("cell4")->convertToWorldSpace({79, 79}).y, 680, 1);
  EXPECT_TRUE(named(smsd_ui::testing::cell("cell2"), "img_sold"));
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), "距离下次物品刷新时间  01:56:40");
  EXPECT_EQ(smsd_ui::testing::priceText(), "10");
  EXPECT_EQ(smsd_ui::testing::allowanceLine()->getString(), "今日可手动刷新次数：5");
  tick();
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), "距离下次物品刷新时间  01:56:39");
}

TEST_F(Smsd, APaidRefreshAsksItsPricePaysAndFlipsEveryCell) {
  auto me = enterShop(stock(four()), account(0, 10));
  open(UIID.smsd);
  app.advance(2);
  ASSERT_TRUE(refreshable());
  tapMid(smsd_ui::testing::refreshButton());
  ASSERT_TRUE(boxShows("刷新神秘商店需要消耗 10 元宝, 是否继续?"));
  script(37, {{"i", 0}, {"ps", {5101, 0, 5102, 0, 5103, 0, 5104, 0}}, {"t", isoIn(7200)}});
  hold(37);
  tapMid(okButton());
  ASSERT_TRUE(waitForRequests({37}));
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), smsd_ui::kRefreshing);
  EXPECT_FALSE(refreshable());
  release(37);
  pump(0.1);
  EXPECT_EQ(framesOf(37)[0], Json::array({37, 7}));
  EXPECT_EQ(me->userNumOr("ingot", -1), 0);  // exactly the price was enough
  EXPECT_EQ(me->getVIPPrivils().getCurrMSRefresh(), 1);
  EXPECT_GE(count(std::string(MT::LOAD_USERINFO)), 1u);
  EXPECT_EQ(smsd_ui::testing::allowanceLine()->getString(), "今日可手动刷新次数：4");
  EXPECT_EQ(smsd_ui::testing::priceText(), "10");
  EXPECT_EQ(pidOf("cell1"), 5001);  // the flip has only begun
  app.advance(1);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pidOf("cell" + std::to_string(k)), 5100 + k) << k;
  EXPECT_EQ(smsd_ui::testing::list()->getItem(1)->getChildren().size(), 3u);  // replaced, not added
  app.advance(0.6);
  EXPECT_TRUE(refreshable());  // back 1.5 s after the counters

  // The second refresh of the day costs 10 again, the third 20: nine ingots are short.
  me->userData["ingot"] = 9;
  me->_limits["d_msrefresh"] = 2;
  tapMid(smsd_ui::testing::refreshButton());
  EXPECT_TRUE(boxShows("您的元宝不足，请充值!"));
  EXPECT_EQ(framesOf(37).size(), 1u);
}

TEST_F(Smsd, ARefreshWithAStockOfAnotherSizeRebuildsTheGrid) {
  enterShop(stock(four()), account(0, 100));
  noConfirmations();
  open(UIID.smsd);
  app.advance(2);
  script(37, {{"i", 90}, {"ps", {5101, 0, 5102, 0, 5103, 0, 5104, 0, 5105, 0, 5106, 0}}});
  tapMid(smsd_ui::testing::refreshButton());
  ASSERT_TRUE(waitForRequests({37}));
  EXPECT_EQ(pidOf("cell1"), 5101);
  EXPECT_EQ(pidOf("cell6"), 5106);
}

TEST_F(Smsd, TheAllowanceAndThePriceFollowTheVipLevelAndTheDaysCount) {
  struct Case {
    const char* name;
    double deposit;
    int used;
    std::string allowance, price;
    bool refreshable;
  };
  for (const auto& c :
       {Case{"VIP 0 with five used", 0, 5, "今日可手动刷新次数：0", "30", false},
        Case{"VIP 10 after twelve", 2000, 12, "今日可手动刷新次数：3", "50", true}}) {
    SCOPED_TRACE(c.name);
    draw_shop_farm_fixture::resetDrawShopFarm();
    serve();
    enterShop(stock(four()), {{"b", {{"deposit", c.deposit}}}}, c.used);
    open(UIID.smsd);
    app.advance(2);
    EXPECT_EQ(smsd_ui::testing::allowanceLine()->getString(), c.allowance);
    EXPECT_EQ(smsd_ui::testing::priceText(), c.price);
    EXPECT_EQ(refreshable(), c.refreshable);
    EXPECT_EQ(smsd_ui::testing::refreshButton()->isTouchEnabled(), c.refreshable);
  }
  // A new day: the whole allowance again, and the first price.
  getCurrentUserData()->_limits["d_msrefresh"] = 0;
  send(MT::DATA_REFRESH_COMPLETE);
  EXPECT_EQ(smsd_ui::testing::allowanceLine()->getString(), "今日可手动刷新次数：15");
  EXPECT_EQ(smsd_ui::testing::priceText(), "10");
}

TEST_F(Smsd, APurchaseSellsTheCellAndAPieceSoldAlreadyIsMarkedSold) {
  auto me = enterShop(stock(four()), account(1000, 0));
  open(UIID.smsd);
  const int price = static_cast<int>(shop_config::getMysteriousProps().at(5001).price);
  tapMid(smsd_ui::testing::cell("cell1"));
  app.advance(0.3);
  auto buy = named(hall::frameLayer(), "btn_buy");
  ASSERT_TRUE(buy);
  script(34, {{"pu", "money"}, {"v", 1000 - price}});
  tapMid(buy);
  ASSERT_TRUE(waitForRequests({34}));
  EXPECT_EQ(framesOf(34)[0], Json::array({34, 7, 5001, 1}));
  EXPECT_EQ(toast(), smsd_ui::kBought);
  EXPECT_EQ(me->userNumOr("money", 0), 1000 - price);
  EXPECT_TRUE((*smsd_ui::testing::stock())[0]->bought);
  app.advance(1.5);  // the flight to the bag, then the stamp
  auto cell1 = smsd_ui::testing::cell("cell1");
  EXPECT_TRUE(engine::findNodeByName(cell1.get(), "arm_sold"));
  auto* num = cell1->fieldAs<std::shared_ptr<engine::TextBMFont>>(items::kTxtNum);
  ASSERT_TRUE(num && *num);
  EXPECT_EQ((*num)->getString(), "");
  // The detail of a sold piece has no buy button.
  tapMid(cell1);
  app.advance(0.3);
  EXPECT_FALSE(named(hall::frameLayer(), "btn_buy"));
  back();

  script(34, {{"s", 23}});
  tapMid(smsd_ui::testing::cell("cell2"));
  app.advance(0.3);
  tapMid(named(hall::frameLayer(), "btn_buy"));
  ASSERT_TRUE(waitForRequests({34, 34}));
  EXPECT_EQ(toast(), smsd_ui::kSoldAlready);
  EXPECT_TRUE(named(smsd_ui::testing::cell("cell2"), "img_sold"));
  EXPECT_TRUE((*smsd_ui::testing::stock())[1]->bought);

  me->userData["money"] = 0;
  send(MT::SMSD_BUY);
  EXPECT_EQ(toast(), "铜板不足!");
  EXPECT_EQ(framesOf(34).size(), 2u);
}

TEST_F(Smsd, SmsdXuanAndSmsdBuyActOnTheFirstCellAndWithoutOneDoNothing) {
  enterShop(stock(four()), account(1000, 0));
  open(UIID.smsd);
  send(MT::SMSD_XUAN);
  app.advance(0.3);
  EXPECT_TRUE(named(hall::frameLayer(), "btn_buy"));
  back();
  script(34, {{"pu", "money"}, {"v", 900}});
  send(MT::SMSD_BUY);
  ASSERT_TRUE(waitForRequests({34}));
  EXPECT_EQ(framesOf(34)[0], Json::array({34, 7, 5001, 1}));

  draw_shop_farm_fixture::resetDrawShopFarm();
  serve();
  enterShop({{"ps", Json::array()}, {"t", isoIn(7000)}}, account(1000, 0));
  open(UIID.smsd);
  send(MT::SMSD_XUAN);
  send(MT::SMSD_BUY);
  pump(0.2);
  EXPECT_FALSE(named(hall::frameLayer(), "btn_buy"));
  EXPECT_TRUE(framesOf(34).empty());
}

TEST_F(Smsd, OpenedWithoutAStockTheScreenFetchesIt) {
  enterShop({{"s", 1}});
  EXPECT_FALSE(smsd_ui::testing::stock());
  EXPECT_FALSE(smsd_ui::testing::counting());  // a failed login fetch starts no countdown
  script(36, stock(four()));
  hold(36);
  open(UIID.smsd);
  ASSERT_TRUE(waitForRequests({36, 36}));
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), smsd_ui::kRefreshing);
  release(36);
  pump(0.1);
  EXPECT_EQ(pidOf("cell4"), 5004);
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), "距离下次物品刷新时间  01:56:40");
}

TEST_F(Smsd, ACountdownAlreadyPastShowsNoughtForItsOneTickThenFetches) {
  enterShop(stock(four(), 3));
  tick(5);  // closed: the seconds just fall, nothing is fetched
  EXPECT_EQ(framesOf(36).size(), 1u);
  open(UIID.smsd);
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), "距离下次物品刷新时间  00:00:00");
  script(36, stock({{5201, 0}, {5202, 0}}, 7200));
  hold(36);
  tick();
  ASSERT_TRUE(waitForRequests({36, 36}));
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), smsd_ui::kRefreshing);
  release(36);
  pump(0.1);
  EXPECT_EQ(pidOf("cell1"), 5201);
  EXPECT_FALSE(smsd_ui::testing::cell("cell3"));
}

TEST_F(Smsd, AFailedPaidRefreshSaysSoOnTheCountdownLineUntilTheNextTick) {
  auto me = enterShop(stock(four()), account(0, 100));
  noConfirmations();
  open(UIID.smsd);
  app.advance(2);
  script(37, {{"s", 7}});
  tapMid(smsd_ui::testing::refreshButton());
  ASSERT_TRUE(waitForRequests({37}));
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString(), smsd_ui::kFetchFailed);
  EXPECT_EQ(toast(), "");  // no status text
  EXPECT_EQ(me->userNumOr("ingot", 0), 100);
  EXPECT_FALSE(smsd_ui::testing::outstanding());
  EXPECT_FALSE(refreshable());
  tick();
  EXPECT_EQ(smsd_ui::testing::timeLine()->getString().rfind("距离下次物品刷新时间", 0), 0u);
}

}  // namespace
