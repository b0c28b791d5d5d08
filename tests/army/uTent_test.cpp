// The camp: the tab of the opening index, the card lists' orders in both modes, the sale
// selection and totals per kind, the fragments' order, filter, detail and watch mark, the cut
// description and the full camp's refusal to compose.

#include <gtest/gtest.h>

#include "army_fixture.h"
#include "engine/text.h"

namespace {

using namespace army_fixture;

// Soldiers 1 to 4 deployed; spares 11 (White, level 3), 12 (Blue), 13 (White, level 1, locked).
// Generals: 21 deployed; spares 22 (White, level 2), 23 (Green, at work), 24 (Purple), 25 (White,
// level 1). Fragments: 5001 x 12 and 5002 x 3 (White, 10 to compose), 5014 x 20 (Green, 20),
// 5016 x 5 (Blue, 30), 5038 x 1 (Orange, 80); a fragment scroll and a forage item besides.
class Tent : public ArmyTest {
 protected:
  void SetUp() override {
    ArmyTest::SetUp();
    local_data::setLockBings("[13]");
    enterWith({bingRecord(1, 1, 1, 1), bingRecord(2, 2, 2, 1), bingRecord(3, 3, 3, 1),
               bingRecord(4, 4, 5, 1), bingRecord(11, 0, 6, 1, 1, 3), bingRecord(12, 0, 6, 3),
               bingRecord(13, 0, 4, 1)},
              {jiangRecord(21, 1, 18, 0, 5, 3), jiangRecord(22, 0, 1, 0, 2, 1),
               jiangRecord(23, 0, 7, 0, 1, 2), jiangRecord(24, 0, 4, 0, 1, 4),
               jiangRecord(25, 0, 3, 0, 1, 1)},
              {{"ps",
                {{"5001", 12},
                 {"5002", 3},
                 {"5014", 20},
                 {"5016", 5},
                 {"5038", 1},
                 {"5274", 3},
                 {"1003", 2}}}});
    data_manager::setWorkInfo(*jiang(23), Json{{"hired_count", 0}});
    replies[16] = {{"money", 100500}};
    replies[17] = {{"money", 100700}};
  }
  void openCamp(std::optional<int> tab = std::nullopt) {
    if (tab) {
      send(MT::UI_CHANGE, UIID.tent, *tab);
    } else {
      send(MT::UI_CHANGE, UIID.tent);
    }
    app.runFor(0.4);
  }
  engine::WidgetPtr w(const std::string& name) { return find(uTent::testing::root(), name); }
  std::shared_ptr<engine::ListView> list(const char* name) {
    return find<engine::ListView>(uTent::testing::root(), name);
  }
  void tab(const char* head) {
    tapOn(w(head));
    app.runFor(0.4);
  }
  // The cards of a card list's cells, in order.
  std::vector<long long> cardIds(const char* listName) {
    std::vector<long long> out;
    auto l = list(listName);
    for (int n = 1;; ++n) {
      auto c = cellOf(l, n);
      if (!c) break;
      double id = 0;
      if (auto* j = c->fieldAs<JiangPtr>("object")) id = (*j)->num("id");
      if (auto* b = c->fieldAs<BingPtr>("object")) id = (*b)->num("id");
      out.push_back(static_cast<long long>(id));
    }
    return out;
  }
  std::vector<int> fragmentIds() {
    std::vector<int> out;
    for (const auto& p : uTent::testing::fragments()) out.push_back(p->pid);
    return out;
  }
  engine::WidgetPtr tileOf(int pid) {
    auto l = list("list");
    for (int n = 1;; ++n) {
      auto c = cellOf(l, n, 4);
      if (!c) return nullptr;
      if (auto* p = c->fieldAs<prop_config::PropPtr>("object"); p && (*p)->pid == pid) return c;
    }
  }
  // The card ids a sale request carried.
  Json lastArgs(int mt) {
    Json f = lastFrame(mt);
    return f.is_array() && f.size() >= 3 ? f[2] : Json();
  }
  static double priceOf(const CardPtr& c) {
    if (auto j = std::dynamic_pointer_cast<game_config::CJiangData>(c)) return j->getSellPrice();
    return std::dynamic_pointer_cast<game_config::CBingData>(c)->getSellPrice();
  }
};

TEST_F(Tent, TheIndexOpensItsTabAndTheCountsCountEveryCardOfTheKind) {
  struct Case {
    const char* name;
    std::optional<int> index;
    int tab;
    std::string count;
    bool dot;
  };
  const std::vector<Case> cases = {
      {"no index", std::nullopt, 1, "5/40", true},
      {"generals", 1, 1, "5/40", true},
      {"soldiers", 2, 2, "7/40", true},
      {"fragments", 3, 3, "0/40", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openCamp(c.index);
    EXPECT_EQ(uTent::testing::shownTab(), c.tab);
    EXPECT_EQ(uTent::testing::countText(), c.count);
    EXPECT_EQ(static_cast<bool>(find(w("img_tabSuipian"), "red")), c.dot);
    if (c.tab == 2) {  // the generals list stands built behind the soldiers
      EXPECT_GT(list("lsv_jiang")->getItemCount(), 0u);
      EXPECT_EQ(w("pal_jiang")->getPositionX(), -1000);
    }
    send(MT::UI_CHANGE, UIID.home);
    app.runFor(0.2);
    EXPECT_FALSE(uTent::testing::root());
  }
  openCamp();
  // The formation button stands where the general lesson points.
  auto button = centre(*w("btn_zhenxing"));
  EXPECT_NEAR(button.x, 355, 1);
  EXPECT_NEAR(button.y, 193, 1);
  tab("img_tabSuipian");
  EXPECT_FALSE(find(w("img_tabSuipian"), "red"));  // gone once seen
  EXPECT_EQ(w("pal_main")->getPositionX(), -1000);
}

TEST_F(Tent, CardListsShowEveryCardDeployedFirstAndInSaleModeTheSpareOnesWeakestFirst) {
  openCamp();
  EXPECT_EQ(cardIds("lsv_jiang"), (std::vector<long long>{21, 24, 23, 22, 25}));
  tab("img_tabBing");
  EXPECT_EQ(cardIds("lsv_bing").size(), 7u);
  EXPECT_EQ(cardIds("lsv_bing")[4], 12);  // the spare Blue first after the four deployed
  tapOn(w("btn_sale"));
  app.runFor(0.4);
  ASSERT_TRUE(uTent::testing::saleMode());
  EXPECT_EQ(cardIds("lsv_bing"), (std::vector<long long>{13, 11, 12}));
  EXPECT_EQ(uTent::testing::countText(), "7/40");  // the count stays
  EXPECT_TRUE(
      shows(cellOf(list("lsv_bing"), 3), game_config::formatNumber(bing(12)->getSellPrice())));
  tab("img_tabJiang");
  EXPECT_EQ(cardIds("lsv_jiang"),
            (std::vector<long long>{25, 22, 24}));  // no worker, none deployed
  EXPECT_EQ(uTent::testing::countText(), "7/40");
  // The fragments tab waits, dimmed, until the sale mode ends.
  tab("img_tabSuipian");
  EXPECT_EQ(uTent::testing::shownTab(), 1);
  back();
  app.runFor(0.4);
  EXPECT_FALSE(uTent::testing::saleMode());
  EXPECT_TRUE(uTent::testing::root());
  EXPECT_EQ(cardIds("lsv_jiang").size(), 5u);
}

TEST_F(Tent, EachKindKeepsItsSaleSelectionAndASaleSendsAndEmptiesTheShownKindsOnly) {
  openCamp();
  tapOn(w("btn_sale"));
  app.runFor(0.4);
  auto l = list("lsv_jiang");
  tapOn(cellOf(l, 1));  // 25
  tapOn(cellOf(l, 2));  // 22
  EXPECT_EQ(uTent::testing::saleTotal(), priceOf(jiang(25)) + priceOf(jiang(22)));
  tapOn(cellOf(l, 2));  // let go
  tapOn(cellOf(l, 2));  // chosen again, now after 25
  tab("img_tabBing");
  EXPECT_EQ(uTent::testing::saleTotal(), 0);
  tapOn(cellOf(list("lsv_bing"), 1));  // 13, locked
  app.runFor(0.3);
  EXPECT_TRUE(shows(hall::tipsLayer(), uTent::kLockedTip));
  tapOn(cellOf(list("lsv_bing"), 2));  // 11
  EXPECT_EQ(uTent::testing::saleSelection(game_config::BJT.bing), std::vector<long long>{11});
  EXPECT_EQ(find<engine::TextBMFont>(w("pal_sale"), "txt_total")->getString(),
            game_config::formatNumber(priceOf(bing(11))));
  tab("img_tabJiang");
  EXPECT_EQ(uTent::testing::saleTotal(), priceOf(jiang(25)) + priceOf(jiang(22)));

  // White cards only: no question.
  tapOn(w("btn_saleOk"));
  ASSERT_TRUE(runUntil([&] { return sent(17) == 1; }));
  pump(0.3);
  EXPECT_EQ(lastArgs(17), (Json{25, 22}));
  EXPECT_TRUE(shows(hall::tipsLayer(), uTent::kSold));
  EXPECT_TRUE(uTent::testing::saleMode());
  EXPECT_EQ(uTent::testing::saleTotal(), 0);
  EXPECT_EQ(cardIds("lsv_jiang"), (std::vector<long long>{24}));
  EXPECT_EQ(uTent::testing::saleSelection(game_config::BJT.bing), std::vector<long long>{11});
  EXPECT_EQ(getCurrentUserData()->userNumOr("money", 0), 100700);

  // A Blue card asks first; cancel sends nothing.
  tab("img_tabBing");
  tapOn(cellOf(list("lsv_bing"), 3));  // 12, Blue
  tapOn(w("btn_saleOk"));
  app.runFor(0.3);
  ASSERT_TRUE(boxShows(uTent::kQualityQuestion));
  answer(false);
  EXPECT_EQ(sent(16), 0u);
  tapOn(w("btn_saleOk"));
  app.runFor(0.3);
  answer(true);
  ASSERT_TRUE(runUntil([&] { return sent(16) == 1; }));
  EXPECT_EQ(lastArgs(16), (Json{11, 12}));
  pump(0.3);
  // With nothing chosen nothing is sent.
  tapOn(w("btn_saleOk"));
  pump(0.3);
  EXPECT_EQ(sent(16), 1u);
}

TEST_F(Tent, FragmentsComeWatchedFirstThenReadyByQualityThenTheRestAndTheFilterKeepsAQuality) {
  auto user = getCurrentUserData();
  user->props->at(5002)->att = true;
  user->props->at(5038)->att = true;
  openCamp(3);
  // Watched by count; ready by quality (Green before White); the rest by quality and count.
  EXPECT_EQ(fragmentIds(), (std::vector<int>{5002, 5038, 5014, 5001, 5016}));
  EXPECT_TRUE(find(tileOf(5002), "img_watch"));
  EXPECT_FALSE(find(tileOf(5014), "img_watch"));
  send(MT::PZCHECKBOX, 2);
  app.advance(0.05);
  EXPECT_EQ(list("list")->getItemCount(), 3u);
  EXPECT_TRUE(tileOf(5014));
  EXPECT_FALSE(tileOf(5001));
  send(MT::PZCHECKBOX, 4);
  app.advance(0.05);
  EXPECT_EQ(list("list")->getItemCount(), 3u);  // three empty rows
  EXPECT_FALSE(cellOf(list("list"), 1, 4));
  send(MT::PZCHECKBOX, 0);
  app.advance(0.05);
  EXPECT_TRUE(tileOf(5001));
  EXPECT_FALSE(find(tileOf(5002), "img_watch"));  // a filter change shows plain tiles
  // The pure order: equal counts in any order, the scrolls and other items left out.
  auto ordered = uTent::fragmentOrder(
      {user->props->at(5274), user->props->at(1003), user->props->at(5001), user->props->at(5016)});
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[0]->pid, 5001);
}

TEST_F(Tent, TheFragmentDetailTellsWhetherItComposesAndTheWatchBoxKeepsTheDevicesList) {
  openCamp(3);
  EXPECT_TRUE(shows(w("pal_det"), uTent::kChooseOne));
  auto use = std::dynamic_pointer_cast<engine::Button>(w("btn_use"));
  EXPECT_FALSE(use->isTouchEnabled());
  tapOn(tileOf(5002));
  EXPECT_EQ(uTent::testing::infoText(), uTent::kNotEnough);
  EXPECT_TRUE(shows(w("pal_det"), "(3/10)"));
  EXPECT_FALSE(use->isTouchEnabled());
  tapOn(tileOf(5001));
  EXPECT_EQ(uTent::testing::infoText(), "");
  EXPECT_TRUE(shows(w("pal_det"), "(12/10)"));
  EXPECT_TRUE(use->isTouchEnabled());
  auto watch = find<engine::CheckBox>(w("pal_det"), "chk_watch");
  tapOn(watch);
  EXPECT_EQ(local_data::getIdList(local_data::IdList::AttentionSP), std::vector<long long>{5001});
  EXPECT_TRUE(getCurrentUserData()->props->at(5001)->att);
  tapOn(watch);
  EXPECT_EQ(local_data::getAttentionSuipian(), "[]");
  EXPECT_FALSE(getCurrentUserData()->props->at(5001)->att);
  tapOn(tileOf(5001));  // the chosen tile again: the detail clears
  EXPECT_TRUE(shows(w("pal_det"), uTent::kChooseOne));
  EXPECT_FALSE(use->isTouchEnabled());
}

TEST_F(Tent, AFullCampRefusesToCompose) {
  std::vector<Json> generals;
  for (long long id = 100; id < 140; ++id) generals.push_back(jiangRecord(id, 0, 1, 0, 1, 1));
  enterWith({bingRecord(1, 1, 1, 1), bingRecord(2, 2, 2, 1), bingRecord(3, 3, 3, 1),
             bingRecord(4, 4, 5, 1)},
            generals, {{"ps", {{"5001", 10}}}});
  openCamp(3);
  tapOn(tileOf(5001));
  tapOn(w("btn_use"));
  app.runFor(0.3);
  EXPECT_TRUE(shows(hall::tipsLayer(), uTent::kFull));
  pump(0.2);
  EXPECT_EQ(sent(35), 0u);
}

}  // namespace
