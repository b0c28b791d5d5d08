// The cards' flows against the scripted server: a level-up from the camp, its questions and a
// refusal, a star raise with the game's touch given back whatever ends its effect, a
// composition into a new card, the reward display's view-only detail, and replies that come
// after their screen closed.

#include <gtest/gtest.h>

#include <filesystem>

#include "army_fixture.h"
#include "data/data_manager_awards.h"
#include "engine/armature.h"
#include "engine/file_utils.h"
#include "engine/text.h"
#include "widgets/game_tools.h"

namespace {

using namespace army_fixture;

// Soldiers 1 to 4 deployed; general 21 (type 18, Blue, level 5) deployed; spares 22 and 25
// (White), 23 (type 18, Blue: a star source), 26 (Blue, of another type). The lord is level 20.
class CardFlows : public ArmyTest {
 protected:
  void SetUp() override {
    ArmyTest::SetUp();
    enterWith({bingRecord(1, 1, 1, 1), bingRecord(2, 2, 2, 1), bingRecord(3, 3, 3, 1),
               bingRecord(4, 4, 5, 1)},
              {jiangRecord(21, 1, 18, 0, 5, 3), jiangRecord(22, 0, 1, 0, 2, 1),
               jiangRecord(23, 0, 18, 0, 1, 3), jiangRecord(25, 0, 3, 0, 1, 1),
               jiangRecord(26, 0, 7, 0, 1, 3)},
              {{"b", {{"exp", expForLevel(20)}, {"money", 100000}}}, {"ps", {{"5001", 10}}}});
  }
  engine::WidgetPtr camp(const std::string& name) { return find(uTent::testing::root(), name); }
  engine::WidgetPtr detail(const std::string& name) {
    return find(mBingJiang::testing::root(), name);
  }
  bool answered(int mt, std::size_t n = 1) {
    bool ok = runUntil([&] { return sent(mt) >= n; });
    pump(0.3);
    return ok;
  }
  void openCamp(int tab = 1) {
    send(MT::UI_CHANGE, UIID.tent, tab);
    app.runFor(0.4);
  }
  void openDetail(const CardPtr& card) {
    send(MT::OPEN_MODULE, UIID.bingjing, card);
    app.runFor(0.35);
  }
  // The star panel open on general 21, its first source (23) chosen.
  void openStarPanel() {
    openDetail(jiang(21));
    tapOn(detail("btn_jinjie"));
    app.runFor(0.3);
    ASSERT_EQ(mBingJiang::testing::starSource(), jiang(23));
  }
};

TEST_F(CardFlows, AGeneralLevelledFromTheCampShowsItsNewLevelInTheRefreshedList) {
  replies[21] = {{"level", 6}, {"exp", 10}, {"money", 99404}};
  openCamp();
  tapOn(cellOf(find<engine::ListView>(uTent::testing::root(), "lsv_jiang"), 1));  // 21
  app.runFor(0.35);
  ASSERT_EQ(mBingJiang::shownCard(), CardPtr(jiang(21)));
  tapOn(detail("btn_shengji"));
  app.runFor(0.3);
  auto list = find<engine::ListView>(mBingJiang::testing::root(), "lsv_sj");
  tapOn(cellOf(list, 1));  // 25, the weakest
  tapOn(cellOf(list, 2));  // 22
  events.clear();
  tapOn(detail("btn_sj"));
  ASSERT_TRUE(answered(21));
  EXPECT_EQ(lastFrame(21), (Json{21, 7, 21, {25, 22}}));
  EXPECT_FALSE(mBingJiang::testing::shengjiOpen());
  EXPECT_EQ(jiang(21)->getLevel(), 6);
  EXPECT_FALSE(getCurrentUserData()->jiangs->count(22));
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
  EXPECT_EQ(count("REFRESH_LIST"), 1u);
  EXPECT_EQ(uTent::testing::countText(), "3/40");
  auto row = cellOf(find<engine::ListView>(uTent::testing::root(), "lsv_jiang"), 1);
  EXPECT_TRUE(shows(row, "6"));
  // The effect: "ExpUp", then "LevelUp" since the level rose, then the figures anew.
  auto arm = find<engine::Armature>(mBingJiang::testing::root(), "arm_shengji");
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->getCurrentMovementID(), "ExpUp");
  app.runFor(0.9);
  EXPECT_EQ(arm->getCurrentMovementID(), "LevelUp");
  EXPECT_EQ(find<engine::TextBMFont>(mBingJiang::testing::root(), "level")->getString(), "6");
  app.runFor(1.1);
  EXPECT_FALSE(find(mBingJiang::testing::root(), "arm_shengji"));
}

