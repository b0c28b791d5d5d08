// The player model's requests for logging in by id, the bag, the shops,
// sign-in, stamina, gifts, recharge, tasks, mail, friends, the tutorial and the
// new day.

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/logger.h"
#include "config/gift_config.h"
#include "config/global_config.h"
#include "config/mail_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "data/user.h"
#include "data/user_requests.h"
#include "data/ws_client.h"

namespace data_manager {

namespace {

using detail::field;

using user_requests::answer;

void done(const std::function<void(int)>& f, int status) {
  if (f) f(status);
}

// A dated field of the operation record, when the record is held.
void setOprDate(CUser& user, const char* key, const Json& value) {
  if (!user.oprData.is_object()) return;
  user.oprData[key] = common_tools::parseISO8601DTString(value);
}

bool isGiftKind(int gt) {
  return gt == gift_config::GT.YinHu || gt == gift_config::GT.JinFeng ||
         gt == gift_config::GT.YuLong;
}

// Today's counters a new day zeroes; the double-experience uses and the
// recharge discounts carry over.
const char* const kDailyCounters[] = {"d_pvejingying", "d_msrefresh", "d_useyj", "d_buygjlcb",
                                      "d_buysbjys",    "d_buyscl",    "d_buytfl"};

}  // namespace

// ---------------------------------------------------------------------------
// Login and whole-record fetches.

void CUser::login(long long uid, StatusFn onFinish) {
  std::weak_ptr<CUser> weak = weak_from_this();
  ws_client::sendRequest(Json::array({MT.Login, uid}),
                         [weak, onFinish](int status, const Json& reply) {
                           auto self = weak.lock();
                           if (!self) return;
                           if (status == 0) {
                             self->_settleLoginData(reply);
                             bindChannels(self);
                           }
                           done(onFinish, status);
                         });
}

void CUser::fetchOperationInfo(StatusFn onFinish) {
  if (!oprData.is_null()) return done(onFinish, 0);
  sendUserRequest(MT.GetOperationInfo, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status == 0) {
                      Json rec = Json::object();
                      if (reply.is_object())
                        for (auto it = reply.begin(); it != reply.end(); ++it) {
                          if (it.key() == "s" || it.key() == "mt") continue;
                          Json v = common_tools::parseISO8601DTString(*it);
                          if (!v.is_null()) rec[it.key()] = std::move(v);
                        }
                      self.oprData = std::move(rec);
                    }
                    done(onFinish, status);
                  });
}

void CUser::fetchProps(StatusFn onFinish) {
  if (props) return done(onFinish, 0);
  sendUserRequest(MT.GetProps, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status == 0) self._settlePropsData(field(reply, "d"));
                    done(onFinish, status);
                  });
}

// ---------------------------------------------------------------------------
// Sign-in, stamina and the new day.

void CUser::sign(ResultFn<std::vector<PropPtr>> onFinish) {
  sendUserRequest(MT.Sign, Json::array(), [onFinish](CUser& self, int status, const Json& reply) {
    if (status != 0) return answer<std::vector<PropPtr>>(onFinish, status, {});
    Json awards = field(reply, "awards");
    self.addAwards(awards);
    if (self.hasUserData()) self.userData["sign"] = numberJson(self.userNumOr("sign", 0) + 1);
    if (reply.contains("d")) setOprDate(self, "last_sign", reply["d"]);
    std::vector<PropPtr> list;
    if (awards.is_object())
      list = prop_config::getPropsByPIDsAndCounts(field(awards, "propIDs"),
                                                  field(awards, "propCounts"));
    answer<std::vector<PropPtr>>(onFinish, 0, list);
  });
}

namespace {

// The settlement of a stamina recovery: the reply's amount stands and its `t`
// becomes the next recovery moment.
std::function<void(CUser&, int, const Json&)> staminaSettler(const char* key, const char* replyKey,
                                                             const char* nextKey,
                                                             std::function<void(int)> onFinish) {
  return [=](CUser& self, int status, const Json& reply) {
    if (status == 0) {
      if (auto v = readNumber(field(reply, replyKey)); v && self.hasUserData())
        self.userData[key] = numberJson(*v);
      if (reply.contains("t")) setOprDate(self, nextKey, reply["t"]);
    }
    done(onFinish, status);
  };
}

}  // namespace

