// The recharge and VIP screen: the progress for a table of deposits on both tabs, the VIP
// lines per level, the bonus lines in and out of the deposit event, the arrows, one screen at
// a time, and a payment: the deposit call's arguments and custom information, each callback
// state, SubmitDepositInfo, and the server's DepositOK and DepositError with the hall's boxes.

#include "army/mPay.h"

#include <gtest/gtest.h>

#include "config/global_config.h"
#include "modules/growgifts_data.h"
#include "shops_fixture.h"

namespace {

using shops_fixture::Json;
using shops_fixture::ShopsTest;
namespace MT = event::MessageType;
using res_config::UIID;

TEST(PayRules, TheProgressForATableOfDeposits) {
  struct Case {
    const char* name;
    int tab, viewed;
    double deposit;
    int vip;
    bool shown, reached;
    int level;
    std::string toPay, bar;
    int percent;
  };
  using mPay::kPayTab;
  using mPay::kVipTab;
  const std::vector<Case> cases = {
      {"nothing paid", kPayTab, 1, 0, 0, true, false, 1, "10", "0/10", 0},
      {"VIP 2 moves on to 3", kPayTab, 2, 30, 2, true, false, 3, "20", "30/50", 60},
      {"part of the way", kPayTab, 1, 7, 0, true, false, 1, "3", "7/10", 70},
      {"2000 and more", kPayTab, 10, 2500, 10, false, false, 10, "", "", 0},
      {"a large sum left", kPayTab, 10, 1500, 9, true, false, 10, "500", "1500/2000", 75},
      {"VIP tab at 5 for VIP 2", kVipTab, 5, 30, 2, true, false, 5, "170", "30/200", 15},
      {"VIP tab at 0", kVipTab, 0, 0, 0, false, true, 0, "", "", 0},
      {"VIP tab at a level reached", kVipTab, 2, 30, 2, false, true, 2, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = mPay::progressOf(c.tab, c.viewed, c.deposit, c.vip);
    EXPECT_EQ(p.shown, c.shown);
    EXPECT_EQ(p.reached, c.reached);
    EXPECT_EQ(p.level, c.level);
    if (!p.shown) continue;
    EXPECT_EQ(mPay::stillToPay(p), c.toPay);
    EXPECT_EQ(mPay::barText(p), c.bar);
    EXPECT_EQ(p.percent, c.percent);
  }
}

TEST(PayRules, EachVipLevelListsWhatItRaises) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  auto lines = [](int n) {
    Lines out;
    for (const auto& l : mPay::privilegeLines(n)) out.emplace_back(l.label, l.value);
    return out;
  };
  EXPECT_TRUE(mPay::thresholdLines(0).empty());
  EXPECT_EQ(mPay::thresholdLines(1),
            (std::vector<std::string>{"累计消费 10 元，即可享受该等级特权。"}));
  EXPECT_EQ(
      mPay::thresholdLines(10),
      (std::vector<std::string>{"累计消费 2,000 元，即可享受该等级特权。", "包含VIP 9所有特权。"}));
  EXPECT_EQ(lines(5), (Lines{{"酒馆打工武将数量上限: ", "2"},
                             {"神秘商店每日刷新次数: ", "10"},
                             {"援将每日可使用次数: ", "16"},
                             {"每日可购买双倍经验石数量: ", "4"},
                             {"每日可购买守城令数量: ", "4"},
                             {"每日可购买讨伐令数量: ", "43"}}));
  // Level 0 lists everything above 0: no automatic fighting there.
  auto zero = lines(0);
  EXPECT_EQ(zero.size(), 9u);
  EXPECT_EQ(zero.front(), (std::pair<std::string, std::string>{"酒馆打工武将数量上限: ", "1"}));
  EXPECT_EQ(zero.back(), (std::pair<std::string, std::string>{"粮草上限: ", "30"}));
}

TEST(PayRules, TheCustomInformationIsOneObjectWhateverItsValuesHold) {
  auto oldZone = data_manager::gCurrentZone;
  auto oldUid = data_manager::gRuntimeConfig.PFUid;
  data_manager::gCurrentZone = {{"id", 1}, {"iport", "127.0.0.1:9000\",\"pfUID\":\"x"}};
  data_manager::gRuntimeConfig.PFUid = "u\"}{7";
  Json ext = common_tools::JSON.decode(mPay::depositExt());
  EXPECT_EQ(ext, (Json{{"iport", "127.0.0.1:9000\",\"pfUID\":\"x"},
                       {"notifyURL", global_config::DP_CALLBACK_URL},
                       {"pfUID", "u\"}{7"}}));
  // The keys stand in the order iport, notifyURL, pfUID.
  std::string text = mPay::depositExt();
  EXPECT_LT(text.find("\"iport\""), text.find("\"notifyURL\""));
  EXPECT_LT(text.find("\"notifyURL\""), text.find("\"pfUID\""));
  // A zone without an address and a channel id that is a number.
  data_manager::gCurrentZone = Json();
  data_manager::gRuntimeConfig.PFUid = 12345;
  EXPECT_EQ(common_tools::JSON.decode(mPay::depositExt()),
            (Json{{"iport", ""}, {"notifyURL", global_config::DP_CALLBACK_URL}, {"pfUID", 12345}}));
  data_manager::gCurrentZone = oldZone;
  data_manager::gRuntimeConfig.PFUid = oldUid;
  EXPECT_EQ(mPay::payQuestion(30), "即将跳转到充值界面\n\n 需支付 RMB 30 元");
}

class Pay : public ShopsTest {
 protected:
  void TearDown() override {
    data_manager::gCurrentZone = Json();
    data_manager::gRuntimeConfig.PFUid = Json();
    ShopsTest::TearDown();
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const auto& r : mPay::testing::payList()->getItems()) out.push_back(r->getName());
    return out;
  }
  engine::WidgetPtr row(const std::string& name) {
    for (const auto& r : mPay::testing::payList()->getItems())
      if (r->getName() == name) return r;
    return nullptr;
  }
  // A tap on a row; scrolled into view first.
  void tapRow(const std::string& name) {
    auto r = row(name);
    ASSERT_TRUE(r);
    auto list = mPay::testing::payList();
    list->jumpToPercentVertical(
        100.0f * static_cast<float>(list->getIndex(r.get())) /
        static_cast<float>(std::max<std::size_t>(1, list->getItemCount() - 1)));
    app.advance(0);
    tapAndSettle(r);
  }
  bool explainShows(const std::string& text) { return shows(mPay::testing::explain(), text); }
};

