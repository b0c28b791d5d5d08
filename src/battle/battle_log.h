#pragma once

// The battle log: one line per rule step (draws, attacks with their predictions, damage
// dealt, dodges and strike backs, deaths, refills, morale, skill points), in a stable text,
// so that two runs of one seeded battle can be compared line by line and a golden file can
// hold a battle. With no sink set, writing costs one test: the line is never built.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace battle_log {

class CBattleLog {
 public:
  using Sink = std::function<void(const std::string& line)>;

  void setSink(Sink sink) { _sink = std::move(sink); }
  bool on() const { return static_cast<bool>(_sink); }
  // `make()` gives the line; it runs only when a sink is set.
  template <class F>
  void write(F&& make) {
    if (_sink) _sink(make());
  }

 private:
  Sink _sink;
};

// A sink that keeps the lines, for tests and the debug console.
struct CLogRecorder {
  std::vector<std::string> lines;
  CBattleLog::Sink sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

}  // namespace battle_log
