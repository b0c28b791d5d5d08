// The result screen of each fight type: the finish request it sends, what it shows of the
// answer and when OK comes, what it clears, and where its buttons lead.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/image_view.h"
#include "engine/list_view.h"
#include "engine/text.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kUid;
namespace MT = event::MessageType;
using FT = uFightResult::FTTable;

class ResultTest : public CampaignTest {
 protected:
  std::shared_ptr<data_manager::CUser> opponent() {
    auto o = data_manager::CUser::newInstance();
    o->id = 99;
    o->userData = {{"id", 99}, {"name", "袁绍"}};
    return o;
  }
  // The shown sub-panel's text of that name.
  static std::string textOf(const char* name) {
    auto panel = uFightResult::testing::panel();
    if (!panel) return "";
    for (const char* sub : {"pal_shengli", "pal_shibai"}) {
      auto s = engine::findNodeByName(panel.get(), sub);
      if (!s || !s->isVisible()) continue;
      if (auto t = std::dynamic_pointer_cast<engine::Text>(engine::findNodeByName(s.get(), name)))
        return t->getString();
    }
    auto t = std::dynamic_pointer_cast<engine::Text>(engine::findNodeByName(panel.get(), name));
    return t ? t->getString() : "";
  }
  static engine::NodePtr shownSub() {
    auto panel = uFightResult::testing::panel();
    for (const char* sub : {"pal_shengli", "pal_shibai"})
      if (auto s = engine::findNodeByName(panel.get(), sub); s && s->isVisible()) return s;
    return nullptr;
  }
  static bool okShown() {
    auto ok = uFightResult::testing::okButton();
    return ok && ok->isVisible();
  }
  void fightStage(int id) {
    auto user = getCurrentUserData();
    user->yuanJiang = user->getMainJiang();
    user->bingFa = user->getMainJiang();
    data_manager::setCurrentBarrier(chapter_config::getNormalBarrierByID(id));
    uFightResult::setFightType(FT::pve);
  }
};

TEST_F(ResultTest, AStageResultShowsWhatTheServerGave) {
  auto stage = chapter_config::getNormalBarrierByID(1);
  const long long base = stage->dOutExp;
  struct Case {
    const char* name;
    bool won;
    Json reply;
    std::size_t items;
    bool badge;
    bool okAtOnce;
    bool dropLeftOut = false;  // the drop names no catalogue item: left out with a warning
  };
  const std::vector<Case> cases = {
      {"won with a drop and a bonus",
       true,
       {{"star", 3},
        {"exp", base},
        {"p", {{"propid", 1003}, {"count", 1}}},
        {"extra", {{"propIDs", {3003}}, {"propCounts", {2}}}}},
       2,
       false,
       false},
      {"won with a bonus alone",
       true,
       {{"star", 2}, {"exp", base}, {"extra", {{"propIDs", {3003}}, {"propCounts", {2}}}}},
       1,
       false,
       false},
      {"won without an item", true, {{"star", 1}, {"exp", base * 2}}, 0, true, true},
      {"won with a drop of no catalogue item",
       true,
       {{"star", 3}, {"exp", base}, {"p", {{"propid", 999999}, {"count", 1}}}},
       0,
       false,
       true,
       true},
      {"lost", false, {{"exp", base / 4}}, 0, false, true},
      {"lost with double experience", false, {{"exp", base / 2}}, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    auto user = enterAs(10);
    fightStage(1);
    script(24, c.reply);
    server->clearFrames();
    uFightResult::getLayout(c.won, 80);
    auto panel = uFightResult::testing::panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getName(), "pal_pve");
    EXPECT_FALSE(okShown());
    EXPECT_FALSE(user->yuanJiang);
    EXPECT_FALSE(user->bingFa);
    auto [mainName, chapterName] = stage->getNames();
    EXPECT_EQ(textOf("txt_title"), chapterName + " - " + mainName);
    run(0.1);
    EXPECT_EQ(framesOf(24), std::vector<Json>{Json::array({24, kUid, 1, c.won, false, 80})});
    EXPECT_EQ(framesOf(30).size(), 1u);
    EXPECT_FALSE(data_manager::gCurrentBarrier);
    EXPECT_FALSE(data_manager::gPvpUser);
    EXPECT_EQ(textOf("txt_exp"), game_tools::formatNumber(c.reply["exp"].get<long long>()));
    auto badge = engine::findNodeByName(shownSub().get(), "img_double");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->isVisible(), c.badge);
    EXPECT_EQ(okShown(), c.okAtOnce);
    run(1.2);
    EXPECT_TRUE(okShown());
    EXPECT_EQ(logged("dropped item left out"), c.dropLeftOut);
    log.clear();
    auto props = engine::findNodeByName(shownSub().get(), "pal_props");
    if (c.won) {
      ASSERT_TRUE(props);
      ASSERT_EQ(props->getChildrenCount(), c.items);
      if (c.items == 2) {
        auto first = std::dynamic_pointer_cast<engine::Widget>(props->getChildren()[0]);
        auto second = std::dynamic_pointer_cast<engine::Widget>(props->getChildren()[1]);
        EXPECT_EQ((*first->fieldAs<prop_config::PropPtr>("object"))->pid, 1003);
        EXPECT_EQ((*second->fieldAs<prop_config::PropPtr>("object"))->pid, 3003);
        EXPECT_LT(first->getPositionX(), second->getPositionX());
      }
      EXPECT_TRUE(shows(panel, game_tools::formatNumber(stage->dOutMoney)));
    }
    uFightResult::testing::reset();
  }
}

