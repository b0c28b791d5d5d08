// The update service's answer to the version question, read as the start-up reads it: the
// updater's reading of the response, the split into version and size (or test number), the
// checks of their form and the size and progress texts the update screen shows. The first
// byte picks how the response came (the status, or no answer at all); the rest is the body.
//
// Whatever the body, an answer is either nothing or a non-empty text without surrounding
// spaces, and an offered version that passes its check holds only digits and dots.

#include "engine/updater.h"
#include "fuzz_support.h"
#include "shell/startup.h"
#include "shell/update_screen.h"

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  if (size == 0) return 0;
  auto response =
      fuzz_support::responseOf(data[0], fuzz_support::text(data + 1, size - 1), 204, 404);

  auto answer = engine::testing::readVersionAnswer(response);
  if (answer &&
      (!response.ok() || answer->empty() || isSpace(answer->front()) || isSpace(answer->back())))
    __builtin_trap();

  for (bool testQuestion : {false, true}) {
    auto offer = startup::splitAnswer(answer);
    if (!offer || !engine::isVersionText(offer->version)) continue;
    if (offer->version.find_first_not_of("0123456789.") != std::string::npos) __builtin_trap();
    if (testQuestion) {
      if (offer->after) (void)startup::isTestNumber(*offer->after);
      continue;
    }
    auto sized = offer->after ? update_screen::readSize(*offer->after) : std::nullopt;
    for (double percent : {-1.0, 0.0, 37.5, 99.99, 100.0, 250.0})
      if (update_screen::progressText(sized, percent).empty()) __builtin_trap();
  }
  return 0;
}
