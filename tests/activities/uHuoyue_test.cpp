// The activeness screen: the tiers' looks and the red dot's tier, the rows and their go buttons
// by level and count, the shown tier with its arrow, the score bar's steps, a claim (and a
// refused one), the login check and its push, and a second account on the device.

#include "activities/uHuoyue.h"

#include <gtest/gtest.h>

#include "daily_fixture.h"
#include "widgets/widget_tools.h"

namespace {

using daily_fixture::DailyTest;
using daily_fixture::Json;
using uHuoyue::TierLook;
namespace MT = event::MessageType;
using res_config::UIID;

// Counts of the fifteen activities reaching `score`: activity 1 (10 points) n times over, then
// the rest from activity 2 (10 each) until it is reached; what cannot be matched by tens uses
// activity 9 (5 points).
Json huoyueCounts(int score) {
  Json de = Json::array();
  for (int i = 0; i < 15; ++i) de.push_back(0);
  int left = score;
  for (int i = 0; i < 15 && left > 0; ++i) {
    const int points = activeness_data::ActScore[static_cast<std::size_t>(i)];
    if (points > left) continue;
    de[static_cast<std::size_t>(i)] = activeness_data::ActCount[static_cast<std::size_t>(i)];
    left -= points;
  }
  return de;
}

activeness_data::State huoyueState(int score, std::vector<int> taken = {}) {
  activeness_data::State s;
  s.eventCounts = huoyueCounts(score);
  s.awardsScore = Json(taken);
  s.currentScore = activeness_data::computeScore(s.eventCounts);
  return s;
}

TEST(HuoyueRules, TheTiersLooksAndTheTierTheRedDotStandsFor) {
  struct Case {
    const char* name;
    int score;
    std::vector<int> taken;
    std::vector<TierLook> looks;  // 10, 20, 50, 80, 100
    std::optional<int> waiting;
  };
  using L = TierLook;
  const std::vector<Case> cases = {
      {"nothing yet", 0, {}, {L::Ahead, L::Ahead, L::Ahead, L::Ahead, L::Ahead}, std::nullopt},
      {"exactly 10", 10, {}, {L::Active, L::Ahead, L::Ahead, L::Ahead, L::Ahead}, 10},
      {"10 taken at 55", 55, {10}, {L::Taken, L::Active, L::Active, L::Ahead, L::Ahead}, 20},
      {"all taken",
       150,
       {10, 20, 50, 80, 100},
       {L::Taken, L::Taken, L::Taken, L::Taken, L::Taken},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = huoyueState(c.score, c.taken);
    ASSERT_EQ(state.currentScore, c.score);
    std::vector<TierLook> looks;
    for (int tier : uHuoyue::kTiers) looks.push_back(uHuoyue::tierLook(tier, state));
    EXPECT_EQ(looks, c.looks);
    EXPECT_EQ(uHuoyue::waitingTier(state), c.waiting);
  }
  // Taken tiers may come as text: the server's numbers are read, not compared as they stand.
  activeness_data::State text = huoyueState(20);
  text.awardsScore = Json::array({"10"});
  EXPECT_EQ(uHuoyue::tierLook(10, text), TierLook::Taken);
}

TEST(HuoyueRules, TheRowsByLevelAndTheirGoButtons) {
  activeness_data::State state;
  state.eventCounts = Json::array();
  for (int i = 0; i < 15; ++i) state.eventCounts.push_back(0);
  state.eventCounts[8] = 1;  // farming: 1 of 1
  state.eventCounts[0] = 4;  // campaign: 4 of 10
  auto indexes = [](const std::vector<uHuoyue::ActivityRow>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r.index);
    return out;
  };
  // A level-10 player: not the points battle (14), the mysterious shop (11) nor the ranking
  // battle (14); the draw (6) yes, the city defence (8) yes.
  auto rows = uHuoyue::activityRows(state, 10);
  EXPECT_EQ(indexes(rows), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}));
  EXPECT_EQ(indexes(uHuoyue::activityRows(state, 5)),
            (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 11, 12, 14}));
  EXPECT_EQ(uHuoyue::activityRows(state, 14).size(), 15u);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    // The helper general and the tactic never go anywhere; a reached count has nowhere to go.
    EXPECT_EQ(r.hasGo, r.index != 7 && r.index != 8 && r.index != 9);
  }
  EXPECT_EQ(rows[0].count, 4);
  // A shorter list has only its rows; counts that are no numbers count 0.
  activeness_data::State shorter;
  shorter.eventCounts = Json::array({"x", 3});
  auto two = uHuoyue::activityRows(shorter, 20);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].count, 0);
  EXPECT_EQ(two[1].count, 3);
}

