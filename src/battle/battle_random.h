#pragma once

// The draws of one battle. A battle draws from two streams of its own: one for the rules
// (the soldiers' kinds, chances, picks of targets, flight times that decide when a point
// arrives) and one for cosmetics (which way a floating number drifts), so that a choice of
// display never moves a rule draw and one seed replays the same battle. Tests replace a
// stream by a scripted sequence.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"

namespace battle_random {

class CRandomStream {
 public:
  // Told of every draw: range, value and what it was for.
  using Observer = std::function<void(int lo, int hi, int value, std::string_view why)>;

  virtual ~CRandomStream() = default;

  // A uniform whole number from lo to hi inclusive. A range of one value (or an empty one,
  // which gives lo) is no draw: nothing is consumed, counted or observed.
  int draw(int lo, int hi, std::string_view why = {});
  // `count` distinct whole numbers from 1 to `limit` in random order, one draw per number
  // (common_tools::getUniqueRandomInts over this stream); none when count < 1.
  std::optional<std::vector<int>> uniqueInts(int limit, int count, std::string_view why = {});

  // Draws made so far.
  std::size_t drawCount() const { return _count; }
  void setObserver(Observer observer) { _observer = std::move(observer); }

 protected:
  // lo < hi.
  virtual int next(int lo, int hi) = 0;

 private:
  std::size_t _count = 0;
  Observer _observer;
};

// Draws from a generator of its own.
class CSeededStream : public CRandomStream {
 public:
  explicit CSeededStream(std::uint64_t seed) : _generator(seed) {}

 protected:
  int next(int lo, int hi) override;

 private:
  common_tools::RandomGenerator _generator;
};

// Gives the values it was handed, in order; a value outside the range asked for, or a draw
// after the last value, is a fault of the script (std::logic_error naming the draw), unless
// a seed for the rest was given.
class CScriptedStream : public CRandomStream {
 public:
  explicit CScriptedStream(std::vector<int> values, std::optional<std::uint64_t> restSeed = {});
  // Appends more values to the script.
  void push(std::vector<int> values);
  std::size_t remaining() const { return _values.size(); }

 protected:
  int next(int lo, int hi) override;

 private:
  std::deque<int> _values;
  std::optional<common_tools::RandomGenerator> _rest;
};

}  // namespace battle_random
