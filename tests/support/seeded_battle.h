#pragma once

// Seeded battles: two armies from fixed rosters (every soldier kind between them, generals
// whose skills cover every effect family and every scope group), the automatic play on both
// sides to the end on the virtual clock, each step jumping to the next due event, with the
// battle log kept. One seed gives one log; golden logs under tests/battle/golden/ hold a few.
//
// The turn order is the plain one of a battle: the player's round start and play, 1 s, the
// computer's, 1 s, and so on; the battle ends when a side's morale is gone; in the
// round-bounded modes only the player's morale counts, and the player wins by holding out
// for the round limit of enemy turns (plain armies) or when the enemy block gives up (the
// march, whose round limit is the player's morale).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace battle_fixtures {
class BattleField;
}

namespace seeded_battle {

enum class Mode { Ordinary, RoundBounded, March };

struct Options {
  std::uint64_t seed = 1;
  Mode mode = Mode::Ordinary;
  int roundLimit = 4;         // enemy turns the player must hold out (round-bounded, march)
  double gameSeconds = 3600;  // a battle still running after this much game time is a fault
  bool keepLog = true;
  int rows = 4;     // rows of both grids (8 makes 56 soldiers a side, for the benchmarks)
  int morale = 12;  // of both armies in the ordinary battle
  // Called at the start of each of the player's turns after the first (n = 2, 3, ...), before
  // its round start: the quiet moment at which the debug console takes its snapshots.
  std::function<void(int n)> atPlayerTurn = nullptr;
};

struct Result {
  std::string winner;  // "me", "npc", or "" when the time ran out
  int turns = 0;       // turns played, both sides
  std::size_t clockSteps = 0;
  double gameTime = 0;
  std::vector<std::string> log;
};

Result run(const Options& options);

// One seeded battle, for a caller that drives the clock itself (the frame benchmark).
class CSeededBattle {
 public:
  explicit CSeededBattle(const Options& options);
  ~CSeededBattle();
  // The player's first round start; the battle then plays itself as the clock runs.
  void start();
  bool ended() const;
  // start(), then the clock to the end (or the time limit), one step per due event.
  Result run();
  battle_fixtures::BattleField& field();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// The golden file of a named battle (tests/battle/golden/<name>.log).
std::string goldenPath(const std::string& name);

}  // namespace seeded_battle
