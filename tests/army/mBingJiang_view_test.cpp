// The card detail's widgets: the card view and the buttons of each mode, the opening
// arguments, the close-by-tap, the back key, the levelling panel's price and preview, and the
// lock box.

#include <gtest/gtest.h>

#include "army_fixture.h"
#include "engine/button.h"
#include "engine/text.h"
#include "widgets/widget_tools.h"

namespace {

using namespace army_fixture;

// Soldiers 1 to 4 deployed (kinds 1, 2, 3, 5); spare soldiers 31 to 42 (White, kind 6), 43 an
// Orange one of grade 5 (use level 60); generals: 10 (type 18, Blue, 0 stars, deployed), 11
// (five stars), 12 (level 100), 13 (a spare of type 18 for raising 10), 14 and 15 White spares.
// The lord is level 20.
class BingJiangView : public ArmyTest {
 protected:
  void SetUp() override {
    ArmyTest::SetUp();
    std::vector<Json> soldiers = {bingRecord(1, 1, 1, 2, 1, 5), bingRecord(2, 2, 2, 1),
                                  bingRecord(3, 3, 3, 1), bingRecord(4, 4, 5, 1)};
    for (long long id = 31; id <= 42; ++id) soldiers.push_back(bingRecord(id, 0, 6, 1));
    soldiers.push_back(bingRecord(43, 0, 6, 5, 5, 1));
    enterWith(soldiers,
              {jiangRecord(10, 1, 18, 0, 5, 3), jiangRecord(11, 0, 18, 5, 30, 3),
               jiangRecord(12, 0, 7, 2, 100, 4), jiangRecord(13, 0, 18, 0, 1, 3),
               jiangRecord(14, 0, 1, 0, 1, 1), jiangRecord(15, 0, 3, 0, 1, 1)},
              {{"b", {{"exp", expForLevel(20)}, {"money", 50000}}}});
  }

