#include "engine/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::json_reader {

namespace {

using json = nlohmann::json;

[[noreturn]] void refuse(std::size_t byte, const std::string& what) {
  throw json::parse_error::create(101, byte, "syntax error while parsing value - " + what, nullptr);
}

// Builds the value as nlohmann's own DOM reader does, with the depth bound and
// the nulls left out on the way (no second pass over the value).
class Builder {
 public:
  explicit Builder(Options options) : options_(options) {}

  json take() { return std::move(root_); }

  bool null() {
    if (options_.dropNulls && !stack_.empty()) {
      json& top = *stack_.back();
      // A null read for a key drops the key, also when an earlier duplicate
      // of it held a value (the later duplicate wins, as it would when kept).
      if (top.is_object()) top.erase(key_);
      return true;
    }
    return put(nullptr);
  }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
  bool string(json::string_t& v) { return put(std::move(v)); }
  bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
  // A scalar read by our own lexer.
  void value(json&& v) {
    if (v.is_null()) {
      null();
    } else {
      put(std::move(v));
    }
  }

  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool key(json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::value_t::array); }
  bool end_array() { return close(); }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    throw ex;
  }

 private:
  template <class V>
  bool put(V&& v) {
    slot() = json(std::forward<V>(v));
    return true;
  }

  // Where the next value goes: the top, the end of the open list or the
  // member of the last key.
  json& slot() {
    if (stack_.empty()) return root_;
    json& top = *stack_.back();
    if (top.is_array()) {
      top.emplace_back();
      return top.back();
    }
    auto& members = top.get_ref<json::object_t&>();
    // Keys mostly come sorted (our writers sort them): then each goes at the end
    // without a lookup. A later duplicate replaces the earlier one.
    if (members.empty() || members.rbegin()->first < key_)
      return members.emplace_hint(members.end(), std::move(key_), nullptr)->second;
    return members[std::move(key_)];
  }

  bool open(json::value_t kind) {
    if (stack_.size() >= kMaxDepth)
      refuse(0, "containers nested deeper than " + std::to_string(kMaxDepth));
    json& child = slot();
    child = kind;
    stack_.push_back(&child);
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  Options options_;
  json root_;
  std::vector<json*> stack_;
  std::string key_;
};

// The whole text read with our own lexer into the builder, without recursion;
// false (the builder then holds a part to be thrown away) when the lexer is
// not sure of something.
bool readFast(std::string_view text, Builder& builder) {
  detail::Lexer lex(text);
  std::vector<bool> inObject;  // the open containers, innermost last
  std::string key;
  json value;
  auto member = [&] {
    lex.skip();
    if (!lex.string(key)) return false;
    builder.key(key);
    lex.skip();
    if (!lex.eat(':')) return false;
    lex.skip();
    return true;
  };
  lex.skip();
  while (true) {
    // A value.
    bool closed = false;
    if (lex.eat('{')) {
      builder.start_object(std::size_t(-1));
      lex.skip();
      if (lex.eat('}')) {
        builder.end_object();
        closed = true;
      } else {
        inObject.push_back(true);
        if (!member()) return false;
        continue;
      }
    } else if (lex.eat('[')) {
      builder.start_array(std::size_t(-1));
      lex.skip();
      if (lex.eat(']')) {
        builder.end_array();
        closed = true;
      } else {
        inObject.push_back(false);
        continue;
      }
    }
    if (!closed) {
      if (!lex.scalar(value)) return false;
      builder.value(std::move(value));
    }
    // What follows it: the next member or element, or the end of containers.
    while (true) {
      lex.skip();
      if (inObject.empty()) return lex.atEnd();
      if (lex.eat(',')) {
        lex.skip();
        if (inObject.back() && !member()) return false;
        break;
      }
      if (!lex.eat(inObject.back() ? '}' : ']')) return false;
      if (inObject.back()) {
        builder.end_object();
      } else {
        builder.end_array();
      }
      inObject.pop_back();
    }
  }
}

}  // namespace

