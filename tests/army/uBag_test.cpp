// The bag: which items it lists and in what order, what the detail says of each kind of item,
// the camp's room before a use, a use against the scripted server (a chest with and without
// its key, a double-experience stone, a reply after the bag closed), and the ten-card show on
// the virtual clock.

#include "army/uBag.h"

#include <gtest/gtest.h>

#include "army/prop_detail.h"
#include "config/prop_config.h"
#include "data/data_manager_awards.h"
#include "shops_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using shops_fixture::Json;
using shops_fixture::ShopsTest;
namespace MT = event::MessageType;
using res_config::UIID;

Json bagGenerals(int n) {
  Json js = Json::array();
  for (int i = 0; i < n; ++i) js.push_back(user_fixtures::jiangRecord(100 + i, 0, 1 + i % 5));
  return js;
}
Json bagSoldiers(int n) {
  Json bs = Json::array();
  for (int i = 0; i < n; ++i) bs.push_back(user_fixtures::bingRecord(500 + i, i < 4 ? i + 1 : 0));
  return bs;
}

prop_config::PropPtr bagItem(int pid, long long count) {
  auto p = prop_config::getPropByPID(static_cast<long long>(pid));
  if (p) p->count = count;
  return p;
}

TEST(BagRules, WhatTheDetailSaysOfEachKindOfItem) {
  struct Case {
    int pid;
    long long count;
    int lordLevel;
    const char* info;
    std::optional<std::string> face;
  };
  const std::vector<Case> cases = {
      {1003, 1, 1, "", "BtnUSE"},             // recovery
      {2001, 1, 1, uBag::kNotUsable, {}},     // strategy
      {3001, 1, 1, "", "BtnZX"},              // general token
      {3002, 1, 1, "", "BtnZX"},              // the higher general token
      {3003, 1, 1, "", "BtnMB"},              // soldier token
      {3010, 1, 1, "", "BtnUSE"},             // other lottery items
      {4001, 1, 1, uBag::kNotUsable, {}},     // card item
      {5274, 9, 1, uBag::kTooFewPieces, {}},  // a scroll below its pieces
      {5274, 10, 1, "", "BtnHC"},             // ... and at them
      {6001, 1, 1, uBag::kNotUsable, {}},     // special
      {7001, 1, 1, "", "BtnUSE"},             // filter: the double-experience stone
      {8001, 1, 1, uBag::kNotUsable, {}},     // functional
      {9002, 1, 1, "", "BtnUSE"},             // random: a chest
      {10023, 1, 1, "", "BtnUSE"},            // set
      {10005, 1, 9, uBag::kLevelTooLow, {}},  // a set above the lord's level
      {10005, 1, 10, "", "BtnUSE"},           // ... at it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pid);
    auto prop = bagItem(c.pid, c.count);
    ASSERT_TRUE(prop);
    auto state = uBag::useState(*prop, c.lordLevel);
    EXPECT_EQ(state.info, c.info);
    EXPECT_EQ(state.face, c.face);
  }
}

TEST(BagRules, TheCampMustHaveRoomBeforeAnyRequest) {
  const auto& PT = prop_config::PT;
  struct Case {
    int pid, ptype;
    std::size_t jiangs, bings;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {3001, PT.Lottery, 39, 0, {}},
      {3001, PT.Lottery, 40, 0, uBag::kCampFull},
      {3011, PT.Lottery, 40, 0, uBag::kCampFull},
      {5276, PT.Material, 40, 0, uBag::kCampFull},
      {5277, PT.Material, 39, 40, {}},
      {3003, PT.Lottery, 40, 39, {}},
      {3004, PT.Lottery, 0, 40, uBag::kCampFull},
      {5274, PT.Material, 0, 40, uBag::kCampFull},
      {3010, PT.Lottery, 0, 41, uBag::kCampFull},
      {10023, PT.Set, 30, 0, {}},
      {10023, PT.Set, 31, 0, uBag::kNeedTenPlaces},
      {1003, PT.Recovery, 40, 40, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pid) + " with " + std::to_string(c.jiangs) + " generals, " +
                 std::to_string(c.bings) + " soldiers");
    EXPECT_EQ(uBag::capacityRefusal(c.pid, c.ptype, c.jiangs, c.bings), c.refusal);
  }
}

