/*
 * Receives the server's pushes and turns them into changes of the current player and data events.
 * The listener that load registers hands each record to onServerPush, which picks by the size of
 * `pt`: core types are settled here, higher ones go to the activity or module route. The bus, the
 * routes and the current player are shared by the whole process. A channel must hand in its route
 * before its pushes arrive, or they are dropped.
 */
#include "data/data_manager.h"

#include <optional>

#include "common/logger.h"
#include "config/global_config.h"
#include "data/data_manager_awards.h"
#include "data/user.h"
#include "data/ws_client.h"

namespace data_manager {

using common_tools::FrozenMap;

MTTable MT;

GMTTable GMT;

RTTable RT;
// The link's own failures are the client's codes; the table only names them.
static_assert(RT.EWSFailed == ws_client::EWSFailed && RT.ETimeOut == ws_client::ETimeOut &&
              RT.EServerError == ws_client::EServerError);

DETable DE;

const PTTable _PT;

PvpResultTable PvpResult;

QXZBStateTable QXZBState;

UserPtr gCurrentUser;

namespace {

// Each channel has a receiver for its pushes and a binder that ties it to a player; all four may
// be empty.
struct Routes {
  ChannelRoute modules;
  ChannelRoute activities;
  ChannelBinder bindModules;
  ChannelBinder bindActivities;
};

Routes& routes() {
  static Routes r;
  return r;
}

// A push type as a whole number; none when the field is missing or not one.
std::optional<int> pushType(const Json& record) {
  auto pt = record.find("pt");
  if (pt == record.end()) return std::nullopt;
  return ws_client::wholeNumber(*pt);
}

void routeToChannel(const ChannelRoute& route, const char* channel, const Json& record) {
  // Calling an empty std::function would throw, so a push that comes too early is logged and given
  // up, not queued.
  if (!route) {
    logger::debug(std::string("ServerPush for the unbound ") + channel + " channel dropped");
    return;
  }
  route(record);
}

// What a push below the module base does, by its type.
void settleCorePush(int pt, const Json& record) {
  // This refers to the global pointer itself. It is used only before an event is raised, since a
  // listener may put another player there.
  const auto& user = gCurrentUser;
  if (pt == _PT.ReLogin) {
    dispatchEvent(DE.ReLogin);
  } else if (pt == _PT.DailyTaskStateChange) {
    // The old list goes before the event, so a listener that reads it meanwhile finds none rather
    // than a stale one.
    if (user) user->_dailyTasks.reset();
    dispatchEvent(DE.DailyTaskStateChange);
  } else if (pt == _PT.MBarrierTaskStateChange) {
    if (user) user->_mainBarrierTask.reset();
    dispatchEvent(DE.MBarrierTaskStateChange);
  } else if (pt == _PT.NewMail) {
    if (user) user->_mails.reset();
    dispatchEvent(DE.NewMail);
  } else if (pt == _PT.Broadcast) {
    auto me = record.find("me");
    // A missing or non-text `me` still raises the event, with an empty text.
    std::string text = me != record.end() && me->is_string() ? me->get<std::string>() : "";
    dispatchEvent(DE.ServerBroadcast, text);
  } else if (pt == _PT.NewDay) {
    if (user) user->_newDayRefresh();
    dispatchEvent(DE.NewDayBegin);
  } else if (pt == _PT.DepositOK) {
    // The deposit reaches the model before anyone hears of it.
    if (user) user->addAwards(record);
    dispatchEvent(DE.DepositOK, visualizeAwardInfo(record));
  } else if (pt == _PT.DepositError) {
    dispatchEvent(DE.DepositError, record);
  } else if (pt == _PT.Announcement) {
    dispatchEvent(DE.Announcement, record);
  } else if (pt == _PT.ChatMessage) {
    dispatchEvent(DE.ChatMessage, record);
  }
  // Ping and unknown types do nothing.
}

}  // namespace

CEventDispatcher& eventBus() {
  static CEventDispatcher bus;
  return bus;
}

void _pushMBarrierTaskStateChangeEvent() {
  dispatchEvent(DE.MBarrierTaskStateChange);
}

void load() {
  ws_client::registerListener(MT.ServerPush, [](int, const Json& record) { onServerPush(record); });
}

void onServerPush(const Json& record) {
  auto pt = pushType(record);
  // An empty optional also differs from Ping, so a push without a usable type is logged before it
  // is dropped below. Pings stay out of the log.
  if (pt != _PT.Ping) {
    auto field = record.find("pt");
    logger::debug("ServerPush: " + (pt ? std::to_string(*pt)
                                       : logger::text(field == record.end() ? Json() : *field)));
    logger::debug(record);
  }
  if (!pt) return;
  // The activity base is tested first: a type at or above both bases belongs to the activities.
  if (*pt >= global_config::ACT_MSG_START) {
    routeToChannel(routes().activities, "activity", record);
  } else if (*pt >= global_config::MOD_MSG_START) {
    routeToChannel(routes().modules, "module", record);
  } else {
    settleCorePush(*pt, record);
  }
}

void setModuleChannel(ChannelRoute route, ChannelBinder bind) {
  // Replaces receiver and binder together, so leaving out `bind` also forgets the earlier binder.
  routes().modules = std::move(route);
  routes().bindModules = std::move(bind);
}
void setActivityChannel(ChannelRoute route, ChannelBinder bind) {
  routes().activities = std::move(route);
  routes().bindActivities = std::move(bind);
}

void bindChannels(const UserPtr& user) {
  if (routes().bindModules) routes().bindModules(user);
  if (routes().bindActivities) routes().bindActivities(user);
}

namespace testing {

void reset() {
  // The ServerPush listener that load gave the link is not touched here.
  eventBus() = CEventDispatcher();
  routes().modules = nullptr;
  routes().activities = nullptr;
  routes().bindModules = nullptr;
  routes().bindActivities = nullptr;
  gCurrentUser.reset();
}

}  // namespace testing

}  // namespace data_manager
