/*
 * Checks how tasks are created from a kind and an id, how their state is worked out, and what
 * texts and rewards their rows give. A daily task is judged by the count stored in it, a main-line
 * task by the progress it reads from its owner. Ids count from 1 inside the program and from 0 on
 * the wire. One test swaps the task tables for its own and others redirect the console, and both
 * are put back before later tests run.
 */
#include "config/task_config.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/console.h"
#include "common/debug_tools.h"

using common_tools::Json;
using namespace task_config;

namespace {

// Stands in for the task's owner, with a progress that the test can set directly.
struct Player : TaskOwner {
  long long progress = 0;
  long long getProgress() const override { return progress; }
};

// Daily tasks need no owner here, so an empty one is passed. An id without a row gives a null
// task, which is returned as it is.
TaskPtr daily(int id, std::optional<long long> ec = std::nullopt) {
  auto t = CTask::newInstance3({}, TT.DailyTask, id);
  if (t) t->currentEC = ec;
  return t;
}

TEST(TaskConfig, DailyTaskStates) {
  struct Case {
    // Task 1 needs 10, so 9 is still normal and 10 or more is finished. Negative values are codes,
    // not counts: -1 is closed and -2 finished, while -3 and a missing count read as normal.
    std::optional<long long> count;
    int state;
  } cases[] = {
      {std::nullopt, TS.Normal}, {0, TS.Normal},  {9, TS.Normal},  {10, TS.Finish},
      {12, TS.Finish},           {-1, TS.Closed}, {-2, TS.Finish}, {-3, TS.Normal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(daily(1, c.count)->getState(), c.state) << c.count.value_or(999);
}

TEST(TaskConfig, MainLineTaskFollowsTheProgress) {
  auto player = std::make_shared<Player>();
  auto task = CTask::newInstance3(player, TT.MainBarrierTask, 1);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->getMainBid(), 1);
  EXPECT_EQ(task->getState(), TS.Normal);
  // The task's barrier id is 1, so a progress of 1 completes it. The same task object gives the
  // new state, which shows that progress is read at each call and not copied at creation.
  player->progress = 1;
  EXPECT_EQ(task->getState(), TS.Finish);
  // A task whose player is gone reads no progress.
  player.reset();
  // Resetting the pointer destroys the player, as the task does not keep its owner alive.
  EXPECT_EQ(task->getState(), TS.Normal);
}

TEST(TaskConfig, FirstMainLineTaskAsGiven) {
  auto task = CTask::newInstance3({}, TT.MainBarrierTask, 1);
  EXPECT_EQ(task->getName(), "宛县诛敌");
  EXPECT_EQ(task->getDescription(), "击败黄巾之乱-赵弘");
  EXPECT_EQ(task->getExp(), 100);
  EXPECT_EQ(task->getMoney(), 500);
  // Count and level are zero and the daily event is empty, because this task is measured by its
  // barrier and not by repeated actions.
  EXPECT_EQ(task->getCount(), 0);
  EXPECT_EQ(task->getEnableLevel(), 0);
  EXPECT_EQ(task->getDailyDET(), std::nullopt);
  auto awards = task->getAwards();
  ASSERT_EQ(awards.size(), 1u);
  EXPECT_EQ(awards[0]->pid, 5019);
  EXPECT_EQ(awards[0]->count, 20);
  EXPECT_EQ(task->getAwards()[0], awards[0]);  // kept
}

// The console lines written while `run` runs.
std::vector<std::string> consoleOf(const std::function<void()>& run) {
  std::vector<std::string> lines;
  // The writer refers to the local `lines`, so it must not stay installed after this function
  // returns. setWriter hands back the earlier writer for that purpose.
  auto previous = console::setWriter([&lines](std::string_view l) { lines.emplace_back(l); });
  try {
    run();
  } catch (...) {
    // The writer is also put back when `run` throws, before the exception travels on.
    console::setWriter(previous);
    throw;
  }
  console::setWriter(previous);
  return lines;
}

TEST(TaskConfig, MainLineTasksRunOutWithAWarningBlock) {
  // Ids count from 1, so the size of the table is also the id of the last task, and one more is
  // the first id past the end.
  int last = static_cast<int>(MBarrierTasks().size());
  EXPECT_NE(CTask::newInstance3({}, TT.MainBarrierTask, last), nullptr);
  TaskPtr past;
  auto lines = consoleOf([&] { past = CTask::newInstance3({}, TT.MainBarrierTask, last + 1); });
  EXPECT_EQ(past, nullptr);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "--- WARNING! ------------------------------------------");
  EXPECT_EQ(lines[1], "主线任务已全部完成！");
  EXPECT_EQ(CTask::newInstance3({}, TT.MainBarrierTask, 0), nullptr);
}

TEST(TaskConfig, UnknownKindIsARaisedErrorAfterTheTrace) {
  for (int kind : {0, 3, -1}) {
    bool raised = false;
    auto lines = consoleOf([&] {
      // The error is caught inside the lambda: if it left consoleOf, the collected lines would be
      // lost and the trace could not be checked.
      try {
        CTask::newInstance3({}, kind, 1);
      } catch (const debug_tools::RaisedError& e) {
        raised = true;
        EXPECT_STREQ(e.what(), "ERROR: Unknown TaskType!") << kind;
      }
    });
    EXPECT_TRUE(raised) << kind;
    EXPECT_FALSE(lines.empty()) << "the call trace is printed first";
  }
}

TEST(TaskConfig, WireIdsAreZeroBased) {
  auto first = daily(taskIdFromWire(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->getName(), "征战四方(普通)");
  EXPECT_EQ(daily(13)->wireId(), 12);
  EXPECT_EQ(taskIdToWire(13), 12);
  // A wire id outside 0-12 names no daily task.
  EXPECT_EQ(daily(taskIdFromWire(13)), nullptr);
  EXPECT_EQ(daily(taskIdFromWire(-1)), nullptr);
  // Ids past any row stay past every row (2^32 would otherwise land on row 1): a main-line id
  // that far means the tasks ran out.
  for (long long wire : {4294967296LL, 4294967297LL, std::numeric_limits<long long>::max(),
                         static_cast<long long>(std::numeric_limits<int>::max())}) {
    // The largest int is among the values because adding 1 for the conversion from the wire would
    // overflow an int.
    EXPECT_EQ(daily(taskIdFromWire(wire)), nullptr) << wire;
    TaskPtr main;
    auto lines = consoleOf(
        [&] { main = CTask::newInstance3({}, TT.MainBarrierTask, taskIdFromWire(wire)); });
    EXPECT_EQ(main, nullptr) << wire;
    ASSERT_GE(lines.size(), 2u) << wire;
    EXPECT_EQ(lines[1], "主线任务已全部完成！") << wire;
  }
  // The far negative end must not wrap round to a valid row either.
  EXPECT_EQ(daily(taskIdFromWire(std::numeric_limits<long long>::min())), nullptr);
}

TEST(TaskConfig, DailyRowsAsGiven) {
  ASSERT_EQ(DailyTasks().size(), 13u);
  struct Case {
    int id;
    int event;
    int count;
    int level;
  } cases[] = {{1, DET.PvePuTong, 10, 1}, {4, DET.PveJingYing, 10, 1},  {5, DET.Pvp, 5, 14},
               {7, DET.PvpWin, 3, 14},    {9, DET.ShowWithPoint, 2, 1}, {12, DET.ActFarming, 1, 1},
               {13, DET.ActBLCX, 1, 8}};
  for (const auto& c : cases) {
    auto t = daily(c.id);
    EXPECT_EQ(t->getDailyDET(), c.event) << c.id;
    EXPECT_EQ(t->getCount(), c.count) << c.id;
    EXPECT_EQ(t->getEnableLevel(), c.level) << c.id;
  }
  // Shown from their level on: 5-7 at 14, 13 at 8.
  for (int id = 1; id <= 13; ++id) {
    int level = daily(id)->getEnableLevel();
    // Reads as 14 for ids 5 to 7, 8 for id 13 and 1 for the rest.
    EXPECT_EQ(level, id >= 5 && id <= 7 ? 14 : id == 13 ? 8 : 1) << id;
  }
  auto t2 = daily(2);
  EXPECT_EQ(t2->getExp(), 500);
  // A reward of zero is still a value. It differs from the empty optional given when a row lacks
  // the field.
  EXPECT_EQ(t2->getMoney(), 0);
  EXPECT_EQ(t2->getIngot(), 10);
}

TEST(TaskConfig, DailyNamesAndDescriptionsAsShown) {
  const char* rows[13][2] = {
      {"征战四方(普通)", "完成“征战”关卡（普通）挑战10次。"},
      {"血战到底(普通)", "完成“征战”关卡（普通）挑战20次。"},
      {"征战四方(精英)", "完成“征战”关卡（精英）挑战5次。"},
      {"血战到底(精英)", "完成“征战”关卡（精英）挑战10次。"},
      {"谁与争锋", "参与“争霸-积分战”挑战其他玩家5次。"},
      {"醉卧沙场", "参与“争霸-积分战”挑战其他玩家10次。"},
      {"连战连捷", "参与“争霸-积分战”挑战其他玩家且取得3连胜。"},
      {"一掷千金", "在商城中使用元宝消费5次。"},
      {"功名利禄", "在商城中使用积分兑换物品2次。"},
      {"厉兵秣马", "执行兵种“升级”操作3次。"},
      {"韬光养晦", "执行武将“升级”操作3次。"},
      {"汗滴禾下土", "参与并完成“种粮”活动。"},
      {"一夫当关", "参与并完成“兵临城下”活动1次。"},
  };
  for (int id = 1; id <= 13; ++id) {
    auto t = daily(id);
    EXPECT_EQ(t->getName(), rows[id - 1][0]) << id;
    EXPECT_EQ(t->getDescription(), rows[id - 1][1]) << id;
  }
}

TEST(TaskConfig, RewardItems) {
  // Task 2 pays in experience and ingots alone, so its item list is empty.
  EXPECT_TRUE(daily(2)->getAwards().empty());
  auto task5 = daily(5);
  const auto& five = task5->getAwards();
  ASSERT_EQ(five.size(), 1u);
  EXPECT_EQ(five[0]->pid, 6002);
  EXPECT_EQ(five[0]->count, 5);
}

TEST(TaskConfig, RewardFormsOfAMainLineRow) {
  Json dailyDoc = {{"DailyTasks", Json::array()}};
  // The rows cover the accepted forms: a list of ids without counts, a single id with a single
  // count, a single id alone, and a list holding an id that names no item.
  Json mainDoc = Json::parse(R"({"MBarrierTasks": [
    {"barrierID": 1, "name": "a", "propIDs": [1001, 1003]},
    {"barrierID": 2, "name": "b", "propIDs": 6001, "propCounts": 4},
    {"barrierID": 3, "name": "c", "propIDs": 6002},
    {"barrierID": 4, "name": "d", "propIDs": [1001, 77777, 1002], "propCounts": [1, 2, 3]}
  ]})");
  // Replaces both task tables for the whole process, so the checks on these rows have to come
  // before restore().
  task_config::testing::loadFrom(catalog_loader::CatalogFile("d.json", dailyDoc),
                                 catalog_loader::CatalogFile("m.json", mainDoc));
  auto counts = [](int id) {
    std::vector<std::pair<int, long long>> out;
    for (const auto& p : CTask::newInstance3({}, TT.MainBarrierTask, id)->getAwards())
      out.emplace_back(p->pid, p->count);
    return out;
  };
  using V = std::vector<std::pair<int, long long>>;
  EXPECT_EQ(counts(1), (V{{1001, 1}, {1003, 1}}));  // no counts: one of each
  EXPECT_EQ(counts(2), (V{{6001, 4}}));
  EXPECT_EQ(counts(3), (V{{6002, 1}}));
  // Counts stay tied to their ids when an item is left out: 1002 keeps its 3 and does not slide
  // into the 2 that belonged to 77777.
  EXPECT_EQ(counts(4), (V{{1001, 1}, {1002, 3}}));  // an unknown item is left out
  EXPECT_EQ(CTask::newInstance3({}, TT.MainBarrierTask, 1)->getExp(), std::nullopt);
  task_config::testing::restore();
}

TEST(TaskConfig, FrozenEnums) {
  EXPECT_EQ(TT["MainBarrierTask"], 2);
  EXPECT_EQ(TS["Closed"], -1);
  EXPECT_EQ(DET["ActBLCX"], 10);
  // Entries can be read by name as well as by member, and an unknown name throws instead of giving
  // a default number that could pass for a state.
  EXPECT_THROW(TS["Open"], common_tools::FrozenTableError);
}

}  // namespace
