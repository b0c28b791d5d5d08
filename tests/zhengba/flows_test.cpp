// Whole roads of the contest against the scripted server: a points fight to its result, its
// row stamped at once but darkened only on the way back, and the list renewed once all are
// fought; a won ranking fight and the new rank it brings.

#include <gtest/gtest.h>

#include "contest_fixture.h"
#include "engine/armature.h"

namespace {

using contest_fixture::ContestTest;
using contest_fixture::Json;
using contest_fixture::kRanking;
using contest_fixture::kUid;
using contest_fixture::targetsReply;
using contest_fixture::triple;
namespace MT = event::MessageType;

class ContestFlowTest : public ContestTest {
 protected:
  bool inBattle() const {
    return engine::Director::instance().getRunningScenePtr() != hall::gameScene();
  }
  static std::shared_ptr<engine::Armature> outcomeOn(const engine::WidgetPtr& row) {
    for (const auto& c : row->getChildren())
      if (auto a = std::dynamic_pointer_cast<engine::Armature>(c)) return a;
    return nullptr;
  }
};

TEST_F(ContestFlowTest, APointsFightIsStampedOnTheWayBackAndTheListRenewed) {
  auto user = enterContest(14, 5);
  replies[31] = {{"w", 4}, {"t", hall_fixture::kToday}};
  openPoints(targetsReply(
      {{triple(101, "袁绍"), 0}, {triple(102, "公孙瓒"), 1}, {triple(103, "刘表"), -1}}));
  auto row = jifenzhan::testing::rows().front();
  tap(row);
  run(0.5);
  script(44, Json::object());
  tap(jifenzhan::testing::button("btn_zhandou"));
  run(2.5);
  ASSERT_TRUE(inBattle());

  // The result: the finish, the writs asked again, PVP_OVER; the stamp is set at once while
  // the row waits with the hall's scene.
  script(45, {{"p", 20}, {"r", 10}});
  battle::iAmWin();
  run(0.5);
  EXPECT_EQ(framesOf(45).size(), 1u);
  ASSERT_TRUE(last(std::string(MT::PVP_OVER)));
  EXPECT_EQ(jifenzhan::testing::targets()->front()->pvpResult, data_manager::PvpResult.Lose);
  EXPECT_FALSE(row->isTouchEnabled());
  run(2);
  EXPECT_EQ(row->getColor(), engine::Color3B::white());
  EXPECT_FALSE(outcomeOn(row));

  // Back on the screen: the darkening, the outcome, then the free renewal.
  Json fresh =
      targetsReply({{triple(201, "孙坚"), 0}, {triple(202, "马腾"), 0}, {triple(203, "张鲁"), 0}});
  script(41, fresh);
  server->clearFrames();
  tap(uFightResult::testing::okButton());
  run(0.6);
  ASSERT_FALSE(inBattle());
  EXPECT_NE(row->getColor(), engine::Color3B::white());
  run(0.6);
  EXPECT_EQ(row->getColor(), (engine::Color3B{0, 0, 0}));
  auto outcome = outcomeOn(row);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->getArmatureName(), res_config::ARMATURE["PVPS"].Node);
  EXPECT_TRUE(framesOf(41).empty());
  run(1.5);
  EXPECT_EQ(framesOf(41), std::vector<Json>{Json::array({41, kUid, false})});
  run(1.5);
  auto rows = jifenzhan::testing::rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(playerOf(rows[0])->id, 201);
  EXPECT_EQ(rows[0]->getName(), "pvpTarget0");
  EXPECT_FALSE(row->getParent());
  EXPECT_EQ(jifenzhan::testing::pointsText(), "60");
  EXPECT_EQ(user->userNumOr("straightwin", 0), 3);
}

