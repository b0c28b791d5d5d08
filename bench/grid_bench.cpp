// The lazy card grid: filling a list of 300 generals (150 rows) and scrolling it from end to
// end. The fill builds only the rows on screen; a scrolling frame builds at most the rows that
// come into view. Goals: a fill under 2 ms, no scrolling frame over 1 ms of widget work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/list_view.h"
#include "engine/scene.h"
#include "widgets/cards.h"
#include "widgets/game_tools.h"

namespace {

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
  std::vector<game_config::JiangPtr> cards = generals(300);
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
};

void BM_FillGrid300(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.fill();
    benchmark::DoNotOptimize(s.list->getItemCount());
  }
}
BENCHMARK(BM_FillGrid300)->Unit(benchmark::kMillisecond);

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
  }
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_ScrollGrid300)->Unit(benchmark::kMillisecond);

}  // namespace
