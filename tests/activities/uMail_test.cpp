// The mail screen: the panel's composition by attachment, the rows, a mail taken and its row
// gone when the panel closes (a tap, the back key, a screen switch), a refused take, and a
// server's new mail fetched after its push.

#include "activities/uMail.h"

#include <gtest/gtest.h>

#include "daily_fixture.h"

namespace {

using daily_fixture::DailyTest;
using daily_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

Json mailRecord(long long id, const std::string& message, Json info = Json()) {
  Json r = {{"id", id},
            {"message", message},
            {"senddate", hall_fixture::kToday},
            {"expireddate", "2015-06-29T17:00:00.000Z"}};
  if (!info.is_null())
    r["props"] = common_tools::JSON.encode(Json{{"ty", "AWARDS"}, {"info", std::move(info)}});
  return r;
}

Json mailItems(int n) {
  static const int kMailPids[] = {1001, 1002, 1003, 1004, 1005, 6001, 6002};
  Json ids = Json::array(), counts = Json::array();
  for (int i = 0; i < n && i < 7; ++i) {
    ids.push_back(kMailPids[i]);
    counts.push_back(i + 1);
  }
  return {{"exp", 0}, {"money", 0}, {"propIDs", ids}, {"propCounts", counts}};
}

TEST(MailPanel, WhatItShowsByAttachment) {
  engine::Headless app;
  res_config::bindAssetSizes();
  struct Case {
    const char* name;
    Json info;
    std::size_t tiles;
    bool amounts;
    std::string exp, money;
  };
  Json copper = {{"exp", 0}, {"money", 100}};
  Json both = mailItems(2);
  both["exp"] = 30;
  const std::vector<Case> cases = {
      {"no attachment", Json(), 0, false, "", ""},
      {"copper alone", copper, 0, true, "0", "100"},
      {"one item", mailItems(1), 1, false, "", ""},
      {"four items", mailItems(4), 4, false, "", ""},
      {"five items", mailItems(5), 5, false, "", ""},
      {"seven items", mailItems(7), 7, false, "", ""},
      {"items, experience", both, 2, true, "30", "0"},
  };
  float fourWide = 0;
  float aloneY = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mail = mail_config::CMail::newInstance1(mailRecord(1, "恭喜主公", c.info));
    auto panel = uMail::makePanel(mail);
    auto window = engine::findNodeByName(panel.get(), "pal_window");
    ASSERT_TRUE(window);
    auto text =
        std::dynamic_pointer_cast<engine::Text>(engine::findNodeByName(window.get(), "txt_msg"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), "恭喜主公");
    EXPECT_TRUE(engine::findNodeByName(window.get(), "txt_title"));
    EXPECT_TRUE(engine::findNodeByName(window.get(), "txt_hint"));
    auto strip = std::dynamic_pointer_cast<engine::ListView>(
        engine::findNodeByName(window.get(), "lsv_props"));
    EXPECT_EQ(strip ? strip->getItemCount() : 0, c.tiles);
    if (strip) {
      const float width = strip->getContentSize().width;
      if (c.tiles == 4) fourWide = width;
      if (c.tiles == 1) {
        EXPECT_LT(width, 200);
      }
      if (c.tiles >= 5) {
        // As wide as four, the rest scrolled to.
        EXPECT_FLOAT_EQ(width, fourWide);
        EXPECT_GT(strip->getInnerContainerSize().width, width);
      }
      // The text stands above the strip.
      EXPECT_GT(text->getPosition().y, strip->getPosition().y + strip->getContentSize().height / 2);
    } else if (!c.amounts) {
      aloneY = text->getPosition().y;
    }
    EXPECT_EQ(static_cast<bool>(engine::findNodeByName(window.get(), "img_exp")), c.amounts);
    EXPECT_EQ(static_cast<bool>(engine::findNodeByName(window.get(), "img_money")), c.amounts);
    if (c.amounts) {
      auto exp = std::dynamic_pointer_cast<engine::TextBMFont>(
          engine::findNodeByName(window.get(), "txt_exp"));
      auto money = std::dynamic_pointer_cast<engine::TextBMFont>(
          engine::findNodeByName(window.get(), "txt_money"));
      EXPECT_EQ(exp->getString(), c.exp);
      EXPECT_EQ(money->getString(), c.money);
    }
  }
  // Alone the text stands lower than over a strip.
  EXPECT_GT(aloneY, 0);
  EXPECT_LT(aloneY, 292);
}

class MailScreen : public DailyTest {
 protected:
  std::shared_ptr<data_manager::CUser> openMails(Json ms) {
    auto user = enterAs();
    // The login check's question got no answer; the screen's gets the list.
    script(56, {{"ms", std::move(ms)}});
    open(UIID.mail);
    EXPECT_TRUE(waitForRequests({56}));
    events.clear();
    return user;
  }
  static engine::WidgetPtr row(std::size_t i) { return uMail::testing::row(i); }
  static std::size_t listed() { return uMail::testing::count(); }
  void take(std::size_t i, Json reply = Json::object()) {
    script(57, std::move(reply));
    tapMid(row(i));
    ASSERT_TRUE(waitForRequests({57}));
  }
};