  void open(const CardPtr& card, bool viewOnly = false, int panel = 0) {
    send(MT::OPEN_MODULE, UIID.bingjing, card, viewOnly, std::function<void()>(), panel);
    app.runFor(0.35);
  }
  engine::NodePtr root() { return mBingJiang::testing::root(); }
  template <class T = engine::Widget>
  std::shared_ptr<T> w(const std::string& name) {
    return find<T>(root(), name);
  }
  std::string text(const std::string& name) {
    if (auto t = w<engine::Text>(name)) return t->getString();
    if (auto b = w<engine::TextBMFont>(name)) return b->getString();
    return "<none>";
  }
  int starsOn() {
    auto row = find<engine::Node>(root(), "star_row");
    int n = 0;
    if (row)
      for (const auto& c : row->getChildren()) n += c->getName() == "star_on";
    return n;
  }
  static bool usable(const engine::WidgetPtr& b) {
    return b && b->isVisible() && b->isEnabled() && b->isTouchEnabled() && b->isBright();
  }
  static bool greyShown(const engine::WidgetPtr& b) {
    return b && b->isVisible() && b->isEnabled() && !b->isTouchEnabled() && !b->isBright();
  }
  static bool off(const engine::WidgetPtr& b) { return !b || !b->isVisible() || !b->isEnabled(); }
};

TEST_F(BingJiangView, TheCardViewShowsTheCardsFiguresAndTheButtonsOfItsMode) {
  mBingJiang::setLocked(*jiang(13), true);
  enum Btn { Usable, Grey, Off };
  struct Case {
    const char* name;
    CardPtr card;
    bool viewOnly;
    int stars;  // -1: no star row
    const char* textHead;
    Btn shengji, jinjie;
    bool lockShown, locked;
  };
  const std::vector<Case> cases = {
      {"a soldier", bing(1), false, -1, "描述:\n\n", Usable, Off, true, false},
      {"a general at no star", jiang(10), false, 0, "技能:\n\n", Usable, Usable, true, false},
      {"a general at five stars", jiang(11), false, 5, "技能:\n\n", Usable, Grey, true, false},
      {"a card at the top level", jiang(12), false, 2, "技能:\n\n", Grey, Usable, true, false},
      {"a locked card", jiang(13), false, 0, "技能:\n\n", Usable, Usable, true, true},
      {"a soldier, view only", bing(1), true, -1, "描述:\n\n", Off, Off, false, false},
      {"a general, view only", jiang(11), true, 5, "技能:\n\n", Off, Off, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.card, c.viewOnly);
    ASSERT_TRUE(root());
    EXPECT_EQ(text("level"), std::to_string(c.card->getLevel()));
    EXPECT_EQ(text("exp"), game_config::formatNumber(c.card->num("exp")) + "/" +
                               game_config::formatNumber(c.card->getUpExp()));
    if (auto j = std::dynamic_pointer_cast<game_config::CJiangData>(c.card)) {
      EXPECT_EQ(text("txt_name"), j->getName());
      EXPECT_EQ(text("power"), game_config::formatNumber(j->getPower()));
      EXPECT_EQ(text("attk"), game_config::formatNumber(j->getPlusAttack()));
      EXPECT_EQ(text("blood"), game_config::formatNumber(j->getPlusLife()));
      EXPECT_EQ(text("txt_desc"), c.textHead + j->getDescription());
      EXPECT_TRUE(w("img_skillName"));
    } else {
      auto b = std::dynamic_pointer_cast<game_config::CBingData>(c.card);
      EXPECT_EQ(text("txt_name"), b->getName());
      EXPECT_EQ(text("attk"), game_config::formatNumber(b->getAttack()));
      EXPECT_EQ(text("blood"), game_config::formatNumber(b->getLife()));
      EXPECT_EQ(text("txt_desc"), c.textHead + b->getDescription());
      EXPECT_EQ(text("txt_useLv"), "使用等级: " + std::to_string(b->getUseLv()));
    }
    if (c.stars < 0) {
      EXPECT_FALSE(find<engine::Node>(root(), "star_row"));
    } else {
      EXPECT_EQ(starsOn(), c.stars);
    }
    auto check = [](Btn want, const engine::WidgetPtr& b) {
      switch (want) {
        case Usable:
          EXPECT_TRUE(usable(b));
          break;
        case Grey:
          EXPECT_TRUE(greyShown(b));
          break;
        case Off:
          EXPECT_TRUE(off(b));
          break;
      }
    };
    check(c.shengji, w("btn_shengji"));
    check(c.jinjie, w("btn_jinjie"));
    auto lock = w<engine::CheckBox>("chk_lock");
    EXPECT_EQ(!off(lock), c.lockShown);
    if (c.lockShown) {
      EXPECT_EQ(lock->isSelected(), c.locked);
    }
    EXPECT_EQ(!off(w("btn_close")), !c.viewOnly);
    EXPECT_EQ(shows(root(), mBingJiang::kTapToClose), c.viewOnly);
    iUImgr::closeAll();
    app.runFor(0.2);
    EXPECT_FALSE(mBingJiang::isOpen());
  }
}

TEST_F(BingJiangView, ASoldiersUseLevelIsRedWhileAboveTheLord) {
  open(bing(43));
  auto line = w<engine::Text>("txt_useLv");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->getString(), "使用等级: 60");
  EXPECT_EQ(line->getTextColor(), engine::Color4B(widget_tools::color("red")));
  iUImgr::closeAll();
  app.runFor(0.2);
  open(bing(31));
  EXPECT_EQ(w<engine::Text>("txt_useLv")->getTextColor(),
            engine::Color4B(widget_tools::color("green")));
}