TEST_F(CardFlows, ALevelUpAsksTheQualityThenTheOverflowQuestionAndARefusalKeepsThePanel) {
  auto user = getCurrentUserData();
  user->userData["exp"] = expForLevel(5);  // general 21 stands at the lord's level
  user->clearCache();
  script(21, {{"s", 4}});
  openDetail(jiang(21));
  tapOn(detail("btn_shengji"));
  app.runFor(0.3);
  auto list = find<engine::ListView>(mBingJiang::testing::root(), "lsv_sj");
  for (int n = 1; n <= 4; ++n) tapOn(cellOf(list, n));  // the Blue one among them
  tapOn(detail("btn_sj"));
  app.runFor(0.3);
  ASSERT_TRUE(boxShows(mBingJiang::kQualityQuestion));
  answer(true);
  ASSERT_TRUE(boxShows(mBingJiang::kOverflowQuestion));
  answer(true);
  ASSERT_TRUE(answered(21));
  EXPECT_TRUE(mBingJiang::testing::shengjiOpen());
  EXPECT_EQ(mBingJiang::testing::selection().size(), 4u);
  EXPECT_EQ(jiang(21)->getLevel(), 5);
  EXPECT_TRUE(shows(engine::Director::instance().getRunningScenePtr(), "铜板不足"));
  // Cancel at the first question sends nothing.
  app.runFor(1.6);
  tapOn(detail("btn_sj"));
  app.runFor(0.3);
  answer(false);
  pump(0.2);
  EXPECT_EQ(sent(21), 1u);
}