TEST_F(MailScreen, TheListTheTipAndNoCollectAll) {
  openMails({mailRecord(1, "系统维护补偿"), mailRecord(2, "恭喜主公", mailItems(2))});
  ASSERT_EQ(listed(), 2u);
  EXPECT_EQ(uMail::testing::list()->getItemCount(), 2u);
  ASSERT_TRUE(row(1));
  EXPECT_EQ((*row(1)->fieldAs<mail_config::MailPtr>("object"))->id, 2);
  EXPECT_TRUE(engine::findNodeByName(row(1).get(), "img_gift"));
  EXPECT_TRUE(shows(uMail::testing::root(), uMail::kKeptTip));
  auto collect = engine::findNodeByName(uMail::testing::root().get(), "btn_shouqu");
  ASSERT_TRUE(collect);
  EXPECT_FALSE(collect->isVisible());
}

TEST_F(MailScreen, ATakenMailShowsItsPanelAndItsRowGoesWhenThePanelCloses) {
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const std::vector<Case> cases = {
      {"a tap anywhere", [this] { tapMid(uMail::testing::panel()); }},
      {"the back key", [this] { back(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFrames();
    auto user = openMails({mailRecord(1, "系统维护补偿"), mailRecord(2, "恭喜主公", mailItems(2))});
    const double money = user->userNumOr("money", 0);
    take(1);
    auto sent = framesOf(57);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Json({57, user->id, 2}));
    ASSERT_TRUE(uMail::testing::panel());
    EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
    EXPECT_EQ(iUImgr::size(), 1u);
    EXPECT_EQ(listed(), 2u);  // until the panel closes
    ASSERT_TRUE(user->props && user->props->count(1002));
    EXPECT_EQ(money, user->userNumOr("money", 0));
    c.close();
    EXPECT_FALSE(uMail::testing::panel());
    EXPECT_EQ(iUImgr::size(), 0u);
    ASSERT_EQ(listed(), 1u);
    ASSERT_TRUE(row(0));
    auto* left = row(0)->fieldAs<mail_config::MailPtr>("object");
    EXPECT_EQ((*left)->id, 1);
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(MailScreen, RowsAreBuiltAsTheyScrollIntoView) {
  Json ms = Json::array();
  for (int i = 1; i <= 20; ++i) ms.push_back(mailRecord(i, "补偿" + std::to_string(i)));
  openMails(ms);
  EXPECT_EQ(listed(), 20u);
  EXPECT_TRUE(row(0));
  EXPECT_FALSE(row(19));
  // A finger drags the list up, after it listens (0.05 s after its fill).
  app.advance(0.1);
  auto list = uMail::testing::list();
  engine::Size size = list->getContentSize();
  auto from = list->convertToWorldSpace({size.width / 2, size.height * 0.1f});
  engine::injectTouch(engine::TouchPhase::Began, 0, from.x, from.y);
  app.advance(0.02);
  for (int i = 1; i <= 20; ++i) {
    engine::injectTouch(engine::TouchPhase::Moved, 0, from.x, from.y + 100.0f * i);
    app.advance(0.02);
  }
  engine::injectTouch(engine::TouchPhase::Ended, 0, from.x, from.y + 2000);
  app.runFor(2);
  ASSERT_TRUE(row(19));
  EXPECT_EQ((*row(19)->fieldAs<mail_config::MailPtr>("object"))->id, 20);
}

TEST_F(MailScreen, ARefusedTakeShowsWhyAndTheRowStays) {
  auto user = openMails({mailRecord(5, "恭喜主公", mailItems(1))});
  take(0, {{"s", data_manager::RT.EInvalidMailID}});
  EXPECT_EQ(toast(), game_tools::statusText(data_manager::RT.EInvalidMailID));
  EXPECT_FALSE(uMail::testing::panel());
  EXPECT_EQ(listed(), 1u);
  EXPECT_TRUE(row(0)->isTouchEnabled());
  EXPECT_FALSE(user->props && user->props->count(1001));
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 0u);
}

TEST_F(MailScreen, APanelStandingAtAScreenSwitchClosesWithIt) {
  openMails({mailRecord(1, "恭喜主公", mailItems(1))});
  take(0);
  ASSERT_TRUE(uMail::testing::panel());
  send(MT::UI_CHANGE, UIID.home);
  app.advance(0);
  EXPECT_FALSE(uMail::testing::panel());
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_FALSE(uMail::testing::list());
}

TEST_F(MailScreen, ATakeAnsweredAfterTheScreenWentSettlesThePlayerOnly) {
  auto user = openMails({mailRecord(1, "恭喜主公", mailItems(1))});
  hold(57);
  script(57, Json::object());
  tapMid(row(0));
  ASSERT_TRUE(waitForRequests({57}));
  send(MT::UI_CHANGE, UIID.home);
  release(57);
  pump(0.3);
  EXPECT_FALSE(uMail::testing::panel());
  EXPECT_TRUE(user->props && user->props->count(1001));
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(MailScreen, ANewMailPushBringsTheNextOpeningAFreshList) {
  auto user = openMails(Json::array());
  EXPECT_EQ(listed(), 0u);
  send(MT::UI_CHANGE, UIID.home);
  // Answered from the cache: no question.
  open(UIID.mail);
  pump(0.2);
  EXPECT_EQ(framesOf(56).size(), 1u);
  send(MT::UI_CHANGE, UIID.home);
  push({{"pt", 4}});
  ASSERT_TRUE(runUntil([&] { return !user->_mails; }));
  script(56, {{"ms", {mailRecord(9, "战报奖励", mailItems(1))}}});
  open(UIID.mail);
  ASSERT_TRUE(waitForRequests({56, 56}));
  ASSERT_EQ(listed(), 1u);
  take(0);
  EXPECT_TRUE(uMail::testing::panel());
  EXPECT_TRUE(user->props && user->props->count(1001));
}

}  // namespace