TEST_F(BingJiangView, OpeningArgumentsOfAnotherTypeAreIgnored) {
  // No card: nothing opens.
  for (auto bad : {std::any(5), std::any(std::string("10")), std::any(jiang(10)->userData)}) {
    gUIEventMgr().dispatchEventArgs(MT::OPEN_MODULE, [&] {
      common::EventArgs a;
      a.push(UIID.bingjing);
      a.push(bad);
      return a;
    }());
    app.advance(0.1);
    EXPECT_FALSE(mBingJiang::isOpen());
  }
  // The kit's own pointer types are cards too; a flag or panel of another type counts as absent.
  send(MT::OPEN_MODULE, UIID.bingjing, jiang(10), std::string("yes"), 7, std::string("1"));
  app.runFor(0.35);
  ASSERT_TRUE(mBingJiang::isOpen());
  EXPECT_EQ(mBingJiang::shownCard(), CardPtr(jiang(10)));
  EXPECT_TRUE(usable(w("btn_shengji")));  // full mode
  EXPECT_FALSE(mBingJiang::testing::shengjiOpen());
  iUImgr::closeAll();
  app.runFor(0.2);
  // The panel argument opens a panel in full mode only.
  open(jiang(10), false, mBingJiang::kPanelJinjie);
  EXPECT_TRUE(mBingJiang::testing::jinjieOpen());
  iUImgr::closeAll();
  app.runFor(0.2);
  open(jiang(10), true, mBingJiang::kPanelShengji);
  EXPECT_FALSE(mBingJiang::testing::shengjiOpen());
}

TEST_F(BingJiangView, ViewOnlyClosesOnATapFromAThirdOfASecondAndCallsBackOnce) {
  int closed = 0;
  mBingJiang::getLayout(hall::uiLayer(), bing(1), true, [&] { ++closed; });
  app.advance(0.1);
  tapOn(std::dynamic_pointer_cast<engine::Widget>(root()));
  EXPECT_TRUE(mBingJiang::isOpen());  // not armed yet
  app.runFor(0.25);
  tapOn(w("pal_obj"));  // taps on the card reach the root too
  EXPECT_FALSE(mBingJiang::isOpen());
  EXPECT_EQ(closed, 1);
  app.runFor(0.2);
  EXPECT_EQ(iUImgr::size(), 0u);
  EXPECT_EQ(hall::uiLayer()->getChildByName("pal_root"), nullptr);
}

TEST_F(BingJiangView, TheBackKeyClosesTheOpenPanelBeforeTheDetailAndANewOpeningReplacesIt) {
  int closed = 0;
  send(MT::OPEN_MODULE, UIID.bingjing, CardPtr(jiang(10)), false,
       std::function<void()>([&] { ++closed; }));
  app.runFor(0.35);
  tapOn(w("btn_shengji"));
  app.runFor(0.3);
  ASSERT_TRUE(mBingJiang::testing::shengjiOpen());
  back();
  app.runFor(0.2);
  EXPECT_FALSE(mBingJiang::testing::shengjiOpen());
  EXPECT_TRUE(mBingJiang::isOpen());
  // In full mode a tap on the card panel is no tap on the root.
  tapOn(w("pal_dt"));
  EXPECT_TRUE(mBingJiang::isOpen());
  open(bing(1));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mBingJiang::shownCard(), CardPtr(bing(1)));
  EXPECT_EQ(iUImgr::size(), 1u);
  back();
  app.runFor(0.2);
  EXPECT_FALSE(mBingJiang::isOpen());
  EXPECT_EQ(iUImgr::size(), 0u);
}

TEST_F(BingJiangView, ChoosingMaterialsPricesThemAndRefusesLockedOnesAndAnEleventh) {
  mBingJiang::setLocked(*bing(31), true);
  open(bing(2));
  tapOn(w("btn_shengji"));
  app.runFor(0.3);
  auto list = w<engine::ListView>("lsv_sj");
  EXPECT_EQ(text("txt_hint"), mBingJiang::kChooseHint);
  EXPECT_FALSE(w<engine::Button>("btn_sj")->isTouchEnabled());
  // The weakest first: White soldiers of level 1 (31 locked among them), the Orange one last.
  for (int n = 1; n <= 12; ++n) {
    tapOn(cellOf(list, n));
    app.runFor(0.25);  // a tip's pop-in holds touch a moment
  }
  auto chosen = mBingJiang::testing::selection();
  EXPECT_EQ(chosen.size(), 10u);  // the locked one refused, the twelfth ignored
  EXPECT_EQ(std::count(chosen.begin(), chosen.end(), CardPtr(bing(31))), 0);
  EXPECT_EQ(text("txt_hint"), "已选材料  10/10");
  auto price = mBingJiang::priceOf(*bing(2), chosen, 20);
  EXPECT_EQ(text("txt_price"), game_config::formatNumber(price.price));
  EXPECT_TRUE(w<engine::Button>("btn_sj")->isTouchEnabled());
  EXPECT_EQ(text("next_level"), std::to_string(price.preview->getLevel()));
  // Letting one go prices the rest.
  tapOn(cellOf(list, 2));
  EXPECT_EQ(mBingJiang::testing::selection().size(), 9u);
}

