#include "modules/growgifts_data.h"

#include <utility>

#include "modules/acts_data.h"

namespace growgifts_data {

const SubAMTTable SubAMT;

namespace {

void queryState(int subType, const std::vector<int>& ids, OnStates onFinish) {
  acts_data::request(acts_data::AMT.ActGrowGifts, subType, Json::array({Json(ids)}),
                     [onFinish = std::move(onFinish)](int status, const Json& reply) {
                       if (onFinish)
                         onFinish(status, status == 0 ? reply.value("states", Json()) : Json());
                     });
}

}  // namespace

bool isDepositEventRunning(std::int64_t serverSecond) {
  // Read in the device's zone at each call: the dates are local calendar dates.
  return common_tools::dbTimeToEpoch(GGSTART_TIME) <= serverSecond &&
         serverSecond <= common_tools::dbTimeToEpoch(GGEND_TIME);
}

void queryState1(const std::vector<int>& ids, OnStates onFinish) {
  queryState(SubAMT.QueryState1, ids, std::move(onFinish));
}
void queryState2(const std::vector<int>& ids, OnStates onFinish) {
  queryState(SubAMT.QueryState2, ids, std::move(onFinish));
}
void queryState3(const std::vector<int>& ids, OnStates onFinish) {
  queryState(SubAMT.QueryState3, ids, std::move(onFinish));
}

void getMyGifts(int id, OnGifts onFinish) {
  acts_data::request(acts_data::AMT.ActGrowGifts, SubAMT.GetMyGifts, Json::array({id}),
                     [onFinish = std::move(onFinish)](int status, const Json& reply) {
                       if (!onFinish) return;
                       if (status != 0) return onFinish(status, nullptr, Json());
                       auto gifts = acts_data::takeGifts(reply);
                       onFinish(0, gifts, reply.value("state", Json()));
                     });
}

}  // namespace growgifts_data
