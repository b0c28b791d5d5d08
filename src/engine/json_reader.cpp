#include "engine/json_reader.h"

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

}  // namespace

json parse(std::string_view text, Options options) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    refuse(nul + 1, "a NUL byte inside the text");  // nlohmann would end the value there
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
