// The campaign screen's lists: the chapters reached, a chapter's stages of each kind with the
// requests each walk makes, the stars of both kinds with the star panel and its boxes, and
// the elite runs left with the sweep buttons.

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "engine/image_view.h"
#include "widgets/widget_tools.h"

namespace {

using campaign_fixture::CampaignTest;
using campaign_fixture::Json;
using campaign_fixture::kSweep;
using campaign_fixture::kUid;
namespace MT = event::MessageType;

class ZhanyiListTest : public CampaignTest {
 protected:
  // The chapters listed, top first, with a trailing '*' on a locked row.
  std::vector<std::string> chapterRows() {
    std::vector<std::string> out;
    for (const auto& item : zhanyi::testing::chapterList()->getItems()) {
      auto row = std::dynamic_pointer_cast<items::CChapterRow>(item);
      auto* chapter = row->fieldAs<chapter_config::ChapterPtr>("object");
      out.push_back(std::to_string((*chapter)->nIndex) + (row->locked() ? "*" : ""));
    }
    return out;
  }
  // The stages listed, top first, '*' on a locked row.
  std::vector<std::string> stageRowsTopFirst() {
    std::vector<std::string> out;
    for (const auto& item : zhanyi::testing::stageList()->getItems()) {
      auto row = std::dynamic_pointer_cast<items::CBarrierRow>(item);
      out.push_back(std::to_string(row->barrier()->nIndex) + (row->barrier()->lock ? "*" : ""));
    }
    return out;
  }
  // The chapter's normal stages, as its row's tap lists them.
  void openChapter(int chapter) {
    send(MT::GOTO_ZHANYI, chapter);
    run(0.4);
  }
  // The elite tab of the open chapter.
  void eliteTab() {
    tap(zhanyi::testing::widget("btn_jingying"));
    run(0.4);
  }
};

TEST_F(ZhanyiListTest, TheChaptersReachedAndTheNextOneLocked) {
  struct Case {
    long long progress;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {0, {"2*", "1"}},
      {9, {"2*", "1"}},
      {10, {"3*", "2", "1"}},
      {chapter_config::getBarriersCount(), {"9", "8", "7", "6", "5", "4", "3", "2", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    enterAs(c.progress);
    openCampaign();
    EXPECT_EQ(chapterRows(), c.rows);
    EXPECT_FALSE(zhanyi::testing::chapterList()->getItem(0)->isTouchEnabled() &&
                 c.rows.front().back() == '*');
  }
}

// Each walk: the rows listed (the stop stage, progress + 2, locked on top of a normal list and
// left out of an elite one) and the requests for every number walked.
TEST_F(ZhanyiListTest, EachWalkListsItsStagesAndAsksForEveryNumberWalked) {
  const long long last = chapter_config::getBarriersCount();
  struct Case {
    const char* name;
    long long progress;
    int chapter;
    bool elite;
    std::vector<std::string> rows;
    int first, lastAsked;
  };
  const std::vector<Case> cases = {
      {"a new player's normal stages", 0, 1, false, {"2*", "1"}, 1, 2},
      {"a new player's elite stages", 0, 1, true, {"1"}, 1, 2},
      {"mid-chapter normal", 4, 1, false, {"6*", "5", "4", "3", "2", "1"}, 1, 6},
      {"mid-chapter elite", 4, 1, true, {"5", "4", "3", "2", "1"}, 1, 5},
      {"a chapter's last stage",
       9,
       1,
       false,
       {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"},
       1,
       10},
      {"the game's last stage",
       last,
       9,
       false,
       {"90", "89", "88", "87", "86", "85", "84", "83", "82", "81"},
       81,
       90},
      {"the game's last elite stages", last, 9, true, {"45", "44", "43", "42", "41"}, 41, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetScripts();
    sweep_data::testing::reset();
    enterAs(c.progress);
    openCampaign();
    // The normal list comes first; an elite case leaves its stars unanswered and starts
    // counting the requests at the tab.
    if (!c.elite) scriptStars(std::vector<int>(20, 0), std::vector<int>(20, 0), {0, 0, 0});
    server->clearFrames();
    openChapter(c.chapter);
    if (c.elite) {
      server->clearFrames();
      scriptStars(std::vector<int>(20, 0), std::vector<int>(20, 0), {0, 0, 0}, true);
      script(75, {{"cnts", Json::array()}});
      eliteTab();
    }
    EXPECT_EQ(zhanyi::testing::kind(), c.elite ? zhanyi::Kind.jingying : zhanyi::Kind.putong);
    EXPECT_EQ(stageRowsTopFirst(), c.rows);
    auto stars = framesOf(kSweep, 1);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0], Json::array({kSweep, kUid, 1, c.first, c.lastAsked, c.elite}));
    EXPECT_EQ(stars[1], Json::array({kSweep, kUid, 1, c.first, c.lastAsked, !c.elite}));
    EXPECT_EQ(framesOf(kSweep, 3), std::vector<Json>{Json::array({kSweep, kUid, 3, c.chapter})});
    auto counts = framesOf(75);
    if (c.elite) {
      Json numbers = Json::array();
      for (int n = c.first; n <= c.lastAsked; ++n) numbers.push_back(n);
      EXPECT_EQ(counts, std::vector<Json>{Json::array({75, kUid, numbers})});
    } else {
      EXPECT_TRUE(counts.empty());
    }
    // The locked stop stage takes no taps; the others do.
    for (const auto& item : zhanyi::testing::stageList()->getItems()) {
      auto row = std::dynamic_pointer_cast<items::CBarrierRow>(item);
      EXPECT_EQ(row->isTouchEnabled(), !row->barrier()->lock) << row->barrier()->nIndex;
    }
  }
}

// The total counts both kinds over the numbers listed; with 40 stars and box 1 claimed only
// box 2 glows, and claiming it turns it grey.
TEST_F(ZhanyiListTest, StarsOfBothKindsFillThePanelAndItsBoxes) {
  enterAs(10);
  openCampaign();
  scriptStars({3, 3, 3, 2, 2, 1, 1, 0, 0, 0}, {3, 3, 3, 3, 3, 3, 3, 2, 2, 0}, {1, 0, 0});
  openChapter(1);
  auto rows = zhanyi::testing::stageRows();
  ASSERT_EQ(rows.size(), 10u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(rows[i]->star().value_or(0), i < 3 ? 3 : i < 5 ? 2 : i < 7 ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(rows[i]->sweepButton()), i < 3);
  }
  auto panel = zhanyi::testing::starPanel();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(shows(panel, "40/60"));
  auto boxes = zhanyi::testing::boxes();
  ASSERT_EQ(boxes.size(), 3u);
  const engine::Color3B grey{110, 110, 110};
  EXPECT_EQ(boxes[0]->getColor(), grey);
  EXPECT_NE(boxes[1]->getColor(), grey);
  EXPECT_EQ(boxes[2]->getColor(), grey);
  EXPECT_FALSE(boxes[0]->isTouchEnabled());
  EXPECT_FALSE(boxes[2]->isTouchEnabled());

  script(kSweep, 4, {{"money", 500}});
  const double money = getCurrentUserData()->userNumOr("money", 0);
  tap(boxes[1]);
  run(0.4);
  EXPECT_EQ(framesOf(kSweep, 4), std::vector<Json>{Json::array({kSweep, kUid, 4, 1, 2})});
  EXPECT_EQ(boxes[1]->getColor(), grey);
  EXPECT_FALSE(boxes[1]->isTouchEnabled());
  EXPECT_EQ(getCurrentUserData()->userNumOr("money", 0), money + 500);
}

// A failed star request leaves the stars and the panel out and asks nothing more.
TEST_F(ZhanyiListTest, AFailedStarRequestEndsTheChain) {
  enterAs(10);
  openCampaign();
  script(kSweep, 1, {{"s", 7}});
  openChapter(1);
  EXPECT_EQ(framesOf(kSweep, 1).size(), 1u);
  EXPECT_TRUE(framesOf(kSweep, 3).empty());
  EXPECT_FALSE(zhanyi::testing::starPanel());
  for (const auto& row : zhanyi::testing::stageRows()) EXPECT_FALSE(row->star());
}

// The runs left on each elite row, red and without a working sweep button at 0, whichever of
// the counts and the stars comes first; a sweep's end takes one more off.
TEST_F(ZhanyiListTest, EliteRunsLeftDimTheSweepButtonWhicheverAnswerComesFirst) {
  for (bool countsFirst : {true, false}) {
    SCOPED_TRACE(countsFirst ? "counts first" : "stars first");
    forgetScripts();
    sweep_data::testing::reset();
    auto user = enterAs(10);
    user->_dailyJY.clear();
    openCampaign();
    openChapter(1);
    scriptStars({0, 0, 0, 0, 0}, {3, 3, 3, 0, 0}, {0, 0, 0}, true);
    script(75, {{"cnts", {5, 4, 0, 0, 0}}});
    if (countsFirst) hold(kSweep, 1);
    eliteTab();
    if (countsFirst) {
      release(kSweep, 1);
      run(0.4);
    }
    auto rows = zhanyi::testing::stageRows();
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_TRUE(rows[0]->countLabel());
    EXPECT_EQ(rows[0]->countLabel()->getString(), "今日可挑战次数: 0");
    EXPECT_EQ(rows[0]->countLabel()->getTextColor(), engine::Color4B(widget_tools::color("red")));
    ASSERT_TRUE(rows[0]->sweepButton());
    EXPECT_FALSE(rows[0]->sweepButton()->isTouchEnabled());
    EXPECT_EQ(rows[1]->jyCount(), 1);
    ASSERT_TRUE(rows[1]->sweepButton());
    EXPECT_TRUE(rows[1]->sweepButton()->isTouchEnabled());
    EXPECT_EQ(rows[2]->jyCount(), 5);

    send(MT::SAODANG_OVER, rows[1]->barrier());
    EXPECT_EQ(rows[1]->jyCount(), 0);
    EXPECT_FALSE(rows[1]->sweepButton()->isTouchEnabled());
    // A normal stage's sweep changes no count.
    send(MT::SAODANG_OVER, chapter_config::getNormalBarrierByID(2));
    EXPECT_EQ(rows[2]->jyCount(), 5);
  }
}

}  // namespace
