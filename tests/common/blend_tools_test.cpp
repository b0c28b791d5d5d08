#include "common/blend_tools.h"

#include <gtest/gtest.h>

namespace {

using F = engine::BlendFunc;

TEST(BlendTools, PresetFactors) {
  struct Case {
    engine::BlendFunc (*preset)();
    std::uint32_t src, dst;
  } cases[] = {
      {blend_tools::shadow, F::ONE_MINUS_SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA},
      {blend_tools::hollowOut, F::ONE_MINUS_SRC_ALPHA, F::SRC_ALPHA},
      {blend_tools::outLine, F::ONE_MINUS_SRC_ALPHA, F::DST_ALPHA},
      {blend_tools::subLight, F::SRC_ALPHA, F::ONE},
      {blend_tools::paper, F::DST_COLOR, F::ONE_MINUS_SRC_ALPHA},
      {blend_tools::subColor, F::DST_COLOR, F::ONE},
  };
  for (const auto& c : cases) {
    auto b = c.preset();
    EXPECT_EQ(b.src, c.src);
    EXPECT_EQ(b.dst, c.dst);
  }
}

TEST(BlendTools, EveryCallGivesAFreshRecord) {
  auto first = blend_tools::shadow();
  first.src = F::ZERO;
  EXPECT_EQ(first.src, F::ZERO);
  EXPECT_EQ(blend_tools::shadow().src, F::ONE_MINUS_SRC_ALPHA);
}

}  // namespace
