// The request methods of the player model: one server request per game action,
// each settled into the model before its callback runs.

#include "data/user_requests.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/logger.h"
#include "config/gift_config.h"
#include "config/global_config.h"
#include "config/mail_config.h"
#include "config/res_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "data/ws_client.h"

namespace user_requests {

namespace {
StarCacheHook& starHook() {
  static StarCacheHook hook;
  return hook;
}
VipShopHook& vipHook() {
  static VipShopHook hook;
  return hook;
}
NewDayHook& newDayHook() {
  static NewDayHook hook;
  return hook;
}
}  // namespace

void setStarCacheHook(StarCacheHook hook) {
  starHook() = std::move(hook);
}
void setVipShopHook(VipShopHook hook) {
  vipHook() = std::move(hook);
}
void setNewDayHook(NewDayHook hook) {
  newDayHook() = std::move(hook);
}
void updateStarCache(int bid, bool isJingYing, const common_tools::Json& star) {
  if (starHook()) starHook()(bid, isJingYing, star);
}
void countVipShopPurchase(int pid, long long count) {
  if (vipHook()) vipHook()(pid, count);
}
void newDaySettled() {
  if (newDayHook()) newDayHook()();
}

}  // namespace user_requests

namespace data_manager {

namespace {

using ReplyHandler = std::function<void(int status, const Json& reply)>;

const int kInvalidArgument = 34;

Json idList(const std::vector<long long>& ids) {
  Json out = Json::array();
  for (long long id : ids) out.push_back(id);
  return out;
}

std::optional<long long> whole(const Json& v) {
  return common_tools::readWhole<long long>(v);
}

using data_manager::detail::field;

std::optional<common_tools::DateRecord> parseDate(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return common_tools::parseISO8601DTString(std::string_view(v.get_ref<const std::string&>()));
}

// A card list entry: the record, or JSON text of it.
Json cardRecord(const Json& entry) {
  if (!entry.is_string()) return entry;
  try {
    return common_tools::JSON.decode(entry.get_ref<const std::string&>());
  } catch (const std::exception& e) {
    logger::warn(std::string("card record unreadable: ") + e.what());
    return Json();
  }
}

void setCardNum(game_config::CCardBase& card, const char* key, double v) {
  if (!card.userData) card.userData = std::make_shared<game_config::CardRecord>();
  (*card.userData)[key] = numberJson(v);
}

using user_requests::answer;

// Hireable helper generals from the server's records, each carrying its record
// as its work record.
std::vector<JiangPtr> helperGenerals(const Json& list) {
  std::vector<JiangPtr> out;
  if (!list.is_array()) return out;
  for (const auto& entry : list) {
    Json rec = cardRecord(entry);
    auto card = makeJiang(rec, false);
    if (!card) continue;
    setWorkInfo(*card, rec);
    out.push_back(card);
  }
  return out;
}

std::string smallFaceOfType(const Json& jtype) {
  if (!jtype.is_null()) {
    if (auto card =
            makeJiang(Json{{"jtype", jtype}, {"star", 0}, {"level", 1}, {"color", 1}}, false))
      return card->getSmallFile();
  }
  return res_config::RES["ComDefaultFaceSmall"];
}

}  // namespace

void CUser::sendUserRequest(int type, const Json& args,
                            std::function<void(CUser&, int, const Json&)> onReply) {
  Json params = Json::array({type, id});
  for (const auto& a : args) params.push_back(a);
  std::weak_ptr<CUser> weak = weak_from_this();
  ws_client::sendRequest(params,
                         [weak, onReply = std::move(onReply)](int status, const Json& reply) {
                           auto self = weak.lock();
                           if (!self) {
                             logger::debug("reply for a released player dropped");
                             return;
                           }
                           onReply(*self, status, reply);
                         });
}

// ---------------------------------------------------------------------------
// Cards.

void CUser::fetchBingsAndJiangs(ResultFn<const Json&> onFinish) {
  if (bings || jiangs) return answer<const Json&>(onFinish, 0, Json());
  sendUserRequest(MT.GetBingsAndJiangs, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<const Json&>(onFinish, status, reply);
                    self.bings.emplace();
                    self.jiangs.emplace();
                    self.usingBingIDs.emplace();
                    self.usingJiangIDs.emplace();
                    self._settleBingJiangData(field(reply, "b"), field(reply, "j"));
                    self.clearCache();
                    answer<const Json&>(onFinish, 0, reply);
                  });
}

