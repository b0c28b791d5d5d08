#include "modules/vipshop_data.h"

#include <algorithm>

#include "common/logger.h"
#include "config/shop_config.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "data/user_requests.h"
#include "modules/mods_data.h"

namespace vipshop_data {

namespace {

// clang-format off
#define SANGUO_VIPSHOP_DATA_MT(X) \
  X(GetTodayCount, 1) X(GetPointPropsList, 2)
// clang-format on
SANGUO_ENUM_TABLE(MTTable, int, SANGUO_VIPSHOP_DATA_MT);
const MTTable MT;

struct Caches {
  std::optional<Counts> bought;
  std::optional<Counts> left;
  // The player the counts were fetched for.
  std::weak_ptr<data_manager::CUser> owner;
  std::map<int, std::size_t> pointIndex;  // item id -> place in the point shop
};

Caches& C() {
  static Caches caches;
  return caches;
}

int type() {
  return mods_data::MMT.ModVIPShop;
}

// Counts fetched for another player than the channel's now (a later login) are not this
// player's.
void forgetAnotherPlayersCounts() {
  if (!C().bought && !C().left) return;
  auto user = mods_data::gUser();
  if (!user || C().owner.lock() != user) dropCounts();
}

void recompute() {
  auto row = getPropLimits();
  if (!row) return;
  if (!C().bought) C().bought.emplace();
  Counts left;
  for (const auto& [pid, limit] : *row) {
    long long bought = (*C().bought)[pid];  // a missing item enters with 0
    left[pid] = std::max<long long>(0, limit - bought);
  }
  C().left = left;
}

void onVIPLevelChanged(const common::EventArgs&) {
  forgetAnotherPlayersCounts();
  // Without the day's bought counts the left counts can't be known.
  if (!C().bought) {
    C().left.reset();
    return;
  }
  recompute();
}

// The query of the day's counts; `extra` is appended to the request.
void queryCounts(const Json& extra, std::function<void(int)> onDone) {
  std::weak_ptr<data_manager::CUser> asker = mods_data::gUser();
  mods_data::sendRequest(
      [onDone, asker](const Json& reply) {
        Counts bought;
        Json bcnt = reply.value("bcnt", Json());
        if (bcnt.is_object()) {
          for (auto it = bcnt.begin(); it != bcnt.end(); ++it) {
            auto pid = common_tools::readWhole<int>(Json(it.key()));
            auto n = common_tools::readWhole<long long>(it.value());
            // A count below 0 names no purchase, and would lift the day's limit.
            if (!pid || !n || *n < 0) {
              logger::warn("VIP shop count left out: " + it.key());
              continue;
            }
            bought[*pid] = *n;
          }
        } else if (!bcnt.is_null()) {
          logger::warn("VIP shop counts are no record: " + logger::text(bcnt));
        }
        C().bought = bought;
        C().owner = asker;
        recompute();
        onDone(0);
      },
      onDone, type(), MT.GetTodayCount, extra);
}

}  // namespace

const std::map<int, int> VIPProps{{3003, 1}, {3004, 2}, {3010, 3}, {3011, 3}, {6009, 3}};

const std::vector<std::map<int, int>> VIPLimits{
    {{3003, 0}, {3004, 0}, {3010, 0}, {3011, 0}, {6009, 0}},
    {{3003, 2}, {3004, 0}, {3010, 0}, {3011, 0}, {6009, 0}},
    {{3003, 2}, {3004, 2}, {3010, 0}, {3011, 0}, {6009, 0}},
    {{3003, 3}, {3004, 2}, {3010, 1}, {3011, 1}},
    {{3003, 3}, {3004, 3}, {3010, 2}, {3011, 1}},
    {{3003, 4}, {3004, 3}, {3010, 3}, {3011, 2}},
    {{3003, 4}, {3004, 4}, {3010, 4}, {3011, 2}},
    {{3003, 5}, {3004, 5}, {3010, 5}, {3011, 3}},
    {{3003, 6}, {3004, 6}, {3010, 6}, {3011, 3}},
    {{3003, 7}, {3004, 7}, {3010, 7}, {3011, 4}},
    {{3003, 8}, {3004, 8}, {3010, 8}, {3011, 5}},
};

std::optional<int> getPropVipLevel(int pid) {
  auto it = VIPProps.find(pid);
  if (it == VIPProps.end()) return std::nullopt;
  return it->second;
}

std::optional<std::map<int, int>> getPropLimits() {
  auto user = mods_data::gUser();
  if (!user || !user->hasUserData()) return std::nullopt;
  int level = user->getVIPLevel();
  if (level < 0 || level >= static_cast<int>(VIPLimits.size())) return std::nullopt;
  return VIPLimits[static_cast<std::size_t>(level)];
}

void getTodayLeftCount(std::function<void(int, const Counts&)> onFinish) {
  forgetAnotherPlayersCounts();
  if (C().left) {
    if (onFinish) onFinish(0, *C().left);
    return;
  }
  queryCounts(Json::array(), [onFinish](int status) {
    if (!onFinish) return;
    if (status != 0 || !C().left) return onFinish(status, Counts{});
    onFinish(0, *C().left);
  });
}

void getTodayBoughtCount(std::function<void(int, const Counts&)> onFinish) {
  forgetAnotherPlayersCounts();
  if (C().bought) {
    if (onFinish) onFinish(0, *C().bought);
    return;
  }
  auto user = mods_data::gUser();
  queryCounts(Json::array({user ? user->id : 0}), [onFinish](int status) {
    if (!onFinish) return;
    if (status != 0 || !C().bought) return onFinish(status, Counts{});
    onFinish(0, *C().bought);
  });
}

void updateCache(int pid, long long addedCount) {
  forgetAnotherPlayersCounts();
  auto row = getPropLimits();
  if (!row || !row->count(pid) || !C().bought) return;
  long long& bought = (*C().bought)[pid];
  // The server's count may already stand at the top of the range.
  bought = common_tools::saturatingAdd(bought, addedCount);
  if (C().left) {
    long long& left = (*C().left)[pid];
    left = std::max<long long>(0, left - addedCount);
  }
}

void dropCounts() {
  C().bought.reset();
  C().left.reset();
  C().owner.reset();
}

void getPointShopPropsList(std::function<void(int, std::vector<data_manager::PropPtr>)> onFinish) {
  mods_data::sendRequest(
      [onFinish](const Json& reply) {
        std::vector<data_manager::PropPtr> items;
        if (auto shown = data_manager::visualizeAwardInfo(reply); shown && shown->props)
          items = *shown->props;
        const auto& prices = shop_config::SPointPrice();
        for (auto& item : items) {
          auto at = C().pointIndex.find(item->pid);
          if (at == C().pointIndex.end() || at->second >= prices.size()) continue;
          item->price = prices[at->second];
          item->priceUnit = shop_config::PU.Point;
        }
        if (onFinish) onFinish(0, items);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, {});
      },
      type(), MT.GetPointPropsList);
}

void init() {
  data_manager::addListener(data_manager::DE.VIPLevelChanged, onVIPLevelChanged);
  C().pointIndex.clear();
  const auto& ids = shop_config::SPoint();
  for (std::size_t i = 0; i < ids.size(); ++i) C().pointIndex.emplace(ids[i], i);
}

void load() {
  mods_data::provideService("vipshop_data", {init, nullptr});
  user_requests::setVipShopHook(updateCache);
  user_requests::setNewDayHook(dropCounts);
}

namespace testing {
void reset() {
  C() = Caches{};
}
const std::optional<Counts>& bought() {
  return C().bought;
}
const std::optional<Counts>& left() {
  return C().left;
}
}  // namespace testing

}  // namespace vipshop_data