TEST(BagRules, ALongDescriptionIsCutAfterTheCharactersBeginningInItsFirst130Bytes) {
  const std::string han = "汉";  // three bytes
  struct Case {
    std::string whole;
    std::string shown;
    bool cut;
  };
  std::string exactly170 = std::string(2, 'a');
  for (int i = 0; i < 56; ++i) exactly170 += han;  // 2 + 168
  std::string longer = std::string(1, 'a');
  for (int i = 0; i < 57; ++i) longer += han;  // 1 + 171: the 44th character begins at byte 130
  std::string first44 = "a";
  for (int i = 0; i < 43; ++i) first44 += han;
  std::string all60;
  for (int i = 0; i < 60; ++i) all60 += han;
  const std::vector<Case> cases = {
      {"短", "短", false},
      {exactly170, exactly170, false},
      {longer, first44 + prop_detail::kEllipsis, true},
      {std::string(171, 'x'), std::string(130, 'x') + prop_detail::kEllipsis, true},
      {all60, first44.substr(1) + han + prop_detail::kEllipsis, true},  // the 44th at byte 129
  };
  for (const auto& c : cases) {
    auto got = prop_detail::cutDescription(c.whole);
    EXPECT_EQ(got.text, c.shown);
    EXPECT_EQ(got.cut, c.cut);
  }
}

class Bag : public ShopsTest {
 protected:
  std::shared_ptr<data_manager::CUser> openWith(Json bag, Json extra = Json::object()) {
    extra["ps"] = std::move(bag);
    auto user = enterAs(std::move(extra));
    open(UIID.bag);
    return user;
  }
  // The item ids of the built cells, in place order.
  std::vector<int> listed() {
    std::vector<int> out;
    for (int i = 1;; ++i) {
      auto cell = uBag::testing::cell("cell" + std::to_string(i));
      if (!cell) return out;
      out.push_back((*cell->fieldAs<prop_config::PropPtr>("object"))->pid);
    }
  }
  void choose(int place) { tapMid(uBag::testing::cell("cell" + std::to_string(place))); }
  void useIt() { tapMid(uBag::testing::useButton()); }
  std::string info() { return uBag::testing::infoLine()->getString(); }
};

TEST_F(Bag, ItListsEveryItemButTheFragmentsLowestIdFirst) {
  openWith(shops_fixture::ShopsTest::props(
      {{9002, 1}, {5001, 12}, {1003, 2}, {5276, 3}, {3001, 1}, {2001, 4}}));
  EXPECT_EQ(listed(), (std::vector<int>{1003, 2001, 3001, 5276, 9002}));
  EXPECT_EQ(uBag::testing::list()->getItemCount(), 4u);  // at least four rows
  EXPECT_FALSE(uBag::testing::useButton()->isEnabled());
  EXPECT_TRUE(shows(uBag::testing::detail(), prop_detail::kNothingChosen));
}

TEST_F(Bag, ATapChoosesATileAndShowsItsDetailAndASecondTapClearsIt) {
  openWith(shops_fixture::ShopsTest::props({{1003, 2}, {5276, 3}, {6001, 1}}));
  choose(2);  // the scroll, below its ten pieces
  auto chosen = uBag::testing::chosen();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(chosen)->getBackGroundImageName(),
            res_config::RES["ComItemCellSel"]);
  EXPECT_EQ(textOf(uBag::testing::detail(), "txt_name"), "招贤残卷");
  EXPECT_EQ(textOf(uBag::testing::detail(), "txt_pieces"), "(3/10)");
  auto pieces = std::dynamic_pointer_cast<engine::Text>(
      engine::findNodeByName(uBag::testing::detail().get(), "txt_pieces"));
  EXPECT_EQ(pieces->getTextColor(), engine::Color4B(widget_tools::color("red")));
  EXPECT_EQ(info(), uBag::kTooFewPieces);
  EXPECT_FALSE(uBag::testing::useButton()->isEnabled());

  choose(1);  // the forage pack: the scroll's mark goes
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Layout>(chosen)->getBackGroundImageName(),
            res_config::RES["ComItemCell"]);
  EXPECT_EQ(info(), "");
  EXPECT_TRUE(uBag::testing::useButton()->isEnabled());
  EXPECT_EQ(uBag::testing::useButton()->getNormalTextureName(), res_config::RES["BtnUSE"]);

  choose(3);  // the defence token
  EXPECT_EQ(info(), uBag::kNotUsable);
  choose(3);
  EXPECT_FALSE(uBag::testing::chosen());
  EXPECT_EQ(info(), "");
  EXPECT_TRUE(shows(uBag::testing::detail(), prop_detail::kNothingChosen));
  EXPECT_FALSE(uBag::testing::useButton()->isEnabled());
}

