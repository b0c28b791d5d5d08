#include "activities/uTask.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "activities/daily_go.h"
#include "common/event.h"
#include "common/global.h"
#include "common/scene_tools.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/action.h"
#include "engine/armature.h"
#include "engine/layout_reader.h"
#include "engine/text.h"
#include "engine/ui_layout.h"
#include "engine/weak_ref.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uTask {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using data_manager::CUser;
using res_config::UIID;
using task_config::TaskPtr;

constexpr engine::Size kTaskTitleRow{680, 64};
// Where the done animation stands on a row: over the go button's and the stamp's place.
constexpr engine::Vec2 kTaskStampAt{590, 95};
constexpr float kTaskPressedScale = 0.95f;
constexpr float kTaskListTop = 1025;

struct TaskScreenState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list;
  std::uint64_t opening = 0;
};
TaskScreenState& taskScreen() {
  static TaskScreenState s;
  return s;
}

const char kTaskOwner = 0;
const common::ListenerId kTaskRefreshId(&kTaskOwner, "uTask.refresh");
const common::ListenerId kTaskGoId(&kTaskOwner, "uTask.go");
const common::ListenerId kTaskNewbieId(&kTaskOwner, "uTask.newbie");

bool taskOpen(std::uint64_t opening) {
  return taskScreen().list && taskScreen().opening == opening;
}

std::shared_ptr<engine::Layout> taskTitleRow(const char* image, const char* name) {
  auto row = wt::panel(kTaskTitleRow);
  row->setName(name);
  auto picture = wt::image(wt::res(image));
  picture->setPosition(kTaskTitleRow.width / 2, kTaskTitleRow.height / 2);
  row->addChild(picture, 1);
  return row;
}

void taskClaim(const std::shared_ptr<engine::Layout>& row);

std::optional<std::size_t> taskIndexOf(const engine::ListView& list, const std::string& name) {
  const auto& rows = list.getItems();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] && rows[i]->getName() == name) return i;
  return std::nullopt;
}

// A row that can claim now: finished, and not already claiming (or refused).
bool taskClaimable(engine::Widget& row) {
  auto* finished = row.fieldAs<bool>("isFinish");
  return finished && *finished && row.isTouchEnabled();
}

std::shared_ptr<engine::Layout> taskRow(const TaskPtr& task, const char* name) {
  auto row = std::dynamic_pointer_cast<engine::Layout>(items::getTaskListItem(task));
  if (!row) return nullptr;
  row->setName(name);
  auto* finished = row->fieldAs<bool>("isFinish");
  if (!finished || !*finished) {
    // Only its go button reacts.
    row->setTouchEnabled(false);
    return row;
  }
  row->setTouchEnabled(true);
  row->addTouchEventListener([](const engine::WidgetPtr& sender,
                                engine::Widget::TouchEventType type) {
    auto panel = std::dynamic_pointer_cast<engine::Layout>(sender);
    if (!panel) return;
    const int phase = event::phase(type);
    if (phase == event::EventType::began) {
      panel->setScale(kTaskPressedScale);
      return;
    }
    panel->setScale(1);
    if (phase == event::EventType::up && !scene_tools::checkMove(sender) && taskClaimable(*panel))
      taskClaim(panel);
  });
  return row;
}

void taskBuild(const TaskPtr& mainLine, const std::vector<TaskPtr>& daily) {
  auto& s = taskScreen();
  auto user = getCurrentUserData();
  if (!s.list || !user) return;
  s.list->removeAllItems();
  if (mainLine) {
    if (auto row = taskRow(mainLine, kMainRow)) {
      s.list->pushBackCustomItem(taskTitleRow("ComMTaskTitle", kMainTitleRow));
      s.list->pushBackCustomItem(row);
    }
  }
  s.list->pushBackCustomItem(taskTitleRow("ComDTaskTitle", kDailyTitleRow));
  for (const auto& task : dailyRows(daily, user->getLevel()))
    if (auto row = taskRow(task, kDailyRow)) s.list->pushBackCustomItem(row);
  s.list->doLayout();
  s.list->jumpToTop();
}