void CUser::recoverForage(StatusFn onFinish) {
  sendUserRequest(MT.RecoverForage, Json::array(),
                  staminaSettler("forage", "f", "next_forage", std::move(onFinish)));
}

void CUser::recoverWrit(StatusFn onFinish) {
  sendUserRequest(MT.RecoverWrit, Json::array(),
                  staminaSettler("writ", "w", "next_writ", std::move(onFinish)));
}

void CUser::initNewDay(StatusFn onFinish) {
  sendUserRequest(MT.InitNewDay, Json::array(), [onFinish](CUser& self, int status, const Json&) {
    if (status == 0) {
      if (self._limits.is_object())
        for (const char* key : kDailyCounters) self._limits[key] = 0;
      self._dailyJY.clear();
      self._dailyTasks.reset();
      self._mainBarrierTask.reset();
      if (self.hasUserData()) self.userData["straightwin"] = 0;
      user_requests::newDaySettled();
    }
    done(onFinish, status);
  });
}

// ---------------------------------------------------------------------------
// Gift packs, gift codes and recharge.

void CUser::getMyGifts(int gt, ResultFn<VisualAwardInfoPtr> onFinish) {
  if (!isGiftKind(gt)) return answer<VisualAwardInfoPtr>(onFinish, RT.EInvalidGiftType, {});
  sendUserRequest(MT.GetGifts, Json::array({gt}),
                  [gt, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<VisualAwardInfoPtr>(onFinish, status, {});
                    if (reply.contains("d")) {
                      std::string key = "last_" + gift_config::getNameByGT(gt);
                      setOprDate(self, key.c_str(), reply["d"]);
                    }
                    VisualAwardInfoPtr gifts;
                    if (auto g = field(reply, "gifts"); !g.is_null()) {
                      self.addAwards(g);
                      gifts = visualizeAwardInfo(g);
                    }
                    answer<VisualAwardInfoPtr>(onFinish, 0, gifts);
                  });
}

void CUser::buyGift(int gt, StatusFn onFinish) {
  if (!isGiftKind(gt)) return done(onFinish, RT.EInvalidGiftType);
  sendUserRequest(MT.BuyGift, Json::array({gt}),
                  [gt, onFinish](CUser& self, int status, const Json& reply) {
                    if (status == 0) {
                      if (reply.contains("d")) {
                        std::string key = gift_config::getNameByGT(gt) + "_end";
                        setOprDate(self, key.c_str(), reply["d"]);
                      }
                      const auto& glpp = gift_config::getGLPPByGT(gt);
                      self._addCurrency(glpp.PU, -static_cast<double>(glpp.price));
                      if (self.hasUserData()) {
                        auto level = self.userNum("giftlevel");
                        if (!level || *level < gt) self.userData["giftlevel"] = gt;
                      }
                    }
                    done(onFinish, status);
                  });
}

void CUser::getGiftPackage(const std::string& gpCode, ResultFn<PropPtr> onFinish) {
  sendUserRequest(MT.GetGiftPackage, Json::array({gpCode}),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<PropPtr>(onFinish, status, nullptr);
                    auto pid = common_tools::readWhole<long long>(field(reply, "propid"));
                    PropPtr prop = pid ? prop_config::CProp::newInstance1(*pid) : nullptr;
                    if (!prop) {
                      logger::warn("gift code item is in no catalogue: " +
                                   logger::text(field(reply, "propid")));
                      return answer<PropPtr>(onFinish, 0, nullptr);
                    }
                    prop->count = 1;
                    self._addProp(prop->pid, 1);
                    answer<PropPtr>(onFinish, 0, prop);
                  });
}

void CUser::submitDepositInfo(const Json& transID, const Json& amount, const Json& depPFID,
                              ResultFn<const Json&> onFinish) {
  sendUserRequest(MT.SubmitDepositInfo,
                  Json::array({global_config::CURRENT_PFID, transID, amount, depPFID}),
                  [onFinish](CUser&, int status, const Json& reply) {
                    answer<const Json&>(onFinish, status, reply);
                  });
}

// ---------------------------------------------------------------------------
// Items and shops.

namespace {

void settlePurchase(CUser& user, int pid, long long count, const Json& reply) {
  user._addProp(pid, count);
  Json pu = field(reply, "pu");
  if (pu.is_string()) {
    const std::string& key = pu.get_ref<const std::string&>();
    auto v = readNumber(field(reply, "v"));
    if ((key == "money" || key == "ingot" || key == "point") && v && user.hasUserData()) {
      user.userData[key] = numberJson(*v);
    } else {
      logger::warn("purchase paid in an unknown currency: " + logger::text(reply));
    }
  }
  user._addBuyPropLimit(pid, static_cast<double>(count));
}

}  // namespace

