#pragma once

// The player model. One class serves the logged-in player, the next PvP
// opponent, every listed player (targets, rank lists, friends) and armies built
// from scratch: a player holds what the server last told about it, and answers
// the values worked out of that (level, VIP level, power, morale, badges...).
//
// Everything the server sends enters here through the settlers, which check each
// value at the boundary: a field of the wrong kind, an unknown catalogue id or a
// star or colour out of range is left out with a warning and the rest of the
// record is still settled. A server record can never crash the client.
//
// Records stay JSON (the basic record `userData`, the operation record
// `oprData`, today's counters `_limits`); a null Json stands for "no record".
// Numbers are stored as JSON numbers, whole values as integers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "config/buff_config.h"
#include "config/card_data.h"
#include "config/prop_config.h"
#include "config/task_config.h"
#include "config/vip_config.h"

namespace mail_config {
class CMail;
}

namespace data_manager {

using common_tools::Json;
using game_config::BingPtr;
using game_config::JiangPtr;
using prop_config::PropPtr;
using TaskPtr = std::shared_ptr<task_config::CTask>;
using MailPtr = std::shared_ptr<mail_config::CMail>;

class CUser;
using UserPtr = std::shared_ptr<CUser>;

// ---------------------------------------------------------------------------
// Reading server values.

// A number, or numeric text read whole ("12", "-3.5"); anything else is none.
std::optional<double> readNumber(const Json& value);
// A number as the JSON the model stores: whole values as integers.
Json numberJson(double value);

// Cards over checked records. The model keeps a card record with every field
// read as a number (a field that is not numeric is left out with a warning).
// None, with a warning, when the record is no object, has no id, or names a
// soldier kind, general type, colour, grade or star the catalogues lack: such a
// card can't be shown or fought with. `needId` is false for cards shown only
// (award lists).
BingPtr makeBing(const Json& record, bool needId = true);
JiangPtr makeJiang(const Json& record, bool needId = true);

// An award info record made displayable: the record itself plus the items and
// cards it names as objects. `props` is none when the record names no item;
// `bings` and `jiangs` are none when it names no card of that kind.
struct VisualAwardInfo {
  Json record;
  std::optional<std::vector<PropPtr>> props;
  std::optional<std::vector<BingPtr>> bings;
  std::optional<std::vector<JiangPtr>> jiangs;
};
using VisualAwardInfoPtr = std::shared_ptr<VisualAwardInfo>;

// What a finished stage fight gave, for the result screen.
struct BarrierResult {
  // The dropped item of a won fight (a card item too), then the first item of
  // the bonus record.
  std::vector<PropPtr> props;
  double money = 0;            // the stage's copper, also after a loss
  double exp = 0;              // the reply's experience, 0 when absent
  std::optional<double> exp1;  // the double-experience bonus, none without one
  Json star;                   // the reply's stars as sent
  VisualAwardInfoPtr extra;    // the bonus record made displayable, none without one
};

// The work record of a general working in the tavern, kept under this key of
// the card's record; a general not working has none.
inline constexpr const char* kWorkInfo = "workInfo";
const Json* workInfoOf(const game_config::CJiangData& card);
void setWorkInfo(game_config::CJiangData& card, Json workInfo);
void clearWorkInfo(game_config::CJiangData& card);

// The privilege row of a VIP level together with today's counters of the
// player it was asked of (read when asked). A counter getter gives 0 when the
// player has no limits record and none while the record lacks the key.
class VIPPrivils {
 public:
  VIPPrivils(const vip_config::VIPPrivilsRow& row, Json limits)
      : row_(&row), limits_(std::move(limits)) {}

  const vip_config::VIPPrivilsRow& row() const { return *row_; }
  const vip_config::VIPPrivilsRow* operator->() const { return row_; }

  std::optional<double> counter(const std::string& key) const;
  std::optional<double> getCurrPVEJingYing() const { return counter("d_pvejingying"); }
  std::optional<double> getCurrMSRefresh() const { return counter("d_msrefresh"); }
  std::optional<double> getCurrUseYJ() const { return counter("d_useyj"); }
  std::optional<double> getCurrBuyGJLCB() const { return counter("d_buygjlcb"); }
  std::optional<double> getCurrBuySBJYS() const { return counter("d_buysbjys"); }
  std::optional<double> getCurrBuySCL() const { return counter("d_buyscl"); }
  std::optional<double> getCurrBuyTFL() const { return counter("d_buytfl"); }
  std::optional<double> getSBJYSCount() const { return counter("sbjys_count"); }

