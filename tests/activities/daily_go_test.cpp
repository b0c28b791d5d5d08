// The go buttons' two tables (the daily tasks by event, the activities by index) and the
// main-line task, each jump as sent, and the return entry it leaves only when the screen
// switched.

#include "activities/daily_go.h"

#include <gtest/gtest.h>

#include <set>

#include "daily_fixture.h"

namespace {

using daily_fixture::DailyTest;
using daily_fixture::Json;
using daily_go::Jump;
namespace MT = event::MessageType;
using res_config::UIID;

Jump goCampaign(int chapter, bool elite, std::optional<int> stage = std::nullopt) {
  Jump j;
  j.kind = Jump::Kind::Campaign;
  j.chapter = chapter;
  j.stage = stage;
  j.elite = elite;
  return j;
}
Jump goHub(Jump::Kind kind, const char* mode) {
  Jump j;
  j.kind = kind;
  j.mode = mode;
  return j;
}
Jump goScreen(int screen, std::optional<int> tab = std::nullopt) {
  Jump j;
  j.screen = screen;
  j.tab = tab;
  return j;
}

// A player's campaign progress; the daily jumps open the chapter of that stage.
constexpr long long kGoProgress = 25;

TEST(DailyGo, EveryDailyTaskEventAndTheMainLine) {
  auto owner = std::make_shared<data_manager::CUser>();
  owner->init1(Json{{"id", 1}, {"progress", kGoProgress}});
  const int chapter = chapter_config::getChapterIDByBarrierID(kGoProgress);
  struct Case {
    int row;  // daily task row; its event decides
    Jump jump;
  };
  const std::vector<Case> cases = {
      {1, goCampaign(chapter, false)},
      {3, goCampaign(chapter, true)},
      {5, goHub(Jump::Kind::ContestHub, "jfz")},
      {7, goHub(Jump::Kind::ContestHub, "jfz")},
      {8, goScreen(UIID.store, 1)},
      {9, goScreen(UIID.store, 2)},
      {10, goScreen(UIID.tent, 2)},
      {11, goScreen(UIID.tent, 1)},
      {12, goScreen(UIID.zl)},
      {13, goHub(Jump::Kind::CampaignHub, "blcx")},
  };
  std::set<int> events;
  for (const auto& c : cases) {
    auto task = task_config::CTask::newInstance3(owner, task_config::TT.DailyTask, c.row);
    SCOPED_TRACE(task->getName());
    events.insert(*task->getDailyDET());
    EXPECT_EQ(daily_go::taskJump(*task, kGoProgress), c.jump);
  }
  EXPECT_EQ(events.size(), 10u);  // every event of the table
  // The main line: the chapter of its own stage, and the stage.
  auto main = task_config::CTask::newInstance3(owner, task_config::TT.MainBarrierTask, 30);
  EXPECT_EQ(daily_go::taskJump(*main, kGoProgress),
            goCampaign(chapter_config::getChapterIDByBarrierID(main->getMainBid()), false,
                       main->getMainBid()));
}

TEST(DailyGo, EveryActivityAndTheTwoWithNoPlace) {
  const int chapter = chapter_config::getChapterIDByBarrierID(kGoProgress);
  const std::vector<std::pair<int, std::optional<Jump>>> cases = {
      {1, goCampaign(chapter, false)},
      {2, goCampaign(chapter, true)},
      {3, goHub(Jump::Kind::ContestHub, "jfz")},
      {4, goHub(Jump::Kind::CampaignHub, "blcx")},
      {5, goScreen(UIID.tent, 2)},
      {6, goScreen(UIID.tent, 1)},
      {7, std::nullopt},
      {8, std::nullopt},
      {9, goScreen(UIID.zl)},
      {10, goScreen(UIID.smsd)},
      {11, goScreen(UIID.sign)},
      {12, goScreen(UIID.store, 1)},
      {13, goScreen(UIID.sgml)},
      {14, goScreen(UIID.store, 2)},
      {15, goHub(Jump::Kind::ContestHub, "pmz")},
      {0, std::nullopt},
      {16, std::nullopt},
  };
  for (const auto& [index, jump] : cases) {
    SCOPED_TRACE(index);
    EXPECT_EQ(daily_go::activityJump(index, kGoProgress), jump);
  }
}

class DailyGoSend : public DailyTest {};

// What each kind of jump dispatches, and the way back: a receiver that switches screens (the
// campaign and the hubs stand in here as a switch to their hub) gets the return entry under
// it; a jump nobody takes leaves none.
TEST_F(DailyGoSend, EachKindIsSentAndTheWayBackFollowsASwitch) {
  enterAs();
  struct Case {
    const char* name;
    Jump jump;
    std::string event;
    Json args;  // numbers and texts as sent; null for an argument given as none
    bool receiver;
  };
  const std::vector<Case> cases = {
      {"campaign, normal",
       goCampaign(3, false),
       std::string(MT::GOTO_ZHANYI),
       {3, nullptr, false},
       true},
      {"campaign, a stage",
       goCampaign(2, false, 14),
       std::string(MT::GOTO_ZHANYI),
       {2, 14, false},
       true},
      {"campaign, elite",
       goCampaign(3, true),
       std::string(MT::GOTO_ZHANYI),
       {3, nullptr, true},
       true},
      {"the contest hub",
       goHub(Jump::Kind::ContestHub, "pmz"),
       std::string(MT::OPEN_ZHENGZB),
       {"pmz"},
       true},
      {"the campaign hub",
       goHub(Jump::Kind::CampaignHub, "blcx"),
       std::string(MT::OPEN_ZHENGZHAN),
       {"blcx"},
       true},
      {"a screen with a tab",
       goScreen(UIID.store, 2),
       std::string(MT::UI_CHANGE),
       {UIID.store, 2},
       true},
      {"a screen", goScreen(UIID.sign), std::string(MT::UI_CHANGE), {UIID.sign}, true},
      {"nobody takes it",
       goHub(Jump::Kind::ContestHub, "jfz"),
       std::string(MT::OPEN_ZHENGZB),
       {"jfz"},
       false},
  };
  const char owner = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto e : {MT::GOTO_ZHANYI, MT::OPEN_ZHENGZB, MT::OPEN_ZHENGZHAN})
      gUIEventMgr().removeListener(e, common::ListenerId(&owner, "stand-in"));
    if (c.receiver && c.jump.kind != Jump::Kind::Screen)
      gUIEventMgr().addListener(c.event, common::ListenerId(&owner, "stand-in"),
                                [](const common::EventArgs&) {
                                  gUIEventMgr().dispatchEvent(MT::UI_CHANGE, UIID.zhengzhan);
                                });
    open(UIID.task);
    events.clear();
    daily_go::go(c.jump, UIID.task);
    const auto* sent = last(c.event);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->args.size(), c.args.size());
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      if (c.args[i].is_null()) {
        EXPECT_FALSE(sent->args.has(i)) << i;
      } else if (c.args[i].is_string()) {
        EXPECT_EQ(sent->args.getOr<std::string>(i, ""), c.args[i].get<std::string>()) << i;
      } else if (c.args[i].is_boolean()) {
        EXPECT_EQ(sent->args.getOr<bool>(i, !c.args[i].get<bool>()), c.args[i].get<bool>()) << i;
      } else {
        EXPECT_EQ(sent->args.getOr<int>(i, -1), c.args[i].get<int>()) << i;
      }
    }
    EXPECT_EQ(iUImgr::size(), c.receiver ? 1u : 0u);
    events.clear();
    back();
    // Back: to the task screen after a switch; home from the task screen otherwise.
    EXPECT_EQ(ids(std::string(MT::UI_CHANGE)),
              (std::vector<int>{c.receiver ? UIID.task : UIID.home}));
    send(MT::UI_CHANGE, UIID.home);
  }
  for (auto e : {MT::GOTO_ZHANYI, MT::OPEN_ZHENGZB, MT::OPEN_ZHENGZHAN})
    gUIEventMgr().removeListener(e, common::ListenerId(&owner, "stand-in"));
}

}  // namespace
