#include "data/data_manager.h"

#include <optional>

#include "common/logger.h"
#include "config/global_config.h"
#include "data/data_manager_awards.h"
#include "data/user.h"
#include "data/ws_client.h"

namespace data_manager {

using common_tools::FrozenMap;

FrozenMap<int> MT{
    {"DIsServerAvailable", 0},
    {"DExecuteSQL", 1},
    {"DTransExecuteSQL", 2},
    {"DClearUserCache", 3},
    {"DReinitializeData", 4},
    {"DGiveMeAFreshID", 5},
    {"DIsUserDataCached", 6},
    {"DGiveMeAFreshID1", 7},
    {"DGiveMeAFreshID2", 8},
    {"DTurnTestModeOn", 9},
    {"Login", 10},
    {"GetBasicInfo", 11},
    {"GetBingsAndJiangs", 12},
    {"GetOperationInfo", 13},
    {"GetProps", 14},
    {"GetFriends", 15},
    {"SellBings", 16},
    {"SellJiangs", 17},
    {"UpdateChuZhanBing", 18},
    {"UpdateChuZhanJiang", 19},
    {"JiangStarUp", 20},
    {"JiangLevelUp", 21},
    {"BingLevelUp", 22},
    {"EnterBarrier", 23},
    {"FinishBarrier", 24},
    {"GetServerTime", 25},
    {"Sign", 26},
    {"GetGifts", 27},
    {"GetServerDiffTime", 28},
    {"BuyGift", 29},
    {"RecoverForage", 30},
    {"RecoverWrit", 31},
    {"BuyNormalProp", 32},
    {"BuyPointProp", 33},
    {"BuyMysteriousProp", 34},
    {"UseProp", 35},
    {"GetMysteriousProps", 36},
    {"PaidRefreshMShop", 37},
    {"ActFarming", 38},
    {"ServerPush", 39},
    {"GetPvpState", 40},
    {"GetPvpTargets", 41},
    {"GetTotalpointList", 42},
    {"GetReputeList", 43},
    {"PvpStart", 44},
    {"PvpFinish", 45},
    {"queryQXZBAwards", 46},
    {"GetMyQXZBAward", 47},
    {"GetFriendApps", 48},
    {"GetRecommendedFriends", 49},
    {"ApplyFriend", 50},
    {"RespondFriendApp", 51},
    {"DeleteFriend", 52},
    {"GetPvpWinPoint", 53},
    {"QueryTasks", 54},
    {"GetTaskAwards", 55},
    {"QueryMails", 56},
    {"HandleMail", 57},
    {"HandleAllMails", 58},
    {"SetNBStatus", 59},
    {"FinishNB", 60},
    {"GetRandomNickName", 61},
    {"SetNickName", 62},
    {"AddJiang", 63},
    {"SetBingsChuZhan", 64},
    {"FinishNBFinal", 65},
    {"CheckNameDuplication", 66},
    {"ActBLCX", 67},
    {"GetUserWorkers", 68},
    {"MakeJiangWork", 69},
    {"MakeJiangRetire", 70},
    {"GetYuanJiangList", 71},
    {"UseYuanJiang", 72},
    {"GetMultipleYJLists", 73},
    {"GetDailyJingYing", 74},
    {"GetDailyJYs", 75},
    {"InitNewDay", 76},
    {"GetDailyPvp", 77},
    {"PFLogin", 78},
    {"SubmitDepositInfo", 79},
    {"GetGiftPackage", 80},
    {"UpdateBJsChuZhan", 81},
    {"ActSGML", 82},
    {"ReportError", 83},
    {"ModChat", 84},
    {"GetUserInfo", 85},
};

FrozenMap<int> GMT{
    {"ChooseGameServer", 1},
    {"DepositNotify", 2},
};

FrozenMap<int> RT{
    {"EDataError", 1},
    {"EUIDNotMatch", 2},
    {"EColorNotMatch", 3},
    {"ENoEnoughMoney", 4},
    {"ENoEnoughForage", 5},
    {"ENoEnoughPoint", 6},
    {"ENoEnoughIngot", 7},
    {"ENoEnoughWrit", 8},
    {"ENoEnoughLevel", 9},
    {"ENoEnoughExp", 10},
    {"ENoEnoughRepute", 11},
    {"EInvalidUserID", 12},
    {"EInvalidPvpUserID", 13},
    {"EInvalidBingID", 14},
    {"EInvalidJiangID", 15},
    {"EInvalidBarrierID", 16},
    {"EInvalidPropID", 17},
    {"EInvalidGiftType", 18},
    {"ENotTheTime", 19},
    {"ENoEnoughGiftTime", 20},
    {"EInvalidCount", 21},
    {"ENoEnoughCount", 22},
    {"ENoSales", 23},
    {"EActError", 24},
    {"EAlreadyDone", 25},
    {"EMaxCount", 26},
    {"ETargetMaxCount", 27},
    {"EInvalidTaskID", 28},
    {"ETaskNotFinish", 29},
    {"ENoAvailableID", 30},
    {"ENBFinished", 31},
    {"EInvalidName", 32},
    {"EReachDailyLimits", 33},
    {"EInvalidArgument", 34},
    {"EInvalidMailID", 35},
    {"ENoEnoughProp", 36},
    {"EPFError", 37},
    {"EAlreadyUse", 38},
    {"ENotLogin", 39},
    {"EUnknownInterface", 40},
    {"ENoEnoughPartner", 41},
    {"ENotImplement", 42},
    {"EWSFailed", ws_client::EWSFailed},
    {"ETimeOut", ws_client::ETimeOut},
    {"EServerError", ws_client::EServerError},
};

FrozenMap<int> DE{
    {"ReLogin", 1},
    {"DailyTaskStateChange", 2},
    {"MBarrierTaskStateChange", 3},
    {"NewMail", 4},
    {"ServerBroadcast", 5},
    {"UserLevelChanged", 6},
    {"NewDayBegin", 7},
    {"DepositOK", 8},
    {"DepositError", 9},
    {"VIPLevelChanged", 10},
    {"Announcement", 11},
    {"ChatMessage", 12},
};

const FrozenMap<int> _PT{
    {"ReLogin", 1},
    {"DailyTaskStateChange", 2},
    {"MBarrierTaskStateChange", 3},
    {"NewMail", 4},
    {"Broadcast", 5},
    {"Ping", 6},
    {"NewDay", 7},
    {"DepositOK", 8},
    {"DepositError", 9},
    {"Announcement", 10},
    {"ChatMessage", 11},
};

FrozenMap<int> PvpResult{
    {"Lose", -1},
    {"None", 0},
    {"Win", 1},
};

FrozenMap<int> QXZBState{
    {"SeasonStop", 1},
    {"SeasonActive", 2},
    {"SeasonCounting", 3},
};

UserPtr gCurrentUser;

namespace {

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
  if (!route) {
    logger::debug(std::string("ServerPush for the unbound ") + channel + " channel dropped");
    return;
  }
  route(record);
}

// What a push below the module base does, by its type.
void settleCorePush(int pt, const Json& record) {
  const auto& user = gCurrentUser;
  if (pt == _PT["ReLogin"]) {
    dispatchEvent(DE["ReLogin"]);
  } else if (pt == _PT["DailyTaskStateChange"]) {
    if (user) user->_dailyTasks.reset();
    dispatchEvent(DE["DailyTaskStateChange"]);
  } else if (pt == _PT["MBarrierTaskStateChange"]) {
    if (user) user->_mainBarrierTask.reset();
    dispatchEvent(DE["MBarrierTaskStateChange"]);
  } else if (pt == _PT["NewMail"]) {
    if (user) user->_mails.reset();
    dispatchEvent(DE["NewMail"]);
  } else if (pt == _PT["Broadcast"]) {
    auto me = record.find("me");
    std::string text = me != record.end() && me->is_string() ? me->get<std::string>() : "";
    dispatchEvent(DE["ServerBroadcast"], text);
  } else if (pt == _PT["NewDay"]) {
    if (user) user->_newDayRefresh();
    dispatchEvent(DE["NewDayBegin"]);
  } else if (pt == _PT["DepositOK"]) {
    // The deposit reaches the model before anyone hears of it.
    if (user) user->addAwards(record);
    dispatchEvent(DE["DepositOK"], visualizeAwardInfo(record));
  } else if (pt == _PT["DepositError"]) {
    dispatchEvent(DE["DepositError"], record);
  } else if (pt == _PT["Announcement"]) {
    dispatchEvent(DE["Announcement"], record);
  } else if (pt == _PT["ChatMessage"]) {
    dispatchEvent(DE["ChatMessage"], record);
  }
  // Ping and unknown types do nothing.
}

}  // namespace