namespace {

// A sale: the reply's copper total stands, the sold cards leave the map.
template <class Cards>
void settleSale(CUser& self, Cards& cards, const std::vector<long long>& ids, const Json& reply) {
  if (auto m = readNumber(field(reply, "money")); m && self.hasUserData())
    self.userData["money"] = numberJson(*m);
  if (cards)
    for (long long id : ids) cards->erase(id);
}

// A level-up: the target takes the reply's level and experience, the material
// cards leave the map, the copper total stands and the figures are recomputed.
template <class Cards>
void settleLevelUp(CUser& self, Cards& cards, long long target,
                   const std::vector<long long>& sources, const Json& reply) {
  if (!cards) return;
  if (auto it = cards->find(target); it != cards->end()) {
    if (auto level = common_tools::readWhole<int>(field(reply, "level")))
      setCardNum(*it->second, "level", *level);
    if (auto exp = common_tools::readWhole<long long>(field(reply, "exp")))
      setCardNum(*it->second, "exp", static_cast<double>(*exp));
    it->second->clearCache();
  }
  settleSale(self, cards, sources, reply);
  self.clearCache();
}

}  // namespace

void CUser::sellBings(const std::vector<long long>& bingIDs, StatusFn onFinish) {
  sendUserRequest(MT.SellBings, Json::array({idList(bingIDs)}),
                  [bingIDs, onFinish](CUser& self, int status, const Json& reply) {
                    if (status == 0) settleSale(self, self.bings, bingIDs, reply);
                    if (onFinish) onFinish(status);
                  });
}

void CUser::sellJiangs(const std::vector<long long>& jiangIDs, StatusFn onFinish) {
  sendUserRequest(MT.SellJiangs, Json::array({idList(jiangIDs)}),
                  [jiangIDs, onFinish](CUser& self, int status, const Json& reply) {
                    if (status == 0) settleSale(self, self.jiangs, jiangIDs, reply);
                    if (onFinish) onFinish(status);
                  });
}

void CUser::jiangStarUp(long long jidTarget, long long jidSource, StatusFn onFinish) {
  sendUserRequest(MT.JiangStarUp, Json::array({jidTarget, jidSource}),
                  [=](CUser& self, int status, const Json& reply) {
                    if (status == 0 && self.jiangs) {
                      auto it = self.jiangs->find(jidTarget);
                      if (it != self.jiangs->end()) {
                        auto star = common_tools::readWhole<int>(field(reply, "star"));
                        if (star && *star >= 0 && *star <= game_config::MAX_NUMSTAR)
                          setCardNum(*it->second, "star", *star);
                        it->second->clearCache();
                      }
                      self.jiangs->erase(jidSource);
                      self.clearCache();
                    }
                    if (onFinish) onFinish(status);
                  });
}

void CUser::jiangLevelUp(long long jidTarget, const std::vector<long long>& jidsSource,
                         StatusFn onFinish) {
  sendUserRequest(MT.JiangLevelUp, Json::array({jidTarget, idList(jidsSource)}),
                  [=](CUser& self, int status, const Json& reply) {
                    if (status == 0) settleLevelUp(self, self.jiangs, jidTarget, jidsSource, reply);
                    if (onFinish) onFinish(status);
                  });
}

void CUser::bingLevelUp(long long bidTarget, const std::vector<long long>& bidsSource,
                        StatusFn onFinish) {
  sendUserRequest(MT.BingLevelUp, Json::array({bidTarget, idList(bidsSource)}),
                  [=](CUser& self, int status, const Json& reply) {
                    if (status == 0) settleLevelUp(self, self.bings, bidTarget, bidsSource, reply);
                    if (onFinish) onFinish(status);
                  });
}

// ---------------------------------------------------------------------------
// Formation.

void CUser::updateChuZhanBing(long long orgBID, long long newBID, int posIndex, StatusFn onFinish) {
  sendUserRequest(MT.UpdateChuZhanBing, Json::array({orgBID, newBID, posIndex}),
                  [=](CUser& self, int status, const Json&) {
                    if (status == 0) {
                      self.clearCache();
                      if (!self.bings) self.bings.emplace();
                      if (!self.usingBingIDs) self.usingBingIDs.emplace();
                      if (orgBID != -1)
                        if (auto it = self.bings->find(orgBID); it != self.bings->end())
                          setCardNum(*it->second, "chuzhan", 0);
                      (*self.usingBingIDs)[posIndex] = newBID;
                      if (auto it = self.bings->find(newBID); it != self.bings->end())
                        setCardNum(*it->second, "chuzhan", posIndex);
                    }
                    if (onFinish) onFinish(status);
                  });
}

void CUser::updateChuZhanJiang(long long orgJID, long long newJID, int posIndex,
                               StatusFn onFinish) {
  sendUserRequest(MT.UpdateChuZhanJiang, Json::array({orgJID, newJID, posIndex}),
                  [=](CUser& self, int status, const Json&) {
                    if (status == 0) {
                      self.clearCache();
                      if (!self.jiangs) self.jiangs.emplace();
                      if (!self.usingJiangIDs) self.usingJiangIDs.emplace();
                      if (orgJID != -1) {
                        if (auto it = self.jiangs->find(orgJID); it != self.jiangs->end())
                          setCardNum(*it->second, "chuzhan", 0);
                        self.usingJiangIDs->erase(posIndex);
                      }
                      if (newJID != -1) {
                        (*self.usingJiangIDs)[posIndex] = newJID;
                        if (auto it = self.jiangs->find(newJID); it != self.jiangs->end())
                          setCardNum(*it->second, "chuzhan", posIndex);
                      }
                    }
                    if (onFinish) onFinish(status);
                  });
}

