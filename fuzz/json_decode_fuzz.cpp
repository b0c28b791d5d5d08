// The game's JSON reader on any text: it answers a value or Json::exception,
// never crashes; it answers what nlohmann's own parser answers with the nulls
// left out (or refuses nesting past the bound, or a NUL byte); and what it reads
// the writer writes back to the same text.

#include "engine/json_reader.h"
#include "fuzz_support.h"

namespace {

using common_tools::Json;

// nlohmann's value with the nulls dropped as the game's rules drop them.
void dropNulls(Json& v) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end();) {
      if (it->is_null()) {
        it = v.erase(it);
      } else {
        dropNulls(*it);
        ++it;
      }
    }
  } else if (v.is_array()) {
    Json out = Json::array();
    for (auto& e : v) {
      if (e.is_null()) continue;
      dropNulls(e);
      out.push_back(std::move(e));
    }
    v = std::move(out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  const std::string_view text = fuzz_support::text(data, size);
  std::optional<Json> ours;
  try {
    ours = common_tools::JSON.decode(text);
  } catch (const Json::exception&) {
  }

  const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (!blank && text.find('\0') == std::string_view::npos) {
    Json reference = Json::parse(text.begin(), text.end(), nullptr, false);
    bool refused = reference.is_discarded() ||
                   engine::json_reader::depth(reference) > engine::json_reader::kMaxDepth;
    if (refused != !ours.has_value()) __builtin_trap();
    if (!refused) {
      dropNulls(reference);
      // Written out, so that a whole number read as a fraction (or the reverse) differs too.
      if (reference.dump() != ours->dump()) __builtin_trap();
    }
  }

  if (!ours) return 0;
  const std::string once = common_tools::JSON.encode(*ours);
  if (common_tools::JSON.encode(common_tools::JSON.decode(once)) != once) __builtin_trap();
  return 0;
}
