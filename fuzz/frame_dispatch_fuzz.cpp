// A received frame on the game-server link: joined, decoded and dispatched to
// the push routing, the data events and the module and activity channels of a
// logged-in player. Frames of 4096 bytes or more are parts; an empty frame
// ends a message left open.

#include "data/data_manager_login.h"
#include "data/ws_client.h"
#include "fuzz_support.h"
#include "modules/acts_data.h"
#include "modules/mod_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    fuzz_support::quiet();
    data_manager::load();
    mod_services::load();
    acts_data::load();
    data_manager::gCurrentUser = fuzz_support::fullPlayer();
    data_manager::bindChannels(data_manager::gCurrentUser);
    return true;
  }();
  (void)ready;
  ws_client::testing::receiveFrame(std::string(fuzz_support::text(data, size)));
  if (ws_client::testing::partBufferSize() > 0) ws_client::testing::receiveFrame("");
  return 0;
}
