#pragma once

// The seams through which the player model's requests reach the module-channel
// services above this layer: the campaign star cache of the sweep service and
// the VIP shop's purchase counts, which the new day's settlement also drops. The
// services install them when they load; until then the calls do nothing.

#include <functional>
#include <utility>

#include "common/common_tools.h"

namespace user_requests {

using StarCacheHook = std::function<void(int bid, bool isJingYing, const common_tools::Json& star)>;
using VipShopHook = std::function<void(int pid, long long count)>;
using NewDayHook = std::function<void()>;

// A won fight's reply star (sweep_data.updateBStarCache).
void setStarCacheHook(StarCacheHook hook);
// A purchase of the ingot shop (vipshop_data.updateCache).
void setVipShopHook(VipShopHook hook);
// A settled new day (initNewDay): the day's VIP-shop counts are yesterday's.
void setNewDayHook(NewDayHook hook);

void updateStarCache(int bid, bool isJingYing, const common_tools::Json& star);
void countVipShopPurchase(int pid, long long count);
void newDaySettled();

// Calls a request's callback with its status and values, when the caller gave one.
template <class... A>
void answer(const std::function<void(int, A...)>& f, int status, A... values) {
  if (f) f(status, std::forward<A>(values)...);
}

}  // namespace user_requests