 private:
  const vip_config::VIPPrivilsRow* row_;
  Json limits_;
};

// ---------------------------------------------------------------------------

// A player is the owner its tasks read the campaign progress of.
class CUser : public common_tools::Class<CUser>,
              public task_config::TaskOwner,
              public std::enable_shared_from_this<CUser> {
 public:
  long long getProgress() const override;

  // A player over a basic record (its `id` becomes the player's id); a null
  // record gives an empty player.
  void init1(const Json& basic);

  // --- Fields ---
  Json userData;  // the basic record; null when none
  long long id = 0;
  Json oprData;  // the operation record (dates as date-record JSON); null when none
  std::optional<std::map<long long, BingPtr>> bings;
  std::optional<std::map<int, long long>> usingBingIDs;  // slot 1-4 -> card id
  std::optional<std::map<long long, JiangPtr>> jiangs;
  std::optional<std::map<int, long long>> usingJiangIDs;  // a slot may be missing
  std::optional<std::map<int, PropPtr>> props;            // item id -> item held
  std::optional<std::vector<UserPtr>> friends;
  std::optional<std::vector<UserPtr>> friendApps;
  JiangPtr yuanJiang;  // the hired helper general of the next battle
  JiangPtr bingFa;     // the tactic card of the next battle
  int pvpResult = 0;   // a PvpResult of the wire tables; None until fought
  int rank = 0;
  bool isMe = false;
  Json _limits;  // today's counters; null when none

  // --- Caches ---
  std::optional<int> _level;
  std::optional<long long> _power;
  std::optional<int> _morale;
  std::optional<long long> _nextLevelExp, _currLUExp;
  std::vector<buff_config::BuffPtr> _buff;
  std::optional<std::vector<TaskPtr>> _dailyTasks;
  TaskPtr _mainBarrierTask;
  std::optional<std::vector<MailPtr>> _mails;
  Json _pvpReputeAward;
  std::optional<std::vector<JiangPtr>> _workers;
  std::map<int, std::vector<JiangPtr>> _innJiangs;  // soldier kind -> hireable helpers
  std::map<int, long long> _dailyJY;                // elite stage id -> fights today
  // Calls of getDailyJYs waiting while one request of that kind is out: one callback waits per
  // message type, so a second request would take the first one's reply.
  std::vector<std::pair<std::vector<int>, std::function<void(int, std::vector<long long>)>>>
      _dailyJYQueue;
  bool _dailyJYOut = false;
  // Counts the requests sent, so that the reply of one given up (its socket closed: a close
  // leaves its callback stored, never called) can't end the wait of a later one.
  unsigned _dailyJYSerial = 0;

  // --- Reading the records ---
  bool hasUserData() const { return userData.is_object(); }
  // A field of the basic record as a number; none when absent or not numeric.
  std::optional<double> userNum(const std::string& key) const;
  double userNumOr(const std::string& key, double fallback) const;
  // A field of the basic record as a whole number; none when absent or when no
  // long long holds it.
  std::optional<long long> userWhole(const std::string& key) const;
  // A date of the operation record; none when absent or not a date.
  std::optional<common_tools::DateRecord> oprDate(const std::string& key) const;

  // --- Derived values ---
  int getLevel();
  std::pair<long long, long long> getLevelUpInfo();
  int getVIPLevel() const;
  VIPPrivils getVIPPrivils() const;
  std::string getVipLevelImage() const;
  long long getPower();
  int getMorale();
  const std::vector<buff_config::BuffPtr>& getBuff();
  std::string getFace() const;
  std::string getSmallFace() const;
  int getMaxChapter() const;
  int getNextSignDay() const;
  std::optional<bool> isNewBie() const;
  void clearCache();

  // --- Card views (army data) ---
  std::vector<BingPtr> getUsingBings() const;
  std::map<int, JiangPtr> getUsingJiangs() const;
  JiangPtr getMainJiang() const;
  std::vector<BingPtr> getNoUseBings() const;
  std::vector<JiangPtr> getNoUseJiangs(bool isWorking = false) const;
  std::vector<JiangPtr> getCanWorkJiangs() const;

  // --- Award info and the bag ---
  void addAwards(const Json& awardInfo);
  void addProps(const std::vector<PropPtr>& list);
  void subProp(int pid, long long count);

  // --- Adders ---
  void _addMoney(double v);
  void _addIngot(double v);
  void _addPoint(double v);
  void _addForage(double v);
  void _addWrit(double v);
  void _addCurrency(int unit, double v);
  void _addExp(const Json& v);
  void _addDeposit(const Json& v);
  void _addProp(int pid, long long count);
  void _addProps1(const Json& pids, const Json& counts);
  // Gives the card made, none when the record was left out.
  BingPtr _addBing(const Json& record);
  JiangPtr _addJiang(const Json& record);
  void _settleBingJiangData(const Json& bs, const Json& js);
  void _addUserLimitCount(const std::string& field, std::optional<double> count = std::nullopt);
  void _addBuyPropLimit(int pid, double count);
  void _newDayRefresh() {}

  // --- Settlement of replies (the settlement module) ---
  void _settleLoginData(const Json& data);
  void _settlePropsData(const Json& ps);
  // The daily list (first) or the main-line task (second); both none for no data.
  struct TaskData {
    std::optional<std::vector<TaskPtr>> daily;
    TaskPtr mainLine;
  };
  TaskData _settleTaskData(const Json& data);
  struct MysteriousData {
    std::optional<std::vector<PropPtr>> goods;
    std::optional<common_tools::DateRecord> nextRefresh;
  };
  MysteriousData _settleMysteriousPropsData(const Json& data);
  void _settleEnterBarrierReturn(int bid, bool isJingYing, int rt, const Json& data,
                                 const std::function<void(int)>& onFinish);
  void _settleFinishBarrierReturn(int bid, bool isJingYing, bool isWin, int rt, const Json& data,
                                  const std::function<void(int, const BarrierResult*)>& onFinish);
  VisualAwardInfoPtr _settlePropUseReturn(const Json& data);
  void _addTaskAwards(task_config::CTask& task);
  void _addMailAwards(mail_config::CMail& mail);
  TaskPtr _getTask(int tt, int id) const;

  void simulateEnterBarrierReturn(int bid, bool isJingYing, int rt, const Json& data);
  void simulateFinishBarrierReturn(int bid, bool isJingYing, bool isWin, int rt, const Json& data,
                                   const std::function<void(int, const BarrierResult*)>& onFinish);

  // --- Requests (user_requests.cpp) ---
  // Each sends [type, id, values...] and calls back with the status first; a
  // non-zero status changes nothing. Local checks answer at once.
  using StatusFn = std::function<void(int)>;
  template <class... A>
  using ResultFn = std::function<void(int, A...)>;
  // A listed player's deployed cards, for "查看阵型".
  struct UserInfo {
    Json reply;
    std::map<int, BingPtr> bings;
    std::map<int, JiangPtr> jiangs;
  };
  // The season award of the PvP contest: the record (with `repute`) and its items.
  struct QXZBAward {
    Json record;
    std::vector<PropPtr> props;
  };

  // Cards.
  void fetchBingsAndJiangs(ResultFn<const Json&> onFinish);
  void sellBings(const std::vector<long long>& bingIDs, StatusFn onFinish);
  void sellJiangs(const std::vector<long long>& jiangIDs, StatusFn onFinish);
  void jiangStarUp(long long jidTarget, long long jidSource, StatusFn onFinish);
  void jiangLevelUp(long long jidTarget, const std::vector<long long>& jidsSource,
                    StatusFn onFinish);
  void bingLevelUp(long long bidTarget, const std::vector<long long>& bidsSource,
                   StatusFn onFinish);
  // Formation; -1 names an empty slot.
  void updateChuZhanBing(long long orgBID, long long newBID, int posIndex, StatusFn onFinish);
  void updateChuZhanJiang(long long orgJID, long long newJID, int posIndex, StatusFn onFinish);
  void setBingsChuZhan(const std::map<long long, BingPtr>& cards,
                       const std::map<long long, int>& poses, StatusFn onFinish);
  // Four soldier ids of slots 1-4; the generals of slots 1-4 with holes.
  void updateBJsChuZhan(const std::vector<long long>& bingIDs,
                        const std::optional<std::vector<std::optional<long long>>>& jiangIDs,
                        StatusFn onFinish);
  // Campaign stages.
  void enterBarrier(int bid, bool isJingYing, StatusFn onFinish);
  void finishBarrier(int bid, bool isJingYing, bool isWin, double leftMoraleRatio,
                     ResultFn<const BarrierResult*> onFinish);
  void getDailyJingYing(int bid, ResultFn<std::optional<long long>> onFinish);
  void getDailyJYs(const std::vector<int>& bids, ResultFn<std::vector<long long>> onFinish);
  // Battle help.
  void getYuanJiangList(int btype, bool forceRefresh, ResultFn<std::vector<JiangPtr>> onFinish);
  void getMultipleYJLists(const std::vector<int>& btypes, bool forceRefresh,
                          ResultFn<std::vector<std::optional<std::vector<JiangPtr>>>> onFinish);
  void useYuanJiang(const JiangPtr& jiang, ResultFn<double> onFinish);
  void useBingFa(const PropPtr& prop, StatusFn onFinish = nullptr);
  // PvP contest.
  void getPvpTargets(bool isPaidRefresh, ResultFn<std::vector<UserPtr>> onFinish);
  void getTotalpointList(int firstCount, int aroundCount,
                         ResultFn<std::vector<UserPtr>, std::vector<UserPtr>> onFinish);
  // Plain records {name, totalpoint, jiangIconFile} (around: also rank, isMe).
  void getReputeList(int firstCount, int aroundCount,
                     ResultFn<std::vector<Json>, std::vector<Json>> onFinish);
  void pvpStart(int writs, StatusFn onFinish);
  void pvpFinish(bool isWin, double leftMoraleRatio, ResultFn<Json, Json> onFinish);
  void getPvpState(ResultFn<Json, std::optional<common_tools::DateRecord>> onFinish);
  void getPvpWinPoint(ResultFn<Json> onFinish);
  void queryQXZBAwards(ResultFn<const QXZBAward&> onFinish);
  void getMyQXZBAward(ResultFn<const QXZBAward&> onFinish);
  void getDailyPvp(ResultFn<std::optional<double>> onFinish);
  void getUserInfo(long long uid, ResultFn<const UserInfo&> onFinish);
  // Tavern.
  void getUserWorkers(bool forceRefresh, ResultFn<std::vector<JiangPtr>> onFinish);
  void makeJiangWork(long long jid, StatusFn onFinish);
  void makeJiangRetire(long long jid, ResultFn<std::optional<double>> onFinish);

  // Login and whole-record fetches.
  void login(long long uid, StatusFn onFinish);
  void fetchOperationInfo(StatusFn onFinish);
  void fetchProps(StatusFn onFinish);
  // Sign-in, stamina and the new day.
  void sign(ResultFn<std::vector<PropPtr>> onFinish);
  void recoverForage(StatusFn onFinish = nullptr);
  void recoverWrit(StatusFn onFinish = nullptr);
  void initNewDay(StatusFn onFinish);
  // Gift packs, gift codes and recharge.
  void getMyGifts(int gt, ResultFn<VisualAwardInfoPtr> onFinish);
  void buyGift(int gt, StatusFn onFinish);
  void getGiftPackage(const std::string& gpCode, ResultFn<PropPtr> onFinish);
  void submitDepositInfo(const Json& transID, const Json& amount, const Json& depPFID,
                         ResultFn<const Json&> onFinish);
  // Items and shops.
  void buyNormalProp(int pid, long long count, StatusFn onFinish);
  void buyPointProp(int pid, long long count, StatusFn onFinish);
  void buyMysteriousProp(int pid, long long count, StatusFn onFinish);
  void useProp(int pid, ResultFn<VisualAwardInfoPtr> onFinish);
  void getMysteriousProps(bool alwaysReturnProps, ResultFn<const MysteriousData&> onFinish);
  void paidRefreshMSProps(ResultFn<const MysteriousData&> onFinish);
  // Tasks and mail.
  void queryTasks(int tt, ResultFn<const TaskData&> onFinish);
  void getTaskAwards(const TaskPtr& task, ResultFn<const TaskData&> onFinish);
  void queryMails(ResultFn<std::vector<MailPtr>> onFinish);
  void handleMail(const MailPtr& mail, StatusFn onFinish);
  void handleAllMails(StatusFn onFinish);
  // Friends.
  void fetchFriends(bool forceRefresh, StatusFn onFinish);
  void getFriendApps(bool forceRefresh, StatusFn onFinish);
  void getRecommendedFriends(int count, ResultFn<std::vector<UserPtr>> onFinish);
  void applyFriend(long long fid, ResultFn<const Json&> onFinish);
  void respondFriendApp(long long fid, bool accept, StatusFn onFinish);
  void deleteFriend(long long fid, StatusFn onFinish);
  // Tutorial and naming.
  void setNBStatus(int nb, ResultFn<VisualAwardInfoPtr> onFinish);
  void finishNB(StatusFn onFinish);
  void getRandomNickName(ResultFn<Json> onFinish);
  void checkNameDuplication(const std::string& name, ResultFn<bool> onFinish);
  void setUserName(const std::string& name, StatusFn onFinish);

 private:
  // Sends [type, id, args...]; the reply reaches `onReply` while this player lives.
  void sendUserRequest(int type, const Json& args,
                       std::function<void(CUser& self, int status, const Json& reply)> onReply);
  void addToField(const char* key, double v, bool clampAtZero);
};

// The second name of the class.
using CUserData = CUser;

// The data events the model raises go through this seam to the data-event bus.
void raiseDataEvent(int de);
// PROP_CHANGE on the UI event bus.
void raisePropChange();

}  // namespace data_manager

using data_manager::CUser;