void taskLoad() {
  auto user = getCurrentUserData();
  if (!user) return;
  const std::uint64_t opening = taskScreen().opening;
  global::loading();
  std::weak_ptr<CUser> weak = user;
  // One after the other: one callback waits per message type, and both kinds are type 54.
  user->queryTasks(
      task_config::TT.MainBarrierTask, [weak, opening](int status, const CUser::TaskData& main) {
        auto u = weak.lock();
        if (status != 0 || !u) {
          global::loadingComplete();
          if (status != 0) game_tools::showError(status);
          return;
        }
        TaskPtr mainLine = main.mainLine;
        u->queryTasks(task_config::TT.DailyTask,
                      [opening, mainLine](int status, const CUser::TaskData& daily) {
                        global::loadingComplete();
                        if (status != 0) {
                          game_tools::showError(status);
                          return;
                        }
                        if (taskOpen(opening))
                          taskBuild(mainLine, daily.daily.value_or(std::vector<TaskPtr>{}));
                      });
      });
}

// The end of a claim, once the stamp stands: the award tiles fly, then the row makes way.
void taskAfterStamp(const std::shared_ptr<engine::Layout>& row, const TaskPtr& task,
                    const TaskPtr& next) {
  auto* tiles = row->fieldAs<std::vector<engine::WidgetPtr>>(items::kProps);
  game_tools::propToBag(tiles ? *tiles : std::vector<engine::WidgetPtr>{}, std::nullopt, true);
  auto& s = taskScreen();
  if (task->type != task_config::TT.MainBarrierTask) {
    row->setBackGroundImage(wt::res("BorderDefault"));
    return;
  }
  std::weak_ptr<engine::ListView> list = s.list;
  if (!next) {
    items::showTips(kAllMainDone, 3);
    if (auto l = list.lock()) {
      if (auto title = taskIndexOf(*l, kMainTitleRow))
        l->removeItem(static_cast<std::size_t>(*title));
      auto self = l->getIndex(row.get());
      if (self >= 0) l->removeItem(static_cast<std::size_t>(self));
    }
    return;
  }
  engine::WeakRef rowRef(row);
  row->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.3),
       engine::EaseBackInOut::create(engine::MoveBy::create(0.4, {720, 0})),
       engine::CallFunc::create([rowRef, list, next] {
         auto l = list.lock();
         auto r = rowRef.lockAs<engine::Widget>();
         if (!l || !r) return;
         auto self = l->getIndex(r.get());
         if (self >= 0) l->removeItem(static_cast<std::size_t>(self));
         auto fresh = taskRow(next, kMainRow);
         if (!fresh) return;
         auto title = taskIndexOf(*l, kMainTitleRow);
         l->insertCustomItem(fresh, title ? *title + 1 : 0);
       })}));
}

void taskClaimAnimation(const std::shared_ptr<engine::Layout>& row, const TaskPtr& task,
                        const TaskPtr& next) {
  const auto& cfg = res_config::ARMATURE["RWJS"];
  auto stamp = scene_tools::createArmatureNode({cfg.Path, cfg.Node});
  if (!stamp) {
    taskAfterStamp(row, task, next);
    return;
  }
  stamp->setName("arm_rwjs");
  stamp->setPosition(kTaskStampAt);
  row->addChild(stamp, 5);
  std::weak_ptr<engine::Armature> weakStamp = stamp;
  engine::WeakRef rowRef(row);
  stamp->setMovementCompleteCallback([weakStamp, rowRef, task, next](const std::string& movement) {
    auto s = weakStamp.lock();
    auto r = rowRef.lockAs<engine::Layout>();
    if (!s || !r) return;
    if (movement == "1") {
      if (auto* jindu = r->fieldAs<std::shared_ptr<engine::Text>>("jindu"); jindu && *jindu)
        (*jindu)->removeFromParent();
      s->play("2", engine::Armature::kLoopOnce);
    } else if (movement == "2") {
      taskAfterStamp(r, task, next);
    }
  });
  stamp->play("1", engine::Armature::kLoopOnce);
}

