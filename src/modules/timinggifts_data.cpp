#include "modules/timinggifts_data.h"

#include <utility>

#include "modules/acts_data.h"

namespace timinggifts_data {

const SubAMTTable SubAMT;

void queryState(OnStates onFinish) {
  acts_data::request(acts_data::AMT.ActTimingGifts, SubAMT.QueryState, Json::array(),
                     [onFinish = std::move(onFinish)](int status, const Json& reply) {
                       if (onFinish)
                         onFinish(status, status == 0 ? reply.value("states", Json()) : Json());
                     });
}

void getMyGifts(OnGifts onFinish) {
  acts_data::request(acts_data::AMT.ActTimingGifts, SubAMT.GetMyGifts, Json::array(),
                     [onFinish = std::move(onFinish)](int status, const Json& reply) {
                       if (!onFinish) return;
                       if (status != 0) return onFinish(status, nullptr);
                       auto gifts = acts_data::takeGifts(reply);
                       onFinish(0, gifts);
                     });
}

}  // namespace timinggifts_data
