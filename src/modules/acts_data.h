#pragma once

// The activity channel: sub-typed messages from ACT_MSG_START + 1, the twin of
// the module channel (mods_data) with its own table, services and bus ("a_...").

#include <string>
#include <utility>

#include "data/user.h"
#include "modules/mods_data.h"

namespace acts_data {

using common_tools::Json;
using data_manager::UserPtr;
using mods_data::CMessageChannel;

// The activity message types: ActPVPRanking 2001, ActGrowGifts 2002,
// ActTimingGifts 2003.
// clang-format off
#define SANGUO_ACTS_DATA_AMT(X) \
  X(ActPVPRanking, global_config::ACT_MSG_START + 1) \
  X(ActGrowGifts, global_config::ACT_MSG_START + 2) \
  X(ActTimingGifts, global_config::ACT_MSG_START + 3)
// clang-format on
SANGUO_ENUM_TABLE(AMTTable, int, SANGUO_ACTS_DATA_AMT);
extern const AMTTable AMT;

CMessageChannel& channel();

// Gives the channel its services and hands its push receiver and binding to the
// data layer; the data layer's loading calls it once, before the first login.
void load();

inline void init(const UserPtr& user) {
  channel().init(user);
}
inline const UserPtr& gUser() {
  return channel().gUser;
}
inline void sendRequest(CMessageChannel::OnSuccess funcDo, CMessageChannel::OnFailure onFinish,
                        int amt, int subamt, const Json& args = Json::array()) {
  channel().sendRequest(std::move(funcDo), std::move(onFinish), amt, subamt, args);
}
inline void request(int amt, int subamt, const Json& args, CMessageChannel::OnReply onFinish) {
  channel().request(amt, subamt, args, std::move(onFinish));
}
// The reward of a claim: the reply's `gifts` (an award info record) applied to
// the bound player and made displayable; none when the reply carries none.
data_manager::VisualAwardInfoPtr takeGifts(const Json& reply);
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

}  // namespace acts_data
