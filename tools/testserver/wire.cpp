#include "testserver/wire.h"

#include <cstdint>

#include "data/data_manager.h"

namespace wire {

namespace {

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The deepest nesting of arrays and objects outside strings.
int nestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::vector<std::string> splitFrames(std::string_view message) {
  std::vector<std::string> frames;
  while (message.size() >= kPartSize) {
    std::size_t cut = kPartSize;
    while (cut < message.size() && isContinuation(static_cast<unsigned char>(message[cut]))) ++cut;
    frames.emplace_back(message.substr(0, cut));
    message.remove_prefix(cut);
  }
  frames.emplace_back(message);
  return frames;
}

std::string encode(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<int> peekType(std::string_view frame) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < frame.size() &&
           (frame[i] == ' ' || frame[i] == '\t' || frame[i] == '\n' || frame[i] == '\r'))
      ++i;
  };
  skipSpace();
  if (i >= frame.size() || frame[i] != '[') return std::nullopt;
  ++i;
  skipSpace();
  std::size_t start = i;
  bool negative = i < frame.size() && frame[i] == '-';
  if (negative) ++i;
  long long value = 0;
  std::size_t digits = 0;
  while (i < frame.size() && frame[i] >= '0' && frame[i] <= '9' && digits < 9) {
    value = value * 10 + (frame[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i == start) return std::nullopt;
  skipSpace();
  if (i >= frame.size() || (frame[i] != ',' && frame[i] != ']')) return std::nullopt;
  return static_cast<int>(negative ? -value : value);
}

Parsed parseRequest(std::string_view frame) {
  Parsed out;
  out.mt = peekType(frame);
  const int invalid = data_manager::RT.EInvalidArgument;
  if (frame.size() > kMaxRequestBytes || nestingDepth(frame) > kMaxDepth) {
    out.status = invalid;
    return out;
  }
  Json value = Json::parse(frame.begin(), frame.end(), nullptr, false);
  if (value.is_discarded() || !value.is_array() || value.empty()) {
    out.status = invalid;
    return out;
  }
  Args args(value);
  auto mt = args.whole(0);
  if (!mt || *mt < INT32_MIN || *mt > INT32_MAX) {
    out.mt.reset();
    out.status = invalid;
    return out;
  }
  out.mt = static_cast<int>(*mt);
  out.value = std::move(value);
  return out;
}

const Json& Args::at(std::size_t i) const {
  static const Json none;
  return i < a_.size() ? a_[i] : none;
}

std::optional<double> Args::number(std::size_t i) const {
  return common_tools::readNumber(at(i), common_tools::NumberText::Refused);
}

std::optional<bool> Args::flag(std::size_t i) const {
  const Json& v = at(i);
  if (v.is_boolean()) return v.get<bool>();
  auto n = whole(i);
  if (n && (*n == 0 || *n == 1)) return *n == 1;
  return std::nullopt;
}

std::optional<std::string> Args::text(std::size_t i, std::size_t maxChars) const {
  const Json& v = at(i);
  std::string s;
  if (v.is_string()) {
    s = v.get<std::string>();
  } else if (auto n = whole(i)) {
    s = std::to_string(*n);
  } else {
    return std::nullopt;
  }
  if (charCount(s) > maxChars) return std::nullopt;
  return s;
}

std::optional<std::vector<long long>> Args::wholeList(std::size_t i, std::size_t maxLen) const {
  const Json& v = at(i);
  if (!v.is_array() || v.size() > maxLen) return std::nullopt;
  std::vector<long long> out;
  Args inner(v);
  for (std::size_t k = 0; k < v.size(); ++k) {
    auto n = inner.whole(k);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<std::vector<std::optional<long long>>> Args::slotList(std::size_t i,
                                                                    std::size_t maxLen) const {
  const Json& v = at(i);
  if (!v.is_array() || v.size() > maxLen) return std::nullopt;
  std::vector<std::optional<long long>> out;
  Args inner(v);
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (v[k].is_null()) {
      out.emplace_back();
      continue;
    }
    auto n = inner.whole(k);
    if (!n) return std::nullopt;
    out.emplace_back(*n);
  }
  return out;
}

std::size_t charCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!isContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

Json reply(int mt, int status, std::optional<int> smt) {
  Json r = {{"mt", mt}, {"s", status}};
  if (smt) r["_smt"] = *smt;
  return r;
}

Json push(int pt, Json fields, std::optional<int> spt) {
  Json p = fields.is_object() ? std::move(fields) : Json::object();
  p["mt"] = data_manager::MT.ServerPush;
  p["s"] = 0;
  p["pt"] = pt;
  if (spt) p["_spt"] = *spt;
  return p;
}

}  // namespace wire
