#pragma once

// The game's shared base: frozen tables, the facing tables, the "NULL" marker of
// catalogue fields, and the one JSON reader and writer every message goes through.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common_tools {

using Json = nlohmann::json;

// Raised for a misspelt key of a frozen table or an attempt to extend one.
// These are programming errors: they end the operation in progress and reach
// the global error hook.
class FrozenTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
template <class T>
std::string toText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (requires(std::ostream & os, const T& v) { os << v; }) {
    std::ostringstream out;
    out << value;
    return out.str();
  } else {
    return "?";
  }
}
// Prints the reading code's stack to the console before the error is raised,
// so a wrong key can be traced even when the error is caught far above.
void printStack();
}  // namespace detail

// An enum or catalogue table whose set of keys is fixed once built. Looking up a
// missing key or adding a new one is an error, never a silent default; the value
// of an existing key may still change (some battle constants are tuned at run time).
// Entries keep the order in which they were given.
template <class K, class V>
class FrozenTable {
 public:
  using Entry = std::pair<K, V>;

  FrozenTable() = default;
  FrozenTable(std::initializer_list<Entry> entries) : entries_(entries) {}
  explicit FrozenTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  const V& operator[](const K& key) const { return entries_[indexOf(key)].second; }
  V& operator[](const K& key) { return entries_[indexOf(key)].second; }
  const V& at(const K& key) const { return (*this)[key]; }

  // Changes the value of a key the table holds; a new key is refused.
  void set(const K& key, V value) {
    for (auto& e : entries_) {
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    }
    detail::printStack();
    throw FrozenTableError("ERROR: You are not allowed to set custom property in this table! key=" +
                           detail::toText(key) + ", value=" + detail::toText(value));
  }

  bool contains(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return true;
    return false;
  }
  // The value for a key when present; for callers whose key comes from outside
  // (a server record) and must not raise.
  const V* find(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }

  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::size_t indexOf(const K& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return i;
    detail::printStack();
    throw FrozenTableError("ERROR: " + detail::toText(key) + " not exist!");
  }

  std::vector<Entry> entries_;
};

template <class V>
using FrozenMap = FrozenTable<std::string, V>;

// Facing of a battle army: the opponent stands Up, the player Down.
extern const FrozenMap<std::string> DIR;
// The word for a facing letter, used in asset names.
extern const FrozenMap<std::string> DIRW;
// What a catalogue's skill-argument field holds for "no argument". (The C
// macro NULL takes the plain name.)
inline constexpr std::string_view NULL_TEXT = "NULL";

// The JSON reader and writer with the game's rules:
//  - object keys in ascending byte order;
//  - an empty object or array is written "[]";
//  - a number with no fraction is written as an integer;
//  - on reading, a null member is dropped and a null array element left out;
//  - empty or blank text reads as no value (a null Json); malformed text throws.
class JsonCodec {
 public:
  std::string encode(const Json& value) const;
  Json decode(std::string_view text) const;
};

extern const JsonCodec JSON;

}  // namespace common_tools
