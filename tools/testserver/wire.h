#pragma once

// The game protocol's wire form as the server sees it: the framing of long
// messages into parts, strict reading of untrusted request frames, typed
// reading of a request's arguments, and the reply and push records.
//
// Every frame is untrusted. A frame is read only when it is a text of at most
// kMaxRequestBytes holding a JSON array nested at most kMaxDepth deep whose
// first element is a whole number; anything else is refused with a status and
// never reaches a rule.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/common_tools.h"

namespace wire {

using Json = nlohmann::json;

// A frame of this many bytes or more is a part of a longer message; the
// message ends with a shorter frame (an empty one when nothing is left).
inline constexpr std::size_t kPartSize = 4096;
// The largest request the server reads; the client's longest (an error report
// with its stack trace) stays well below it.
inline constexpr std::size_t kMaxRequestBytes = 16 * 1024;
inline constexpr int kMaxDepth = 8;
// The most elements a list argument may hold.
inline constexpr std::size_t kMaxListLength = 64;

// A message cut into the frames the client joins again: parts of at least
// kPartSize bytes, each ending on a UTF-8 character boundary, then a last
// frame shorter than kPartSize.
std::vector<std::string> splitFrames(std::string_view message);

// JSON text of a value; text that is not valid UTF-8 is written with
// replacement characters rather than refused.
std::string encode(const Json& value);

// The message type at the head of a frame ("[23,..."), read without parsing
// the rest, so that even a refused frame can be answered under its type.
std::optional<int> peekType(std::string_view frame);

// A request frame read strictly; `status` is 0 when `value` holds it.
struct Parsed {
  int status = 0;
  std::optional<int> mt;  // when the frame named a readable type
  Json value;
};
Parsed parseRequest(std::string_view frame);

// The one reader of whole numbers from a peer (a request's arguments, the
// channel service's bodies): a JSON number (12 and 12.0 alike) within +-2^53
// that `T` can hold; none for a fraction, text, a value out of range or
// anything else. It keeps the game's rules (common_tools::readWhole), so a
// value like 1e308 is refused here and never reaches a conversion.
template <class T = long long>
std::optional<T> wholeOf(const Json& value) {
  constexpr long long kMaxWhole = 9007199254740992LL;  // 2^53
  auto n = common_tools::readWhole<long long>(value, common_tools::NumberText::Refused);
  if (!n || *n > kMaxWhole || *n < -kMaxWhole) return std::nullopt;
  return common_tools::readWhole<T>(Json(*n), common_tools::NumberText::Refused);
}

// A request's elements by position, read as the rules need them; each reader
// gives none for an element that is absent or of another kind.
class Args {
 public:
  explicit Args(const Json& array) : a_(array) {}

  std::size_t size() const { return a_.size(); }
  const Json& at(std::size_t i) const;

  // A whole number within +-2^53 (1 and 1.0 alike) that `T` can hold.
  template <class T = long long>
  std::optional<T> whole(std::size_t i) const {
    return wholeOf<T>(at(i));
  }
  // A finite number.
  std::optional<double> number(std::size_t i) const;
  // true/false, or 0/1 as the numbers the client may send.
  std::optional<bool> flag(std::size_t i) const;
  // A text of at most `maxChars` characters (UTF-8), or a number read as its
  // text; none for anything longer.
  std::optional<std::string> text(std::size_t i, std::size_t maxChars) const;
  // A list of whole numbers of at most `maxLen` entries.
  std::optional<std::vector<long long>> wholeList(std::size_t i,
                                                  std::size_t maxLen = kMaxListLength) const;
  // A list whose entries are whole numbers or null (a formation's empty slots).
  std::optional<std::vector<std::optional<long long>>> slotList(std::size_t i,
                                                                std::size_t maxLen) const;

 private:
  const Json& a_;
};

// The characters of a UTF-8 text (a lead byte starts each).
std::size_t charCount(std::string_view text);

// A reply: `mt`, `s` and, for a sub-typed request, `_smt`.
Json reply(int mt, int status, std::optional<int> smt = std::nullopt);
// A push of type `pt` (`_spt` for a channel push), carrying `fields`.
Json push(int pt, Json fields = Json::object(), std::optional<int> spt = std::nullopt);

}  // namespace wire
