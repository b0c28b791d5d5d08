#include "common/common_tools.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "engine/stack_trace.h"

namespace common_tools {

namespace detail {
void printStack() {
  std::cout << engine::stackTrace(1) << std::endl;
}
}  // namespace detail

const FrozenMap<std::string> DIR{{"Down", "d"}, {"Left", "l"}, {"Right", "r"}, {"Up", "u"}};
const FrozenMap<std::string> DIRW{{"d", "Down"}, {"l", "Left"}, {"r", "Right"}, {"u", "Up"}};

const JsonCodec JSON{};

namespace {

// Our writer's rules applied to a copy before nlohmann dumps it.
Json normaliseForWriting(const Json& v) {
  switch (v.type()) {
    case Json::value_t::object: {
      if (v.empty()) return Json::array();
      Json out = Json::object();
      for (auto it = v.begin(); it != v.end(); ++it)
        out[it.key()] = normaliseForWriting(it.value());
      return out;
    }
    case Json::value_t::array: {
      Json out = Json::array();
      for (const auto& e : v) out.push_back(normaliseForWriting(e));
      return out;
    }
    case Json::value_t::number_float: {
      double d = v.get<double>();
      if (std::isfinite(d) && std::floor(d) == d &&
          std::fabs(d) < 9.007199254740992e15 /* 2^53: exact as an integer */) {
        return Json(static_cast<std::int64_t>(d));
      }
      return v;
    }
    default:
      return v;
  }
}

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

std::string JsonCodec::encode(const Json& value) const {
  // Invalid UTF-8 must never make a request fail; it is replaced, not thrown.
  return normaliseForWriting(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json JsonCodec::decode(std::string_view text) const {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return Json();
  Json v = Json::parse(text.begin(), text.end());  // throws Json::parse_error on malformed text
  dropNulls(v);
  return v;
}

}  // namespace common_tools
