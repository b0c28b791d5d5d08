#include "modules/farming_data.h"

#include <memory>
#include <utility>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "data/data_manager.h"
#include "data/data_manager_awards.h"
#include "modules/request_queue.h"

namespace farming_data {

const PRGTable PRG;
const SubTable Sub;

namespace {

using data_manager::RT;

struct FarmingDataState {
  std::weak_ptr<data_manager::CUser> user;
  request_queue::CRequestQueue queue;
};
FarmingDataState& FDS() {
  static FarmingDataState s;
  return s;
}

const char kFarmingDataOwner = 0;
const common::ListenerId kFarmingDataLogoutId(&kFarmingDataOwner, "farming_data.LOGOUT");

// [38, uid, sub-type] through the queue; (status, record) with the reply read, the step's
// forage settled first.
void farmingDataSend(int subType, bool addsForage,
                     std::function<void(int, const PlotRecord*)> onFinish) {
  auto user = FDS().user.lock();
  if (!user) {
    if (onFinish) onFinish(RT.EInvalidUserID, nullptr);
    return;
  }
  std::weak_ptr<data_manager::CUser> weak = user;
  FDS().queue.send(
      Json::array({data_manager::MT.ActFarming, user->id, subType}),
      [weak, addsForage, onFinish = std::move(onFinish)](int status, const Json& reply) {
        if (status != 0) {
          if (onFinish) onFinish(status, nullptr);
          return;
        }
        auto record = makeRecord(reply);
        if (!record) {
          if (onFinish) onFinish(RT.EDataError, nullptr);
          return;
        }
        if (addsForage && record->AddedForage)
          if (auto u = weak.lock()) u->_addForage(*record->AddedForage);
        if (onFinish) onFinish(0, &*record);
      });
}

}  // namespace

std::optional<PlotRecord> makeRecord(const Json& reply) {
  PlotRecord out;
  auto i = common_tools::readWhole<int>(data_manager::detail::field(reply, "i"));
  if (!i || *i < 1 || *i > kPlots) {
    out.State.fill(PRG.Harvest);
  } else {
    const Json& pv = data_manager::detail::field(reply, "p");
    auto p = common_tools::readWhole<int>(pv);
    if (!p || *p < PRG.NotPlant || *p > PRG.Harvest) {
      logger::warn("farming: plot state is none: " + data_manager::detail::describe(pv));
      return std::nullopt;
    }
    for (int k = 1; k <= kPlots; ++k)
      out.State[static_cast<std::size_t>(k - 1)] =
          k < *i ? PRG.Harvest : (k == *i ? *p : PRG.NotPlant);
  }
  const Json& t = data_manager::detail::field(reply, "t");
  if (t.is_string()) {
    out.NextHarvest =
        common_tools::parseISO8601DTString(std::string_view(t.get_ref<const std::string&>()));
    if (!out.NextHarvest && t.get_ref<const std::string&>() != "null")
      logger::warn("farming: ripening time is no time: " + data_manager::detail::describe(t));
  } else if (!t.is_null()) {
    logger::warn("farming: ripening time is no time: " + data_manager::detail::describe(t));
  }
  const Json& f = data_manager::detail::field(reply, "f");
  if (!f.is_null()) {
    out.AddedForage = data_manager::readNumber(f);
    if (!out.AddedForage)
      logger::warn("farming: forage is no number: " + data_manager::detail::describe(f));
  }
  return out;
}

void init(const UserPtr& user) {
  FDS().user = user;
  // What waits belongs to the login that ends.
  gUIEventMgr().addListener(event::MessageType::LOGOUT, kFarmingDataLogoutId,
                            [](const common::EventArgs&) { FDS().queue.forget(); });
}

void queryState(std::function<void(int, const PlotRecord*)> onFinish) {
  farmingDataSend(Sub.QueryState, false, std::move(onFinish));
}

void moveOn(std::function<void(int, const PlotRecord*)> onFinish) {
  farmingDataSend(Sub.MoveOn, true, std::move(onFinish));
}

namespace testing {
void reset() {
  FDS().user.reset();
  FDS().queue.forget();
}
bool waiting() {
  return FDS().queue.waiting();
}
std::size_t held() {
  return FDS().queue.held();
}
}  // namespace testing

}  // namespace farming_data