TEST_F(Pay, TheRechargeTabListsTheMonthCardThenElevenTiersWithTheirBadges) {
  enterAs();
  openPay(mPay::kPayTab);
  ASSERT_TRUE(mPay::isOpen());
  EXPECT_EQ(rows(), (std::vector<std::string>{"row_mcard", "row_5", "row_10", "row_20", "row_50",
                                              "row_100", "row_200", "row_500", "row_800",
                                              "row_1000", "row_1500", "row_2000"}));
  EXPECT_TRUE(shows(mPay::testing::root(), mPay::kPayTitle));
  EXPECT_TRUE(shows(mPay::testing::root(), mPay::kRate));
  EXPECT_EQ(mPay::testing::viewedLevel(), 1);
  EXPECT_TRUE(mPay::testing::progressPanel()->isVisible());
  EXPECT_EQ(mPay::testing::stillToPayLabel()->getString(), "10");
  EXPECT_EQ(mPay::testing::barLabel()->getString(), "0/10");
  EXPECT_EQ(mPay::testing::bar()->getPercent(), 0);
  // Outside the deposit event no tier carries its bonus line.
  for (const auto& r : mPay::testing::payList()->getItems())
    for (const auto& t : textsUnder(r)) EXPECT_EQ(t.find("赠送"), std::string::npos) << t;
  // A second opening while it stands does nothing.
  auto first = mPay::testing::root();
  openPay(mPay::kVipTab);
  EXPECT_EQ(mPay::testing::root(), first);
  EXPECT_EQ(mPay::testing::shownTab(), mPay::kPayTab);
  EXPECT_EQ(iUImgr::size(), 1u);
  back();
  EXPECT_FALSE(mPay::isOpen());
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(Pay, DuringTheDepositEventTheTiersWithABonusShowIt) {
  enterAs();
  game_tools::setServerTime(common_tools::DateRecord{2015, 6, 13, 0, 0, 0});  // its last second
  openPay(mPay::kPayTab);
  EXPECT_FALSE(shows(row("row_5"), "赠送0元宝(截止开服7日之后)"));
  EXPECT_TRUE(shows(row("row_10"), "赠送10元宝(截止开服7日之后)"));
  EXPECT_TRUE(shows(row("row_2000"), "赠送5,000元宝(截止开服7日之后)"));
  mPay::close();
  game_tools::setServerTime(common_tools::DateRecord{2015, 6, 13, 0, 0, 1});
  openPay(mPay::kPayTab);
  EXPECT_FALSE(shows(row("row_10"), "赠送10元宝(截止开服7日之后)"));
}

TEST_F(Pay, TheVipTabWalksTheLevelsWithItsArrows) {
  enterAs({{"b", {{"deposit", 30}}}});  // VIP 2
  openPay(mPay::kVipTab);
  EXPECT_EQ(mPay::testing::viewedLevel(), 2);
  EXPECT_TRUE(shows(mPay::testing::root(), mPay::kVipTitle));
  EXPECT_FALSE(mPay::testing::progressPanel()->isVisible());
  EXPECT_TRUE(mPay::testing::reachedImage()->isVisible());
  EXPECT_TRUE(explainShows("包含VIP 1所有特权。"));
  for (int i = 0; i < 3; ++i) tapMid(mPay::testing::button("btn_right"));
  EXPECT_EQ(mPay::testing::viewedLevel(), 5);
  EXPECT_TRUE(explainShows("累计消费 200 元，即可享受该等级特权。"));
  EXPECT_TRUE(explainShows("每日可购买讨伐令数量: "));
  EXPECT_TRUE(explainShows("43"));
  EXPECT_FALSE(explainShows("自动战斗: 速度 × "));  // the same as at 4
  EXPECT_TRUE(explainShows("额外赠送以下物品: "));
  EXPECT_TRUE(engine::findNodeByName(mPay::testing::explain().get(), "tile_3002"));
  EXPECT_TRUE(explainShows("× 25"));
  EXPECT_TRUE(mPay::testing::progressPanel()->isVisible());
  EXPECT_EQ(mPay::testing::stillToPayLabel()->getString(), "170");

  for (int i = 0; i < 6; ++i) tapMid(mPay::testing::button("btn_left"));
  EXPECT_EQ(mPay::testing::viewedLevel(), 0);
  EXPECT_FALSE(mPay::testing::button("btn_left")->isEnabled());
  EXPECT_TRUE(mPay::testing::button("btn_right")->isEnabled());
  EXPECT_FALSE(explainShows("额外赠送以下物品: "));
  EXPECT_TRUE(mPay::testing::reachedImage()->isVisible());

  // From the recharge tab the VIP tab stays on the next level to reach.
  tapMid(mPay::testing::button("btn_chongzhi"));
  EXPECT_EQ(mPay::testing::viewedLevel(), 3);
  tapMid(mPay::testing::button("btn_tequan"));
  EXPECT_EQ(mPay::testing::viewedLevel(), 3);
  for (int i = 0; i < 9; ++i) tapMid(mPay::testing::button("btn_right"));
  EXPECT_EQ(mPay::testing::viewedLevel(), 10);
  EXPECT_FALSE(mPay::testing::button("btn_right")->isEnabled());
  EXPECT_TRUE(mPay::testing::button("btn_left")->isEnabled());
}

TEST_F(Pay, ATileOfTheVipPackageOpensItsDetail) {
  enterAs();
  openPay(mPay::kVipTab);
  tapMid(mPay::testing::button("btn_right"));
  tapMid(std::dynamic_pointer_cast<engine::Widget>(
      engine::findNodeByName(mPay::testing::explain().get(), "tile_9001")));
  EXPECT_TRUE(shows(hall::uiLayer(), "锦囊"));
  EXPECT_EQ(iUImgr::size(), 2u);  // the item box over the screen
}

TEST_F(Pay, ARechargeGoesToTheChannelAfterTheScreenClosedAndIsCreditedOnlyByTheServer) {
  auto user = enterAs({{"b", {{"ingot", 100}}}});
  data_manager::gCurrentZone = {{"id", 1}, {"iport", "127.0.0.1:9000"}};
  data_manager::gRuntimeConfig.PFUid = "u123";
  openPay(mPay::kPayTab);
  tapRow("row_50");
  EXPECT_TRUE(boxShows("即将跳转到充值界面\n\n 需支付 RMB 50 元"));
  tapMid(okButton());
  app.advance(0.12);  // the box's closing, then its OK's handler
  EXPECT_FALSE(mPay::isOpen());
  EXPECT_TRUE(bridge->deposits.empty());
  app.advance(0.12);
  ASSERT_EQ(bridge->deposits.size(), 1u);
  const auto& d = bridge->deposits.front();
  EXPECT_EQ(d.yuan, 50);
  EXPECT_EQ(d.reserved, 0);
  EXPECT_EQ(d.uid, "7");
  EXPECT_EQ(d.name, "曹操");
  EXPECT_EQ(common_tools::JSON.decode(d.ext), (Json{{"iport", "127.0.0.1:9000"},
                                                    {"notifyURL", global_config::DP_CALLBACK_URL},
                                                    {"pfUID", "u123"}}));

  // A state other than 1 ends the payment here; 1 submits the transaction as given.
  d.callback(-1, "", 0, "", "");
  d.callback(0, "T0", 50, "p", "channel");
  pump(0.2);
  EXPECT_TRUE(framesOf(79).empty());
  script(79, Json::object());
  d.callback(1, "T42", 50, "alipay", "支付宝");
  ASSERT_TRUE(waitForRequests({79}));
  EXPECT_EQ(framesOf(79).back(),
            Json::array({79, 7, global_config::CURRENT_PFID, "T42", 50, "alipay"}));
  EXPECT_EQ(user->userNumOr("ingot", 0), 100);  // nothing credited yet
  EXPECT_TRUE(logged("T42"));
  for (const auto& line : log) {
    EXPECT_EQ(line.find("u123"), std::string::npos) << line;
    EXPECT_EQ(line.find("127.0.0.1:9000"), std::string::npos) << line;
  }

  // The server's push credits it and the hall says so.
  push({{"pt", 8}, {"ingot", 500}, {"deposit", 50}});
  ASSERT_TRUE(runUntil([&] { return boxShows(hall::kDepositOk); }));
  EXPECT_TRUE(boxShows(hall::kDepositOkTitle));
  EXPECT_EQ(user->userNumOr("ingot", 0), 600);
  EXPECT_EQ(user->getVIPLevel(), 3);
}

TEST_F(Pay, ARefusedRechargeShowsTheHallsFailureBox) {
  enterAs();
  openPay(mPay::kPayTab);
  tapRow("row_mcard");
  ASSERT_TRUE(boxShows(mPay::payQuestion(30)));
  tapMid(okButton());
  app.advance(0.15);
  app.advance(0.15);
  ASSERT_EQ(bridge->deposits.size(), 1u);
  EXPECT_EQ(bridge->deposits.front().yuan, 30);  // the month card at its own price
  script(79, {{"s", 34}});
  bridge->deposits.front().callback(1, "T9", 30, "p", "n");
  ASSERT_TRUE(waitForRequests({79}));
  push({{"pt", 9}});
  ASSERT_TRUE(runUntil([&] { return boxShows(hall::kDepositError); }));
  EXPECT_TRUE(boxShows(hall::kDepositErrorTitle));
  EXPECT_EQ(getCurrentUserData()->userNumOr("deposit", 0), 0);
}

TEST_F(Pay, ACreditWhileTheScreenStandsRedrawsItsProgress) {
  auto user = enterAs();
  openPay(mPay::kPayTab);
  EXPECT_EQ(mPay::testing::stillToPayLabel()->getString(), "10");
  push({{"pt", 8}, {"ingot", 300}, {"deposit", 30}});
  ASSERT_TRUE(runUntil([&] { return mPay::testing::stillToPayLabel()->getString() == "20"; }));
  EXPECT_EQ(mPay::testing::barLabel()->getString(), "30/50");
  EXPECT_EQ(mPay::testing::viewedLevel(), 3);
  EXPECT_EQ(mPay::testing::bar()->getPercent(), 60);
}

}  // namespace
