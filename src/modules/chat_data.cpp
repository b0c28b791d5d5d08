#include "modules/chat_data.h"

#include <memory>

#include "data/data_manager.h"
#include "data/ws_client.h"

namespace chat_data {

namespace {

// clang-format off
#define SANGUO_CHAT_DATA_AMT(X) \
  X(SendMessage, 1) X(GetLastMessages, 2)
// clang-format on
SANGUO_ENUM_TABLE(AMTTable, int, SANGUO_CHAT_DATA_AMT);
const AMTTable AMT;

std::weak_ptr<CUser>& bound() {
  static std::weak_ptr<CUser> user;
  return user;
}

}  // namespace

void init(const data_manager::UserPtr& user) {
  bound() = user;
}

void sendMessage(const std::string& message, std::function<void(int)> onFinish) {
  auto user = bound().lock();
  if (!user) {
    if (onFinish) onFinish(data_manager::RT.EInvalidUserID);
    return;
  }
  std::weak_ptr<CUser> weak = user;
  ws_client::sendAMRequest(
      Json::array({data_manager::MT.ModChat, user->id, AMT.SendMessage, message}),
      [weak, onFinish](int status, const Json&) {
        if (status == 0)
          if (auto u = weak.lock()) u->_addMoney(-MONEY_COST);
        if (onFinish) onFinish(status);
      });
}

void getLastMessages(std::function<void(int, const Json&)> onFinish) {
  auto user = bound().lock();
  if (!user) {
    if (onFinish) onFinish(data_manager::RT.EInvalidUserID, Json());
    return;
  }
  ws_client::sendAMRequest(Json::array({data_manager::MT.ModChat, user->id, AMT.GetLastMessages}),
                           [onFinish](int status, const Json& reply) {
                             if (!onFinish) return;
                             if (status != 0) return onFinish(status, Json());
                             onFinish(0, reply.value("msgs", Json()));
                           });
}

}  // namespace chat_data
