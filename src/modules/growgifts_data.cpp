#include "modules/growgifts_data.h"

#include <memory>
#include <utility>

#include "data/data_manager_awards.h"
#include "modules/acts_data.h"

namespace growgifts_data {

namespace {

void queryState(int subType, const std::vector<int>& ids, OnStates onFinish) {
  auto shared = std::make_shared<OnStates>(std::move(onFinish));
  acts_data::sendRequest(
      [shared](const Json& reply) {
        if (*shared) (*shared)(0, reply.value("states", Json()));
      },
      [shared](int status) {
        if (*shared) (*shared)(status, Json());
      },
      acts_data::AMT["ActGrowGifts"], subType, Json::array({Json(ids)}));
}

}  // namespace

void queryState1(const std::vector<int>& ids, OnStates onFinish) {
  queryState(1, ids, std::move(onFinish));
}
void queryState2(const std::vector<int>& ids, OnStates onFinish) {
  queryState(2, ids, std::move(onFinish));
}
void queryState3(const std::vector<int>& ids, OnStates onFinish) {
  queryState(3, ids, std::move(onFinish));
}

void getMyGifts(int id, OnGifts onFinish) {
  auto shared = std::make_shared<OnGifts>(std::move(onFinish));
  acts_data::sendRequest(
      [shared](const Json& reply) {
        data_manager::VisualAwardInfoPtr gifts;
        auto g = reply.find("gifts");
        if (g != reply.end() && g->is_object()) {
          if (const auto& user = acts_data::gUser()) user->addAwards(*g);
          gifts = data_manager::visualizeAwardInfo(*g);
        }
        if (*shared) (*shared)(0, gifts, reply.value("state", Json()));
      },
      [shared](int status) {
        if (*shared) (*shared)(status, nullptr, Json());
      },
      acts_data::AMT["ActGrowGifts"], 4, Json::array({id}));
}

}  // namespace growgifts_data