void CUser::setBingsChuZhan(const std::map<long long, BingPtr>& cards,
                            const std::map<long long, int>& poses, StatusFn onFinish) {
  // One pass over the cards makes both lists, so their places pair.
  Json ids = Json::array();
  Json slots = Json::array();
  std::vector<std::pair<long long, int>> pairs;
  for (const auto& [cid, card] : cards) {
    auto pos = poses.find(cid);
    if (!card || pos == poses.end()) {
      if (onFinish) onFinish(kInvalidArgument);
      return;
    }
    ids.push_back(cid);
    slots.push_back(pos->second);
    pairs.emplace_back(cid, pos->second);
  }
  sendUserRequest(MT.SetBingsChuZhan, Json::array({ids, slots}),
                  [pairs, cards, onFinish](CUser& self, int status, const Json&) {
                    if (status == 0) {
                      if (!self.usingBingIDs) self.usingBingIDs.emplace();
                      for (const auto& [cid, slot] : pairs) {
                        auto held = self.usingBingIDs->find(slot);
                        if (held != self.usingBingIDs->end() && self.bings)
                          if (auto it = self.bings->find(held->second); it != self.bings->end())
                            setCardNum(*it->second, "chuzhan", 0);
                        setCardNum(*cards.at(cid), "chuzhan", slot);
                        (*self.usingBingIDs)[slot] = cid;
                      }
                      self.clearCache();
                    }
                    if (onFinish) onFinish(status);
                  });
}

void CUser::updateBJsChuZhan(const std::vector<long long>& bingIDs,
                             const std::optional<std::vector<std::optional<long long>>>& jiangIDs,
                             StatusFn onFinish) {
  if (static_cast<int>(bingIDs.size()) != game_config::ARMY.nBingCount) {
    if (onFinish) onFinish(kInvalidArgument);
    return;
  }
  // Empty general slots go out as null up to the last filled one.
  Json generals = Json::array();
  if (jiangIDs) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < jiangIDs->size(); ++i)
      if ((*jiangIDs)[i]) last = i + 1;
    for (std::size_t i = 0; i < last; ++i)
      generals.push_back((*jiangIDs)[i] ? Json(*(*jiangIDs)[i]) : Json());
  }
  sendUserRequest(MT.UpdateBJsChuZhan, Json::array({idList(bingIDs), generals}),
                  [bingIDs, jiangIDs, onFinish](CUser& self, int status, const Json&) {
                    if (status == 0) {
                      if (!self.bings) self.bings.emplace();
                      if (!self.jiangs) self.jiangs.emplace();
                      for (auto& [cid, card] : *self.bings) setCardNum(*card, "chuzhan", 0);
                      self.usingBingIDs.emplace();
                      for (std::size_t i = 0; i < bingIDs.size(); ++i) {
                        int slot = static_cast<int>(i) + 1;
                        (*self.usingBingIDs)[slot] = bingIDs[i];
                        if (auto it = self.bings->find(bingIDs[i]); it != self.bings->end())
                          setCardNum(*it->second, "chuzhan", slot);
                      }
                      for (auto& [cid, card] : *self.jiangs) setCardNum(*card, "chuzhan", 0);
                      self.usingJiangIDs.emplace();
                      if (jiangIDs) {
                        for (std::size_t i = 0; i < jiangIDs->size(); ++i) {
                          if (!(*jiangIDs)[i]) continue;
                          int slot = static_cast<int>(i) + 1;
                          long long jid = *(*jiangIDs)[i];
                          (*self.usingJiangIDs)[slot] = jid;
                          if (auto it = self.jiangs->find(jid); it != self.jiangs->end())
                            setCardNum(*it->second, "chuzhan", slot);
                        }
                      }
                      self.clearCache();
                    }
                    if (onFinish) onFinish(status);
                  });
}

// ---------------------------------------------------------------------------
// Campaign stages. Entering and finishing a stage, and starting and finishing
// a PvP fight, are replayed once after a reconnect and a fresh login.

