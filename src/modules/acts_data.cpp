#include "modules/acts_data.h"

#include "config/global_config.h"
#include "data/data_manager_awards.h"
#include "modules/pvpranking_data.h"

namespace acts_data {

const AMTTable AMT;

CMessageChannel& channel() {
  static CMessageChannel c("acts_data", global_config::ACT_MSG_START,
                           {"pvpranking_data", "growgifts_data", "timinggifts_data"}, "a_");
  return c;
}

data_manager::VisualAwardInfoPtr takeGifts(const Json& reply) {
  auto gifts = reply.find("gifts");
  if (gifts == reply.end() || !gifts->is_object()) return nullptr;
  if (const auto& user = gUser()) user->addAwards(*gifts);
  return data_manager::visualizeAwardInfo(*gifts);
}

void load() {
  // Of the three services only the ranking battle hears pushes; the gift
  // services have neither init nor a push handler.
  channel().provideService("pvpranking_data", {nullptr, pvpranking_data::onServerPush});
  data_manager::setActivityChannel([](const Json& record) { channel().onServerPush(record); },
                                   [](const UserPtr& user) { channel().init(user); });
}

}  // namespace acts_data
