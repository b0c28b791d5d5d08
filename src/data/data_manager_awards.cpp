/*
 * Settles server replies into the player model and builds from the same records the objects that
 * the screens show. Login, shop, task and stage replies each have a method that reads the raw
 * JSON, leaves out unreadable parts, mostly with a warning, and stores the rest in the player.
 * Stage and item-use replies pass through _settlePropUseReturn, which first adds the awards to the
 * player and then makes them displayable. Stage replies report to a callback after the player has
 * been changed, so the callback sees the new state.
 */
#include "data/data_manager_awards.h"

#include <cmath>
#include <limits>

#include "common/logger.h"
#include "config/shop_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"

#include "config/chapter_config.h"
#include "config/mail_config.h"
#include "config/task_config.h"

namespace data_manager {

namespace {

using detail::describe;
using detail::field;
using detail::isWhole;

// An item id of a server record (a number or digits); none otherwise.
std::optional<int> readItemID(const Json& value) {
  // An id of 0 or below is refused like an unreadable one.
  auto n = common_tools::readWhole<int>(value);
  if (!n || *n <= 0) return std::nullopt;
  return n;
}

// An item id written as an object's key; the same rule as readItemID.
std::optional<int> readItemKey(std::string_view key) {
  if (auto whole = common_tools::detail::wholeFromText(key)) {
    // Checked while still in the wider type, because the cast to int below would turn a larger
    // value into some other id.
    if (*whole <= 0 || *whole > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*whole);
  }
  // A key that is not plainly a whole number gets a second try as a general number, which must
  // still come out whole and fit an int.
  auto n = common_tools::readNumber(key);
  auto id = n ? common_tools::wholeOf<int>(*n) : std::nullopt;
  if (!id || *id <= 0) return std::nullopt;
  return id;
}

// A task id as the wire counts it (from 0), when the client's id (one more) fits.
std::optional<long long> readTaskWireId(const Json& value) {
  auto n = common_tools::readWhole<int>(value);
  if (!n || *n == std::numeric_limits<int>::max()) return std::nullopt;
  return *n;
}

// An item count of a server record; none (with a warning) for a value that is
// no whole number or that no count can hold.
std::optional<long long> readCount(const Json& value, const Json& record) {
  auto n = common_tools::readWhole<long long>(value);
  if (!n) logger::warn("item count " + describe(value) + " is not a count: " + describe(record));
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Links.

namespace links {

int chapterOfStage(long long barrierID) {
  return chapter_config::getChapterIDByBarrierID(barrierID);
}

std::optional<StageInfo> findStage(long long bid, bool isJingYing) {
  auto stage = isJingYing ? chapter_config::getJingYingBarrierByID(bid)
                          : chapter_config::getNormalBarrierByID(bid);
  if (!stage) return std::nullopt;
  StageInfo info;
  info.id = stage->nIndex;
  info.dInForage = stage->dInForage;
  info.dOutMoney = stage->dOutMoney;
  info.dOutExp = stage->dOutExp;
  return info;
}

double loseExpRatio() {
  return chapter_config::LOSE_EXP_RATIO;
}

void setRuntimeField(const std::string& key, const Json& value) {
  gRuntimeConfig.set(key, value);
}

}  // namespace links

void raiseDataEvent(int de) {
  dispatchEvent(de);
}

// ---------------------------------------------------------------------------
// Award info and user triples made displayable.

VisualAwardInfoPtr visualizeAwardInfo(const Json& ai) {
  // A record that is no object gives null, while an object without any awards gives an info whose
  // lists are unset.
  if (!ai.is_object()) return nullptr;
  auto out = std::make_shared<VisualAwardInfo>();
  out->record = ai;
  std::vector<PropPtr> list;
  // Tells a record that names items from one that does not. Once set, `props` holds a list even if
  // every item in it was unreadable. An empty `propIDs` does not count as naming items, but an
  // empty `ps` does.
  bool named = false;
  if (auto ids = ai.find("propIDs"); ids != ai.end() && ids->is_array() && !ids->empty()) {
    named = true;
    const Json& counts = field(ai, "propCounts");
    for (std::size_t i = 0; i < ids->size(); ++i) {
      auto pid = readItemID((*ids)[i]);
      auto prop = pid ? prop_config::CProp::newInstance1(*pid) : nullptr;
      if (!prop) {
        logger::error("Invalid prop id!");
        continue;
      }
      // Ids and counts pair up by place. With ids [5, 6] and counts [3], item 5 gets 3 and item 6
      // keeps the count it was created with. A count that is present but unreadable drops its
      // item.
      if (counts.is_array() && i < counts.size()) {
        auto count = readCount(counts[i], ai);
        if (!count) continue;
        prop->count = *count;
      }
      list.push_back(prop);
    }
  }
  // Adds to the same list as `propIDs`; an item named in both appears twice, as nothing is merged.
  if (auto ps = ai.find("ps"); ps != ai.end() && ps->is_array()) {
    named = true;
    for (const auto& e : *ps) {
      auto pid = readItemID(field(e, "pid"));
      auto prop = pid ? prop_config::CProp::newInstance1(*pid) : nullptr;
      if (!prop) {
        logger::warn("award item left out: " + describe(e));
        continue;
      }
      if (e.is_object() && e.contains("count")) {
        auto count = readCount(e["count"], e);
        if (!count) continue;
        prop->count = *count;
      }
      list.push_back(prop);
    }
  }
  if (named) out->props = std::move(list);

  // Gathers cards of one kind from a list field and a single-card field, the single one last: two
  // in `bings` and one in `bing` give up to three. The slot stays unset when neither field is
  // usable, and a card that cannot be made is skipped.
  auto cards = [&](const char* many, const char* one, auto make, auto& slot) {
    using Ptr = typename std::decay_t<decltype(slot)>::value_type::value_type;
    std::optional<std::vector<Ptr>> made;
    if (auto it = ai.find(many); it != ai.end() && it->is_array()) {
      made.emplace();
      for (const auto& r : *it)
        if (auto c = make(r)) made->push_back(c);
    }
    if (auto it = ai.find(one); it != ai.end() && !it->is_null()) {
      if (!made) made.emplace();
      if (auto c = make(*it)) made->push_back(c);
    }
    slot = std::move(made);
  };
  cards(
      "bings", "bing", [](const Json& r) { return makeBing(r, false); }, out->bings);
  cards(
      "jiangs", "jiang", [](const Json& r) { return makeJiang(r, false); }, out->jiangs);
  return out;
}

std::vector<UserPtr> visualizeUsersInfo(const Json& uds) {
  std::vector<UserPtr> out;
  if (!uds.is_array()) return out;
  out.reserve(uds.size());
  for (const auto& triple : uds) {
    if (!triple.is_array()) logger::warn("listed player is no triple: " + describe(triple));
    // A place that does not exist reads as null, so a record of two parts has a null third. An
    // entry that is no array is null throughout but still yields a player, which keeps the result
    // as long as the input and in the same order.
    auto part = [&](std::size_t i) {
      return triple.is_array() && i < triple.size() ? triple[i] : Json();
    };
    Json basic = part(0);
    if (!basic.is_null() && !basic.is_object()) {
      logger::warn("listed player's record is no record: " + describe(basic));
      basic = Json();
    }
    auto user = CUser::newInstance1(basic);
    user->_settleBingJiangData(part(1), part(2));
    out.push_back(user);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Settlement of replies.

void CUser::_settlePropsData(const Json& ps) {
  // The old bag is dropped before the input is looked at, so null or a malformed bag leaves an
  // empty bag, not the previous one.
  props.emplace();
  if (ps.is_null()) return;
  if (!ps.is_object()) {
    logger::warn("bag is no record, left empty: " + describe(ps));
    return;
  }
  for (auto it = ps.begin(); it != ps.end(); ++it) {
    auto pid = readItemKey(it.key());
    auto count = common_tools::readWhole<long long>(it.value());
    auto prop = pid ? prop_config::CProp::newInstance1(*pid) : nullptr;
    // A count of 0 is readable and keeps its entry; only an unknown item or an unreadable count is
    // left out.
    if (!prop || !count) {
      logger::warn("bag item " + it.key() + " x " + describe(it.value()) + " left out");
      continue;
    }
    prop->id = *pid;
    prop->count = *count;
    props->emplace(*pid, prop);
  }
}

void CUser::_settleLoginData(const Json& data) {
  // Nothing of the player changes in this case. Past this point the cards, the bag and the
  // counters are settled even when their fields are absent.
  if (!data.is_object()) return;
  if (auto b = data.find("b"); b != data.end()) {
    if (b->is_object()) {
      Json rec = *b;
      // The name is taken out before numericFieldsInPlace runs and put back afterwards, so a
      // nickname made of digits stays text. A name sent as the number 123 becomes the text "123".
      Json name;
      if (auto it = rec.find("name"); it != rec.end()) {
        if (it->is_string()) {
          name = std::move(*it);
        } else if (it->is_number()) {
          name = common_tools::JSON.encode(*it);
        } else {
          logger::warn("player name is no text, left out: " + describe(*it));
        }
        rec.erase(it);
      }
      detail::numericFieldsInPlace(rec, "player record");
      if (auto it = rec.find("id"); it != rec.end() && !common_tools::readWhole<long long>(*it)) {
        logger::warn("player id " + describe(*it) + " is not an id, left out");
        // With the field gone, the player's `id` below becomes 0.
        rec.erase(it);
      }
      if (!name.is_null()) rec["name"] = std::move(name);
      userData = std::move(rec);
      id = common_tools::readWhole<long long>(field(userData, "id")).value_or(0);
      clearCache();
    } else {
      logger::warn("player record is no record, left out: " + describe(*b));
    }
  }
  if (auto o = data.find("o"); o != data.end()) {
    if (o->is_object()) {
      Json rec = Json::object();
      for (auto it = o->begin(); it != o->end(); ++it) {
        Json v = common_tools::parseISO8601DTString(*it);
        // Fields that parse to null are not stored, so a later `contains` on oprData, as for `nb`,
        // finds only those with a value.
        if (!v.is_null()) rec[it.key()] = std::move(v);
      }
      oprData = std::move(rec);
    } else {
      logger::warn("operation record is no record, left out: " + describe(*o));
    }
  }
  _settleBingJiangData(field(data, "bs"), field(data, "js"));
  _settlePropsData(field(data, "ps"));
  if (auto ds = data.find("ds"); ds != data.end()) links::setRuntimeField("DebugServer", *ds);
  // Cleared first, so a reply without usable counters leaves none rather than those of an earlier
  // login.
  _limits = Json();
  if (auto lm = data.find("lm"); lm != data.end()) {
    if (lm->is_object()) {
      _limits = *lm;
      detail::numericFieldsInPlace(_limits, "counters");
    } else {
      logger::warn("counters are no record, left out: " + describe(*lm));
    }
  }
  if (auto pf = data.find("pfuid"); pf != data.end()) links::setRuntimeField("PFUid", *pf);
}

CUser::MysteriousData CUser::_settleMysteriousPropsData(const Json& data) {
  MysteriousData out;
  if (!data.is_object()) return out;
  if (auto ps = data.find("ps"); ps != data.end()) {
    if (ps->is_array()) {
      // The goods come as one flat list, item and flag in turn, so an odd length means the last
      // item lacks its flag.
      if (ps->size() % 2 != 0) logger::warn("mysterious shop: an item without its flag, left out");
      out.goods = shop_config::makeMysteriousStock(*ps);
    } else {
      logger::warn("mysterious shop goods are no list: " + describe(*ps));
    }
  }
  if (auto t = data.find("t"); t != data.end() && t->is_string())
    out.nextRefresh =
        common_tools::parseISO8601DTString(std::string_view(t->get_ref<const std::string&>()));
  return out;
}

// A reply carries either the daily tasks (`dts` with their counts in `cs`) or the main-line task
// (`mbt`). When `dts` is present and not null, `mbt` is not looked at. The result holds only what
// this reply settled, while the player keeps both as caches.
CUser::TaskData CUser::_settleTaskData(const Json& data) {
  TaskData out;
  if (!data.is_object()) return out;
  const int daily = task_config::TT.DailyTask;
  if (auto dts = data.find("dts"); dts != data.end() && !dts->is_null()) {
    if (!dts->is_array()) {
      logger::warn("daily task ids are no list, left out: " + describe(*dts));
      return out;
    }
    const Json& cs = field(data, "cs");
    if (!cs.is_null() && !cs.is_array())
      logger::warn("daily task counts are no list: " + describe(cs));
    // The count at a place: 0 without counts, none (with a warning) when not a number.
    auto countAt = [&](std::size_t i) -> std::optional<long long> {
      if (!cs.is_array()) return 0;
      // Counts may be fewer than ids: with `dts` [3, 4] and `cs` [2], the first task has 2 and the
      // second 0.
      if (i >= cs.size()) return 0;
      auto n = common_tools::readWhole<long long>(cs[i]);
      if (!n) logger::warn("daily task count is not a count: " + describe(cs[i]));
      return n;
    };
    // The list is built anew when the reply has `nw`, whatever its value, or when nothing is
    // cached, as after a DailyTaskStateChange push. Otherwise the cached tasks are kept and only
    // their counts change, so pointers held elsewhere still see the current state.
    if (data.contains("nw") || !_dailyTasks) {
      std::vector<TaskPtr> list;
      for (std::size_t i = 0; i < dts->size(); ++i) {
        auto wire = readTaskWireId((*dts)[i]);
        if (!wire) {
          logger::warn("daily task id left out: " + describe((*dts)[i]));
          continue;
        }
        // The task is handed a weak pointer because the player owns its tasks; a strong one would
        // let the two keep each other alive.
        auto task = task_config::CTask::newInstance3(weak_from_this(), daily,
                                                     task_config::taskIdFromWire(*wire));
        if (!task) continue;
        // In a new task an unreadable count leaves currentEC unset; the refresh below keeps the
        // earlier count instead.
        task->currentEC = countAt(i);
        list.push_back(task);
      }
      _dailyTasks = std::move(list);
    } else {
      for (const auto& task : *_dailyTasks) {
        if (!task) continue;
        for (std::size_t i = 0; i < dts->size(); ++i) {
          auto wire = readTaskWireId((*dts)[i]);
          if (wire && *wire == task->wireId()) {
            if (auto c = countAt(i)) task->currentEC = *c;
            // The first matching id decides, and a repeated one is ignored. A cached task that the
            // reply does not name keeps its count, and an id outside the cached list adds no task.
            break;
          }
        }
      }
    }
    out.daily = _dailyTasks;
    return out;
  }
  if (auto mbt = data.find("mbt"); mbt != data.end()) {
    auto wire = readTaskWireId(*mbt);
    if (!wire) {
      logger::warn("main-line task id left out: " + describe(*mbt));
      return out;
    }
    int tid = task_config::taskIdFromWire(*wire);
    // The same task id keeps the existing object, so pointers to it stay current; only another id
    // replaces it.
    if (!_mainBarrierTask || _mainBarrierTask->id != tid)
      _mainBarrierTask =
          task_config::CTask::newInstance3(weak_from_this(), task_config::TT.MainBarrierTask, tid);
    out.mainLine = _mainBarrierTask;
  }
  return out;
}

void CUser::_addTaskAwards(task_config::CTask& task) {
  // Experience, money and ingots are each optional in a task and are skipped when it does not
  // grant them.
  if (auto e = task.getExp()) _addExp(Json(*e));
  if (auto m = task.getMoney()) addToField("money", static_cast<double>(*m), false);
  if (auto i = task.getIngot()) addToField("ingot", static_cast<double>(*i), false);
  addProps(task.getAwards());
}

void CUser::_addMailAwards(mail_config::CMail& mail) {
  _addExp(Json(mail.getAwardExp()));
  addToField("money", static_cast<double>(mail.getAwardMoney()), false);
  addProps(mail.getAwardProps());
}

TaskPtr CUser::_getTask(int tt, int tid) const {
  // There is only one main-line task, so `tid` is not compared. Any other type is looked up among
  // the cached daily tasks, which gives null before they have been settled.
  if (tt == task_config::TT.MainBarrierTask) return _mainBarrierTask;
  if (_dailyTasks)
    for (const auto& t : *_dailyTasks)
      if (t && t->id == tid) return t;
  return nullptr;
}

void CUser::_settleEnterBarrierReturn(int bid, bool isJingYing, int rt, const Json& data,
                                      const std::function<void(int)>& onFinish) {
  (void)data;
  // A refused entry costs nothing: neither the forage nor the day's run count is touched.
  if (rt != 0) {
    if (onFinish) onFinish(rt);
    return;
  }
  auto stage = links::findStage(bid, isJingYing);
  if (!stage) {
    logger::warn("entered stage " + std::to_string(bid) + " is in no catalogue");
  } else if (hasUserData()) {
    std::optional<double> nb;
    if (oprData.is_object() && oprData.contains("nb")) nb = readNumber(oprData["nb"]);
    // Stage 1 costs no forage while `nb` is at most 7: at 7 it is free, at 8 it is charged.
    // Without a readable `nb` it is charged too.
    bool tutorialFree = stage->id == 1 && nb && *nb <= 7;
    if (!tutorialFree) userData["forage"] = numberJson(userNumOr("forage", 0) - stage->dInForage);
  }
  if (isJingYing) {
    // The cached count came from the server; one at the bound stays there.
    if (auto it = _dailyJY.find(bid);
        it != _dailyJY.end() && it->second < std::numeric_limits<long long>::max())
      ++it->second;
  }
  if (onFinish) onFinish(0);
}

VisualAwardInfoPtr CUser::_settlePropUseReturn(const Json& data) {
  addAwards(data);
  return visualizeAwardInfo(data);
}

// Order matters: a win first brings the stage's money, progress and drop, then the events go out,
// and only then are the awards in the reply itself settled. Those come on a defeat too. A non-zero
// `rt` changes nothing and reaches the callback with a null result.
void CUser::_settleFinishBarrierReturn(
    int bid, bool isJingYing, bool isWin, int rt, const Json& data,
    const std::function<void(int, const BarrierResult*)>& onFinish) {
  if (rt != 0) {
    if (onFinish) onFinish(rt, nullptr);
    return;
  }
  BarrierResult result;
  auto stage = links::findStage(bid, isJingYing);
  if (!stage) logger::warn("finished stage " + std::to_string(bid) + " is in no catalogue");
  if (stage) result.money = stage->dOutMoney;
  // Stands in for a reply that is no object, so the remaining steps run and the callback still
  // comes. It is static because `reply` only refers to it.
  static const Json kNoReply = Json::object();
  const Json& reply = data.is_object() ? data : kNoReply;
  if (isWin) {
    if (stage) {
      _addMoney(stage->dOutMoney);
      // Progress only rises, and only through normal stages: winning stage 6 at progress 5 makes
      // it 6, while winning stage 3 again leaves it at 5.
      if (!isJingYing && hasUserData() && stage->id > userNumOr("progress", 0))
        userData["progress"] = stage->id;
    }
    if (auto p = reply.find("p"); p != reply.end() && p->is_object()) {
      auto pid = readItemID(field(*p, "propid"));
      auto drop = pid ? prop_config::CProp::newInstance1(*pid) : nullptr;
      auto count = p->contains("count") ? readCount((*p)["count"], *p) : 0LL;
      // An unreadable count cancels the whole drop, so it is neither shown nor put in the bag.
      if (!count) drop = nullptr;
      if (drop) {
        drop->count = *count;
        result.props.push_back(drop);
        // A card item stands for a card the server adds itself.
        if (!prop_config::isBingJiangType(*pid)) detail::addToBag(*this, *pid, drop->count);
      } else if (p->contains("propid")) {
        logger::warn("dropped item left out: " + describe(*p));
      }
    }
    raisePropChange();
    // Progress has already been raised above, so a win that moved it matches here, as does winning
    // the furthest stage again. An earlier stage does not.
    if (stage && hasUserData() && stage->id == getProgress()) _pushMBarrierTaskStateChangeEvent();
  }
  clearCache();
  _settlePropUseReturn(reply);
  // The plain experience of the stage, scaled down by the ratio on a defeat. Whatever the server
  // grants beyond it is bonus: with a base of 100 and 150 granted, `exp` is 150 and `exp1` is 50,
  // and one use is taken off `sbjys_count`.
  double base = stage ? stage->dOutExp : 0;
  if (!isWin) base *= links::loseExpRatio();
  double gained = 0;
  if (auto e = reply.find("exp"); e != reply.end()) gained = readNumber(*e).value_or(0);
  result.exp = gained;
  if (gained > base) {
    result.exp1 = gained - base;
    _addUserLimitCount("sbjys_count", -1.0);
  }
  result.star = field(reply, "star");
  if (auto extra = reply.find("extra"); extra != reply.end() && extra->is_object()) {
    // The extra awards are settled into the player like the main ones. `result.extra` shows them
    // in full, while only their first item joins the stage's own drops in `result.props`.
    result.extra = _settlePropUseReturn(*extra);
    if (result.extra && result.extra->props && !result.extra->props->empty())
      result.props.push_back(result.extra->props->front());
  }
  // The result lives on this stack frame, so the callback must copy what it wants to keep after
  // returning.
  if (onFinish) onFinish(0, &result);
}

void CUser::simulateEnterBarrierReturn(int bid, bool isJingYing, int rt, const Json& data) {
  // Takes the same path as a real reply, so forage and run counts change as usual; there is just
  // no one to notify.
  _settleEnterBarrierReturn(bid, isJingYing, rt, data, nullptr);
}

void CUser::simulateFinishBarrierReturn(
    int bid, bool isJingYing, bool isWin, int rt, const Json& data,
    const std::function<void(int, const BarrierResult*)>& onFinish) {
  // Changes the player exactly as a real reply would, callback included; calling it twice for one
  // stage settles the awards twice.
  _settleFinishBarrierReturn(bid, isJingYing, isWin, rt, data, onFinish);
}

}  // namespace data_manager