void CUser::buyNormalProp(int pid, long long count, StatusFn onFinish) {
  sendUserRequest(MT.BuyNormalProp, Json::array({pid, count}),
                  [=](CUser& self, int status, const Json& reply) {
                    if (status == 0) {
                      settlePurchase(self, pid, count, reply);
                      user_requests::countVipShopPurchase(pid, count);
                    }
                    done(onFinish, status);
                  });
}

void CUser::buyPointProp(int pid, long long count, StatusFn onFinish) {
  sendUserRequest(MT.BuyPointProp, Json::array({pid, count}),
                  [=](CUser& self, int status, const Json& reply) {
                    if (status == 0) settlePurchase(self, pid, count, reply);
                    done(onFinish, status);
                  });
}

void CUser::buyMysteriousProp(int pid, long long count, StatusFn onFinish) {
  sendUserRequest(MT.BuyMysteriousProp, Json::array({pid, count}),
                  [=](CUser& self, int status, const Json& reply) {
                    if (status == 0) settlePurchase(self, pid, count, reply);
                    done(onFinish, status);
                  });
}

void CUser::useProp(int pid, ResultFn<VisualAwardInfoPtr> onFinish) {
  sendUserRequest(
      MT.UseProp, Json::array({pid}), [pid, onFinish](CUser& self, int status, const Json& reply) {
        if (status != 0) return answer<VisualAwardInfoPtr>(onFinish, status, {});
        auto shown = self._settlePropUseReturn(reply);
        if (self.props) {
          auto it = self.props->find(pid);
          if (it != self.props->end()) {
            auto& prop = it->second;
            if (prop->count > 1) {
              // A fragment is used up by the pieces one composing takes.
              long long used = prop->isMaterial() && prop->config ? prop->config->count : 1;
              prop->count -= used;
              if (prop->count < 1) self.props->erase(it);
            } else {
              self.props->erase(it);
            }
          }
        }
        if (pid == vip_config::PidSBJYS)
          if (auto stone = prop_config::getPropByPID(static_cast<long long>(pid));
              stone && stone->config)
            self._addUserLimitCount("sbjys_count", static_cast<double>(stone->config->lastRound));
        if (auto pp = common_tools::readWhole<int>(field(reply, "__ppID"))) {
          auto count = common_tools::readWhole<long long>(field(reply, "__ppCount"));
          if (count) {
            self.subProp(*pp, *count);
          } else {
            logger::warn("used item count is not a count: " +
                         logger::text(field(reply, "__ppCount")));
          }
        }
        answer<VisualAwardInfoPtr>(onFinish, 0, shown);
      });
}

void CUser::getMysteriousProps(bool alwaysReturnProps, ResultFn<const MysteriousData&> onFinish) {
  sendUserRequest(MT.GetMysteriousProps, Json::array({alwaysReturnProps}),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<const MysteriousData&>(onFinish, status, {});
                    auto data = self._settleMysteriousPropsData(reply);
                    answer<const MysteriousData&>(onFinish, 0, data);
                  });
}

void CUser::paidRefreshMSProps(ResultFn<const MysteriousData&> onFinish) {
  sendUserRequest(MT.PaidRefreshMShop, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<const MysteriousData&>(onFinish, status, {});
                    if (auto i = readNumber(field(reply, "i")); i && self.hasUserData())
                      self.userData["ingot"] = numberJson(*i);
                    auto data = self._settleMysteriousPropsData(reply);
                    self._addUserLimitCount("d_msrefresh");
                    answer<const MysteriousData&>(onFinish, 0, data);
                  });
}

// ---------------------------------------------------------------------------
// Tasks and mail.

void CUser::queryTasks(int tt, ResultFn<const TaskData&> onFinish) {
  if (tt == task_config::TT.DailyTask && _dailyTasks) {
    TaskData data;
    data.daily = _dailyTasks;
    return answer<const TaskData&>(onFinish, 0, data);
  }
  if (tt == task_config::TT.MainBarrierTask && _mainBarrierTask) {
    TaskData data;
    data.mainLine = _mainBarrierTask;
    return answer<const TaskData&>(onFinish, 0, data);
  }
  sendUserRequest(MT.QueryTasks, Json::array({tt}),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<const TaskData&>(onFinish, status, {});
                    auto data = self._settleTaskData(reply);
                    answer<const TaskData&>(onFinish, 0, data);
                  });
}

