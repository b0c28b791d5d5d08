#pragma once

// The module channel: sub-typed messages from MOD_MSG_START + 1, one message
// type per service. A channel binds to the logged-in player, loads its services
// at the first binding, sends their requests, hands each push of its range to
// the service it belongs to and carries the services' events ("m_...") on a bus
// of its own. The activity channel (acts_data) is the same machine with its own
// base, table and services.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "common/event_dispatcher.h"
#include "config/global_config.h"
#include "data/data_manager.h"

namespace mods_data {

using common_tools::Json;
using data_manager::UserPtr;

// What a service offers the channel; either part may be empty.
struct Service {
  std::function<void()> init;
  std::function<void(const Json& data)> onServerPush;
};

// One channel of sub-typed messages.
class CMessageChannel {
 public:
  using OnSuccess = std::function<void(const Json& reply)>;
  using OnFailure = std::function<void(int status)>;

  // `services` names the services in list order: position i (from 1) belongs
  // to message type base + i. Every event name on the channel's bus begins
  // with `eventPrefix` ("m_", "a_"); another name is a programming error
  // (std::invalid_argument), since a listener under it would never hear.
  CMessageChannel(std::string name, int base, std::vector<std::string> services,
                  std::string eventPrefix = {});

  // The player the channel acts for; none before the first binding.
  UserPtr gUser;

  // Binds the channel to `user`. The first binding creates the bus, loads the
  // services (registering their push handlers and running their init once);
  // later ones only change gUser.
  void init(const UserPtr& user);
  bool isBound() const { return bus_ != nullptr; }

  // Sends [type, bound player's id, sub-type, args...] as a sub-typed request.
  // Status 0 calls `funcDo` with the reply (which calls the caller's own
  // completion); any other status, the link's -1 and -3 included, calls
  // `onFinish` with it. Sending before any binding is a programming error.
  void sendRequest(OnSuccess funcDo, OnFailure onFinish, int type, int subType,
                   const Json& args = Json::array());

  // The same request for a completion that takes (status, reply): 0 with the
  // reply, or the failure status with a null reply. The completion is called
  // once, whichever way the request ends.
  using OnReply = std::function<void(int status, const Json& reply)>;
  void request(int type, int subType, const Json& args, OnReply onFinish);

  // Hands a push to the service its `pt` names; ignored before the first
  // binding or for a type whose service has no push handler.
  void onServerPush(const Json& data);

  // The channel bus; these do nothing before the first binding (a listener
  // added then is not kept for later).
  template <class... A>
  void dispatchEvent(const std::string& event, A&&... args) {
    checkEvent(event);
    if (bus_) bus_->dispatchEvent(event, std::forward<A>(args)...);
  }
  void addListener(const std::string& event, const common::ListenerId& id,
                   CEventDispatcher::Listener func) {
    checkEvent(event);
    if (bus_) bus_->addListener(event, id, std::move(func));
  }
  void addListener(const std::string& event, CEventDispatcher::PlainListener func) {
    checkEvent(event);
    if (bus_) bus_->addListener(event, func);
  }
  template <class T, class F>
  void addListener(const std::string& event, const std::shared_ptr<T>& owner, std::string name,
                   F func) {
    checkEvent(event);
    if (bus_) bus_->addListener(event, owner, std::move(name), std::move(func));
  }
  void removeListener(const std::string& event, const common::ListenerId& id) {
    checkEvent(event);
    if (bus_) bus_->removeListener(event, id);
  }
  void removeListener(const std::string& event, CEventDispatcher::PlainListener func) {
    checkEvent(event);
    if (bus_) bus_->removeListener(event, func);
  }
  template <class T>
  void removeListener(const std::string& event, const std::shared_ptr<T>& owner,
                      const std::string& name) {
    checkEvent(event);
    if (bus_) bus_->removeListener(event, owner, name);
  }

  // A service of this channel, given before the first binding; a name the
  // list does not hold is a programming error.
  void provideService(const std::string& name, Service service);

  // Back to the state at start (unbound, no services loaded, nothing provided).
  void resetForTesting();

 private:
  void checkEvent(const std::string& event) const;

  std::string name_;
  int base_;
  std::string eventPrefix_;
  std::vector<std::string> serviceNames_;
  std::map<std::string, Service> provided_;
  std::unique_ptr<CEventDispatcher> bus_;
  std::optional<std::map<int, std::function<void(const Json&)>>> pushHandlers_;
};

// --- The module channel ---

// The module message types: ModActiveness 1001, ModSweep 1002, ModVIPShop
// 1003, ModNewbie 1004.
// clang-format off
#define SANGUO_MODS_DATA_MMT(X) \
  X(ModActiveness, global_config::MOD_MSG_START + 1) \
  X(ModSweep, global_config::MOD_MSG_START + 2) X(ModVIPShop, global_config::MOD_MSG_START + 3) \
  X(ModNewbie, global_config::MOD_MSG_START + 4)
// clang-format on
SANGUO_ENUM_TABLE(MMTTable, int, SANGUO_MODS_DATA_MMT);
extern const MMTTable MMT;

// The channel itself.
CMessageChannel& channel();

// Hands the channel's push receiver and binding to the data layer; the data
// layer's loading calls it once, before the first login.
void load();

// The services of the module channel (activeness_data, sweep_data,
// vipshop_data, newbie_data) give what they offer here before the first login.
inline void provideService(const std::string& name, Service service) {
  channel().provideService(name, std::move(service));
}

inline void init(const UserPtr& user) {
  channel().init(user);
}
inline const UserPtr& gUser() {
  return channel().gUser;
}
inline void sendRequest(CMessageChannel::OnSuccess funcDo, CMessageChannel::OnFailure onFinish,
                        int mmt, int submmt, const Json& args = Json::array()) {
  channel().sendRequest(std::move(funcDo), std::move(onFinish), mmt, submmt, args);
}
inline void onServerPush(const Json& data) {
  channel().onServerPush(data);
}
template <class... A>
void dispatchEvent(const std::string& event, A&&... args) {
  channel().dispatchEvent(event, std::forward<A>(args)...);
}
template <class... A>
void addListener(const std::string& event, A&&... args) {
  channel().addListener(event, std::forward<A>(args)...);
}
template <class... A>
void removeListener(const std::string& event, A&&... args) {
  channel().removeListener(event, std::forward<A>(args)...);
}

}  // namespace mods_data
