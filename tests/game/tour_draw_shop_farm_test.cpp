// The tour's draw, shop and farming segment, on the account raised to level 11: the draw with
// its free and paid tiles and a drawn general's card detail, the rules, the ten-visit's
// question and its ten-card show; the mysterious shop
// with a piece's detail and the piece bought; farming sown and growing, ripe after ten
// minutes on the clock, and harvested. It ends on the home screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "activities/farming_ui.h"
#include "activities/sgml_ui.h"
#include "activities/smsd_ui.h"
#include "army/uBag.h"
#include "config/exp_config.h"
#include "modules/farming_data.h"
#include "tour.h"

namespace tour {

void Tour::drawShopFarmSegment() {
  namespace MT = event::MessageType;
  auto me = getCurrentUserData();
  ASSERT_TRUE(me);
  // The level that opens the draw (6) and the mysterious shop (11), and the means to buy.
  const long long exp = exp_config::getLevelThreshold(11);
  editPlayer(me->id, [&](Json& doc) {
    doc["b"]["exp"] = exp;
    doc["b"]["money"] = 50000;
  });
  me->userData["exp"] = exp;
  me->userData["money"] = 50000;
  me->clearCache();
  gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  // The home screen again, now with the buttons of the level.
  tap(frameTab("btn_bag"));
  app.runFor(0.3);
  back();
  app.runFor(0.3);

  // The draw: every kind free for a new account; kind B visited, then paid with its wait.
  tap(uHome::testing::button("btn_sgml"));
  ASSERT_TRUE(
      runUntil([] { return sgml_ui::testing::state() && !sgml_ui::testing::outstanding(); }));
  app.runFor(0.3);
  look("sgml");
  const std::size_t generals = me->jiangs ? me->jiangs->size() : 0;
  // Details an earlier segment opened are counted too: this one's is the next.
  auto detailsOpened = [this] {
    auto opened = ids(std::string(MT::OPEN_MODULE));
    return std::count(opened.begin(), opened.end(), res_config::UIID.bingjing);
  };
  const auto detailsBefore = detailsOpened();
  tapMiddle(sgml_ui::testing::tile(2));
  ASSERT_TRUE(runUntil([&] { return me->jiangs && me->jiangs->size() == generals + 1; }));
  // The composing animation opens the drawn general's detail.
  ASSERT_TRUE(runUntil([&] { return detailsOpened() > detailsBefore; }));
  app.runFor(0.5);
  look("sgml-card");
  app.runFor(1.0);  // the animation's end gives touch back
  back();
  app.runFor(0.4);
  ASSERT_TRUE(runUntil([] {
    auto s = sgml_ui::testing::state();
    return s && (*s)[1].lastTime && !sgml_ui::testing::outstanding();
  }));
  look("sgml-paid");
  tapMiddle(named(sgml_ui::testing::root(), "btn_shuoming"));
  app.runFor(0.3);
  look("sgml-rules");
  back();
  app.runFor(0.2);
  // The ten-visit, asked first, into the ten-card show.
  editPlayer(me->id, [](Json& doc) { doc["b"]["ingot"] = 2000; });
  me->userData["ingot"] = 2000;
  tapMiddle(sgml_ui::testing::tenButton());
  app.runFor(0.3);
  look("sgml-ten-ask");
  tapMiddle(named(hall::uiLayer(), "btn_ok"));
  ASSERT_TRUE(runUntil([] { return uBag::testing::show() != nullptr; }));
  app.runFor(1.5);
  look("sgml-ten");
  app.runFor(2);
  tapMiddle(named(uBag::testing::show(), "btn_ok"));
  ASSERT_FALSE(uBag::testing::show());
  EXPECT_EQ(me->userNumOr("ingot", 0), 2000 - 1688);
  ASSERT_TRUE(runUntil([] { return !sgml_ui::testing::outstanding(); }));
  app.runFor(0.3);
  back();
  app.runFor(0.3);

  // The mysterious shop with the stock the login fetched, a piece's detail and the piece bought.
  tap(uHome::testing::button("btn_smsd"));
  ASSERT_TRUE(
      runUntil([] { return smsd_ui::testing::cell("cell1") && !smsd_ui::testing::outstanding(); }));
  app.runFor(1.6);
  look("smsd");
  tapMiddle(smsd_ui::testing::cell("cell1"));
  app.runFor(0.3);
  look("smsd-detail");
  tapMiddle(named(hall::frameLayer(), "btn_buy"));
  ASSERT_TRUE(runUntil([] { return (*smsd_ui::testing::stock())[0]->bought; }));
  app.runFor(1.5);  // the flight to the bag and the stamp
  look("smsd-bought");
  back();
  app.runFor(0.3);

  // Farming: sown, growing, ripe ten minutes later, harvested.
  tap(uHome::testing::button("btn_zl"));
  ASSERT_TRUE(runUntil([] { return farming_ui::testing::plots().has_value(); }));
  app.runFor(0.3);
  look("zl");
  tapMiddle(farming_ui::testing::plantButton());
  ASSERT_TRUE(runUntil([] {
    const auto& p = farming_ui::testing::plots();
    return p && (*p)[0].state == farming_data::PRG.Planted && !farming_ui::testing::marked();
  }));
  app.runFor(0.5);
  look("zl-growing");
  advanceClock(farming_data::kGrowSeconds);
  app.runFor(static_cast<double>(farming_data::kGrowSeconds) + 2);
  ASSERT_TRUE(runUntil([] {
    const auto& p = farming_ui::testing::plots();
    return p && (*p)[0].state == farming_data::PRG.Ripe && !farming_ui::testing::marked();
  }));
  app.runFor(0.3);
  look("zl-ripe");
  const double forage = me->userNumOr("forage", 0);
  tapMiddle(farming_ui::testing::harvestButton());
  ASSERT_TRUE(runUntil([] {
    const auto& p = farming_ui::testing::plots();
    return p && (*p)[0].state == farming_data::PRG.Harvest && !farming_ui::testing::marked();
  }));
  EXPECT_EQ(me->userNumOr("forage", 0), forage + farming_data::kHarvestForage[0]);
  app.runFor(1.3);  // the flight and the toast
  look("zl-harvested");
  back();
  app.runFor(0.3);
  ASSERT_EQ(hall::testing::currentScreen(), uHome::module());
}

}  // namespace tour
