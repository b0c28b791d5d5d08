/*
 * Turns two JSON files into daily and main-line rows and builds tasks that point at those rows.
 * The tables live in one Catalogue, which the testing functions can replace and restore.
 * newInstance3 checks the id and binds a task to its row; getAwards and getState then read that
 * row, with the state coming from currentEC for daily tasks and from the owner's progress for
 * main-line ones.
 */
#include "config/task_config.h"

#include "common/common_tools.h"
#include "common/debug_tools.h"
#include "config/config_util.h"

namespace task_config {

namespace {

// A row's reward items: a list of ids, or one id (with one count, or none).
void readItems(const catalog_loader::Row& r, TaskRow& row) {
  // Without propIDs the row gives no items, and a propCounts field on its own is not read.
  if (!r.has("propIDs")) return;
  if (r.value("propIDs").is_number()) {
    row.propIDs.push_back(config_util::intField(r, "propIDs"));
    if (r.has("propCounts")) row.propCounts = std::vector<long long>{r.integer("propCounts")};
    return;
  }
  row.propIDs = config_util::ints(r, "propIDs");
  if (r.has("propCounts")) row.propCounts = r.integers("propCounts", row.propIDs.size());
}

void readRewards(const catalog_loader::Row& r, TaskRow& row) {
  row.name = r.text("name");
  row.desc = r.textOr("desc", "");
  if (r.has("exp")) row.exp = r.integerIn("exp", 0, 1000000000);
  if (r.has("money")) row.money = r.integerIn("money", 0, 1000000000);
  if (r.has("ingot")) row.ingot = r.integerIn("ingot", 0, 1000000000);
  readItems(r, row);
}

struct Tables {
  std::vector<TaskRow> daily;
  std::vector<TaskRow> main;
};

Tables load(const catalog_loader::CatalogFile& dailyFile,
            const catalog_loader::CatalogFile& mainFile) {
  Tables t;
  for (const auto& r : dailyFile.rows("DailyTasks", "id")) {
    TaskRow row;
    // newInstance3 uses the id as a row number, so ids must match positions: the third row is id
    // 3, at index 2.
    if (r.integer("id") != static_cast<long long>(t.daily.size()) + 1)
      r.fail("id", "task ids run 1, 2, ... in row order");
    readRewards(r, row);
    row.event = r.code("event", DET, "DET");
    // At least 1, so the negative codes EC_CLAIMED and EC_DONE can never reach the target in
    // getState.
    row.count = static_cast<int>(r.integerIn("count", 1, 1000000));
    row.level = static_cast<int>(r.integerIn("level", 0, 100));
    t.daily.push_back(std::move(row));
  }
  for (const auto& r : mainFile.rows("MBarrierTasks", "barrierID")) {
    TaskRow row;
    readRewards(r, row);
    row.barrierID = static_cast<int>(r.integerIn("barrierID", 1, 1000000));
    t.main.push_back(std::move(row));
  }
  return t;
}

config_util::Catalogue<Tables>& current() {
  static config_util::Catalogue<Tables> t([] {
    return load(catalog_loader::CatalogFile("daily_tasks.json"),
                catalog_loader::CatalogFile("main_tasks.json"));
  });
  return t;
}

const Tables& tables() {
  return current().get();
}

}  // namespace

const std::vector<TaskRow>& DailyTasks() {
  return tables().daily;
}
const std::vector<TaskRow>& MBarrierTasks() {
  return tables().main;
}

TaskPtr CTask::newInstance3(std::weak_ptr<const TaskOwner> user, int tt, int id) {
  const std::vector<TaskRow>* table = nullptr;
  if (tt == TT.DailyTask) {
    table = &tables().daily;
    if (id < 1 || id > static_cast<int>(table->size())) {
      config_util::warn("unknown daily task " + std::to_string(id) + " skipped");
      return nullptr;
    }
  } else if (tt == TT.MainBarrierTask) {
    table = &tables().main;
    // Ids above the table are tested apart from ids below 1: one past the last row means the main
    // line is finished, while 0 is an unknown id.
    if (id > static_cast<int>(table->size())) {
      debug_tools::warningMessage("主线任务已全部完成！");
      return nullptr;
    }
    if (id < 1) {
      config_util::warn("unknown main-line task " + std::to_string(id) + " skipped");
      return nullptr;
    }
  } else {
    // Raises, so the code below never runs with a null table.
    debug_tools::errorOccurred("Unknown TaskType!");
  }
  auto task = newInstance();
  task->user = std::move(user);
  task->type = tt;
  task->id = id;
  task->row = &(*table)[id - 1];
  return task;
}

// The returned vector is a copy, but its pointers lead to the cached items, so a caller that edits
// an item edits it for later calls too.
std::vector<prop_config::PropPtr> CTask::getAwards() {
  if (!awards_) {
    // A row without counts gives one of each item.
    auto counts = row->propCounts.value_or(std::vector<long long>(row->propIDs.size(), 1));
    awards_ = prop_config::getPropsByPIDsAndCounts(row->propIDs, counts);
  }
  return *awards_;
}

int CTask::getState() const {
  if (type == TT.DailyTask) {
    if (!currentEC) return TS.Normal;
    // The target test comes first; -1 and -2 are below every target.
    if (*currentEC >= row->count) return TS.Finish;
    if (*currentEC == EC_DONE) return TS.Finish;
    if (*currentEC == EC_CLAIMED) return TS.Closed;
    return TS.Normal;
  }
  auto owner = user.lock();
  // A vanished owner counts as progress 0; barrierID is at least 1, so the task then reads Normal.
  // Main-line tasks never become Closed here.
  long long progress = owner ? owner->getProgress() : 0;
  return progress >= row->barrierID ? TS.Finish : TS.Normal;
}

void load() {
  tables();
}

namespace testing {
void loadFrom(const catalog_loader::CatalogFile& daily, const catalog_loader::CatalogFile& main) {
  current().replace(load(daily, main));
}
void restore() {
  current().restore();
}
}  // namespace testing

}  // namespace task_config
