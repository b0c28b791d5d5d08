#include "support/seeded_battle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using seeded_battle::Mode;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Golden {
  const char* name;
  seeded_battle::Options options;
};

const Golden kGolden[] = {
    {"ordinary", {20260101, Mode::Ordinary}},
    {"round_bounded", {20260102, Mode::RoundBounded}},
    {"march", {20260103, Mode::March}},
};

}  // namespace

// A change to a log is reviewed like code: SANGUO_UPDATE_GOLDEN=1 rewrites the files.
TEST(SeededBattle, EachGoldenBattleEndsWithAWinnerAndReplaysItsLog) {
  for (const auto& g : kGolden) {
    auto r = seeded_battle::run(g.options);
    EXPECT_FALSE(r.winner.empty()) << g.name << " ran out of time after " << r.turns << " turns";
    const std::string log = joined(r.log);
    const std::string path = seeded_battle::goldenPath(g.name);
    if (std::getenv("SANGUO_UPDATE_GOLDEN")) {
      std::ofstream(path, std::ios::binary) << log;
      continue;
    }
    const std::string golden = readFile(path);
    ASSERT_FALSE(golden.empty()) << path << " is missing";
    if (log != golden) {
      // The first line that differs, to read without a diff tool.
      std::istringstream a(log), b(golden);
      std::string la, lb;
      int n = 1;
      while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++n;
      ADD_FAILURE() << g.name << ": line " << n << " is\n  " << la << "\nnot\n  " << lb;
    }
  }
}

TEST(SeededBattle, TheSameSeedGivesTheSameLogAndAnotherSeedAnother) {
  seeded_battle::Options o{77, Mode::Ordinary};
  auto a = seeded_battle::run(o);
  auto b = seeded_battle::run(o);
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(a.clockSteps, b.clockSteps);
  o.seed = 78;
  EXPECT_NE(seeded_battle::run(o).log, a.log);
}