TEST_F(Bag, AFullCampRefusesTokensAndTheGatheringPackBeforeAnyRequest) {
  struct Case {
    const char* name;
    Json data;
    int pid;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"40 generals, a general token", {{"js", bagGenerals(40)}}, 3001, uBag::kCampFull},
      {"40 soldiers, a soldier token", {{"bs", bagSoldiers(40)}}, 3003, uBag::kCampFull},
      {"31 generals, the gathering pack", {{"js", bagGenerals(31)}}, 10023, uBag::kNeedTenPlaces},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->clearFrames();
    openWith(shops_fixture::ShopsTest::props({{c.pid, 1}}), c.data);
    choose(1);
    useIt();
    EXPECT_EQ(toast(), c.tip);
    pump(0.2);
    EXPECT_TRUE(framesOf(35).empty());
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(Bag, AChestOpensWithItsKeyAndIsRefusedWithoutIt) {
  auto user = openWith(shops_fixture::ShopsTest::props({{9002, 2}, {6006, 1}}));
  // Without the key the server refuses with 41: the chest's own words, nothing used.
  script(35, {{"s", 41}});
  choose(2);  // the chest (6006 is cell 1)
  useIt();
  ASSERT_TRUE(waitForRequests({35}));
  EXPECT_EQ(framesOf(35).back(), Json::array({35, 7, 9002}));
  EXPECT_EQ(toast(), uBag::kNoKey);
  EXPECT_EQ(user->props->at(9002)->count, 2);

  // With the key: the gains are shown, the key and one chest go, the chest is chosen again.
  script(35, {{"money", 1000}, {"__ppID", 6006}, {"__ppCount", 1}});
  useIt();
  ASSERT_TRUE(waitForRequests({35, 35}));
  EXPECT_FALSE(user->props->count(6006));
  EXPECT_EQ(user->props->at(9002)->count, 1);
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
  EXPECT_EQ(listed(), (std::vector<int>{9002}));
  auto chosen = uBag::testing::chosen();
  ASSERT_TRUE(chosen);
  EXPECT_EQ((*chosen->fieldAs<prop_config::PropPtr>("object"))->pid, 9002);
  EXPECT_TRUE(boxShows("获得物品"));  // the copper in the reward window
  tapMid(okButton());
  app.advance(0.3);

  // The chest chosen again is the one used next; another status shows its own text.
  script(35, {{"s", 17}});
  useIt();
  ASSERT_TRUE(waitForRequests({35, 35, 35}));
  EXPECT_EQ(framesOf(35).back(), Json::array({35, 7, 9002}));
  EXPECT_EQ(toast(), game_tools::statusText(17));
}

TEST_F(Bag, TheLastPieceUsedLeavesNothingChosenAndTheStoneSaysItWorked) {
  auto user = openWith(shops_fixture::ShopsTest::props({{7001, 1}, {1003, 1}}));
  script(35, Json::object());
  choose(2);  // the stone
  useIt();
  ASSERT_TRUE(waitForRequests({35}));
  EXPECT_EQ(toast(), uBag::kUsed);
  EXPECT_EQ(listed(), (std::vector<int>{1003}));
  EXPECT_FALSE(uBag::testing::chosen());
  EXPECT_EQ(info(), "");
}

TEST_F(Bag, AUseReplyAfterTheBagClosedSettlesThePlayerOnly) {
  auto user = openWith(shops_fixture::ShopsTest::props({{1003, 2}}));
  hold(35);
  script(35, {{"forage", 15}});
  choose(1);
  useIt();
  ASSERT_TRUE(waitForRequests({35}));
  send(MT::UI_CHANGE, UIID.home);
  EXPECT_FALSE(uBag::testing::root());
  release(35);
  pump(0.3);
  EXPECT_EQ(user->props->at(1003)->count, 1);
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
  EXPECT_FALSE(uBag::testing::root());
  EXPECT_TRUE(log.empty() || !logged("ERROR|"));
}

// ---- the ten-card show ----

std::vector<game_config::CardPtr> bagTenCards() {
  std::vector<game_config::CardPtr> out;
  // Generals first: Orange, Purple, Blue, Green, then soldiers.
  const int colours[] = {5, 4, 3, 2, 2, 3};
  for (int i = 0; i < 6; ++i)
    out.push_back(
        data_manager::makeJiang(user_fixtures::jiangRecord(900 + i, 0, 1 + i, 0, 1, colours[i])));
  for (int i = 0; i < 4; ++i)
    out.push_back(data_manager::makeBing(user_fixtures::bingRecord(950 + i, 0, 1 + i, 1)));
  return out;
}

class TenCards : public ShopsTest {
 protected:
  engine::NodePtr at(const std::string& name) {
    auto show = uBag::testing::show();
    return show ? engine::findNodeByName(show.get(), name) : nullptr;
  }
  bool faceUp(int i) {
    return std::dynamic_pointer_cast<engine::Layout>(at("cell" + std::to_string(i))) != nullptr;
  }
  std::shared_ptr<engine::Button> ok() {
    return std::dynamic_pointer_cast<engine::Button>(at("btn_ok"));
  }
};

TEST_F(TenCards, TheFacesTurnUpOnTheirTimelineOverAnyScreen) {
  enterAs();
  open(UIID.store);  // the bag is not open: the hall's hook stands
  send(MT::SHOW_GET_JIANGS, bagTenCards());
  auto show = uBag::testing::show();
  ASSERT_TRUE(show);
  EXPECT_EQ(show->getParent(), hall::uiLayer().get());
  EXPECT_EQ(show->getLocalZOrder(), uBag::kShowZ);
  EXPECT_EQ(iUImgr::size(), 0u);  // not on the back stack
  EXPECT_FALSE(ok()->isEnabled());

  app.advance(0.88);
  EXPECT_FALSE(faceUp(1));
  app.advance(0.04);  // 0.92 s
  EXPECT_TRUE(faceUp(1));
  EXPECT_FALSE(faceUp(2));
  app.advance(2.48 - 0.92);
  EXPECT_TRUE(faceUp(8));
  EXPECT_FALSE(faceUp(9));
  EXPECT_FALSE(ok()->isEnabled());
  app.advance(0.04);  // 2.52 s: the ninth face and the OK button
  EXPECT_TRUE(faceUp(9));
  EXPECT_TRUE(ok()->isEnabled());
  EXPECT_FALSE(faceUp(10));
  app.advance(0.16);  // 2.68 s
  EXPECT_FALSE(faceUp(10));
  app.advance(0.04);  // 2.72 s
  EXPECT_TRUE(faceUp(10));

  // Purple and Orange faces carry their rings, every face above Green the light.
  struct Look {
    int cell;
    bool ring, light;
  };
  for (const auto& l : std::vector<Look>{{1, true, true},
                                         {2, true, true},
                                         {3, false, true},
                                         {4, false, false},
                                         {7, false, false}}) {
    SCOPED_TRACE(l.cell);
    auto face = at("cell" + std::to_string(l.cell));
    EXPECT_EQ(face->getChildByName("ring") != nullptr, l.ring);
    EXPECT_EQ(face->getChildByName("light") != nullptr, l.light);
  }
  tapMid(ok());
  EXPECT_FALSE(uBag::testing::show());
}

TEST_F(TenCards, BacksBeyondTheCardsGivenAreHiddenAndOkComesWithTheNextToLastFace) {
  enterAs();
  auto cards = bagTenCards();
  cards.resize(3);
  send(MT::SHOW_GET_JIANGS, cards);
  for (int i = 4; i <= 10; ++i) EXPECT_FALSE(at("cell" + std::to_string(i))->isVisible()) << i;
  app.advance(1.12);  // the second face at 1.1 s
  EXPECT_TRUE(faceUp(2));
  EXPECT_TRUE(ok()->isEnabled());
  EXPECT_FALSE(faceUp(3));
}

TEST_F(TenCards, TheGatheringPackUsedInTheBagShowsItsTenGenerals) {
  auto user = enterAs({{"ps", shops_fixture::ShopsTest::props({{10023, 1}})}});
  open(UIID.bag);
  Json js = Json::array();
  for (int i = 0; i < 10; ++i)
    js.push_back(user_fixtures::jiangRecord(700 + i, 0, 1 + i, 0, 1, 3 + i % 3));
  script(35, {{"jiangs", js}});
  tapMid(uBag::testing::cell("cell1"));
  tapMid(uBag::testing::useButton());
  ASSERT_TRUE(waitForRequests({35}));
  EXPECT_EQ(user->jiangs->size(), 10u);
  ASSERT_TRUE(uBag::testing::show());
  app.advance(3);
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(faceUp(i)) << i;
}

}  // namespace
