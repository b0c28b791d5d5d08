#pragma once

// The vocabulary of the game-server protocol (message types, gateway types,
// push types, data events, status codes, PvP results) and the routing of server
// pushes: a push below the module base settles what it changes in the current
// player and becomes a data event on the data-event bus; a module or activity
// push goes on to its channel.
//
// The login road, the player-model settlement and award display live beside
// this file in data_manager_*.h.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/common_tools.h"
#include "common/event_dispatcher.h"

namespace data_manager {

using common_tools::Json;

class CUser;
using UserPtr = std::shared_ptr<CUser>;

// --- Wire tables (frozen: reading a missing name is an error; an existing
// name's value may change) ---

// The 86 core message types, 0 to 85.
// clang-format off
#define SANGUO_DATA_MANAGER_MT(X) \
  X(DIsServerAvailable, 0) X(DExecuteSQL, 1) X(DTransExecuteSQL, 2) X(DClearUserCache, 3) \
  X(DReinitializeData, 4) X(DGiveMeAFreshID, 5) X(DIsUserDataCached, 6) X(DGiveMeAFreshID1, 7) \
  X(DGiveMeAFreshID2, 8) X(DTurnTestModeOn, 9) X(Login, 10) X(GetBasicInfo, 11) \
  X(GetBingsAndJiangs, 12) X(GetOperationInfo, 13) X(GetProps, 14) X(GetFriends, 15) \
  X(SellBings, 16) X(SellJiangs, 17) X(UpdateChuZhanBing, 18) X(UpdateChuZhanJiang, 19) \
  X(JiangStarUp, 20) X(JiangLevelUp, 21) X(BingLevelUp, 22) X(EnterBarrier, 23) \
  X(FinishBarrier, 24) X(GetServerTime, 25) X(Sign, 26) X(GetGifts, 27) \
  X(GetServerDiffTime, 28) X(BuyGift, 29) X(RecoverForage, 30) X(RecoverWrit, 31) \
  X(BuyNormalProp, 32) X(BuyPointProp, 33) X(BuyMysteriousProp, 34) X(UseProp, 35) \
  X(GetMysteriousProps, 36) X(PaidRefreshMShop, 37) X(ActFarming, 38) X(ServerPush, 39) \
  X(GetPvpState, 40) X(GetPvpTargets, 41) X(GetTotalpointList, 42) X(GetReputeList, 43) \
  X(PvpStart, 44) X(PvpFinish, 45) X(queryQXZBAwards, 46) X(GetMyQXZBAward, 47) \
  X(GetFriendApps, 48) X(GetRecommendedFriends, 49) X(ApplyFriend, 50) X(RespondFriendApp, 51) \
  X(DeleteFriend, 52) X(GetPvpWinPoint, 53) X(QueryTasks, 54) X(GetTaskAwards, 55) \
  X(QueryMails, 56) X(HandleMail, 57) X(HandleAllMails, 58) X(SetNBStatus, 59) X(FinishNB, 60) \
  X(GetRandomNickName, 61) X(SetNickName, 62) X(AddJiang, 63) X(SetBingsChuZhan, 64) \
  X(FinishNBFinal, 65) X(CheckNameDuplication, 66) X(ActBLCX, 67) X(GetUserWorkers, 68) \
  X(MakeJiangWork, 69) X(MakeJiangRetire, 70) X(GetYuanJiangList, 71) X(UseYuanJiang, 72) \
  X(GetMultipleYJLists, 73) X(GetDailyJingYing, 74) X(GetDailyJYs, 75) X(InitNewDay, 76) \
  X(GetDailyPvp, 77) X(PFLogin, 78) X(SubmitDepositInfo, 79) X(GetGiftPackage, 80) \
  X(UpdateBJsChuZhan, 81) X(ActSGML, 82) X(ReportError, 83) X(ModChat, 84) X(GetUserInfo, 85)
// clang-format on
SANGUO_ENUM_TABLE(MTTable, int, SANGUO_DATA_MANAGER_MT);
extern MTTable MT;
// The gateway's message types.
// clang-format off
#define SANGUO_DATA_MANAGER_GMT(X) \
  X(ChooseGameServer, 1) X(DepositNotify, 2)
// clang-format on
SANGUO_ENUM_TABLE(GMTTable, int, SANGUO_DATA_MANAGER_GMT);
extern GMTTable GMT;
// Status codes: 1 to 42 from the server, -1 to -3 from the link. 0 is success
// and has no name.
// clang-format off
#define SANGUO_DATA_MANAGER_RT(X) \
  X(EDataError, 1) X(EUIDNotMatch, 2) X(EColorNotMatch, 3) X(ENoEnoughMoney, 4) \
  X(ENoEnoughForage, 5) X(ENoEnoughPoint, 6) X(ENoEnoughIngot, 7) X(ENoEnoughWrit, 8) \
  X(ENoEnoughLevel, 9) X(ENoEnoughExp, 10) X(ENoEnoughRepute, 11) X(EInvalidUserID, 12) \
  X(EInvalidPvpUserID, 13) X(EInvalidBingID, 14) X(EInvalidJiangID, 15) \
  X(EInvalidBarrierID, 16) X(EInvalidPropID, 17) X(EInvalidGiftType, 18) X(ENotTheTime, 19) \
  X(ENoEnoughGiftTime, 20) X(EInvalidCount, 21) X(ENoEnoughCount, 22) X(ENoSales, 23) \
  X(EActError, 24) X(EAlreadyDone, 25) X(EMaxCount, 26) X(ETargetMaxCount, 27) \
  X(EInvalidTaskID, 28) X(ETaskNotFinish, 29) X(ENoAvailableID, 30) X(ENBFinished, 31) \
  X(EInvalidName, 32) X(EReachDailyLimits, 33) X(EInvalidArgument, 34) X(EInvalidMailID, 35) \
  X(ENoEnoughProp, 36) X(EPFError, 37) X(EAlreadyUse, 38) X(ENotLogin, 39) \
  X(EUnknownInterface, 40) X(ENoEnoughPartner, 41) X(ENotImplement, 42) \
  X(EWSFailed, -1) X(ETimeOut, -2) \
  X(EServerError, -3)
// clang-format on
SANGUO_ENUM_TABLE(RTTable, int, SANGUO_DATA_MANAGER_RT);
extern RTTable RT;
// Data events raised on the data-event bus.
// clang-format off
#define SANGUO_DATA_MANAGER_DE(X) \
  X(ReLogin, 1) X(DailyTaskStateChange, 2) X(MBarrierTaskStateChange, 3) X(NewMail, 4) \
  X(ServerBroadcast, 5) X(UserLevelChanged, 6) X(NewDayBegin, 7) X(DepositOK, 8) \
  X(DepositError, 9) X(VIPLevelChanged, 10) X(Announcement, 11) X(ChatMessage, 12)
// clang-format on
SANGUO_ENUM_TABLE(DETable, int, SANGUO_DATA_MANAGER_DE);
extern DETable DE;
// Push types (the `pt` of a ServerPush). Private to the push routing; offered
// for reading.
// clang-format off
#define SANGUO_DATA_MANAGER_PT(X) \
  X(ReLogin, 1) X(DailyTaskStateChange, 2) X(MBarrierTaskStateChange, 3) X(NewMail, 4) \
  X(Broadcast, 5) X(Ping, 6) X(NewDay, 7) X(DepositOK, 8) X(DepositError, 9) \
  X(Announcement, 10) X(ChatMessage, 11)
// clang-format on
SANGUO_ENUM_TABLE(PTTable, int, SANGUO_DATA_MANAGER_PT);
extern const PTTable _PT;
// The result a PvP target shows.
// clang-format off
#define SANGUO_DATA_MANAGER_PVPRESULT(X) \
  X(Lose, -1) X(None, 0) X(Win, 1)
// clang-format on
SANGUO_ENUM_TABLE(PvpResultTable, int, SANGUO_DATA_MANAGER_PVPRESULT);
extern PvpResultTable PvpResult;
// The contest season states; nothing reads them.
// clang-format off
#define SANGUO_DATA_MANAGER_QXZBSTATE(X) \
  X(SeasonStop, 1) X(SeasonActive, 2) X(SeasonCounting, 3)
// clang-format on
SANGUO_ENUM_TABLE(QXZBStateTable, int, SANGUO_DATA_MANAGER_QXZBSTATE);
extern QXZBStateTable QXZBState;

// --- The current player ---

// The logged-in player; none before the first login. The login road sets it;
// the push routing drops its caches and settles deposits into it.
extern UserPtr gCurrentUser;

// --- The data-event bus ---

// The bus itself, for the forwarding templates below.
CEventDispatcher& eventBus();

// Listeners of a data event (a DE value), called in the order of registration
// with the event's payload:
//   ServerBroadcast: the broadcast text (std::string);
//   DepositOK: the displayable award info (VisualAwardInfoPtr, see
//              data_manager_awards.h), none when the record could not be shown;
//   DepositError, Announcement, ChatMessage: the push record (Json);
//   the others: nothing.
// A listener already registered for the event is not added twice.
inline void addListener(int event, const common::ListenerId& id, CEventDispatcher::Listener func) {
  eventBus().addListener(event, id, std::move(func));
}
inline void addListener(int event, CEventDispatcher::PlainListener func) {
  eventBus().addListener(event, func);
}
// Held weakly: dropped once `owner` is gone.
template <class T, class F>
void addListener(int event, const std::shared_ptr<T>& owner, std::string name, F func) {
  eventBus().addListener(event, owner, std::move(name), std::move(func));
}
inline void removeListener(int event, const common::ListenerId& id) {
  eventBus().removeListener(event, id);
}
inline void removeListener(int event, CEventDispatcher::PlainListener func) {
  eventBus().removeListener(event, func);
}
template <class T>
void removeListener(int event, const std::shared_ptr<T>& owner, const std::string& name) {
  eventBus().removeListener(event, owner, name);
}

// Raises a data event; for the player model (level and VIP changes).
template <class... A>
void dispatchEvent(int event, A&&... args) {
  eventBus().dispatchEvent(event, std::forward<A>(args)...);
}

// Raises MBarrierTaskStateChange without a push (a won stage that moved the
// campaign progress).
void _pushMBarrierTaskStateChangeEvent();

// --- Push routing ---

// Registers the push receiver with the server link (listener of ServerPush).
// The data layer calls it when it loads; calling it again changes nothing.
void load();

// Routes one ServerPush record; the receiver calls it for every push.
void onServerPush(const Json& record);

// The module channel (pushes from MOD_MSG_START) and the activity channel
// (from ACT_MSG_START) sit above this layer; they hand in their push receiver
// and their binding when they load (mods_data::load, acts_data::load). Until
// then their pushes are logged and dropped.
using ChannelRoute = std::function<void(const Json& record)>;
using ChannelBinder = std::function<void(const UserPtr& user)>;
void setModuleChannel(ChannelRoute route, ChannelBinder bind = nullptr);
void setActivityChannel(ChannelRoute route, ChannelBinder bind = nullptr);
// Binds both channels to `user` (the login road calls it after each login and
// re-login: mods_data.init and acts_data.init).
void bindChannels(const UserPtr& user);

namespace testing {
// Empties the bus, forgets the routes and the current player.
void reset();
}  // namespace testing

}  // namespace data_manager
