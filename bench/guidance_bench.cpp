// The guidance overlay over the home screen: one frame of the hall with a walk's panel on top
// (the dim with its hole over a home button, the flashing border, the finger and the adviser's
// bubble), its update and draw list, and beside it the software raster of that list, where the
// per-pixel mask of the hole is the cost to watch; the home screen alone gives both baselines.
// Goal: the overlay's frame (update and draw list) under 1 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "bench_world.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/touch_group.h"
#include "engine/ui_layout.h"
#include "shell/hall.h"
#include "shell/uHome.h"
#include "tutorial/zhezhao.h"
#include "widgets/items.h"

namespace {

// The hall on its home screen, and a walk's panel over it.
struct GuidanceHall : bench_support::HomeHall {
  GuidanceHall() : HomeHall("guidance_bench") {}
  ~GuidanceHall() { zhezhao::clearAll(); }

  // A pointing step on the tavern's button, its border flashing; with `talk` the hole lies
  // beside the screen, as a step that only talks puts it (the whole screen dimmed, no mask).
  bool point(bool talk) {
    auto target = uHome::testing::button("btn_hotel");
    auto scene = hall::gameScene();
    if (!target || !scene) return false;
    const engine::Size size = target->getContentSize();
    const engine::Vec2 hole = talk ? engine::Vec2{-1000, 640}
                                   : target->convertToWorldSpace({size.width / 2, size.height / 2});
    auto layer = engine::TouchGroup::create();
    auto panel = engine::Layout::create();
    panel->setContentSize({720, 1280});
    panel->setTouchEnabled(true);
    layer->addWidget(panel);
    scene->addChild(layer, 100);
    auto bubble = items::getNPCDialog("主公，酒馆开张啦，\n派武将去打工可以赚取铜钱！", false);
    panel->addChild(bubble, zhezhao::kSpeechZ);
    bubble->show({-30, 180});
    zhezhao::getFinger(panel, {hole.x + 30, hole.y - 30});
    zhezhao::setMask(panel, hole, (size.width + 20) / zhezhao::kTouchUnit,
                     (size.height + 20) / zhezhao::kTouchUnit);
    zhezhao::flashBorder();
    app.advance(0.5);  // the bubble in, the border part way through its cycle
    return zhezhao::overlay().clip() && zhezhao::overlay().clip()->isRunning();
  }
};

struct SoftwareTarget {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~SoftwareTarget() {
    SDL_DestroyRenderer(sdl);
    engine::rendererDestroyed();
    SDL_FreeSurface(surface);
  }
};

// One frame of the running scene per iteration: update and draw list, and with `raster` the
// software raster of that list as well.
enum class Over { Nothing, Pointing, Talking };

void runGuidanceFrames(benchmark::State& state, Over over, bool raster) {
  GuidanceHall hall;
  const bool withOverlay = over != Over::Nothing;
  if (withOverlay && !hall.point(over == Over::Talking)) {
    state.SkipWithError("the overlay was not laid over the home screen");
    return;
  }
  engine::Renderer renderer;
  std::unique_ptr<SoftwareTarget> out;
  if (raster) out = std::make_unique<SoftwareTarget>();
  auto frame = [&] {
    engine::Director::instance().mainLoop(1.0 / 60, &renderer);
    if (!out) return;
    SDL_SetRenderDrawColor(out->sdl, 0, 0, 0, 255);
    SDL_RenderClear(out->sdl);
    renderer.rasterise(out->sdl, engine::Director::kDesignSize);
    SDL_RenderFlush(out->sdl);
  };
  frame();  // targets, textures and capacities made once
  if (!bench_support::drawsTheGamesPictures(state, renderer)) return;
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(renderer.commands().data());
  }
  // The frames timed were the flashing overlay's: its cycle still runs.
  auto tm = zhezhao::getTouchModel();
  if (withOverlay && (!tm || tm->getNumberOfRunningActions() == 0))
    state.SkipWithError("the border did not flash");
  state.counters["commands"] = static_cast<double>(renderer.commands().size());
}

void BM_GuidanceOverHome_UpdateAndDrawList(benchmark::State& state) {
  runGuidanceFrames(state, Over::Pointing, false);
}
BENCHMARK(BM_GuidanceOverHome_UpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_GuidanceOverHome_WithSoftwareRaster(benchmark::State& state) {
  runGuidanceFrames(state, Over::Pointing, true);
}
BENCHMARK(BM_GuidanceOverHome_WithSoftwareRaster)->Unit(benchmark::kMicrosecond);

// The same overlay with its hole beside the screen: the dim drawn whole, no mask. The
// difference to the pointing step is the per-pixel mask of the hole.
void BM_GuidanceTalkOverHome_WithSoftwareRaster(benchmark::State& state) {
  runGuidanceFrames(state, Over::Talking, true);
}
BENCHMARK(BM_GuidanceTalkOverHome_WithSoftwareRaster)->Unit(benchmark::kMicrosecond);

// The home screen alone, for the figures above to be read against.
void BM_HomeAlone_UpdateAndDrawList(benchmark::State& state) {
  runGuidanceFrames(state, Over::Nothing, false);
}
BENCHMARK(BM_HomeAlone_UpdateAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_HomeAlone_WithSoftwareRaster(benchmark::State& state) {
  runGuidanceFrames(state, Over::Nothing, true);
}
BENCHMARK(BM_HomeAlone_WithSoftwareRaster)->Unit(benchmark::kMicrosecond);

}  // namespace