TEST_F(ResultTest, AFailedReportShowsItsTextKeepsOKAndStoresNothing) {
  auto user = enterAs(10);
  fightStage(1);
  for (int i = 0; i < 2; ++i) script(24, {{"s", 20}});
  const Json before = user->userData;
  uFightResult::getLayout(true, 100);
  run(0.5);
  EXPECT_EQ(toastText(), game_tools::statusText(20));
  EXPECT_TRUE(okShown());
  EXPECT_TRUE(framesOf(30).empty());
  EXPECT_FALSE(data_manager::gCurrentBarrier);
  EXPECT_EQ(user->userData["progress"], before["progress"]);
  EXPECT_EQ(user->userData["money"], before["money"]);
}

// The ratio reported is a whole number from 0 to 100 whatever the battle hands over.
TEST_F(ResultTest, TheRatioSentIsAWholePercent) {
  for (int ratio : {150, -5, 37}) {
    SCOPED_TRACE(ratio);
    forgetScripts();
    enterAs(10);
    fightStage(1);
    server->clearFrames();
    uFightResult::getLayout(true, ratio);
    run(0.1);
    auto frames = framesOf(24);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][5], std::clamp(ratio, 0, 100));
    uFightResult::testing::reset();
  }
}

TEST_F(ResultTest, TheTutorialsStageAlsoSendsItsStep) {
  enterAs(10);
  fightStage(1);
  uFightResult::setNewbieModel(true);
  uFightResult::getLayout(true, 90);
  run(0.1);
  EXPECT_EQ(framesOf(59), std::vector<Json>{Json::array({59, kUid, 7})});
  uFightResult::setNewbieModel(false);
}

TEST_F(ResultTest, APointsResultNamesTheOpponentAndAnnouncesTheEnd) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won);
    forgetScripts();
    events.clear();
    enterAs(10);
    data_manager::setPvpUser(opponent());
    uFightResult::setFightType(FT::pvp);
    script(45, {{"p", 12}, {"r", 3}});
    server->clearFrames();
    uFightResult::getLayout(won, 40);
    EXPECT_EQ(textOf("txt_title"), won ? "恭喜您战胜了 袁绍" : "很遗憾您被 袁绍 击败了");
    run(0.2);
    EXPECT_EQ(framesOf(45), std::vector<Json>{Json::array({45, kUid, 99, won, 40})});
    EXPECT_EQ(framesOf(31).size(), 1u);
    EXPECT_EQ(textOf("txt_jifen"), "积分+ 12");
    ASSERT_TRUE(last(std::string(MT::PVP_OVER)));
    EXPECT_EQ(last(std::string(MT::PVP_OVER))->args.getOr<bool>(0, !won), won);
    EXPECT_TRUE(okShown());
    EXPECT_FALSE(data_manager::gPvpUser);
    uFightResult::testing::reset();
  }
}