void CUser::getTaskAwards(const TaskPtr& task, ResultFn<const TaskData&> onFinish) {
  if (!task) return answer<const TaskData&>(onFinish, RT.EInvalidTaskID, {});
  sendUserRequest(MT.GetTaskAwards, Json::array({task->type, task->wireId()}),
                  [task, onFinish](CUser& self, int status, const Json&) {
                    if (status != 0) return answer<const TaskData&>(onFinish, status, {});
                    self._addTaskAwards(*task);
                    TaskData data;
                    if (task->type == task_config::TT.DailyTask) {
                      data = self._settleTaskData(
                          {{"dts", {task->wireId()}}, {"cs", {task_config::EC_CLAIMED}}});
                    } else {
                      // The next main-line task is the one after this one.
                      data = self._settleTaskData({{"mbt", task->id}});
                    }
                    answer<const TaskData&>(onFinish, 0, data);
                  });
}

void CUser::queryMails(ResultFn<std::vector<MailPtr>> onFinish) {
  if (_mails) return answer<std::vector<MailPtr>>(onFinish, 0, *_mails);
  sendUserRequest(MT.QueryMails, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<std::vector<MailPtr>>(onFinish, status, {});
                    std::vector<MailPtr> list;
                    Json ms = field(reply, "ms");
                    for (std::size_t i = 0; ms.is_array() && i < ms.size(); ++i) {
                      if (!ms[i].is_object()) {
                        logger::warn("mail record left out: " + logger::text(ms[i]));
                        continue;
                      }
                      list.push_back(mail_config::CMail::newInstance1(ms[i]));
                    }
                    self._mails = list;
                    answer<std::vector<MailPtr>>(onFinish, 0, list);
                  });
}

void CUser::handleMail(const MailPtr& mail, StatusFn onFinish) {
  if (!mail) return done(onFinish, RT.EInvalidMailID);
  sendUserRequest(MT.HandleMail, Json::array({mail->id}),
                  [mail, onFinish](CUser& self, int status, const Json&) {
                    if (status == 0) {
                      self._addMailAwards(*mail);
                      if (self._mails) {
                        auto& list = *self._mails;
                        list.erase(std::remove_if(list.begin(), list.end(),
                                                  [&](const MailPtr& m) {
                                                    return m == mail || (m && m->id == mail->id);
                                                  }),
                                   list.end());
                      }
                    }
                    done(onFinish, status);
                  });
}

void CUser::handleAllMails(StatusFn onFinish) {
  sendUserRequest(MT.HandleAllMails, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status == 0) {
                      self.addAwards(reply);
                      self._mails = std::vector<MailPtr>();
                    }
                    done(onFinish, status);
                  });
}

// ---------------------------------------------------------------------------
// Friends.

namespace {

bool holds(const std::optional<std::vector<UserPtr>>& list, long long fid) {
  if (!list) return false;
  return std::any_of(list->begin(), list->end(),
                     [fid](const UserPtr& u) { return u && u->id == fid; });
}

}  // namespace

namespace {

using FriendList = std::optional<std::vector<UserPtr>> CUser::*;

// A forced refresh of either friend list drops both.
void dropFriendListsIf(CUser& user, bool forceRefresh) {
  if (!forceRefresh) return;
  user.friends.reset();
  user.friendApps.reset();
}

// The reply's user triples become the list.
std::function<void(CUser&, int, const Json&)> friendListSettler(FriendList list,
                                                                std::function<void(int)> onFinish) {
  return [list, onFinish](CUser& self, int status, const Json& reply) {
    if (status == 0) self.*list = visualizeUsersInfo(field(reply, "d"));
    done(onFinish, status);
  };
}

}  // namespace

void CUser::fetchFriends(bool forceRefresh, StatusFn onFinish) {
  dropFriendListsIf(*this, forceRefresh);
  if (friends) return done(onFinish, 0);
  sendUserRequest(MT.GetFriends, Json::array(),
                  friendListSettler(&CUser::friends, std::move(onFinish)));
}

