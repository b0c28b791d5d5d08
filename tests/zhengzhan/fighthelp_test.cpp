// The help panel: the chooser's lists, the checks of a hire, choices and removals announced,
// the help settlement with the mend that never pays one preparation twice, the return from a
// battle and the auto-fight switch.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "data/local_data.h"
#include "engine/check_box.h"
#include "engine/list_view.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kUid;
namespace MT = event::MessageType;
using FT = uFightResult::FTTable;

// A general type leading soldier kind `kind`.
int generalOfKind(int kind) {
  for (const auto& [jtype, row] : game_config::Jiangs())
    if (row->oBType == kind) return jtype;
  return 0;
}

Json worker(long long id, int kind, double price) {
  return {{"id", id},     {"jtype", generalOfKind(kind)},
          {"color", 2},   {"star", 1},
          {"level", 5},   {"exp", 0},
          {"chuzhan", 0}, {"hire_price", price}};
}

class FightHelpTest : public CampaignTest {
 protected:
  std::shared_ptr<data_manager::CUser> build(Json extra = Json::object()) {
    auto user = enterAs(10, 10, std::move(extra));
    mFightHelp::getLayout(hall::uiLayer());
    gUIEventMgr().addListener(MT::FIGHT_HELP, common::ListenerId(this, "help"),
                              [this](const common::EventArgs& a) {
                                if (auto* r = a.tryGet<mFightHelp::FightHelpPtr>(0)) kept = *r;
                              });
    return user;
  }
  engine::WidgetPtr w(const std::string& name) { return mFightHelp::testing::widget(name); }
  std::shared_ptr<engine::ListView> grid() {
    return std::dynamic_pointer_cast<engine::ListView>(w("list"));
  }
  // The cell of entry `n` (from 1) of the chooser.
  engine::WidgetPtr cell(int n) {
    return std::dynamic_pointer_cast<engine::Widget>(
        engine::findNodeByName(grid().get(), "cell" + std::to_string(n)));
  }
  void openHelpers(const Json& lists) {
    script(73, {{"js", lists}});
    tap(w("yuanjiang"));
    run(0.3);
  }
  void openTactics() {
    tap(w("bingfa"));
    run(0.3);
  }
  void noQuestions() { local_data::setEnabledByName(local_data::ST.XIAOFEI_YUANJIANG, -1); }

  mFightHelp::FightHelpPtr kept;
};

// Two soldiers of one kind list that kind's helpers twice; a record the catalogue can't show
// is left out.
TEST_F(FightHelpTest, TheChooserListsTheHelpersOfEachDeployedSoldier) {
  using user_fixtures::bingRecord;
  using user_fixtures::text;
  build({{"bs",
          {text(bingRecord(1, 1, 1)), text(bingRecord(2, 2, 1)), text(bingRecord(3, 3, 2)),
           text(bingRecord(4, 4, 3))}}});
  openHelpers({{worker(201, 1, 100), {{"id", 202}, {"jtype", 99999}, {"hire_price", 1}}},
               {worker(301, 2, 100)},
               Json::array()});
  EXPECT_TRUE(mFightHelp::testing::chooserOpen());
  auto frames = framesOf(73);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0][2], Json::array({1, 1, 2, 3}));
  EXPECT_TRUE(w("img_yuanjiang")->isVisible());
  EXPECT_FALSE(w("img_bingfa")->isVisible());
  EXPECT_TRUE(w("txt_hires")->isVisible());
  EXPECT_TRUE(shows(w("pal_list"), "今日可使用援将次数：10   (提升VIP等级可增加每日使用次数)"));
  EXPECT_TRUE(shows(w("pal_list"), "长按查看详细信息"));
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(cell(n)) << n;
  EXPECT_FALSE(cell(4));
  EXPECT_EQ((*cell(1)->fieldAs<game_config::JiangPtr>("object"))->num("id"), 201);
  EXPECT_EQ((*cell(2)->fieldAs<game_config::JiangPtr>("object"))->num("id"), 201);
  EXPECT_EQ((*cell(3)->fieldAs<game_config::JiangPtr>("object"))->num("id"), 301);
  EXPECT_TRUE(logged("WARN|"));
  // Its closer (what the back key runs) closes the chooser and empties it.
  iUImgr::close();
  run(0.2);
  EXPECT_FALSE(mFightHelp::testing::chooserOpen());
  EXPECT_FALSE(w("pal_choose")->isVisible());
  EXPECT_EQ(grid()->getItemCount(), 0u);
}

