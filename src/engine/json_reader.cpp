#include "engine/json_reader.h"

#include <cstdint>
#include <optional>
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
    return top[std::move(key_)];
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

// The common small record, a flat object of plain keys and scalars (a card
// record sent as text), read in one pass without the general lexer. It gives
// exactly what the general reader would give, or nothing, in which case the
// general reader reads the text: any escape, any byte above 127, any nesting,
// any number or literal it is not sure of.
class FlatObject {
 public:
  FlatObject(std::string_view text, Options options) : s_(text), options_(options) {}

  std::optional<json> read() {
    skip();
    if (!eat('{')) return std::nullopt;
    json out = json::object();
    auto& members = out.get_ref<json::object_t&>();
    skip();
    if (eat('}')) return finish(std::move(out));
    while (true) {
      skip();
      std::string_view key;
      if (!plainString(key)) return std::nullopt;
      skip();
      if (!eat(':')) return std::nullopt;
      skip();
      json value;
      bool isNull = false;
      if (!scalar(value, isNull)) return std::nullopt;
      if (isNull && options_.dropNulls) {
        members.erase(std::string(key));
      } else if (members.empty() || members.rbegin()->first < key) {
        // Keys mostly come sorted: then each goes at the end in constant time.
        members.emplace_hint(members.end(), std::string(key), std::move(value));
      } else {
        // Otherwise its place is looked up, and a later duplicate replaces the
        // earlier one, as the general reader does.
        auto it = members.lower_bound(key);
        if (it != members.end() && it->first == key) {
          it->second = std::move(value);
        } else {
          members.emplace_hint(it, std::string(key), std::move(value));
        }
      }
      skip();
      if (eat(',')) continue;
      if (eat('}')) return finish(std::move(out));
      return std::nullopt;
    }
  }

 private:
  std::optional<json> finish(json out) {
    skip();
    if (i_ != s_.size()) return std::nullopt;  // let the general reader name the fault
    return out;
  }
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool plainString(std::string_view& out) {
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
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool scalar(json& out, bool& isNull) {
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '"') {
      std::string_view text;
      if (!plainString(text)) return false;
      out = std::string(text);
      return true;
    }
    if (c == 't') return literal("true") && (out = true, true);
    if (c == 'f') return literal("false") && (out = false, true);
    if (c == 'n') return literal("null") && (isNull = true, out = nullptr, true);
    return number(out);
  }
  // Whole numbers of up to 18 digits only (no sign trouble, no overflow); the
  // general reader takes fractions, exponents and longer numbers.
  bool number(json& out) {
    bool negative = eat('-');
    std::size_t start = i_;
    std::uint64_t v = 0;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
      v = v * 10 + static_cast<std::uint64_t>(s_[i_] - '0');
      ++i_;
    }
    std::size_t digits = i_ - start;
    if (digits == 0 || digits > 18) return false;
    if (digits > 1 && s_[start] == '0') return false;  // a leading zero is malformed
    if (i_ < s_.size() && (s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E')) return false;
    if (negative) {
      out = -static_cast<json::number_integer_t>(v);
    } else {
      out = static_cast<json::number_unsigned_t>(v);
    }
    return true;
  }

  std::string_view s_;
  Options options_;
  std::size_t i_ = 0;
};

}  // namespace

json parse(std::string_view text, Options options) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    refuse(nul + 1, "a NUL byte inside the text");  // nlohmann would end the value there
  if (auto flat = FlatObject(text, options).read()) return std::move(*flat);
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