class HuoyueScreen : public DailyTest {
 protected:
  std::shared_ptr<data_manager::CUser> openHuoyue(Json de, Json aws = Json::array(),
                                                  int level = 20) {
    auto user = enterAs(atLevel(level));
    script(1001, 1, {{"de", std::move(de)}, {"aws", std::move(aws)}});
    open(UIID.huoyue);
    EXPECT_TRUE(waitForRequests({1001}));
    events.clear();
    server->clearFrames();
    return user;
  }
  static bool glows(int tier) {
    return uHuoyue::testing::tierButton(tier)->getChildByName("img_glow") != nullptr;
  }
  static bool stamped(int tier) {
    return uHuoyue::testing::tierButton(tier)->getChildByName("img_taken") != nullptr;
  }
  static bool dimmed(int tier) {
    return uHuoyue::testing::tierButton(tier)->getColor() == widget_tools::color("zhezhao");
  }
  static std::vector<int> shownItems() {
    std::vector<int> out;
    for (const auto& tile : uHuoyue::testing::awardList()->getItems())
      out.push_back((*tile->fieldAs<prop_config::PropPtr>("object"))->pid);
    return out;
  }
  static float arrowX() {
    auto a = uHuoyue::testing::arrow();
    return a->getParent()->convertToWorldSpace(a->getPosition()).x;
  }
  static float buttonX(int tier) {
    auto b = uHuoyue::testing::tierButton(tier);
    return b->convertToWorldSpace({b->getContentSize().width / 2, 0}).x;
  }
};

TEST_F(HuoyueScreen, TheScoreShowsItsNextTierTheMarksAndTheBar) {
  struct Case {
    const char* name;
    int score;
    std::vector<int> taken;
    int shown;
    std::vector<int> glowing, stamps, dim;
    float bar;
  };
  const std::vector<Case> cases = {
      {"score 0", 0, {}, 10, {}, {}, {10, 20, 50, 80, 100}, 0},
      {"score 10", 10, {}, 20, {10}, {}, {20, 50, 80, 100}, 10},
      {"score 150, all taken", 150, {10, 20, 50, 80, 100}, 100, {}, {10, 20, 50, 80, 100}, {}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openHuoyue(huoyueCounts(c.score), Json(c.taken));
    EXPECT_EQ(uHuoyue::testing::scoreText(), std::to_string(c.score));
    EXPECT_EQ(uHuoyue::testing::shownTier(), c.shown);
    EXPECT_EQ(shownItems(),
              activeness_data::ActAwards.at(c.shown)["propIDs"].get<std::vector<int>>());
    EXPECT_NEAR(arrowX(), buttonX(c.shown), 0.5);
    for (int tier : uHuoyue::kTiers) {
      SCOPED_TRACE(tier);
      auto in = [tier](const std::vector<int>& v) {
        return std::find(v.begin(), v.end(), tier) != v.end();
      };
      EXPECT_EQ(glows(tier), in(c.glowing));
      EXPECT_EQ(stamped(tier), in(c.stamps));
      EXPECT_EQ(dimmed(tier), in(c.dim));
    }
    app.runFor(2);
    EXPECT_FLOAT_EQ(uHuoyue::testing::scoreBar()->getPercent(), c.bar);
    send(MT::UI_CHANGE, UIID.home);
  }
}

TEST_F(HuoyueScreen, TheBarCountsUpOneStepEveryHundredthOfASecond) {
  openHuoyue(huoyueCounts(40));
  EXPECT_FLOAT_EQ(uHuoyue::testing::scoreBar()->getPercent(), 0);
  app.runFor(0.105);
  EXPECT_NEAR(uHuoyue::testing::scoreBar()->getPercent(), 10, 1);
  app.runFor(0.3);
  EXPECT_FLOAT_EQ(uHuoyue::testing::scoreBar()->getPercent(), 40);
  app.runFor(1);
  EXPECT_FLOAT_EQ(uHuoyue::testing::scoreBar()->getPercent(), 40);
}

TEST_F(HuoyueScreen, AnUnreachedTierOnlyShowsItsItems) {
  openHuoyue(huoyueCounts(10));
  tapMid(uHuoyue::testing::tierButton(80));
  pump(0.3);
  EXPECT_EQ(uHuoyue::testing::shownTier(), 80);
  EXPECT_EQ(shownItems(), (std::vector<int>{6004, 6005}));
  EXPECT_NEAR(arrowX(), buttonX(80), 0.5);
  EXPECT_TRUE(framesOf(1001).empty());
  EXPECT_TRUE(glows(10));
}

TEST_F(HuoyueScreen, AReachedTierIsClaimedOnceAndTheClaimedStampComesAtTheNextOpening) {
  auto user = openHuoyue(huoyueCounts(25));
  script(1001, 2, {{"propIDs", {9001, 6002}}, {"propCounts", {5, 5}}});
  tapMid(uHuoyue::testing::tierButton(10));
  EXPECT_FALSE(glows(10));
  EXPECT_EQ(uHuoyue::testing::shownTier(), 10);
  ASSERT_TRUE(waitForRequests({1001}));
  auto sent = framesOf(1001);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Json({1001, user->id, 2, 10}));
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 1u);
  ASSERT_TRUE(user->props && user->props->count(9001));
  EXPECT_EQ(user->props->at(9001)->count, 5);
  // Inactive now: a second tap claims nothing; the stamp waits for the next marking.
  tapMid(uHuoyue::testing::tierButton(10));
  pump(0.3);
  EXPECT_EQ(framesOf(1001).size(), 1u);
  EXPECT_FALSE(stamped(10));
  app.runFor(2);
  send(MT::UI_CHANGE, UIID.home);
  script(1001, 1, {{"de", huoyueCounts(25)}, {"aws", {10}}});
  open(UIID.huoyue);
  ASSERT_TRUE(waitForRequests({1001, 1001}));
  EXPECT_TRUE(stamped(10));
  EXPECT_TRUE(glows(20));
}

