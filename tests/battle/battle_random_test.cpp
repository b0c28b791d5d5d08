#include "battle/battle_random.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/battle_context.h"
#include "battle/battle_log.h"
#include "common/common_tools.h"
#include "engine/app.h"

using battle_random::CScriptedStream;
using battle_random::CSeededStream;

TEST(BattleRandom, ASeededStreamReplaysWhateverElseDrawsMeanwhile) {
  CSeededStream a(42), b(42);
  std::vector<int> first, second;
  for (int i = 0; i < 20; ++i) {
    first.push_back(a.draw(1, 30));
    common_tools::randomInt(1, 100);  // the application's generator moves on
    second.push_back(b.draw(1, 30));
  }
  EXPECT_EQ(first, second);
  for (int v : first) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 30);
  }
}

TEST(BattleRandom, AScriptedStreamGivesItsValuesAndRefusesAWrongScript) {
  CScriptedStream s({3, 1, 9});
  EXPECT_EQ(s.draw(1, 4), 3);
  EXPECT_EQ(s.draw(5, 5), 5) << "a range of one value is no draw";
  EXPECT_EQ(s.draw(1, 1), 1);
  EXPECT_EQ(s.draw(1, 2), 1);
  EXPECT_EQ(s.drawCount(), 2u);
  EXPECT_THROW(s.draw(1, 8), std::logic_error) << "9 is outside 1..8";
  EXPECT_EQ(s.draw(1, 9), 9) << "a refused value stays first";
  EXPECT_THROW(s.draw(1, 6), std::logic_error) << "exhausted";
  CScriptedStream rest({2}, 5);
  EXPECT_EQ(rest.draw(1, 3), 2);
  int v = rest.draw(1, 3);
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 3);
}

TEST(BattleRandom, DistinctNumbersTakeOneDrawEachAndFollowTheScript) {
  struct Case {
    int limit, count;
    std::vector<int> script;
    std::optional<std::vector<int>> result;
    std::size_t draws;
  } cases[] = {
      {7, 3, {7, 1, 5}, std::vector<int>{5, 1, 7}, 3},
      {4, 9, {2, 3, 1}, std::vector<int>{4, 1, 3, 2}, 3},
      {5, 0, {}, std::nullopt, 0},
      {0, 2, {}, std::vector<int>{}, 0},
  };
  for (const auto& c : cases) {
    CScriptedStream s(c.script);
    EXPECT_EQ(s.uniqueInts(c.limit, c.count), c.result) << c.limit << " " << c.count;
    EXPECT_EQ(s.drawCount(), c.draws);
    EXPECT_EQ(s.remaining(), 0u);
  }
}

TEST(BattleRandom, OnlyTheRulesDrawsAreLogged) {
  auto ctx = battle_context::CBattleContext::create(7);
  battle_log::CLogRecorder log;
  ctx->log().setSink(log.sink());
  ctx->setRules(std::make_unique<CScriptedStream>(std::vector<int>{4}));
  ctx->setCosmetic(std::make_unique<CScriptedStream>(std::vector<int>{12}));
  ctx->rules().draw(1, 6, "grid");
  ctx->cosmetic().draw(1, 30, "drift");
  EXPECT_EQ(log.lines, std::vector<std::string>{"draw 1..6 = 4 grid"});
}

TEST(BattleLog, NothingIsBuiltWhileNoSinkIsSet) {
  battle_log::CBattleLog log;
  int built = 0;
  log.write([&] {
    ++built;
    return std::string("x");
  });
  EXPECT_EQ(built, 0);
  EXPECT_FALSE(log.on());
  battle_log::CLogRecorder rec;
  log.setSink(rec.sink());
  log.write([&] {
    ++built;
    return std::string("y");
  });
  EXPECT_EQ(built, 1);
  EXPECT_EQ(rec.lines, std::vector<std::string>{"y"});
}

TEST(BattleContext, DelayedCallsOfAClosedBattleNeverFireAndFailedStepsAreContained) {
  engine::Headless app;
  auto ctx = battle_context::CBattleContext::create(1);
  int fired = 0;
  ctx->after(0.5, [&] { ++fired; });
  auto h = ctx->after(0.2, [&] { fired += 10; });
  ctx->cancel(h);
  app.runFor(1);
  EXPECT_EQ(fired, 1);
  ctx->after(0.5, [&] { ++fired; });
  ctx->close();
  app.runFor(1);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(ctx->guarded("test", [] { throw std::runtime_error("boom"); }));
  EXPECT_TRUE(ctx->guarded("test", [] {}));
}