TEST_F(ContestFlowTest, AWonRankingFightBringsTheNewRank) {
  auto user = enterContest(14, 5);
  replies[31] = {{"w", 4}, {"t", hall_fixture::kToday}};
  auto above = std::vector<Json>{triple(401, "甲"), triple(402, "乙"), triple(403, "丙")};
  openRanking(above, 9);
  EXPECT_EQ(paimingzhan::testing::rankText(), "9");
  tap(itemsOf(paimingzhan::testing::targetList()).front());
  run(0.5);
  script(kRanking, 3, Json::object());
  server->clearFrames();
  tap(paimingzhan::testing::button("btn_zhandou"));
  run(2.5);
  ASSERT_TRUE(inBattle());
  EXPECT_EQ(framesOf(kRanking, 3), std::vector<Json>{Json::array({kRanking, kUid, 3, 401})});

  script(kRanking, 4, {{"rf", 9}, {"rt", 6}});
  script(kRanking, 5, {{"rank", 6}});
  script(kRanking, 2, aboveReply({triple(404, "丁"), triple(405, "戊")}, 6));
  battle::iAmWin();
  run(0.5);
  EXPECT_EQ(framesOf(kRanking, 4).size(), 1u);
  EXPECT_TRUE(shows(uFightResult::testing::panel(), "您的排名上升: "));
  EXPECT_EQ(user->userNumOr("writ", 0), 4);
  EXPECT_EQ(paimingzhan::testing::rankText(), "6");
  EXPECT_TRUE(paimingzhan::testing::button("btn_shuaxin")->isVisible());
  EXPECT_EQ(framesOf(kRanking, 2).size(), 1u);
  tap(uFightResult::testing::okButton());
  run(0.5);
  ASSERT_FALSE(inBattle());
  auto rows = itemsOf(paimingzhan::testing::targetList());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(playerOf(rows[0])->rank, 4);
  EXPECT_EQ(playerOf(rows[1])->rank, 5);
}

// Answers that come after their screen went touch none of its widgets, open nothing and
// leave no busy overlay.
TEST_F(ContestFlowTest, AnswersAfterTheScreensReleaseTouchNothing) {
  enterContest();
  // The points battle's targets.
  hold(41);
  script(41, targetsReply({{triple(101, "袁绍"), 0}}));
  send(MT::OPEN_ZHENGZB, std::string(zhengba_config::kPoints));
  run(0.3);
  // The busy overlay holds the back key: the hall switches away.
  send(MT::UI_CHANGE, res_config::UIID.home);
  app.advance(0.1);
  ASSERT_FALSE(jifenzhan::module()->isOpen());
  release(41);
  run(0.3);
  EXPECT_TRUE(jifenzhan::testing::rows().empty());
  EXPECT_FALSE(jifenzhan::testing::targets());
  EXPECT_FALSE(uLoading::testing::isUp());

  // A formation asked from the board.
  openPoints(targetsReply({{triple(101, "袁绍"), 0}}));
  script(42, contest_fixture::oneLeaderBoard(triple(301, "曹丕"), 900));
  tap(jifenzhan::testing::button("btn_jifenbang"));
  run(0.3);
  tap(boardRows(jifenzhan::testing::boardList()).front());
  auto popup = jifenzhan::testing::userPopup();
  ASSERT_TRUE(popup);
  hold(85);
  script(85, {{"bings", Json::array()}, {"jiangs", Json::array()}});
  tap(std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(popup.get(), "entry1")));
  run(0.2);
  send(MT::UI_CHANGE, res_config::UIID.home);
  app.advance(0.1);
  ASSERT_FALSE(jifenzhan::module()->isOpen());
  const auto windows =
      count(std::string(MT::SHOW_MODEWIN)) + count(std::string(MT::SHOW_MODEWIN_FULL));
  release(85);
  run(0.3);
  EXPECT_EQ(count(std::string(MT::SHOW_MODEWIN)) + count(std::string(MT::SHOW_MODEWIN_FULL)),
            windows);
  EXPECT_FALSE(uLoading::testing::isUp());

  // The ranking battle's state, rank and players above.
  hold(kRanking);
  script(kRanking, 6, {{"av", true}, {"nh", 24}});
  script(kRanking, 5, {{"rank", 9}});
  send(MT::OPEN_ZHENGZB, std::string(zhengba_config::kRanking));
  run(0.3);
  back();
  ASSERT_FALSE(paimingzhan::module()->isOpen());
  release(kRanking);
  run(0.3);
  EXPECT_TRUE(paimingzhan::testing::rankText().empty());
  EXPECT_FALSE(paimingzhan::testing::above());
  EXPECT_FALSE(uLoading::testing::isUp());
}

}  // namespace
