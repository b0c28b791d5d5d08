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
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json_reader {

inline constexpr std::size_t kMaxDepth = 256;

struct Options {
  // Leaves null members out of their objects and null elements out of their
  // lists while reading, so the value never holds a null below the top.
  bool dropNulls = false;
};

nlohmann::json parse(std::string_view text, Options options = {});

namespace detail {

// The lexing of the readers below: quicker than nlohmann's lexer, which copies
// each byte of a string through its token buffer, and sure only of what is
// plainly well-formed. Each step answers false for anything else (a syntax
// error, a number of an unusual form, a surrogate escape, bytes that are not
// UTF-8), and the caller then hands the whole text to nlohmann's reader, which
// gives what it would have given: the value or its exact error.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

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
  // The next byte, or NUL at the end.
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  bool atEnd() const { return i_ == s_.size(); }

  // A string from its opening quote on, its escapes read, into `out`.
  bool string(std::string& out);
  // A string without escapes and of ASCII only, as a view of the text.
  bool plainString(std::string_view& out);
  // true, false, null, a number or a string.
  bool scalar(nlohmann::json& out);

 private:
  bool literal(std::string_view word);
  bool number(nlohmann::json& out);
  bool escape(std::string& out);

  std::string_view s_;
  std::size_t i_ = 0;
};

// One flat object of plain keys and scalar values.
class FlatScanner {
 public:
  explicit FlatScanner(std::string_view text) : lex_(text) {}

  template <class Member>
  bool scan(Member& member) {
    lex_.skip();
    if (!lex_.eat('{')) return false;
    lex_.skip();
    if (lex_.eat('}')) return atEnd();
    while (true) {
      lex_.skip();
      std::string_view key;
      if (!lex_.plainString(key)) return false;
      lex_.skip();
      if (!lex_.eat(':')) return false;
      lex_.skip();
      nlohmann::json value;
      if (!lex_.scalar(value)) return false;
      member(key, std::move(value));
      lex_.skip();
      if (lex_.eat(',')) continue;
      if (lex_.eat('}')) return atEnd();
      return false;
    }
  }

 private:
  bool atEnd() {
    lex_.skip();
    return lex_.atEnd();  // anything after the value: the general reader names the fault
  }
  Lexer lex_;
};

}  // namespace detail

// The common small record, one flat object of plain keys (ASCII, no escapes)
// and scalar values (a card record sent as text), read member by member in one
// pass without building a value: each member
// goes to `member(std::string_view key, nlohmann::json&& value)` in the order
// written, a null and a repeated key included. False for text of any other
// form, also one that is well-formed (the members handed over until then are
// to be dropped): parse() reads it.
template <class Member>
bool readFlatObject(std::string_view text, Member&& member) {
  return detail::FlatScanner(text).scan(member);
}

// The deepest nesting of containers in `value` (0 for a scalar), counted
// without recursion; stops counting once past `bound`.
std::size_t depth(const nlohmann::json& value, std::size_t bound = kMaxDepth);

}  // namespace engine::json_reader
