// The lazy card grid: filling a list of 300 generals (150 rows) and scrolling it from end to
// end. The fill builds only the rows on screen; a scrolling frame builds at most the rows that
// come into view. The first fill of a new list is what a player waits for when a card screen
// opens; a refill of a warm list is the re-sort of an open one. Goals: a fill under 2 ms, no
// scrolling frame over 1 ms of widget work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/res_config.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/list_view.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"

namespace {

constexpr int kCards = 300;
constexpr std::size_t kRows = kCards / 2;

// The hall loads the common sheet before any card screen: the cards' borders, stars and level
// plates are its pictures.
const bool kSheet = [] {
  res_config::loadSpriteFrameCache();
  return true;
}();

std::vector<game_config::JiangPtr> generals(int n) {
  std::vector<game_config::JiangPtr> out;
  for (int i = 0; i < n; ++i) {
    common_tools::Json r{{"id", 100 + i},
                         {"jtype", 1 + i % 50},
                         {"color", 1 + i % 5},
                         {"star", i % 6},
                         {"level", 1 + i % 100},
                         {"exp", 0},
                         {"chuzhan", i < 4 ? i + 1 : 0}};
    out.push_back(game_config::CJiangData::newInstance1(r));
  }
  return out;
}

struct Screen {
  engine::Headless app;
  engine::ScenePtr scene = engine::Scene::create();
  std::shared_ptr<engine::ListView> list = engine::ListView::create();
  std::vector<game_config::JiangPtr> cards = generals(kCards);
  Screen() {
    engine::Director::instance().runWithScene(scene);
    list->setContentSize({680, 900});
    list->setPosition(20, 200);
    scene->addChild(list);
  }
  void fill() {
    game_tools::setListDataForCard(
        list, cards, 4,
        [](const game_config::JiangPtr& j, bool isSale) {
          return cards::getJiangListItem(j, isSale);
        },
        nullptr);
  }
  // Whether row `r` was built, with its two cards.
  bool built(std::size_t r) const {
    auto row = list->getItem(r);
    if (!row || !row->hasField("init")) return false;
    std::size_t cells = 0;
    for (const auto& c : row->getChildren()) cells += c->getName().rfind("cell", 0) == 0;
    return cells == 2;
  }
  // The fill's work: a row for every two generals, the rows on screen built with their cards,
  // the rows below not yet.
  bool filled(benchmark::State& state) const {
    if (list->getItemCount() != kRows) {
      state.SkipWithError("the list does not hold a row for every two generals");
      return false;
    }
    if (!built(0) || !built(4) || built(kRows - 1)) {
      state.SkipWithError("the fill did not build the rows on screen, and only those");
      return false;
    }
    return true;
  }
  // The cards on screen are drawn from the game's pictures.
  bool drawn(benchmark::State& state) const {
    engine::Renderer renderer;
    engine::Director::instance().drawScene(renderer);
    return bench_support::drawsTheGamesPictures(state, renderer);
  }
};

// The first fill of a new list, the one a card screen makes as it opens; the counter is the
// first of the process, which also reads the card layouts and pictures' sizes.
void BM_FillGrid300(benchmark::State& state) {
  static double first = -1;  // the runner calls this function more than once
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Screen>();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    s->fill();
    if (first < 0)
      first =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (!s->filled(state) || !s->drawn(state)) break;
    s.reset();
    state.ResumeTiming();
  }
  state.counters["first_in_process_ms"] = first;
}
BENCHMARK(BM_FillGrid300)->Unit(benchmark::kMillisecond);

// A fill of the list again, its rows replaced.
void BM_RefillGrid300(benchmark::State& state) {
  Screen s;
  s.fill();
  if (!s.filled(state) || !s.drawn(state)) return;
  for (auto _ : state) {
    s.fill();
    benchmark::DoNotOptimize(s.list->getItemCount());
  }
  s.filled(state);
}
BENCHMARK(BM_RefillGrid300)->Unit(benchmark::kMillisecond);

// One iteration scrolls the filled list from top to bottom in steps of 40 points (a brisk drag
// at 60 frames a second); the counter is the slowest step's widget work.
void BM_ScrollGrid300(benchmark::State& state) {
  Screen s;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.fill();
    s.app.advance(0.06);  // the scroll listener arrives
    state.ResumeTiming();
    float range = s.list->getInnerContainerSize().height - s.list->getContentSize().height;
    for (float y = 0; y <= range; y += 40) {
      auto t0 = std::chrono::steady_clock::now();
      s.list->scrollToPercentVertical(100 * y / range, 0);
      auto t1 = std::chrono::steady_clock::now();
      worst = std::max(worst, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    if (!s.built(kRows - 1)) {
      state.SkipWithError("the scroll to the end did not build the last row");
      break;
    }
  }
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_ScrollGrid300)->Unit(benchmark::kMillisecond);

}  // namespace
