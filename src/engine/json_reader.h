#pragma once

// Reading JSON that comes from outside the program (server frames, stored
// settings, data, layout and animation files, downloaded updates), with the two
// bounds every such text must keep:
//  - the text is exactly one JSON value (blanks around it allowed); anything
//    after the value, a NUL byte included, makes it malformed;
//  - containers nest at most kMaxDepth deep. No real message comes near it, and
//    a deeper one would only be a way to exhaust the stack of whatever walks
//    the value afterwards.
// Malformed text throws nlohmann::json::parse_error (out_of_range for a number
// no double holds), as nlohmann's own parser does.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace engine::json_reader {

inline constexpr std::size_t kMaxDepth = 256;

struct Options {
  // Leaves null members out of their objects and null elements out of their
  // lists while reading, so the value never holds a null below the top.
  bool dropNulls = false;
};

nlohmann::json parse(std::string_view text, Options options = {});

// The deepest nesting of containers in `value` (0 for a scalar), counted
// without recursion; stops counting once past `bound`.
std::size_t depth(const nlohmann::json& value, std::size_t bound = kMaxDepth);

}  // namespace engine::json_reader
