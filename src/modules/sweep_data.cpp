#include "modules/sweep_data.h"

#include <map>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "data/data_manager_awards.h"
#include "data/user_requests.h"
#include "modules/mods_data.h"

namespace sweep_data {

namespace {

// clang-format off
#define SANGUO_SWEEP_DATA_MT(X) \
  X(GetBarrierStar, 1) X(Sweep, 2) X(GetBSAwardsInfo, 3) X(GetBSAwards, 4)
// clang-format on
SANGUO_ENUM_TABLE(MTTable, int, SANGUO_SWEEP_DATA_MT);
const MTTable MT;

using StarCache = std::map<int, Json>;

struct Caches {
  std::optional<StarCache> normal;
  std::optional<StarCache> elite;
};

Caches& C() {
  static Caches caches;
  return caches;
}

std::optional<StarCache>& cacheOf(bool isJingYing) {
  return isJingYing ? C().elite : C().normal;
}

int type() {
  return mods_data::MMT.ModSweep;
}

}  // namespace

void getBarrierStar(int b_start, int b_end, bool isJingYing,
                    std::function<void(int, std::vector<Json>)> onFinish) {
  auto& cache = cacheOf(isJingYing);
  if (cache && cache->count(b_start) && cache->count(b_end)) {
    std::vector<Json> stars;
    for (int bid = b_start; bid <= b_end; ++bid) {
      auto it = cache->find(bid);
      stars.push_back(it == cache->end() ? Json(0) : it->second);
    }
    if (onFinish) onFinish(0, stars);
    return;
  }
  mods_data::sendRequest(
      [b_start, b_end, isJingYing, onFinish](const Json& reply) {
        Json list = reply.value("stars", Json());
        std::vector<Json> stars;
        auto& c = cacheOf(isJingYing);
        if (!c) c.emplace();
        if (list.is_array()) {
          // Entries past the stages asked name no stage of this query: caching
          // them would answer a later query with stars nobody asked for.
          const auto asked =
              b_end >= b_start
                  ? static_cast<std::size_t>(static_cast<long long>(b_end) - b_start + 1)
                  : 0;
          for (std::size_t k = 0; k < list.size(); ++k) {
            if (k < asked) (*c)[b_start + static_cast<int>(k)] = list[k];
            stars.push_back(list[k]);
          }
        } else {
          logger::warn("stage stars are no list: " + logger::text(list));
        }
        if (onFinish) onFinish(0, stars);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, {});
      },
      type(), MT.GetBarrierStar, Json::array({b_start, b_end, isJingYing}));
}

void sweep(int bid, bool isJingYing, std::function<void(int, const BarrierResult*)> onFinish) {
  mods_data::sendRequest(
      [bid, isJingYing, onFinish](const Json& reply) {
        auto user = mods_data::gUser();
        if (!user) {
          if (onFinish) onFinish(0, nullptr);
          return;
        }
        user->subProp(PROP_TFL, 1);
        user->simulateEnterBarrierReturn(bid, isJingYing, 0, reply);
        user->simulateFinishBarrierReturn(bid, isJingYing, true, 0, reply, onFinish);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, nullptr);
      },
      type(), MT.Sweep, Json::array({bid, isJingYing}));
}

void updateBStarCache(int bid, bool isJingYing, const Json& star) {
  auto value = data_manager::readNumber(star);
  if (!value) return;
  auto& cache = cacheOf(isJingYing);
  if (!cache) return;
  auto it = cache->find(bid);
  if (it == cache->end()) return;
  auto held = data_manager::readNumber(it->second);
  if (!held || *held < *value) it->second = data_manager::numberJson(*value);
}

void getBSAwardsInfo(int cid, std::function<void(int, std::vector<double>)> onFinish) {
  mods_data::sendRequest(
      [onFinish](const Json& reply) {
        std::vector<double> boxes;
        Json status = reply.value("status", Json());
        if (status.is_array())
          for (const auto& s : status) boxes.push_back(data_manager::readNumber(s).value_or(0));
        if (onFinish) onFinish(0, boxes);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, {});
      },
      type(), MT.GetBSAwardsInfo, Json::array({cid}));
}

void getBSAwards(int cid, int sid, std::function<void(int, VisualAwardInfoPtr)> onFinish) {
  mods_data::sendRequest(
      [onFinish](const Json& reply) {
        if (auto user = mods_data::gUser()) user->addAwards(reply);
        if (onFinish) onFinish(0, data_manager::visualizeAwardInfo(reply));
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, nullptr);
      },
      type(), MT.GetBSAwards, Json::array({cid, sid}));
}

void load() {
  mods_data::provideService("sweep_data", {});
  user_requests::setStarCacheHook(updateBStarCache);
  // The stars are one player's: the next login (perhaps of another account) asks again.
  gUIEventMgr().addListener(event::MessageType::LOGOUT, common::ListenerId(&C(), "sweep_data"),
                            [](const common::EventArgs&) { C() = Caches{}; });
}

namespace testing {
void reset() {
  C() = Caches{};
}
std::optional<Json> cachedStar(int bid, bool isJingYing) {
  auto& cache = cacheOf(isJingYing);
  if (!cache) return std::nullopt;
  auto it = cache->find(bid);
  if (it == cache->end()) return std::nullopt;
  return it->second;
}
}  // namespace testing

}  // namespace sweep_data
