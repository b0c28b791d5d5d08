/*
 * Every draw passes through `draw`, which handles trivial ranges, counts and notifies, while the
 * subclasses supply the value through `next`. One subclass generates values from a seed, the other
 * plays back a list.
 */
#include "battle/battle_random.h"

#include <stdexcept>

namespace battle_random {

int CRandomStream::draw(int lo, int hi, std::string_view why) {
  if (hi <= lo) return lo;
  int value = next(lo, hi);
  // Counted after `next`, so a scripted draw that throws is neither counted nor observed.
  ++_count;
  if (_observer) _observer(lo, hi, value, why);
  return value;
}

std::optional<std::vector<int>> CRandomStream::uniqueInts(int limit, int count,
                                                          std::string_view why) {
  return common_tools::getUniqueRandomInts(
      limit, count, [this, why](std::int64_t lo, std::int64_t hi) -> std::int64_t {
        // Going through `draw` rather than `next` lets each pick be counted and observed under the
        // same `why`.
        return draw(static_cast<int>(lo), static_cast<int>(hi), why);
      });
}

int CSeededStream::next(int lo, int hi) {
  return static_cast<int>(_generator.between(lo, hi));
}

CScriptedStream::CScriptedStream(std::vector<int> values, std::optional<std::uint64_t> restSeed)
    : _values(values.begin(), values.end()) {
  if (restSeed) _rest.emplace(*restSeed);
}

void CScriptedStream::push(std::vector<int> values) {
  _values.insert(_values.end(), values.begin(), values.end());
}

int CScriptedStream::next(int lo, int hi) {
  if (_values.empty()) {
    if (_rest) return static_cast<int>(_rest->between(lo, hi));
    throw std::logic_error("scripted draws exhausted at a draw of " + std::to_string(lo) + ".." +
                           std::to_string(hi));
  }
  // Checked before it is removed: with script {3}, a draw from 1 to 2 throws and `remaining()` is
  // still 1.
  int v = _values.front();
  if (v < lo || v > hi) {
    throw std::logic_error("scripted draw " + std::to_string(v) + " outside " + std::to_string(lo) +
                           ".." + std::to_string(hi));
  }
  _values.pop_front();
  return v;
}

}  // namespace battle_random
