// The small entries of the hub at each side of their date bounds, where their taps lead, and
// the gift-code window: its box, its statuses and the code as it is sent.

#include <gtest/gtest.h>

#include "activities/duihuan_ui.h"
#include "activities/qiandao.h"
#include "activities/zhanyi.h"
#include "activities_fixture.h"
#include "engine/text_field.h"

namespace {

using activities_fixture::ActivitiesTest;
using activities_fixture::at;
using activities_fixture::Json;
namespace MT = event::MessageType;
using res_config::UIID;

class SmallEntries : public ActivitiesTest {
 protected:
  // The row's tile now (it answers at once), none when not listed.
  huodong_entry::TilePtr tileOf(const char* name) {
    huodong_entry::TilePtr listed;
    huodong_config::getEntry(*huodong_config::rowNamed(name),
                             [&](const huodong_entry::TilePtr& t) { listed = t; });
    return listed;
  }
};

TEST_F(SmallEntries, EachSideOfTheirDateBounds) {
  enterHall();
  struct Case {
    const char* row;
    std::int64_t now;
    const char* art;  // none: not listed
  };
  const std::vector<Case> cases = {
      {"qd", at(2015, 7, 13), "EntryQD"},
      {"qd", at(2015, 7, 13, 0, 0, 1), "EntryQD3"},
      {"qd", at(2015, 7, 31, 23, 59, 58), "EntryQD3"},
      {"qd", at(2015, 7, 31, 23, 59, 59), "EntryQD"},
      {"zy", at(2015, 6, 20), nullptr},
      {"zy", at(2015, 6, 20, 0, 0, 1), "EntryZY"},
      {"zy", at(2015, 7, 3, 23, 59, 59), "EntryZY"},
      {"zy", at(2015, 7, 4), nullptr},
      {"cz", at(2015, 6, 4, 23, 59, 59), nullptr},
      {"cz", at(2015, 6, 5), "EntryCZ"},
      {"cz", at(2015, 6, 13), "EntryCZ"},
      {"cz", at(2015, 6, 13, 0, 0, 1), nullptr},
      {"dh", at(2015, 1, 1), "EntryDH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " at " + std::to_string(c.now));
    setNow(c.now);
    auto tile = tileOf(c.row);
    ASSERT_EQ(tile != nullptr, c.art != nullptr);
    if (tile) {
      EXPECT_EQ(artOf(tile), huodong_config::RES[c.art]);
    }
  }
  setNow(at(2015, 6, 8));
  EXPECT_EQ(textOf(tileOf("cz"), huodong_entry::kEndLine), "活动截止:开服7日之后");
}

TEST_F(SmallEntries, TheShortcutsLeadAwayWithAWayBackAndTheRechargeEntryOverTheHub) {
  setNow(at(2015, 6, 8));
  enterHall();
  openHub();
  huodong_config::getLayout(*huodong_config::rowNamed("cz"), nullptr);
  EXPECT_EQ(last("OPEN_MODULE")->args.getOr<int>(0, -1), UIID.pay);
  EXPECT_EQ(last("OPEN_MODULE")->args.getOr<int>(1, -1), 1);
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());
  iUImgr::closeAll();

  huodong_config::getLayout(*huodong_config::rowNamed("qd"), nullptr);
  EXPECT_EQ(hall::testing::currentScreen(), uSign::module());
  back();
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());

  // Nothing answers GOTO_ZHANYI: the hub stays and no way back is left on its stack.
  huodong_config::getLayout(*huodong_config::rowNamed("zy"), nullptr);
  EXPECT_EQ(count("GOTO_ZHANYI"), 1u);
  EXPECT_FALSE(last("GOTO_ZHANYI")->args.has(0));
  EXPECT_EQ(iUImgr::size(), 0u);
  // The campaign switches to its screen: back returns to the hub.
  gUIEventMgr().addListener(
      MT::GOTO_ZHANYI, common::ListenerId(this, "campaign"),
      [](const common::EventArgs&) { gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.zhengzhan); });
  huodong_config::getLayout(*huodong_config::rowNamed("zy"), nullptr);
  EXPECT_EQ(hall::testing::currentScreen(), screen_registry::screen(UIID.zhengzhan));
  back();
  EXPECT_EQ(hall::testing::currentScreen(), uHuodong::module());
}

class GiftCode : public ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    setNow(at(2015, 8, 1));
    enterHall();
    send(MT::OPEN_HUODONG, std::string("dh"));
    field = duihuan_ui::testing::field();
    ASSERT_TRUE(field);
  }
  void type(const std::string& text) {
    tap(field);
    engine::text_input::typeText(text);
  }
  void exchange() {
    tap(std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(duihuan_ui::testing::root().get(), "btn_duihuan")));
  }
  std::shared_ptr<engine::TextField> field;
};

TEST_F(GiftCode, EachStatusShowsItsAnswer) {
  struct Case {
    int status;
    std::string toast;
    bool emptied, reward;
  };
  const std::vector<Case> cases = {
      {0, duihuan_ui::kDone, true, true},
      {25, duihuan_ui::kSameKind, true, false},
      {34, duihuan_ui::kInvalid, true, false},
      {38, duihuan_ui::kUsed, true, false},
      {12, game_tools::statusText(12), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    app.runFor(3);  // the last case's toast has gone
    events.clear();
    field->setString("");
    type("VIP2015");
    script(80, c.status == 0 ? Json{{"propid", 1003}} : Json{{"s", c.status}});
    std::size_t sent = countOf(80);
    exchange();
    ASSERT_TRUE(until([&] { return count("LOADING_COMPLETE") == 1; }));
    EXPECT_EQ(countOf(80), sent + 1);
    EXPECT_EQ(only({"LOADING", "LOADING_COMPLETE"}),
              (std::vector<std::string>{"LOADING", "LOADING_COMPLETE"}));
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_EQ(field->getString(), c.emptied ? "" : "VIP2015");
    EXPECT_EQ(shows(hall::frameLayer(), "获得物品"), c.reward);
    EXPECT_TRUE(duihuan_ui::testing::root());
    if (c.reward) {
      EXPECT_EQ(getCurrentUserData()->props->count(1003), 1u);
      iUImgr::close();
    }
  }
}

TEST_F(GiftCode, TheBoxTakesTwelveCharactersAndTheCodeGoesAsText) {
  // An empty box sends nothing and shows nothing.
  exchange();
  settle();
  EXPECT_EQ(countOf(80), 0u);
  EXPECT_FALSE(items::testing::toastShowing());
  EXPECT_EQ(count("LOADING"), 0u);

  type("一二三四五六七八九十百千万");
  EXPECT_EQ(field->getString(), "一二三四五六七八九十百千");
  script(80, {{"s", 34}});
  field->setString("123456");
  exchange();
  ASSERT_TRUE(until([&] { return countOf(80) == 1; }));
  EXPECT_EQ(server->jsonFrames().back(), Json::array({80, 7, "123456"}));
  EXPECT_EQ(duihuan_ui::codeToSend("ABCDEFGHIJKLMN"), "ABCDEFGHIJKL");
  EXPECT_EQ(duihuan_ui::codeToSend("一二三四五六七八九十百千万"), "一二三四五六七八九十百千");
}

}  // namespace
