// Status texts, the error display and the server clock.
#include "widgets/game_tools.h"

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "common/scene_tools.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "engine/scheduler.h"
#include "widgets/items.h"

namespace game_tools {

namespace MT = event::MessageType;

// ---- status texts and errors ----

const std::map<int, std::string>& RT() {
  static const std::map<int, std::string> texts{
      {1, "数据库错误"},
      {2, "请求操作的数据与用户ID不匹配"},
      {3, "请求操作对象的品质属性不匹配"},
      {4, "铜板不足"},
      {5, "粮草不足"},
      {6, "积分不足"},
      {7, "元宝不足"},
      {8, "军令不足"},
      {9, "主公等级不足"},
      {10, "积分不足"},
      {11, "荣誉值不足"},
      {12, "非法的用户ID"},
      {13, "非法的Pvp对象"},
      {14, "非法的兵ID"},
      {15, "非法的将ID"},
      {16, "非法的关卡ID"},
      {17, "非法的道具ID"},
      {18, "非法的礼包类型"},
      {19, "时间错误"},
      {20, "月卡剩余时间不足"},
      {21, "指定的数量错误"},
      {22, "数量不足"},
      {23, "请求购买的道具当前不出售"},
      {24, "活动内部错误"},
      {25, "该请求已执行,不可再次请求"},
      {26, "已达操作次数上限"},
      {27, "对方达到了允许的最大数目"},
      {28, "非法的任务ID"},
      {29, "任务未完成"},
      {30, "无可用ID"},
      {31, "新手引导已经完成"},
      {32, "非法用户名"},
      {33, "已达今日限额"},
      {34, "非法参数"},
      {35, "邮件不存在"},
      {36, "需要的道具数量不足"},
      {39, "用户未登录"},
      {41, "缺少目标道具"},
  };
  return texts;
}

std::string statusText(int code) {
  auto it = RT().find(code);
  return it == RT().end() ? std::string(kUnknownError) : it->second;
}

namespace {

// How long an error's text shows, and how long after it a lost login logs out.
constexpr double kErrorSeconds = 1.5;

std::function<void()> gLogout;

void logoutAndBackToZoneList() {
  if (gLogout) {
    gLogout();
  } else {
    logger::warn("logout to the zone list asked before the shell bound it");
  }
}

}  // namespace

void bindLogout(std::function<void()> logoutAndBackToZoneList) {
  gLogout = std::move(logoutAndBackToZoneList);
}

void showError(int code) {
  if (code < 0) {
    global::loadingTimeOut();
    return;
  }
  items::showTopTips(statusText(code), kErrorSeconds);
  if (code == data_manager::RT.ENotLogin)
    scene_tools::delayCall(kErrorSeconds, [] { logoutAndBackToZoneList(); });
}

// ---- the server clock ----

namespace {

struct Clock {
  std::optional<std::int64_t> second;
  engine::TimerHandle tick = 0;
  // The device's wall-clock second at the previous clock step; kept across logouts.
  std::optional<std::int64_t> wallMark;
};
Clock gClock;

// The clock step's identity on SYS_TIMER.
const common::ListenerId& stepId() {
  static const int owner = 0;
  static const common::ListenerId id(&owner, "server clock");
  return id;
}

void requestRepair() {
  data_manager::getServerTime([](int status, std::optional<common_tools::DateRecord> date) {
    if (status == 0 && date) setServerTime(date);
  });
}

// The clock's own SYS_TIMER listener: advances the server second by one, or, when the tick
// was held up (the device slept, the program was in the background, a long frame), fetches
// the time again instead.
void clockStep(const common::EventArgs&) {
  std::int64_t now = common_tools::deviceClock().now();
  if (!gClock.wallMark) gClock.wallMark = now;
  if (now - *gClock.wallMark >= kRepairGap) {
    logger::info("timer repair");
    gClock.wallMark = now;
    requestRepair();
    return;
  }
  gClock.wallMark = now;
  if (gClock.second) ++*gClock.second;
}

void tick() {
  // Nothing to publish before the first setServerTime.
  if (!gClock.second) return;
  std::int64_t s = *gClock.second;
  gUIEventMgr().dispatchEvent(MT::SYS_TIMER, s);
}

}  // namespace

void setServerTime(const std::optional<DateRecord>& date) {
  gUIEventMgr().removeListener(MT::SYS_TIMER, stepId());
  gUIEventMgr().addListener(MT::SYS_TIMER, stepId(), clockStep);
  gClock.second = date ? common_tools::dbTimeToEpoch(*date) : common_tools::deviceClock().now();
  common_tools::setServerSecondsSource(
      [] { return gClock.second ? *gClock.second : common_tools::deviceClock().now(); });
}

std::optional<std::int64_t> getServerTimeS() {
  return gClock.second;
}

std::optional<DateRecord> getServerTime() {
  if (!gClock.second) return std::nullopt;
  return common_tools::epochToDbTime(*gClock.second);
}

void startTimer() {
  stopTimer();
  // Unscaled: a battle's time scale (0.02 in slow motion, 2.5 at full speed) must neither stall
  // nor race the one clock of the game.
  gClock.tick = engine::Scheduler::instance().scheduleRepeating(
      [](double) { tick(); }, 1.0, &gClock, engine::TimeKind::Unscaled);
}

void stopTimer() {
  if (gClock.tick) engine::Scheduler::instance().unschedule(gClock.tick);
  gClock.tick = 0;
}

bool isTimerRunning() {
  return gClock.tick != 0 && engine::Scheduler::instance().isScheduled(gClock.tick);
}

namespace testing {
void reset() {
  stopTimer();
  gUIEventMgr().removeListener(MT::SYS_TIMER, stepId());
  gClock = Clock{};
  gLogout = nullptr;
  common_tools::setServerSecondsSource(nullptr);
}
}  // namespace testing

}  // namespace game_tools