namespace {

// Gives up the elite-count request out, whose socket is gone, and lets the calls that waited
// behind it ask again (they get the link's own answer while it is down).
void giveUpEliteCounts(CUser& user) {
  if (!user._dailyJYOut) return;
  user._dailyJYOut = false;
  ++user._dailyJYSerial;
  auto waiting = std::move(user._dailyJYQueue);
  user._dailyJYQueue.clear();
  for (auto& [ids, fn] : waiting) user.getDailyJYs(ids, std::move(fn));
}

// The reconnect before a replay closes the socket, and with it every request out.
void replayed(std::weak_ptr<CUser> who, std::function<void(std::function<void(int, Json)>)> play,
              std::function<void(int, const Json&)> finish) {
  common_tools::replay<Json>(
      1, std::move(play),
      [who](common_tools::StatusCallback done) {
        _reconnectAndLogin(done);
        if (auto user = who.lock(); user && !ws_client::isServerConnected())
          giveUpEliteCounts(*user);
      },
      [finish = std::move(finish)](int status, Json reply) { finish(status, reply); });
}

}  // namespace

void CUser::enterBarrier(int bid, bool isJingYing, StatusFn onFinish) {
  std::weak_ptr<CUser> weak = weak_from_this();
  replayed(
      weak,
      [weak, bid, isJingYing](std::function<void(int, Json)> done) {
        auto self = weak.lock();
        if (!self) return;
        self->sendUserRequest(
            MT.EnterBarrier, Json::array({bid, isJingYing}),
            [done](CUser&, int status, const Json& reply) { done(status, reply); });
      },
      [weak, bid, isJingYing, onFinish](int status, const Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->_settleEnterBarrierReturn(bid, isJingYing, status, reply, onFinish);
      });
}

void CUser::finishBarrier(int bid, bool isJingYing, bool isWin, double leftMoraleRatio,
                          ResultFn<const BarrierResult*> onFinish) {
  std::weak_ptr<CUser> weak = weak_from_this();
  Json ratio = numberJson(leftMoraleRatio);
  replayed(
      weak,
      [weak, bid, isJingYing, isWin, ratio](std::function<void(int, Json)> done) {
        auto self = weak.lock();
        if (!self) return;
        self->sendUserRequest(MT.FinishBarrier, Json::array({bid, isWin, isJingYing, ratio}),
                              [=](CUser&, int status, const Json& reply) {
                                // Stars only rise, so every won reply counts.
                                if (isWin && reply.is_object())
                                  if (auto star = reply.find("star"); star != reply.end())
                                    user_requests::updateStarCache(bid, isJingYing, *star);
                                done(status, reply);
                              });
      },
      [weak, bid, isJingYing, isWin, onFinish](int status, const Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->_settleFinishBarrierReturn(bid, isJingYing, isWin, status, reply, onFinish);
      });
}

void CUser::getDailyJingYing(int bid, ResultFn<std::optional<long long>> onFinish) {
  if (auto it = _dailyJY.find(bid); it != _dailyJY.end())
    return answer<std::optional<long long>>(onFinish, 0, it->second);
  sendUserRequest(MT.GetDailyJingYing, Json::array({bid}),
                  [bid, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<std::optional<long long>>(onFinish, status, {});
                    // A reply without a count caches nothing, so the stage is asked again.
                    auto cnt = whole(field(reply, "cnt"));
                    if (cnt) {
                      self._dailyJY[bid] = *cnt;
                    } else {
                      logger::warn("elite count missing for stage " + std::to_string(bid));
                    }
                    answer<std::optional<long long>>(onFinish, 0, cnt);
                  });
}

void CUser::getDailyJYs(const std::vector<int>& bids, ResultFn<std::vector<long long>> onFinish) {
  auto counts = [bids](const CUser& self) {
    std::vector<long long> out;
    for (int bid : bids) {
      auto it = self._dailyJY.find(bid);
      out.push_back(it == self._dailyJY.end() ? 0 : it->second);
    }
    return out;
  };
  std::vector<int> missing;
  for (int bid : bids)
    if (!_dailyJY.count(bid)) missing.push_back(bid);
  // What the cache holds is answered at once, also while a request is out.
  if (missing.empty()) return answer<std::vector<long long>>(onFinish, 0, counts(*this));
  if (_dailyJYOut && !ws_client::isServerConnected()) giveUpEliteCounts(*this);
  if (_dailyJYOut) {
    // Sent once the request out is answered, for the ids still uncached then.
    _dailyJYQueue.emplace_back(bids, std::move(onFinish));
    return;
  }
  Json sent = Json::array();
  for (int bid : missing) sent.push_back(bid);
  _dailyJYOut = true;
  unsigned serial = ++_dailyJYSerial;
  // A close by the peer never answers the request: the calls that wait behind it must not wait
  // for good.
  std::weak_ptr<CUser> weak = weak_from_this();
  ws_client::whenSocketLost([weak, serial] {
    if (auto self = weak.lock(); self && self->_dailyJYSerial == serial) giveUpEliteCounts(*self);
  });
  sendUserRequest(
      MT.GetDailyJYs, Json::array({sent}),
      [missing, counts, onFinish, serial](CUser& self, int status, const Json& reply) {
        bool current = self._dailyJYOut && serial == self._dailyJYSerial;
        if (current) self._dailyJYOut = false;
        if (status != 0) {
          answer<std::vector<long long>>(onFinish, status, {});
        } else {
          Json cnts = field(reply, "cnts");
          for (std::size_t i = 0; i < missing.size(); ++i) {
            auto n = cnts.is_array() && i < cnts.size() ? whole(cnts[i]) : std::nullopt;
            if (!n) {
              logger::warn("elite count missing for stage " + std::to_string(missing[i]));
              continue;
            }
            self._dailyJY[missing[i]] = *n;
          }
          answer<std::vector<long long>>(onFinish, 0, counts(self));
        }
        // The calls that waited, in order; the first that must ask sends, the
        // others wait for it again.
        if (!current) return;
        auto waiting = std::move(self._dailyJYQueue);
        self._dailyJYQueue.clear();
        for (auto& [ids, fn] : waiting) self.getDailyJYs(ids, std::move(fn));
      });
}

