// The desktop channel bridge's reading of the channel account service's answers to a login
// and to a payment. The first byte picks which answer and how the response came (the
// status, or no answer at all); the rest is the body.
//
// Whatever the body, a login that succeeds names its session and player and one that fails
// names neither, and a payment is confirmed whole or failed with nothing set.

#include "fuzz_support.h"
#include "shell/desktop_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  if (size == 0) return 0;
  auto response =
      fuzz_support::responseOf(data[0] >> 1, fuzz_support::text(data + 1, size - 1), 201, 403);

  namespace t = desktop_bridge::testing;
  if ((data[0] & 1) == 0) {
    auto login = t::readLoginAnswer(response);
    if (!login) return 0;
    if (!response.ok()) __builtin_trap();
    bool named = !login->sid.empty() && !login->uid.empty();
    bool nameless = login->sid.empty() && login->uid.empty();
    if (login->status == 1 ? !named : !nameless) __builtin_trap();
  } else {
    auto paid = t::readDepositAnswer(response);
    if (paid.state == 1 ? !response.ok() : paid.state != -1) __builtin_trap();
    if (paid.state == -1 && (!paid.transID.empty() || paid.amount != 0 ||
                             !paid.platformID.empty() || !paid.platformName.empty()))
      __builtin_trap();
  }
  return 0;
}