CEventDispatcher& eventBus() {
  static CEventDispatcher bus;
  return bus;
}

void _pushMBarrierTaskStateChangeEvent() {
  dispatchEvent(DE["MBarrierTaskStateChange"]);
}

void load() {
  ws_client::registerListener(MT["ServerPush"],
                              [](int, const Json& record) { onServerPush(record); });
}

void onServerPush(const Json& record) {
  auto pt = pushType(record);
  if (pt != _PT["Ping"]) {
    auto field = record.find("pt");
    logger::debug("ServerPush: " + (pt ? std::to_string(*pt)
                                       : logger::text(field == record.end() ? Json() : *field)));
    logger::debug(record);
  }
  if (!pt) return;
  if (*pt >= global_config::ACT_MSG_START) {
    routeToChannel(routes().activities, "activity", record);
  } else if (*pt >= global_config::MOD_MSG_START) {
    routeToChannel(routes().modules, "module", record);
  } else {
    settleCorePush(*pt, record);
  }
}

void setModuleChannel(ChannelRoute route, ChannelBinder bind) {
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
  eventBus() = CEventDispatcher();
  routes().modules = nullptr;
  routes().activities = nullptr;
  routes().bindModules = nullptr;
  routes().bindActivities = nullptr;
  gCurrentUser.reset();
}

}  // namespace testing

}  // namespace data_manager
