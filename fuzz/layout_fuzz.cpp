// A layout file of any content: it loads, or the reader raises engine::Error
// naming the file; never a crash, never a silent widget from an unknown key.

#include "engine/app.h"
#include "engine/error_hook.h"
#include "engine/layout_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Headless* app = [] {
    fuzz_support::quiet();
    return new engine::Headless();
  }();
  (void)app;
  try {
    auto root = engine::LayoutReader::loadFromString(std::string(fuzz_support::text(data, size)),
                                                     "UI/fuzz.ExportJson");
    (void)engine::findWidgetOrNull(root.get(), "btn_ok");
  } catch (const engine::Error&) {
  }
  return 0;
}