// ---------------------------------------------------------------------------
// Battle help.

void CUser::getYuanJiangList(int btype, bool forceRefresh,
                             ResultFn<std::vector<JiangPtr>> onFinish) {
  if (!forceRefresh)
    if (auto it = _innJiangs.find(btype); it != _innJiangs.end())
      return answer<std::vector<JiangPtr>>(onFinish, 0, it->second);
  sendUserRequest(MT.GetYuanJiangList, Json::array({btype, getPower()}),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<std::vector<JiangPtr>>(onFinish, status, {});
                    auto list = helperGenerals(field(reply, "js"));
                    if (!list.empty()) self._innJiangs[list.front()->oBType] = list;
                    answer<std::vector<JiangPtr>>(onFinish, 0, list);
                  });
}

void CUser::getMultipleYJLists(
    const std::vector<int>& btypes, bool forceRefresh,
    ResultFn<std::vector<std::optional<std::vector<JiangPtr>>>> onFinish) {
  using Lists = std::vector<std::optional<std::vector<JiangPtr>>>;
  auto lists = [btypes](const CUser& self) {
    Lists out;
    for (int k : btypes) {
      auto it = self._innJiangs.find(k);
      if (it == self._innJiangs.end()) {
        out.emplace_back();
      } else {
        out.emplace_back(it->second);
      }
    }
    return out;
  };
  std::vector<int> toSend;
  for (int k : btypes)
    if (forceRefresh || !_innJiangs.count(k)) toSend.push_back(k);
  if (toSend.empty()) return answer<Lists>(onFinish, 0, lists(*this));
  Json kinds = Json::array();
  for (int k : toSend) kinds.push_back(k);
  sendUserRequest(MT.GetMultipleYJLists, Json::array({kinds, getPower()}),
                  [lists, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<Lists>(onFinish, status, {});
                    // Only a non-empty list replaces a kind's cached one: an empty
                    // answer keeps what the kind had.
                    Json js = field(reply, "js");
                    if (js.is_array())
                      for (const auto& one : js) {
                        auto list = helperGenerals(one);
                        if (!list.empty()) self._innJiangs[list.front()->oBType] = list;
                      }
                    answer<Lists>(onFinish, 0, lists(self));
                  });
}

void CUser::useYuanJiang(const JiangPtr& jiang, ResultFn<double> onFinish) {
  if (!jiang) return answer<double>(onFinish, RT.EInvalidJiangID, 0);
  sendUserRequest(MT.UseYuanJiang, Json::array({numberJson(jiang->num("id"))}),
                  [jiang, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<double>(onFinish, status, 0);
                    double pr = readNumber(field(reply, "pr")).value_or(0);
                    if (self.hasUserData())
                      self.userData["money"] = numberJson(self.userNumOr("money", 0) - pr);
                    self.yuanJiang = jiang;
                    self._addUserLimitCount("d_useyj");
                    answer<double>(onFinish, 0, pr);
                  });
}

void CUser::useBingFa(const PropPtr& prop, StatusFn onFinish) {
  if (!prop || !prop->config || prop->ptype != prop_config::PT.Strategy) {
    if (onFinish) onFinish(RT.EInvalidPropID);
    return;
  }
  std::weak_ptr<CUser> weak = weak_from_this();
  useProp(prop->pid, [weak, prop, onFinish](int status, VisualAwardInfoPtr) {
    auto self = weak.lock();
    if (status == 0 && self) {
      self->bingFa = makeJiang(prop->config->record, false);
      if (!self->bingFa)
        logger::warn("tactic card " + std::to_string(prop->pid) + " can't be shown");
    }
    if (onFinish) onFinish(status);
  });
}

// ---------------------------------------------------------------------------
// PvP contest.