namespace detail {

bool Lexer::plainString(std::string_view& out) {
  if (!eat('"')) return false;
  std::size_t start = i_;
  while (i_ < s_.size()) {
    auto c = static_cast<unsigned char>(s_[i_]);
    if (c == '"') {
      out = s_.substr(start, i_ - start);
      ++i_;
      return true;
    }
    if (c == '\\' || c < 0x20 || c >= 0x80) return false;
    ++i_;
  }
  return false;
}

bool Lexer::string(std::string& out) {
  out.clear();
  if (!eat('"')) return false;
  auto byte = [this](std::size_t at) -> unsigned {
    return at < s_.size() ? static_cast<unsigned char>(s_[at]) : 0x100U;
  };
  auto inRange = [&](std::size_t at, unsigned lo, unsigned hi) {
    unsigned b = byte(at);
    return b >= lo && b <= hi;
  };
  std::size_t run = i_;  // the bytes since `run` go into `out` as they stand
  while (i_ < s_.size()) {
    unsigned c = byte(i_);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i_;
      continue;
    }
    if (c >= 0x80) {
      // Well-formed UTF-8 only, by the ranges nlohmann's reader checks.
      std::size_t n = 0;
      if (c >= 0xC2 && c <= 0xDF) {
        n = inRange(i_ + 1, 0x80, 0xBF) ? 2 : 0;
      } else if (c == 0xE0) {
        n = inRange(i_ + 1, 0xA0, 0xBF) && inRange(i_ + 2, 0x80, 0xBF) ? 3 : 0;
      } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        n = inRange(i_ + 1, 0x80, 0xBF) && inRange(i_ + 2, 0x80, 0xBF) ? 3 : 0;
      } else if (c == 0xED) {
        n = inRange(i_ + 1, 0x80, 0x9F) && inRange(i_ + 2, 0x80, 0xBF) ? 3 : 0;
      } else if (c == 0xF0) {
        n = inRange(i_ + 1, 0x90, 0xBF) && inRange(i_ + 2, 0x80, 0xBF) &&
                    inRange(i_ + 3, 0x80, 0xBF)
                ? 4
                : 0;
      } else if (c >= 0xF1 && c <= 0xF3) {
        n = inRange(i_ + 1, 0x80, 0xBF) && inRange(i_ + 2, 0x80, 0xBF) &&
                    inRange(i_ + 3, 0x80, 0xBF)
                ? 4
                : 0;
      } else if (c == 0xF4) {
        n = inRange(i_ + 1, 0x80, 0x8F) && inRange(i_ + 2, 0x80, 0xBF) &&
                    inRange(i_ + 3, 0x80, 0xBF)
                ? 4
                : 0;
      }
      if (n == 0) return false;
      i_ += n;
      continue;
    }
    out.append(s_.data() + run, i_ - run);
    if (c == '"') {
      ++i_;
      return true;
    }
    if (c != '\\' || !escape(out)) return false;  // a control character, or an escape we leave
    run = i_;
  }
  return false;
}

bool Lexer::escape(std::string& out) {
  ++i_;  // the backslash
  if (i_ >= s_.size()) return false;
  char c = s_[i_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out += c;
      return true;
    case 'b':
      out += '\b';
      return true;
    case 'f':
      out += '\f';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  if (s_.size() - i_ < 4) return false;
  unsigned cp = 0;
  for (int k = 0; k < 4; ++k) {
    char h = s_[i_++];
    unsigned d;
    if (h >= '0' && h <= '9') {
      d = static_cast<unsigned>(h - '0');
    } else if (h >= 'a' && h <= 'f') {
      d = static_cast<unsigned>(h - 'a' + 10);
    } else if (h >= 'A' && h <= 'F') {
      d = static_cast<unsigned>(h - 'A' + 10);
    } else {
      return false;
    }
    cp = cp * 16 + d;
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // surrogate pairs: nlohmann's reader
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return true;
}

bool Lexer::literal(std::string_view word) {
  if (s_.substr(i_, word.size()) != word) return false;
  i_ += word.size();
  return true;
}

bool Lexer::scalar(nlohmann::json& out) {
  switch (peek()) {
    case '"': {
      std::string text;
      if (!string(text)) return false;
      out = std::move(text);
      return true;
    }
    case 't':
      return literal("true") && (out = true, true);
    case 'f':
      return literal("false") && (out = false, true);
    case 'n':
      return literal("null") && (out = nullptr, true);
    default:
      return number(out);
  }
}

// Whole numbers of up to 18 digits (no overflow), and fractions and exponents
// through from_chars, which rounds as nlohmann's strtod does; longer whole
// numbers, and anything out of range, are nlohmann's to decide.
bool Lexer::number(nlohmann::json& out) {
  std::size_t start = i_;
  bool negative = eat('-');
  auto digit = [this] { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; };
  std::size_t first = i_;
  std::uint64_t v = 0;
  while (digit()) {
    v = v * 10 + static_cast<std::uint64_t>(s_[i_] - '0');
    ++i_;
  }
  std::size_t digits = i_ - first;
  if (digits == 0) return false;
  if (digits > 1 && s_[first] == '0') return false;  // a leading zero is malformed
  bool fraction = false;
  if (eat('.')) {
    fraction = true;
    if (!digit()) return false;
    while (digit()) ++i_;
  }
  if (peek() == 'e' || peek() == 'E') {
    fraction = true;
    ++i_;
    if (!eat('+')) eat('-');
    if (!digit()) return false;
    while (digit()) ++i_;
  }
  if (!fraction) {
    if (digits > 18) return false;
    if (negative) {
      out = -static_cast<nlohmann::json::number_integer_t>(v);
    } else {
      out = static_cast<nlohmann::json::number_unsigned_t>(v);
    }
    return true;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i_, d);
  if (ec != std::errc() || end != s_.data() + i_ || !std::isfinite(d)) return false;
  out = d;
  return true;
}

}  // namespace detail

json parse(std::string_view text, Options options) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    refuse(nul + 1, "a NUL byte inside the text");  // nlohmann would end the value there
  {
    Builder fast(options);
    if (readFast(text, fast)) return fast.take();
  }
  Builder builder(options);
  json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
  return builder.take();
}

std::size_t depth(const json& value, std::size_t bound) {
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> todo{{&value, 0}};
  while (!todo.empty()) {
    auto [v, d] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    ++d;
    if (d > deepest) deepest = d;
    if (deepest > bound) return deepest;
    for (const auto& child : *v)
      if (child.is_structured()) todo.emplace_back(&child, d);
  }
  return deepest;
}

}  // namespace engine::json_reader
