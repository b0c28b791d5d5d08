#pragma once

// Daily and main-line tasks. The server keeps which tasks a player has, their
// progress and which rewards were taken; the client keeps the rows and derives
// each task's state from the server's numbers. Task ids are 1-based row numbers
// here and 0-based on the wire.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/catalog_loader.h"
#include "config/game_config.h"
#include "config/prop_config.h"

namespace task_config {

using common_tools::FrozenMap;
using common_tools::Json;

#define SANGUO_TT(X) X(DailyTask, 1) X(MainBarrierTask, 2)
SANGUO_ENUM_TABLE(TTTable, int, SANGUO_TT);
#undef SANGUO_TT
inline const TTTable TT;

#define SANGUO_TS(X) X(Closed, -1) X(Normal, 0) X(Finish, 1)
SANGUO_ENUM_TABLE(TSTable, int, SANGUO_TS);
#undef SANGUO_TS
inline const TSTable TS;

// clang-format off
#define SANGUO_DET(X) \
  X(PvePuTong, 1) X(PveJingYing, 2) X(Pvp, 3) X(PvpWin, 4) X(ShopWithIngot, 5) \
  X(ShowWithPoint, 6) X(BingLevelUp, 7) X(JiangLevelUp, 8) X(ActFarming, 9) X(ActBLCX, 10)
// clang-format on
SANGUO_ENUM_TABLE(DETTable, int, SANGUO_DET);
#undef SANGUO_DET
inline const DETTable DET;

// The daily count the server sends once the reward was taken, and the one that
// counts as done.
inline constexpr long long EC_CLAIMED = -1;
inline constexpr long long EC_DONE = -2;

// One task row; daily rows have event, count and level, main-line rows barrierID.
struct TaskRow {
  std::string name;
  std::string desc;
  std::optional<int> event;  // DET
  int count = 0;             // the target; 0 for main-line rows
  int level = 0;             // player level from which a daily task shows
  int barrierID = 0;         // the normal stage to win
  std::optional<long long> exp, money, ingot;
  std::vector<int> propIDs;
  // Counts by position; none when the row gives none (each item counts 1).
  std::optional<std::vector<long long>> propCounts;
};

const std::vector<TaskRow>& DailyTasks();
const std::vector<TaskRow>& MBarrierTasks();

// The row of a wire id (0-based) and the wire id of a row (1-based). A wire id
// that no row number can hold stays past every row (or before the first),
// rather than wrapping onto a real row.
inline int taskIdFromWire(long long wireId) {
  if (wireId < 0) return 0;
  if (wireId >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(wireId + 1);
}
inline long long taskIdToWire(int id) {
  return id - 1;
}

// What a task reads of the player it belongs to. The player model implements it;
// a task holds it weakly, since the player keeps the task.
class TaskOwner {
 public:
  virtual ~TaskOwner() = default;
  // The highest normal stage won (userData.progress).
  virtual long long getProgress() const = 0;
};

class CTask;
using TaskPtr = std::shared_ptr<CTask>;

class CTask : public common_tools::Class<CTask> {
 public:
  // A task over row `id` (1-based) of the table of `tt`, with no count yet.
  // A main-line id past the last row prints the warning block "主线任务已全部完成！"
  // and gives none; a daily id outside the table warns and gives none; a kind
  // other than the two prints the call trace and raises "ERROR: Unknown
  // TaskType!" (a debug_tools::RaisedError).
  static TaskPtr newInstance3(std::weak_ptr<const TaskOwner> user, int tt, int id);

  std::weak_ptr<const TaskOwner> user;
  int type = 0;
  int id = 0;
  // Daily tasks: the server's count; -1 once claimed, -2 counts as done.
  std::optional<long long> currentEC;
  const TaskRow* row = nullptr;

  const std::string& getName() const { return row->name; }
  const std::string& getDescription() const { return row->desc; }
  int getCount() const { return row->count; }
  int getMainBid() const { return row->barrierID; }
  std::optional<int> getDailyDET() const { return row->event; }
  int getEnableLevel() const { return row->level; }
  std::optional<long long> getExp() const { return row->exp; }
  std::optional<long long> getMoney() const { return row->money; }
  std::optional<long long> getIngot() const { return row->ingot; }
  // The reward items with counts, built on the first call and kept (the same
  // item objects on every call).
  std::vector<prop_config::PropPtr> getAwards();
  int getState() const;
  long long wireId() const { return taskIdToWire(id); }

 private:
  std::optional<std::vector<prop_config::PropPtr>> awards_;
};

// Reads the tables now rather than on first use, so that start-up finds a
// broken data file at once (a catalog_loader::CatalogError). Later calls do nothing.
void load();

namespace testing {
// Replaces the task tables by rows read from these files until restore().
void loadFrom(const catalog_loader::CatalogFile& daily, const catalog_loader::CatalogFile& main);
void restore();
}  // namespace testing

}  // namespace task_config