TEST_F(BingJiangView, TooLittleCopperGreysTheButtonAndTheOverflowPreviewIsRed) {
  getCurrentUserData()->userData["money"] = 100;
  open(bing(2));
  tapOn(w("btn_shengji"));
  app.runFor(0.3);
  tapOn(find(w("lsv_sj"), "cell2"));
  EXPECT_FALSE(w<engine::Button>("btn_sj")->isTouchEnabled());
  EXPECT_EQ(w<engine::TextBMFont>("txt_price")->getColor(), widget_tools::color("red"));
  EXPECT_TRUE(w("img_noMoney"));
  tapOn(find(w("lsv_sj"), "cell2"));  // let go: the tip goes
  EXPECT_FALSE(w("img_noMoney"));
  EXPECT_EQ(w<engine::TextBMFont>("txt_price")->getColor(), engine::Color3B::white());
  EXPECT_EQ(text("txt_price"), "0");
  EXPECT_FALSE(find(root(), "next_level"));
}

TEST_F(BingJiangView, MaterialsPastTheLordsLevelPreviewInRedOneShortOfTheNeed) {
  auto user = getCurrentUserData();
  user->userData["exp"] = expForLevel(2);
  user->clearCache();
  open(bing(2));  // level 1: two White cards pass level 2
  tapOn(w("btn_shengji"));
  app.runFor(0.3);
  tapOn(find(w("lsv_sj"), "cell1"));
  EXPECT_EQ(text("next_level"), "2");
  EXPECT_EQ(w<engine::TextBMFont>("next_level")->getColor(), engine::Color3B::white());
  EXPECT_EQ(w<engine::Text>("next_exp")->getTextColor(),
            engine::Color4B(widget_tools::color("green")));
  tapOn(find(w("lsv_sj"), "cell2"));
  auto next = game_config::CBingData::newInstance1(bingRecord(0, 0, 2, 1, 1, 2));
  EXPECT_EQ(text("next_exp"), game_config::formatNumber(next->getUpExp() - 1) + "/" +
                                  game_config::formatNumber(next->getUpExp()));
  for (const char* label : {"next_exp", "next_power", "next_attk", "next_blood"})
    EXPECT_EQ(w<engine::Text>(label)->getTextColor(), engine::Color4B(widget_tools::color("red")))
        << label;
  EXPECT_EQ(w<engine::TextBMFont>("next_level")->getColor(), widget_tools::color("red"));
}

TEST_F(BingJiangView, TheLockBoxStoresTheListMarksTheCardAndRestsAMoment) {
  open(bing(32));
  auto box = w<engine::CheckBox>("chk_lock");
  tapOn(box);
  EXPECT_TRUE(mBingJiang::isLocked(*bing(32)));
  EXPECT_EQ(local_data::getIdList(local_data::IdList::LockBings), std::vector<long long>{32});
  EXPECT_TRUE(shows(root(), mBingJiang::kLockedMessage));
  EXPECT_EQ(count("REFRESH_LIST"), 1u);
  EXPECT_FALSE(box->isTouchEnabled());
  app.runFor(1.6);
  EXPECT_FALSE(shows(root(), mBingJiang::kLockedMessage));  // shown 1 s, faded out in 0.5 s
  EXPECT_TRUE(box->isTouchEnabled());
  tapOn(box);
  EXPECT_FALSE(mBingJiang::isLocked(*bing(32)));
  EXPECT_EQ(local_data::getLockBings(), "[]");
  EXPECT_TRUE(shows(root(), mBingJiang::kUnlockedMessage));
  EXPECT_EQ(count("REFRESH_LIST"), 2u);
}

}  // namespace
