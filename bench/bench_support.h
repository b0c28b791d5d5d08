// What the benchmarks share: where the game's own lines go while they run, and the check that
// what they drew is the game's pictures.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/logger.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace bench_support {

// The game's printed and log lines go to standard error: standard output carries the report
// (--benchmark_format=json reads it whole).
inline void linesToStandardError() {
  console::setWriter([](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
}

// The game's lines are dropped: where a battle logs every try of every general, writing them
// would be measured with it.
inline void dropLines() {
  console::setWriter([](std::string_view) {});
  engine::setLogSink([](const char*, const std::string&) {});
  logger::setReporter(nullptr);
}

// Draws of the list that show a placeholder: a picture that did not load.
inline std::size_t placeholderDraws(const engine::Renderer& renderer) {
  std::size_t n = 0;
  for (const auto& c : renderer.commands())
    if (c.texture && c.texture->isPlaceholder()) ++n;
  return n;
}

// Stops the benchmark with an error when `renderer`'s list draws a placeholder or nothing at
// all: what it would time is not what the game draws. True when the list is sound.
inline bool drawsTheGamesPictures(benchmark::State& state, const engine::Renderer& renderer) {
  if (renderer.commands().empty()) {
    state.SkipWithError("nothing was drawn");
    return false;
  }
  if (std::size_t n = placeholderDraws(renderer)) {
    state.SkipWithError((std::to_string(n) + " placeholder pictures drawn").c_str());
    return false;
  }
  return true;
}

}  // namespace bench_support