TEST_F(CardFlows, AStarRaiseGivesTouchBackWhateverEndsItsEffect) {
  struct Case {
    const char* name;
    bool missingAnimation;
    std::function<void()> midEffect;
    bool detailShowsNewStar;
  };
  const std::vector<Case> cases = {
      {"the animation ends", false, nullptr, true},
      {"the animation file is missing", true, nullptr, true},
      {"a screen switch closes the detail", false, [this] { send(MT::UI_CHANGE, UIID.home); },
       false},
      {"another detail replaces it", false,
       [this] { mBingJiang::getLayout(hall::uiLayer(), bing(1), true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ArmatureDataManager::instance().clear();
    std::string broken = engine::file_utils::updatePath() + "/Armature/UI/uijj.ExportJson";
    if (c.missingAnimation) engine::file_utils::writeText(broken, "{not an animation");
    jiang(21)->userData->operator[]("star") = 0;
    getCurrentUserData()->jiangs->emplace(
        23, game_config::CJiangData::newInstance1(jiangRecord(23, 0, 18, 0, 1, 3)));
    replies[20] = {{"star", 1}};
    openCamp();
    openStarPanel();
    if (HasFatalFailure()) return;
    events.clear();
    std::size_t before = sent(20);
    tapOn(detail("btn_jj"));
    ASSERT_TRUE(answered(20, before + 1));
    EXPECT_EQ(lastFrame(20), (Json{20, 7, 21, 23}));
    EXPECT_EQ(jiang(21)->whole("star"), 1);
    EXPECT_EQ(count("LOAD_USERINFO"), 1u);  // the general is deployed
    EXPECT_EQ(count("REFRESH_LIST"), 1u);
    EXPECT_EQ(hall::testing::touchEnabled(), c.missingAnimation);
    if (c.midEffect) c.midEffect();
    app.runFor(1.7);
    EXPECT_TRUE(hall::testing::touchEnabled());
    if (c.detailShowsNewStar) {
      auto row = find<engine::Node>(mBingJiang::testing::root(), "star_row");
      ASSERT_TRUE(row);
      int on = 0;
      for (const auto& s : row->getChildren()) on += s->getName() == "star_on";
      EXPECT_EQ(on, 1);
    }
    if (c.missingAnimation) std::filesystem::remove(broken);
    mBingJiang::testing::reset();
    iUImgr::closeAll();
    send(MT::UI_CHANGE, UIID.home);
    app.runFor(0.3);
  }
}

TEST_F(CardFlows, AFragmentStackComposesIntoANewGeneralShownViewOnly) {
  local_data::setIdList(local_data::IdList::AttentionSP, {5002, 5001});
  replies[35] = {{"jiangs", {jiangRecord(90, 0, 1, 0, 1, 1)}}};
  openCamp(3);
  auto list = find<engine::ListView>(uTent::testing::root(), "list");
  tapOn(cellOf(list, 1, 4));
  events.clear();
  tapOn(camp("btn_use"));
  ASSERT_TRUE(answered(35));
  EXPECT_EQ(lastFrame(35), (Json{35, 7, 5001}));
  EXPECT_TRUE(getCurrentUserData()->jiangs->count(90));
  EXPECT_FALSE(getCurrentUserData()->props->count(5001));
  EXPECT_EQ(local_data::getIdList(local_data::IdList::AttentionSP), std::vector<long long>{5002});
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);
  EXPECT_EQ(uTent::testing::shownTab(), 3);
  EXPECT_TRUE(uTent::testing::fragments().empty());
  // The composition's animation, then the new general's detail, view only.
  app.runFor(1.6);
  ASSERT_TRUE(mBingJiang::isOpen());
  EXPECT_EQ(mBingJiang::shownCard()->num("id"), 90);
  EXPECT_FALSE(detail("btn_close")->isVisible());
  app.runFor(1.2);
  tapOn(std::dynamic_pointer_cast<engine::Widget>(mBingJiang::testing::root()));
  EXPECT_FALSE(mBingJiang::isOpen());
  app.runFor(0.3);
  tapOn(camp("img_tabJiang"));
  app.runFor(0.4);
  EXPECT_EQ(uTent::testing::countText(), "6/40");
}

TEST_F(CardFlows, TheRewardDisplayOfOneCardOpensItsDetailViewOnly) {
  auto award = data_manager::visualizeAwardInfo({{"jiangs", {jiangRecord(0, 0, 7, 2, 10, 4)}}});
  game_tools::onUsePropCallBack(award);
  app.runFor(1.6);
  ASSERT_TRUE(mBingJiang::isOpen());
  EXPECT_EQ(mBingJiang::shownCard()->num("star"), 2);
  EXPECT_TRUE(shows(mBingJiang::testing::root(), mBingJiang::kTapToClose));
  EXPECT_FALSE(detail("chk_lock")->isVisible());
}

TEST_F(CardFlows, RepliesAfterTheScreenClosedSettleTheModelAndTouchNoWidget) {
  replies[21] = {{"level", 7}, {"exp", 0}, {"money", 90000}};
  replies[20] = {{"star", 1}};
  replies[81] = Json::object();
  replies[17] = {{"money", 100300}};
  for (int mt : {21, 20, 81, 17}) hold(mt);

  // A level-up.
  openDetail(jiang(21));
  tapOn(detail("btn_shengji"));
  app.runFor(0.3);
  tapOn(cellOf(find<engine::ListView>(mBingJiang::testing::root(), "lsv_sj"), 1));
  tapOn(detail("btn_sj"));
  ASSERT_TRUE(runUntil([&] { return sent(21) == 1; }));
  iUImgr::closeAll();
  app.runFor(0.2);
  events.clear();
  release(21);
  pump(0.3);
  EXPECT_EQ(jiang(21)->getLevel(), 7);
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);

  // A star raise.
  openStarPanel();
  tapOn(detail("btn_jj"));
  ASSERT_TRUE(runUntil([&] { return sent(20) == 1; }));
  iUImgr::closeAll();
  app.runFor(0.2);
  release(20);
  pump(0.3);
  EXPECT_EQ(jiang(21)->whole("star"), 1);
  EXPECT_TRUE(hall::testing::touchEnabled());

  // A formation change.
  send(MT::OPEN_MODULE, UIID.zhenxing);
  app.runFor(0.3);
  tapOn(find(mZhenxing::testing::root(), "tile_jiang1"));
  app.runFor(0.3);
  auto rows = find<engine::ListView>(mZhenxing::testing::root(), "lsv_choose");
  tapOn(rows->getItem(0));  // the unload entry
  ASSERT_TRUE(runUntil([&] { return sent(81) == 1; }));
  iUImgr::closeAll();
  app.runFor(0.2);
  events.clear();
  release(81);
  pump(0.3);
  EXPECT_EQ(jiang(21)->num("chuzhan"), 0);
  EXPECT_EQ(count("LOAD_USERINFO"), 1u);

  // A sale, with the camp gone.
  openCamp();
  tapOn(camp("btn_sale"));
  app.runFor(0.4);
  tapOn(cellOf(find<engine::ListView>(uTent::testing::root(), "lsv_jiang"), 1));
  tapOn(camp("btn_saleOk"));
  app.runFor(0.3);
  if (boxShows(uTent::kQualityQuestion)) answer(true);
  ASSERT_TRUE(runUntil([&] { return sent(17) == 1; }));
  send(MT::UI_CHANGE, UIID.home);
  app.runFor(0.2);
  release(17);
  pump(0.3);
  EXPECT_EQ(getCurrentUserData()->userNumOr("money", 0), 100300);
  EXPECT_FALSE(uTent::testing::root());

  // A composition, with the camp gone: the new card still shows.
  replies[35] = {{"jiangs", {jiangRecord(91, 0, 1, 0, 1, 1)}}};
  hold(35);
  openCamp(3);
  tapOn(cellOf(find<engine::ListView>(uTent::testing::root(), "list"), 1, 4));
  tapOn(camp("btn_use"));
  ASSERT_TRUE(runUntil([&] { return sent(35) == 1; }));
  send(MT::UI_CHANGE, UIID.home);
  app.runFor(0.2);
  release(35);
  pump(0.3);
  EXPECT_TRUE(getCurrentUserData()->jiangs->count(91));
  app.runFor(1.6);
  EXPECT_TRUE(mBingJiang::isOpen());
}

}  // namespace