void CUser::getPvpTargets(bool isPaidRefresh, ResultFn<std::vector<UserPtr>> onFinish) {
  sendUserRequest(MT.GetPvpTargets, Json::array({isPaidRefresh}),
                  [isPaidRefresh, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<std::vector<UserPtr>>(onFinish, status, {});
                    auto targets = visualizeUsersInfo(field(reply, "us"));
                    Json ts = field(reply, "ts");
                    for (std::size_t i = 0; i < targets.size(); ++i) {
                      Json pair = ts.is_array() && i < ts.size() ? ts[i] : Json();
                      auto r = pair.is_array() && pair.size() > 1 ? whole(pair[1]) : std::nullopt;
                      targets[i]->pvpResult = r && (*r == PvpResult.Win || *r == PvpResult.Lose)
                                                  ? static_cast<int>(*r)
                                                  : PvpResult.None;
                    }
                    if (isPaidRefresh && self.hasUserData())
                      if (auto pp = readNumber(field(reply, "pp")))
                        self.userData["ingot"] = numberJson(self.userNumOr("ingot", 0) - *pp);
                    answer<std::vector<UserPtr>>(onFinish, 0, targets);
                  });
}

namespace {

// The place of the player's own entry in the around list (0-based), when it
// lies in the list; the last entry counts too.
std::optional<std::size_t> ownPlace(const Json& reply, std::size_t aroundSize) {
  // Rank offsets are read as int so that the difference always fits.
  auto my = common_tools::readWhole<int>(field(reply, "my"));
  auto as = common_tools::readWhole<int>(field(reply, "as"));
  if (!my || !as) return std::nullopt;
  long long pos = static_cast<long long>(*my) - *as + 1;
  if (pos < 1 || pos > static_cast<long long>(aroundSize)) return std::nullopt;
  return static_cast<std::size_t>(pos - 1);
}

// The rank offset of the around list: 0 when absent or beyond what a rank can be.
long long rankOffset(const Json& reply) {
  return common_tools::readWhole<int>(field(reply, "as")).value_or(0);
}

Json at(const Json& list, std::size_t i) {
  return list.is_array() && i < list.size() ? list[i] : Json();
}

}  // namespace

void CUser::getTotalpointList(int firstCount, int aroundCount,
                              ResultFn<std::vector<UserPtr>, std::vector<UserPtr>> onFinish) {
  using Users = std::vector<UserPtr>;
  sendUserRequest(MT.GetTotalpointList, Json::array({firstCount, aroundCount}),
                  [onFinish](CUser&, int status, const Json& reply) {
                    if (status != 0) return answer<Users, Users>(onFinish, status, {}, {});
                    auto setPoints = [](const UserPtr& u, const Json& v) {
                      if (!u->userData.is_object()) u->userData = Json::object();
                      u->userData["totalpoint"] = v;
                    };
                    auto top = visualizeUsersInfo(field(reply, "udst"));
                    Json tv = field(reply, "tv");
                    for (std::size_t i = 0; i < top.size(); ++i) setPoints(top[i], at(tv, i));
                    auto around = visualizeUsersInfo(field(reply, "udsa"));
                    Json av = field(reply, "av");
                    long long as = rankOffset(reply);
                    for (std::size_t i = 0; i < around.size(); ++i) {
                      setPoints(around[i], at(av, i));
                      around[i]->rank = static_cast<int>(as + static_cast<long long>(i) + 1);
                    }
                    if (auto me = ownPlace(reply, around.size())) around[*me]->isMe = true;
                    answer<Users, Users>(onFinish, 0, top, around);
                  });
}

void CUser::getReputeList(int firstCount, int aroundCount,
                          ResultFn<std::vector<Json>, std::vector<Json>> onFinish) {
  using Rows = std::vector<Json>;
  sendUserRequest(MT.GetReputeList, Json::array({firstCount, aroundCount}),
                  [onFinish](CUser&, int status, const Json& reply) {
                    if (status != 0) return answer<Rows, Rows>(onFinish, status, {}, {});
                    Rows top, around;
                    Json tn = field(reply, "tn"), tv = field(reply, "tv"), tj = field(reply, "tj");
                    for (std::size_t i = 0; tn.is_array() && i < tn.size(); ++i)
                      top.push_back({{"name", tn[i]},
                                     {"totalpoint", at(tv, i)},
                                     {"jiangIconFile", smallFaceOfType(at(tj, i))}});
                    Json an = field(reply, "an"), av = field(reply, "av");
                    long long as = rankOffset(reply);
                    for (std::size_t i = 0; an.is_array() && i < an.size(); ++i)
                      around.push_back({{"name", an[i]},
                                        {"totalpoint", at(av, i)},
                                        {"rank", as + static_cast<long long>(i) + 1},
                                        {"isMe", false}});
                    if (auto me = ownPlace(reply, around.size())) around[*me]["isMe"] = true;
                    answer<Rows, Rows>(onFinish, 0, top, around);
                  });
}

