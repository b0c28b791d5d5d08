#pragma once

// World chat: sending a message and fetching the last ones, as sub-typed
// requests of the core type ModChat. The chat screen binds the service to the
// current player each time it opens; the binding does not keep the player
// alive.

#include <functional>

#include "common/common_tools.h"
#include "data/user.h"

namespace chat_data {

using common_tools::Json;

// Seconds the chat screen makes the player wait between two messages.
inline constexpr int MIN_DURATION = 10;
// Copper coins a message costs.
inline constexpr int MONEY_COST = 0;

void init(const data_manager::UserPtr& user);
// Without a bound player both answer EInvalidUserID and send nothing.
void sendMessage(const std::string& message, std::function<void(int status)> onFinish);
void getLastMessages(std::function<void(int status, const Json& msgs)> onFinish);

}  // namespace chat_data