void CUser::getFriendApps(bool forceRefresh, StatusFn onFinish) {
  dropFriendListsIf(*this, forceRefresh);
  if (friendApps) return done(onFinish, 0);
  sendUserRequest(MT.GetFriendApps, Json::array(),
                  friendListSettler(&CUser::friendApps, std::move(onFinish)));
}

void CUser::getRecommendedFriends(int count, ResultFn<std::vector<UserPtr>> onFinish) {
  sendUserRequest(MT.GetRecommendedFriends, Json::array({count}),
                  [onFinish](CUser&, int status, const Json& reply) {
                    if (status != 0) return answer<std::vector<UserPtr>>(onFinish, status, {});
                    answer<std::vector<UserPtr>>(onFinish, 0,
                                                 visualizeUsersInfo(field(reply, "d")));
                  });
}

void CUser::applyFriend(long long fid, ResultFn<const Json&> onFinish) {
  sendUserRequest(MT.ApplyFriend, Json::array({fid}),
                  [onFinish](CUser&, int status, const Json& reply) {
                    answer<const Json&>(onFinish, status, reply);
                  });
}

void CUser::respondFriendApp(long long fid, bool accept, StatusFn onFinish) {
  if (!holds(friendApps, fid)) return done(onFinish, RT.EInvalidUserID);
  sendUserRequest(MT.RespondFriendApp, Json::array({fid, accept}),
                  [fid, accept, onFinish](CUser& self, int status, const Json&) {
                    if (status == 0 && accept && self.friendApps) {
                      auto& apps = *self.friendApps;
                      auto it = std::find_if(apps.begin(), apps.end(),
                                             [fid](const UserPtr& u) { return u && u->id == fid; });
                      if (it != apps.end()) {
                        if (self.friends) self.friends->push_back(*it);
                        apps.erase(it);
                      }
                    }
                    done(onFinish, status);
                  });
}

void CUser::deleteFriend(long long fid, StatusFn onFinish) {
  if (!holds(friends, fid)) return done(onFinish, RT.EInvalidUserID);
  sendUserRequest(
      MT.DeleteFriend, Json::array({fid}), [fid, onFinish](CUser& self, int status, const Json&) {
        if (status == 0 && self.friends) {
          auto& list = *self.friends;
          list.erase(std::remove_if(list.begin(), list.end(),
                                    [fid](const UserPtr& u) { return u && u->id == fid; }),
                     list.end());
        }
        done(onFinish, status);
      });
}

// ---------------------------------------------------------------------------
// Tutorial and naming.

void CUser::setNBStatus(int nb, ResultFn<VisualAwardInfoPtr> onFinish) {
  sendUserRequest(MT.SetNBStatus, Json::array({nb}),
                  [nb, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<VisualAwardInfoPtr>(onFinish, status, {});
                    if (self.oprData.is_object()) self.oprData["nb"] = nb;
                    self.addAwards(reply);
                    answer<VisualAwardInfoPtr>(onFinish, 0, visualizeAwardInfo(reply));
                  });
}

void CUser::finishNB(StatusFn onFinish) {
  sendUserRequest(MT.FinishNB, Json::array(), [onFinish](CUser& self, int status, const Json&) {
    if (status == 0 && self.oprData.is_object()) self.oprData["nb"] = -1;
    done(onFinish, status);
  });
}

void CUser::getRandomNickName(ResultFn<Json> onFinish) {
  sendUserRequest(MT.GetRandomNickName, Json::array(),
                  [onFinish](CUser&, int status, const Json& reply) {
                    answer<Json>(onFinish, status, status == 0 ? field(reply, "n") : Json());
                  });
}

void CUser::checkNameDuplication(const std::string& name, ResultFn<bool> onFinish) {
  sendUserRequest(MT.CheckNameDuplication, Json::array({name}),
                  [onFinish](CUser&, int status, const Json& reply) {
                    Json r = field(reply, "r");
                    bool taken = r.is_boolean() ? r.get<bool>() : readNumber(r).value_or(0) != 0;
                    answer<bool>(onFinish, status, status == 0 && taken);
                  });
}

void CUser::setUserName(const std::string& name, StatusFn onFinish) {
  sendUserRequest(MT.SetNickName, Json::array({name}),
                  [name, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return done(onFinish, status);
                    if (reply.is_object() && reply.contains("nn"))
                      return done(onFinish, RT.EInvalidName);
                    if (self.hasUserData()) self.userData["name"] = name;
                    done(onFinish, 0);
                  });
}

}  // namespace data_manager