void CUser::pvpStart(int writs, StatusFn onFinish) {
  if (!gPvpUser) {
    if (onFinish) onFinish(RT.EInvalidPvpUserID);
    return;
  }
  long long opponent = gPvpUser->id;
  std::weak_ptr<CUser> weak = weak_from_this();
  replayed(
      weak,
      [weak, opponent, writs](std::function<void(int, Json)> done) {
        auto self = weak.lock();
        if (!self) return;
        self->sendUserRequest(
            MT.PvpStart, Json::array({opponent, writs}),
            [done](CUser&, int status, const Json& reply) { done(status, reply); });
      },
      [weak, writs, onFinish](int status, const Json&) {
        auto self = weak.lock();
        if (status == 0 && self && self->hasUserData())
          self->userData["writ"] = numberJson(self->userNumOr("writ", 0) - writs);
        if (onFinish) onFinish(status);
      });
}

void CUser::pvpFinish(bool isWin, double leftMoraleRatio, ResultFn<Json, Json> onFinish) {
  if (!gPvpUser) return answer<Json, Json>(onFinish, RT.EInvalidPvpUserID, Json(), Json());
  long long opponent = gPvpUser->id;
  Json ratio = numberJson(leftMoraleRatio);
  std::weak_ptr<CUser> weak = weak_from_this();
  replayed(
      weak,
      [weak, opponent, isWin, ratio](std::function<void(int, Json)> done) {
        auto self = weak.lock();
        if (!self) return;
        self->sendUserRequest(
            MT.PvpFinish, Json::array({opponent, isWin, ratio}),
            [done](CUser&, int status, const Json& reply) { done(status, reply); });
      },
      [weak, isWin, onFinish](int status, const Json& reply) {
        auto self = weak.lock();
        if (status != 0 || !self) return answer<Json, Json>(onFinish, status, Json(), Json());
        Json p = field(reply, "p"), r = field(reply, "r");
        if (self->hasUserData()) {
          double points = readNumber(p).value_or(0);
          self->userData["point"] = numberJson(self->userNumOr("point", 0) + points);
          self->userData["totalpoint"] = numberJson(self->userNumOr("totalpoint", 0) + points);
          self->userData["repute"] =
              numberJson(self->userNumOr("repute", 0) + readNumber(r).value_or(0));
          self->userData["straightwin"] =
              isWin ? numberJson(self->userNumOr("straightwin", 0) + 1) : Json(0);
        }
        self->_pvpReputeAward = Json();
        answer<Json, Json>(onFinish, 0, p, r);
      });
}

void CUser::getPvpState(ResultFn<Json, std::optional<common_tools::DateRecord>> onFinish) {
  using Date = std::optional<common_tools::DateRecord>;
  sendUserRequest(MT.GetPvpState, Json::array(), [onFinish](CUser&, int status, const Json& reply) {
    if (status != 0) return answer<Json, Date>(onFinish, status, Json(), std::nullopt);
    answer<Json, Date>(onFinish, 0, field(reply, "st"), parseDate(field(reply, "t")));
  });
}

void CUser::getPvpWinPoint(ResultFn<Json> onFinish) {
  sendUserRequest(MT.GetPvpWinPoint, Json::array(),
                  [onFinish](CUser&, int status, const Json& reply) {
                    answer<Json>(onFinish, status, status == 0 ? field(reply, "p") : Json());
                  });
}

namespace {

CUser::QXZBAward seasonAward(const Json& record) {
  CUser::QXZBAward award;
  award.record = record;
  award.props =
      prop_config::getPropsByPIDsAndCounts(field(record, "propIDs"), field(record, "propCounts"));
  return award;
}

Json seasonRecord(const Json& reply) {
  Json ingot = field(reply, "ingot");
  Json record = ingot.is_object() ? ingot : Json::object();
  record["repute"] = field(reply, "rp");
  return record;
}

}  // namespace

void CUser::queryQXZBAwards(ResultFn<const QXZBAward&> onFinish) {
  if (!_pvpReputeAward.is_null())
    return answer<const QXZBAward&>(onFinish, 0, seasonAward(_pvpReputeAward));
  sendUserRequest(MT.queryQXZBAwards, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<const QXZBAward&>(onFinish, status, {});
                    self._pvpReputeAward = seasonRecord(reply);
                    answer<const QXZBAward&>(onFinish, 0, seasonAward(self._pvpReputeAward));
                  });
}

void CUser::getMyQXZBAward(ResultFn<const QXZBAward&> onFinish) {
  sendUserRequest(MT.GetMyQXZBAward, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<const QXZBAward&>(onFinish, status, {});
                    self.addAwards(field(reply, "gai"));
                    self._pvpReputeAward = seasonRecord(reply);
                    answer<const QXZBAward&>(onFinish, 0, seasonAward(self._pvpReputeAward));
                  });
}

void CUser::getDailyPvp(ResultFn<std::optional<double>> onFinish) {
  sendUserRequest(MT.GetDailyPvp, Json::array(), [onFinish](CUser&, int status, const Json& reply) {
    if (status != 0) return answer<std::optional<double>>(onFinish, status, std::nullopt);
    answer<std::optional<double>>(onFinish, 0, readNumber(field(reply, "cnt")));
  });
}