TEST_F(ResultTest, ARankingResultShowsTheRanksOrTheClosedField) {
  struct Case {
    const char* name;
    bool won;
    Json reply;
    std::vector<std::string> shown;
    bool over;
  };
  const std::vector<Case> cases = {
      {"risen from nowhere", true, {{"rt", 5}}, {"您的排名上升: ", "未上榜", "→", "5"}, true},
      {"risen", true, {{"rf", 30}, {"rt", 12}}, {"您的排名上升: ", "30", "→", "12"}, true},
      {"closed after a win", true, {{"s", 19}}, {"战场已关闭，结果无效..."}, true},
      {"lost", false, Json::object(), {"您的排名保持不变!"}, true},
      {"refused", true, {{"s", 7}}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    events.clear();
    enterAs(10);
    data_manager::setPvpUser(opponent());
    uFightResult::setFightType(FT::paiming);
    script(2001, 4, c.reply);
    server->clearFrames();
    uFightResult::getLayout(c.won, 60);
    run(0.2);
    EXPECT_EQ(framesOf(2001, 4), std::vector<Json>{Json::array({2001, kUid, 4, c.won, 60})});
    EXPECT_EQ(framesOf(31).size(), 1u);
    auto rank = engine::findNodeByName(shownSub().get(), "pal_rank");
    ASSERT_TRUE(rank);
    EXPECT_EQ(textsUnder(rank), c.shown);
    EXPECT_FALSE(engine::findNodeByName(shownSub().get(), "img_jifen")->isVisible());
    EXPECT_EQ(static_cast<bool>(last(std::string(MT::PVP_OVER))), c.over);
    EXPECT_TRUE(okShown());
    EXPECT_FALSE(data_manager::gPvpUser);
    uFightResult::testing::reset();
  }
}

// The city defence shows OK at once; a reply after OK still settles the player.
TEST_F(ResultTest, ACityDefenceResultReportsTheCountsAndMayBeLeftBeforeTheReply) {
  for (bool leaveFirst : {false, true}) {
    SCOPED_TRACE(leaveFirst ? "OK before the reply" : "the reply first");
    forgetScripts();
    events.clear();
    auto user = enterAs(10, 20, {{"ps", {{"6001", 2}}}});
    data_manager::setPvpUser(blcx_data::generateAnEnemy(user));
    battle::turnOnTBMode(18);
    battle::controller()._tbCurrRound = 15;
    battle::controller()._killCount = 23;
    uFightResult::setFightType(FT::blcx);
    script(67, 2, {{"propIDs", {5274, 3004}}, {"propCounts", {3, 1}}});
    if (leaveFirst) hold(67, 2);
    server->clearFrames();
    uFightResult::getLayout(false, 0);
    EXPECT_FALSE(battle::controller()._isTBMode);
    EXPECT_TRUE(okShown());
    run(0.1);
    EXPECT_EQ(framesOf(67, 2), std::vector<Json>{Json::array({67, kUid, 2, 23, 15})});
    if (leaveFirst) {
      tap(uFightResult::testing::okButton());
      EXPECT_FALSE(uFightResult::testing::panel());
      release(67, 2);
      run(0.2);
    } else {
      run(0.1);
      EXPECT_EQ(textOf("txt_rounds"), "坚守回合数：15");
      EXPECT_EQ(textOf("txt_kills"), "累计击杀敌军：23");
      auto panel = uFightResult::testing::panel();
      auto rounds =
          std::dynamic_pointer_cast<engine::ListView>(engine::findNodeByName(panel.get(), "list1"));
      auto kills =
          std::dynamic_pointer_cast<engine::ListView>(engine::findNodeByName(panel.get(), "list2"));
      ASSERT_EQ(rounds->getItemCount(), 1u);
      ASSERT_EQ(kills->getItemCount(), 1u);
      EXPECT_EQ((*rounds->getItem(0)->fieldAs<prop_config::PropPtr>("object"))->pid, 3004);
      EXPECT_EQ((*kills->getItem(0)->fieldAs<prop_config::PropPtr>("object"))->pid, 5274);
    }
    EXPECT_EQ(user->props->at(6001)->count, 1);
    EXPECT_EQ(user->props->at(5274)->count, 3);
    EXPECT_FALSE(data_manager::gPvpUser);
    uFightResult::testing::reset();
  }
}

TEST_F(ResultTest, TheTutorialsBattlesSendNothing) {
  enterAs(10);
  uFightResult::setFightType(FT::newbie);
  server->clearFrames();
  uFightResult::getLayout(true, 0);
  EXPECT_EQ(uFightResult::testing::panel()->getName(), "pal_newBie");
  EXPECT_TRUE(okShown());
  run(0.3);
  for (int mt : {24, 45, 67, 2001}) EXPECT_TRUE(framesOf(mt).empty()) << mt;
  tap(uFightResult::testing::okButton());
  EXPECT_EQ(count(std::string(MT::BATTLE_RETURN)), 1u);
}

// Each button leaves with its screen; the type set stays for the later listeners.
TEST_F(ResultTest, TheButtonsLeaveTheBattleForTheirScreens) {
  struct Case {
    const char* button;
    std::optional<int> target;
  };
  for (const Case& c :
       {Case{"btn_ok", std::nullopt}, Case{"btn_gotoQianghua", 2}, Case{"btn_gotoStore", 6}}) {
    SCOPED_TRACE(c.button);
    forgetScripts();
    events.clear();
    enterAs(10);
    fightStage(1);
    script(24, {{"exp", 1}});
    uFightResult::getLayout(false, 10);
    run(0.2);
    auto panel = uFightResult::testing::panel();
    auto button = std::string(c.button) == "btn_ok"
                      ? uFightResult::testing::okButton()
                      : std::dynamic_pointer_cast<engine::Widget>(
                            engine::findNodeByName(shownSub().get(), c.button));
    ASSERT_TRUE(button);
    tap(button);
    auto ret = last(std::string(MT::BATTLE_RETURN));
    ASSERT_TRUE(ret);
    EXPECT_EQ(ret->args.has(0), c.target.has_value());
    if (c.target) {
      EXPECT_EQ(ret->args.getOr<int>(0, -1), *c.target);
    }
    EXPECT_FALSE(uFightResult::testing::panel());
    EXPECT_FALSE(panel->getParent() && panel->getParent()->getParent());
    EXPECT_EQ(uFightResult::getFightType(), FT::pve);
  }
}

}  // namespace