TEST_F(FightHelpTest, ABagWithoutTacticsShowsTwoRowsOfBlankCells) {
  build({{"ps", {{"6002", 1}}}});
  openTactics();
  EXPECT_TRUE(w("img_bingfa")->isVisible());
  EXPECT_FALSE(w("img_yuanjiang")->isVisible());
  EXPECT_FALSE(w("txt_hires")->isVisible());
  EXPECT_EQ(grid()->getItemCount(), 2u);
  EXPECT_FALSE(cell(1));
  EXPECT_TRUE(framesOf(73).empty());
}

// The hire's checks in order; nothing is sent and nothing paid while choosing.
TEST_F(FightHelpTest, AHireIsCheckedThenRecordedAndAnnounced) {
  struct Case {
    const char* name;
    Json player;
    bool asks;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"no hires left, asked first", {{"lm", {{"d_useyj", 10}}}}, true, mFightHelp::kNoHiresLeft},
      {"copper short", {{"b", {{"money", 99}}}}, false, mFightHelp::kNoCopper},
      {"hired", Json::object(), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    kept = nullptr;
    local_data::setEnabledByName(local_data::ST.XIAOFEI_YUANJIANG, c.asks ? 0 : -1);
    build(c.player);
    openHelpers({{worker(201, 1, 100)}});
    ASSERT_TRUE(cell(1));
    tap(cell(1));
    run(0.3);
    if (c.asks) {
      EXPECT_TRUE(shows(hall::uiLayer(), "雇佣援将需要消耗 100 铜板\n(战斗开始时扣除)\n是否继续?"));
      tap(std::dynamic_pointer_cast<engine::Widget>(
          engine::findNodeByName(hall::uiLayer().get(), "btn_ok")));
      run(0.3);
    }
    EXPECT_EQ(toastText(), c.tip);
    EXPECT_TRUE(framesOf(72).empty());
    const bool hired = c.tip.empty();
    EXPECT_EQ(static_cast<bool>(kept), hired);
    EXPECT_EQ(w("btn_removeYJ")->isVisible(), hired);
    EXPECT_EQ(mFightHelp::testing::chooserOpen(), !hired);
    if (hired) {
      EXPECT_EQ(kept->yuanJiang->num("id"), 201);
    }
    mFightHelp::release();
    run(2.2);
  }
}

TEST_F(FightHelpTest, ATacticIsChosenAndRemovalsAreAnnounced) {
  build({{"ps", {{"2001", 2}}}});
  openTactics();
  ASSERT_TRUE(cell(1));
  tap(cell(1));
  run(0.3);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->bingFa->pid, 2001);
  EXPECT_TRUE(w("btn_removeBF")->isVisible());
  EXPECT_FALSE(mFightHelp::testing::chooserOpen());
  EXPECT_FALSE(shows(w("bingfa"), "2"));  // the slot shows no count
  auto record = kept;
  const auto announced = count(std::string(MT::FIGHT_HELP));
  tap(w("btn_removeBF"));
  EXPECT_FALSE(record->bingFa);
  EXPECT_FALSE(w("btn_removeBF")->isVisible());
  EXPECT_EQ(count(std::string(MT::FIGHT_HELP)), announced + 1);
  EXPECT_EQ(kept, record);
}