void CUser::getUserInfo(long long uid, ResultFn<const UserInfo&> onFinish) {
  Json params = Json::array({MT.GetUserInfo, uid});
  ws_client::sendRequest(params, [onFinish](int status, const Json& reply) {
    if (status != 0) return answer<const UserInfo&>(onFinish, status, {});
    UserInfo info;
    info.reply = reply;
    auto bySlot = [](const Json& cards, auto make, auto& out) {
      auto put = [&](int slot, const Json& entry) {
        if (entry.is_null() || slot < 1 || slot > game_config::ARMY.nMaxJiang) return;
        if (auto card = make(cardRecord(entry))) out[slot] = card;
      };
      if (cards.is_array()) {
        for (std::size_t i = 0; i < cards.size(); ++i) put(static_cast<int>(i) + 1, cards[i]);
      } else if (cards.is_object()) {
        for (auto it = cards.begin(); it != cards.end(); ++it)
          if (auto slot = common_tools::readWhole<int>(Json(it.key()))) put(*slot, it.value());
      }
    };
    bySlot(
        field(reply, "bings"), [](const Json& r) { return makeBing(r, false); }, info.bings);
    bySlot(
        field(reply, "jiangs"), [](const Json& r) { return makeJiang(r, false); }, info.jiangs);
    answer<const UserInfo&>(onFinish, 0, info);
  });
}

// ---------------------------------------------------------------------------
// Tavern.

void CUser::getUserWorkers(bool forceRefresh, ResultFn<std::vector<JiangPtr>> onFinish) {
  if (!forceRefresh && _workers) {
    std::vector<JiangPtr> owned;
    for (const auto& card : *_workers) {
      long long cid = detail::cardId(*card);
      if (jiangs && jiangs->count(cid)) owned.push_back(card);
    }
    _workers = owned;
    return answer<std::vector<JiangPtr>>(onFinish, 0, owned);
  }
  sendUserRequest(MT.GetUserWorkers, Json::array(),
                  [onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0) return answer<std::vector<JiangPtr>>(onFinish, status, {});
                    std::vector<JiangPtr> list;
                    Json ws = field(reply, "ws");
                    for (std::size_t i = 0; ws.is_array() && i < ws.size(); ++i) {
                      Json rec = ws[i];
                      if (!rec.is_object()) continue;
                      if (rec.contains("start_time"))
                        rec["start_time"] = common_tools::parseISO8601DTString(rec["start_time"]);
                      auto cid = whole(rec.value("id", Json()));
                      if (!cid || !self.jiangs) continue;
                      auto it = self.jiangs->find(*cid);
                      if (it == self.jiangs->end()) continue;
                      setWorkInfo(*it->second, rec);
                      list.push_back(it->second);
                    }
                    self._workers = list;
                    answer<std::vector<JiangPtr>>(onFinish, 0, list);
                  });
}

void CUser::makeJiangWork(long long jid, StatusFn onFinish) {
  if (!jiangs || !jiangs->count(jid)) {
    if (onFinish) onFinish(RT.EInvalidJiangID);
    return;
  }
  sendUserRequest(
      MT.MakeJiangWork, Json::array({jid}),
      [jid, onFinish](CUser& self, int status, const Json& reply) {
        if (status == 0 && self._workers && self.jiangs) {
          if (auto it = self.jiangs->find(jid); it != self.jiangs->end()) {
            Json dt = common_tools::parseISO8601DTString(field(reply, "dt"));
            setWorkInfo(
                *it->second,
                {{"hired_count", 0}, {"hired_rewards", 0}, {"time_salary", 0}, {"start_time", dt}});
            auto& list = *self._workers;
            if (std::find(list.begin(), list.end(), it->second) == list.end())
              list.push_back(it->second);
          }
        }
        if (onFinish) onFinish(status);
      });
}

void CUser::makeJiangRetire(long long jid, ResultFn<std::optional<double>> onFinish) {
  sendUserRequest(MT.MakeJiangRetire, Json::array({jid}),
                  [jid, onFinish](CUser& self, int status, const Json& reply) {
                    if (status != 0)
                      return answer<std::optional<double>>(onFinish, status, std::nullopt);
                    if (self._workers) {
                      auto& list = *self._workers;
                      for (auto it = list.begin(); it != list.end(); ++it) {
                        if (detail::cardId(**it) == jid) {
                          clearWorkInfo(**it);
                          list.erase(it);
                          break;
                        }
                      }
                    }
                    Json ts = field(reply, "ts");
                    std::optional<double> salary;
                    if (ts.is_number()) salary = ts.get<double>();
                    if (salary && self.hasUserData())
                      self.userData["money"] = numberJson(self.userNumOr("money", 0) + *salary);
                    answer<std::optional<double>>(onFinish, 0, salary);
                  });
}

}  // namespace data_manager
