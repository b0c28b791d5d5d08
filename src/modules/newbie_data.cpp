#include "modules/newbie_data.h"

#include "data/data_manager_awards.h"
#include "modules/mods_data.h"

namespace newbie_data {

namespace {
// clang-format off
#define SANGUO_NEWBIE_DATA_MT(X) \
  X(GetLevelNewbie, 1) X(SetLevelNewbie, 2)
// clang-format on
SANGUO_ENUM_TABLE(MTTable, int, SANGUO_NEWBIE_DATA_MT);
const MTTable MT;
}  // namespace

void getLevelNewbie(
    std::function<void(int, const Json&, data_manager::VisualAwardInfoPtr)> onFinish) {
  mods_data::sendRequest(
      [onFinish](const Json& reply) {
        data_manager::VisualAwardInfoPtr shown;
        if (auto aws = reply.find("aws"); aws != reply.end() && !aws->is_null()) {
          if (auto user = mods_data::gUser()) user->addAwards(*aws);
          shown = data_manager::visualizeAwardInfo(*aws);
        }
        if (onFinish) onFinish(0, reply.value("lnb", Json()), shown);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status, Json(), nullptr);
      },
      mods_data::MMT.ModNewbie, MT.GetLevelNewbie);
}

void setLevelNewbie(const Json& lnb, std::function<void(int)> onFinish) {
  mods_data::sendRequest(
      [onFinish](const Json&) {
        if (onFinish) onFinish(0);
      },
      [onFinish](int status) {
        if (onFinish) onFinish(status);
      },
      mods_data::MMT.ModNewbie, MT.SetLevelNewbie, Json::array({lnb}));
}

void load() {
  mods_data::provideService("newbie_data", {});
}

}  // namespace newbie_data