// The settlement of a helper and a tactic, and what the next press sends after a failure or a
// failed start: a branch already paid in this preparation is not paid again.
TEST_F(FightHelpTest, TheSettlementPaysEachChoiceOnce) {
  auto user = build({{"ps", {{"2001", 3}}}});
  noQuestions();
  openHelpers({{worker(201, 1, 100)}});
  tap(cell(1));
  run(0.3);
  openTactics();
  tap(cell(1));
  run(0.3);
  ASSERT_TRUE(kept && kept->yuanJiang && kept->bingFa);
  int launches = 0;
  auto press = [&] {
    mFightHelp::settle(kept, [&] { ++launches; });
    run(0.3);
  };

  // The helper is paid, the tactic refused: no launch, the copper gone, the helper set.
  script(72, {{"pr", 100}});
  script(35, {{"s", 23}});
  press();
  EXPECT_EQ(launches, 0);
  EXPECT_EQ(framesOf(72), std::vector<Json>{Json::array({72, kUid, 201})});
  EXPECT_EQ(framesOf(35), std::vector<Json>{Json::array({35, kUid, 2001})});
  EXPECT_EQ(user->userNumOr("money", 0), 9900);
  EXPECT_EQ(user->yuanJiang, kept->yuanJiang);
  EXPECT_EQ(toastText(), game_tools::statusText(23));

  // The next press pays the tactic alone.
  script(35, Json::object());
  press();
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(framesOf(72).size(), 1u);
  EXPECT_EQ(framesOf(35).size(), 2u);
  EXPECT_EQ(user->props->at(2001)->count, 2);

  // Both paid, the start failed: the next press sends nothing and launches.
  press();
  EXPECT_EQ(launches, 2);
  EXPECT_EQ(framesOf(72).size(), 1u);
  EXPECT_EQ(framesOf(35).size(), 2u);

  // A changed choice is paid afresh.
  openHelpers({{worker(201, 1, 100), worker(202, 1, 50)}});
  tap(cell(2));
  run(0.3);
  script(72, {{"pr", 50}});
  press();
  EXPECT_EQ(launches, 3);
  EXPECT_EQ(framesOf(72).size(), 2u);
  EXPECT_EQ(framesOf(35).size(), 2u);

  // A battle return starts the next preparation from nothing.
  send(MT::BATTLE_RETURN);
  EXPECT_FALSE(user->yuanJiang);
  EXPECT_FALSE(user->bingFa);
  EXPECT_FALSE(mFightHelp::record());
  EXPECT_FALSE(w("btn_removeYJ")->isVisible());
  EXPECT_FALSE(w("btn_removeBF")->isVisible());
}

TEST_F(FightHelpTest, WithoutARecordTheLaunchRunsAtOnce) {
  build();
  int launches = 0;
  mFightHelp::settle(nullptr, [&] { ++launches; });
  EXPECT_EQ(launches, 1);
  mFightHelp::settle(std::make_shared<mFightHelp::CFightHelp>(), [&] { ++launches; });
  EXPECT_EQ(launches, 2);
  run(0.2);
  EXPECT_TRUE(framesOf(72).empty());
  EXPECT_TRUE(framesOf(35).empty());
}

// The switch stands only while the VIP level allows auto fight; the speed used last is stored
// after every battle but a points battle.
TEST_F(FightHelpTest, TheAutoFightSwitchAndWhatABattleReturnStores) {
  const auto& key = local_data::ST.ENABLED_AUTO_FIGHT;
  {
    local_data::setEnabledByName(key, 2);
    build();
    EXPECT_FALSE(mFightHelp::getAutoFightSwitch());
    send(MT::BATTLE_RETURN);
    EXPECT_EQ(local_data::getEnabledByName(key), 2);
  }
  const int maxLevel = vip_config::getVIPPrivils(1).MaxAutoFight;
  build({{"b", {{"deposit", 10}}}});
  auto holder = mFightHelp::getAutoFightSwitch();
  ASSERT_TRUE(holder);
  auto box =
      std::dynamic_pointer_cast<engine::CheckBox>(engine::findNodeByName(holder.get(), "cb_auto"));
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(data_manager::gRuntimeConfig.IsAutoFight);
  EXPECT_EQ(data_manager::gRuntimeConfig.AFTimeScale, maxLevel);

  struct Case {
    int fightType;
    bool autoFight;
    int stored;
  };
  for (const Case& c :
       {Case{FT::pve, true, maxLevel}, Case{FT::blcx, false, -1}, Case{FT::pvp, true, -1}}) {
    SCOPED_TRACE(c.fightType);
    uFightResult::setFightType(c.fightType);
    data_manager::gRuntimeConfig.IsAutoFight = c.autoFight;
    data_manager::gRuntimeConfig.AFTimeScale = maxLevel;
    send(MT::BATTLE_RETURN);
    EXPECT_EQ(local_data::getEnabledByName(key), c.stored);
  }
}

}  // namespace