TEST_F(HuoyueScreen, ARefusedClaimShowsWhyAndLeavesTheButtonInactive) {
  openHuoyue(huoyueCounts(10));
  script(1001, 2, {{"s", data_manager::RT.EAlreadyDone}});
  tapMid(uHuoyue::testing::tierButton(10));
  ASSERT_TRUE(waitForRequests({1001}));
  EXPECT_EQ(toast(), game_tools::statusText(data_manager::RT.EAlreadyDone));
  EXPECT_EQ(count(std::string(MT::LOAD_USERINFO)), 0u);
  EXPECT_FALSE(glows(10));
  tapMid(uHuoyue::testing::tierButton(10));
  pump(0.3);
  EXPECT_EQ(framesOf(1001).size(), 1u);
}

TEST_F(HuoyueScreen, AClaimWhoseScreenWentBeforeItsRequestSendsNothing) {
  openHuoyue(huoyueCounts(10));
  tapMid(uHuoyue::testing::tierButton(10));
  send(MT::UI_CHANGE, UIID.home);  // within the 0.1 s before the request
  pump(0.3);
  EXPECT_TRUE(framesOf(1001).empty());
}

TEST_F(HuoyueScreen, TheRowsGoWhereTheirActivityHappensAndComeBack) {
  openHuoyue(huoyueCounts(0), Json::array(), 10);
  auto list = uHuoyue::testing::list();
  ASSERT_EQ(list->getItemCount(), 12u);
  EXPECT_FALSE(engine::findNodeByName(list->getItem(5).get(), "btn_go"));  // the helper general
  // Row 5, soldier levelling: the camp's soldier tab (a placeholder here).
  auto soldiers = list->getItem(3);
  ASSERT_EQ(soldiers->getName(), "row_act5");
  tapMid(
      std::dynamic_pointer_cast<engine::Widget>(engine::findNodeByName(soldiers.get(), "btn_go")));
  const auto* change = last(std::string(MT::UI_CHANGE));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->args.getOr<int>(0, 0), UIID.tent);
  EXPECT_EQ(change->args.getOr<int>(1, 0), 2);
  events.clear();
  back();
  EXPECT_EQ(ids(std::string(MT::UI_CHANGE)), (std::vector<int>{UIID.huoyue}));
}

TEST_F(HuoyueScreen, TheLoginCheckRaisesTheDotForAWaitingTierAndAgainOnEveryPush) {
  // The hall's check at the entry: a tier reached and not taken.
  auto user = player(atLevel(20));
  mods_data::init(user);
  script(1001, 1, {{"de", huoyueCounts(20)}, {"aws", {10}}});
  hall::initGame();
  ASSERT_TRUE(waitForRequests({1001}));
  auto dots = [this] {
    auto all = ids(std::string(MT::LOGIN_CHECK_NEW));
    return std::count(all.begin(), all.end(), UIID.huoyue);
  };
  EXPECT_EQ(dots(), 1);
  // Every tier reached is taken: no dot; then the server's push makes it check again.
  events.clear();
  script(1001, 1, {{"de", huoyueCounts(20)}, {"aws", {10, 20}}});
  push({{"pt", 1001}, {"_spt", 1}});
  ASSERT_TRUE(waitForRequests({1001, 1001}));
  EXPECT_EQ(dots(), 0);
  script(1001, 1, {{"de", huoyueCounts(50)}, {"aws", {10, 20}}});
  push({{"pt", 1001}, {"_spt", 1}});
  ASSERT_TRUE(waitForRequests({1001, 1001, 1001}));
  EXPECT_EQ(dots(), 1);
}

TEST_F(HuoyueScreen, ASecondAccountOnTheDeviceSeesItsOwnScore) {
  openHuoyue(huoyueCounts(50));
  EXPECT_EQ(uHuoyue::testing::scoreText(), "50");
  send(MT::UI_CHANGE, UIID.home);
  send(MT::LOGOUT);
  openHuoyue(huoyueCounts(10));
  EXPECT_EQ(uHuoyue::testing::scoreText(), "10");
}

TEST_F(HuoyueScreen, OnlyTheCataloguesFifteenCountsAreRead) {
  Json de = huoyueCounts(0);
  for (int i = 0; i < 5; ++i) de.push_back(99);  // counts of events the client does not know
  openHuoyue(de);
  EXPECT_EQ(uHuoyue::testing::scoreText(), "0");
  EXPECT_EQ(uHuoyue::testing::list()->getItemCount(), 15u);
  EXPECT_EQ(activeness_data::testing::cached()->eventCounts.size(), 15u);
}

}  // namespace
