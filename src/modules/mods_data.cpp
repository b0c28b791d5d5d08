#include "modules/mods_data.h"

#include <stdexcept>

#include "common/logger.h"
#include "config/global_config.h"
#include "data/user.h"
#include "data/ws_client.h"

namespace mods_data {

CMessageChannel::CMessageChannel(std::string name, int base, std::vector<std::string> services,
                                 std::string eventPrefix)
    : name_(std::move(name)),
      base_(base),
      eventPrefix_(std::move(eventPrefix)),
      serviceNames_(std::move(services)) {}

void CMessageChannel::checkEvent(const std::string& event) const {
  if (!event.starts_with(eventPrefix_))
    throw std::invalid_argument(name_ + ": event " + event + " does not begin with " +
                                eventPrefix_);
}

void CMessageChannel::provideService(const std::string& name, Service service) {
  bool known = false;
  for (const auto& n : serviceNames_) known = known || n == name;
  if (!known) throw std::invalid_argument(name_ + ": no service named " + name);
  provided_[name] = std::move(service);
}

void CMessageChannel::init(const UserPtr& user) {
  gUser = user;
  if (!bus_) bus_ = std::make_unique<CEventDispatcher>();
  if (pushHandlers_) return;
  pushHandlers_.emplace();
  for (std::size_t i = 0; i < serviceNames_.size(); ++i) {
    auto it = provided_.find(serviceNames_[i]);
    if (it == provided_.end()) continue;  // a service with nothing to offer the channel
    const Service& service = it->second;
    int type = base_ + static_cast<int>(i) + 1;
    if (service.onServerPush) (*pushHandlers_)[type] = service.onServerPush;
    if (service.init) service.init();
  }
}

void CMessageChannel::sendRequest(OnSuccess funcDo, OnFailure onFinish, int type, int subType,
                                  const Json& args) {
  if (!gUser) throw std::logic_error(name_ + ": a request needs a bound player");
  Json params = Json::array({type, gUser->id, subType});
  if (args.is_array()) {
    for (const auto& a : args) params.push_back(a);
  } else if (!args.is_null()) {
    params.push_back(args);
  }
  ws_client::sendAMRequest(params, [funcDo = std::move(funcDo), onFinish = std::move(onFinish)](
                                       int status, const Json& reply) {
    if (status != 0) {
      if (onFinish) onFinish(status);
    } else if (funcDo) {
      funcDo(reply);
    }
  });
}

void CMessageChannel::request(int type, int subType, const Json& args, OnReply onFinish) {
  auto shared = std::make_shared<OnReply>(std::move(onFinish));
  sendRequest(
      [shared](const Json& reply) {
        if (*shared) (*shared)(0, reply);
      },
      [shared](int status) {
        if (*shared) (*shared)(status, Json());
      },
      type, subType, args);
}

void CMessageChannel::onServerPush(const Json& data) {
  if (!pushHandlers_) return;
  auto field = data.find("pt");
  auto pt = field == data.end() ? std::nullopt : ws_client::wholeNumber(*field);
  if (!pt) return;
  auto it = pushHandlers_->find(*pt);
  if (it == pushHandlers_->end()) return;
  auto handler = it->second;
  handler(data);
}

void CMessageChannel::resetForTesting() {
  gUser.reset();
  provided_.clear();
  bus_.reset();
  pushHandlers_.reset();
}

const MMTTable MMT;

CMessageChannel& channel() {
  static CMessageChannel c("mods_data", global_config::MOD_MSG_START,
                           {"activeness_data", "sweep_data", "vipshop_data", "newbie_data"}, "m_");
  return c;
}

void load() {
  data_manager::setModuleChannel([](const Json& record) { channel().onServerPush(record); },
                                 [](const UserPtr& user) { channel().init(user); });
}

}  // namespace mods_data