void taskClaim(const std::shared_ptr<engine::Layout>& row) {
  auto user = getCurrentUserData();
  auto* object = row->fieldAs<TaskPtr>("object");
  if (!user || !object || !*object) return;
  TaskPtr task = *object;
  // Untouchable from now on: until the list is built again after a refusal.
  row->setTouchEnabled(false);
  global::loading();
  engine::WeakRef rowRef(row);
  const std::uint64_t opening = taskScreen().opening;
  user->getTaskAwards(task, [rowRef, task, opening](int status, const CUser::TaskData& data) {
    global::loadingComplete();
    if (status != 0) {
      game_tools::showError(status);
      return;
    }
    auto r = rowRef.lockAs<engine::Layout>();
    if (r && taskOpen(opening)) taskClaimAnimation(r, task, data.mainLine);
    gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
  });
}

void taskOnGo(const common::EventArgs& a) {
  const auto* task = a.tryGet<TaskPtr>(0);
  auto user = getCurrentUserData();
  if (!task || !*task || !user) return;
  if (auto jump = daily_go::taskJump(**task, user->getProgress())) daily_go::go(*jump, UIID.task);
}

void taskOnNewbieClick(const common::EventArgs&) {
  auto& s = taskScreen();
  auto row = s.list ? std::dynamic_pointer_cast<engine::Layout>(s.list->getItem(1)) : nullptr;
  if (!row) {
    items::showTips(kTutorialFault);
    return;
  }
  if (taskClaimable(*row)) taskClaim(row);
}

class CTaskScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uTask::getLayout(parent);
  }
  void release() override { uTask::release(); }
};

}  // namespace

std::vector<TaskPtr> dailyRows(const std::vector<TaskPtr>& daily, int level) {
  std::vector<TaskPtr> out;
  for (const auto& t : daily)
    if (t && t->row && t->getEnableLevel() <= level) out.push_back(t);
  std::stable_sort(out.begin(), out.end(), [](const TaskPtr& a, const TaskPtr& b) {
    return a->getState() > b->getState();
  });
  return out;
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = taskScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleTask"));
  s.self = engine::LayoutReader::load("UI/List/List.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list");
  // The shared list layout reaches up under the border's title bar; the rows stop below it.
  s.list->setContentSize({s.list->getContentSize().width, kTaskListTop - s.list->getPosition().y});

  auto& bus = gUIEventMgr();
  bus.addListener(MT::DATA_REFRESH_COMPLETE, kTaskRefreshId,
                  [](const common::EventArgs&) { taskLoad(); });
  bus.addListener(MT::TASK_GO, kTaskGoId, taskOnGo);
  auto user = getCurrentUserData();
  if (user && user->isNewBie().value_or(false))
    bus.addListener(MT::NEWBIE_TASK_CLICK, kTaskNewbieId, taskOnNewbieClick);
  taskLoad();
}

void release() {
  auto& s = taskScreen();
  auto& bus = gUIEventMgr();
  bus.removeListener(MT::NEWBIE_TASK_CLICK, kTaskNewbieId);
  bus.removeListener(MT::DATA_REFRESH_COMPLETE, kTaskRefreshId);
  bus.removeListener(MT::TASK_GO, kTaskGoId);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  const auto opening = s.opening + 1;
  s = TaskScreenState{};
  s.opening = opening;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr task = std::make_shared<CTaskScreen>();
  return task;
}

namespace testing {
engine::WidgetPtr root() {
  return taskScreen().self;
}
std::shared_ptr<engine::ListView> list() {
  return taskScreen().list;
}
void reset() {
  release();
  taskScreen() = TaskScreenState{};
}
}  // namespace testing

}  // namespace uTask
