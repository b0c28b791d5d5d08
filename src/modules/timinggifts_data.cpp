#include "modules/timinggifts_data.h"

#include <memory>
#include <utility>

#include "data/data_manager_awards.h"
#include "modules/acts_data.h"

namespace timinggifts_data {

void queryState(OnStates onFinish) {
  auto shared = std::make_shared<OnStates>(std::move(onFinish));
  acts_data::sendRequest(
      [shared](const Json& reply) {
        if (*shared) (*shared)(0, reply.value("states", Json()));
      },
      [shared](int status) {
        if (*shared) (*shared)(status, Json());
      },
      acts_data::AMT["ActTimingGifts"], 1);
}

void getMyGifts(OnGifts onFinish) {
  auto shared = std::make_shared<OnGifts>(std::move(onFinish));
  acts_data::sendRequest(
      [shared](const Json& reply) {
        data_manager::VisualAwardInfoPtr gifts;
        auto g = reply.find("gifts");
        if (g != reply.end() && g->is_object()) {
          if (const auto& user = acts_data::gUser()) user->addAwards(*g);
          gifts = data_manager::visualizeAwardInfo(*g);
        }
        if (*shared) (*shared)(0, gifts);
      },
      [shared](int status) {
        if (*shared) (*shared)(status, nullptr);
      },
      acts_data::AMT["ActTimingGifts"], 2);
}

}  // namespace timinggifts_data
