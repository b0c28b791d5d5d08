// Frame costs of the engine: update and draw-list building, actions, and rasterising
// off-screen next to the bare SDL calls drawing the same things.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"

// Counts heap allocations, so that the frame benchmarks can show they make none.
std::atomic<long> gAllocations{0};

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace engine;

// Allocations per iteration over the timed loop.
void reportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}

constexpr int kSprites = 500;
constexpr int kLabels = 100;

std::string benchImage() {
  static std::string path = [] {
    auto p = (std::filesystem::temp_directory_path() / "engine_bench_sprite.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    SDL_Rect inner{8, 8, 48, 48};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 40, 120, 200, 160));
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
    return p;
  }();
  return path;
}

Vec2 spot(int i) {
  return {static_cast<float>(40 + (i * 37) % 640), static_cast<float>(40 + (i * 53) % 1200)};
}

// The benchmark scene: 500 sprites and 100 labels, all visible.
ScenePtr buildScene() {
  auto scene = Scene::create();
  std::string image = benchImage();
  for (int i = 0; i < kSprites; ++i) {
    auto s = Sprite::create(image);
    s->setPosition(spot(i));
    scene->addChild(s, i % 7);
  }
  for (int i = 0; i < kLabels; ++i) {
    auto l = Label::createWithTTF("标签 " + std::to_string(i), "", 24);
    l->setPosition(spot(i * 3 + 1));
    scene->addChild(l, 10);
  }
  return scene;
}

void BM_UpdateAndDrawList_500Sprites100Labels(benchmark::State& state) {
  Headless app;
  Director::instance().runWithScene(buildScene());
  Renderer renderer;
  Director::instance().mainLoop(1.0 / 60, &renderer);  // warm up capacities
  long before = gAllocations.load();
  for (auto _ : state) {
    Director::instance().mainLoop(1.0 / 60, &renderer);
    benchmark::DoNotOptimize(renderer.commands().data());
  }
  reportAllocations(state, before);
  state.counters["commands"] = static_cast<double>(renderer.commands().size());
}
BENCHMARK(BM_UpdateAndDrawList_500Sprites100Labels)->Unit(benchmark::kMicrosecond);

void BM_Update_2000RunningActions(benchmark::State& state) {
  Headless app;
  auto scene = Scene::create();
  Director::instance().runWithScene(scene);
  for (int i = 0; i < 2000; ++i) {
    auto n = Node::create();
    scene->addChild(n);
    auto move = MoveBy::create(1.0 + (i % 10) * 0.1, {50, 20});
    n->runAction(RepeatForever::create(Sequence::create({move, move->reverse()})));
  }
  Director::instance().mainLoop(1.0 / 60, nullptr);
  long before = gAllocations.load();
  for (auto _ : state) Director::instance().mainLoop(1.0 / 60, nullptr);
  reportAllocations(state, before);
}
BENCHMARK(BM_Update_2000RunningActions)->Unit(benchmark::kMicrosecond);

struct Offscreen {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~Offscreen() {
    SDL_DestroyRenderer(sdl);
    rendererDestroyed();
    SDL_FreeSurface(surface);
  }
};

void BM_Rasterise_Ours(benchmark::State& state) {
  Headless app;
  Director::instance().runWithScene(buildScene());
  Offscreen out;
  Renderer renderer;
  Director::instance().drawScene(renderer);
  renderer.rasterise(out.sdl, Director::kDesignSize);  // uploads textures once
  long before = gAllocations.load();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(out.sdl, 0, 0, 0, 255);
    SDL_RenderClear(out.sdl);
    renderer.rasterise(out.sdl, Director::kDesignSize);
    SDL_RenderFlush(out.sdl);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_Rasterise_Ours)->Unit(benchmark::kMicrosecond);

// The same sprites and labels with bare SDL calls: textures made once, one copy each.
void BM_Rasterise_BareSdl(benchmark::State& state) {
  Headless app;
  Offscreen out;
  SDL_Surface* image = IMG_Load(benchImage().c_str());
  SDL_Texture* sprite = SDL_CreateTextureFromSurface(out.sdl, image);
  SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
  std::vector<SDL_FRect> spriteRects;
  // Same z order as the scene: sprites by z (7 groups), then labels.
  for (int z = 0; z < 7; ++z) {
    for (int i = z; i < kSprites; i += 7) {
      Vec2 p = spot(i);
      spriteRects.push_back({p.x - 32, 1280 - p.y - 32, 64, 64});
    }
  }
  // The label pixels are the same SDL_ttf output either way; only the drawing is compared.
  std::vector<std::shared_ptr<Label>> keep;
  std::vector<SDL_Texture*> labels;
  std::vector<SDL_FRect> labelRects;
  for (int i = 0; i < kLabels; ++i) {
    auto l = Label::createWithTTF("标签 " + std::to_string(i), "", 24);
    Size s = l->getContentSize();
    Vec2 p = spot(i * 3 + 1);
    labels.push_back(l->getTexture()->sdlTexture(out.sdl));
    labelRects.push_back({p.x - s.width / 2, 1280 - p.y - s.height / 2, s.width, s.height});
    keep.push_back(l);
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(out.sdl, 0, 0, 0, 255);
    SDL_RenderClear(out.sdl);
    for (auto& r : spriteRects) SDL_RenderCopyF(out.sdl, sprite, nullptr, &r);
    for (int i = 0; i < kLabels; ++i) SDL_RenderCopyF(out.sdl, labels[i], nullptr, &labelRects[i]);
    SDL_RenderFlush(out.sdl);
  }
  SDL_DestroyTexture(sprite);
  SDL_FreeSurface(image);
}
BENCHMARK(BM_Rasterise_BareSdl)->Unit(benchmark::kMicrosecond);

}  // namespace
