// Frame costs of the engine: update and draw-list building, actions, and rasterising
// off-screen next to the bare SDL calls drawing the same things.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/action.h"
#include "engine/app.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/temp_dir.h"

// Counts heap allocations, so that the frame benchmarks can show they make none.
std::atomic<long> gAllocations{0};

// Out of line: inlined into a caller, g++ 12 pairs the malloc of one with the free of the
// other and warns of a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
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

// The sprites' image, written as an asset of this run's own writable folder
// (its update folder is searched first), since asset names are relative.
std::string benchImage() {
  static std::string name = [] {
    static test_support::TempDir folder;  // removed when the run ends
    engine::file_utils::setWritablePath(folder.str());
    std::filesystem::create_directories(engine::file_utils::updatePath() + "/bench");
    auto p = engine::file_utils::updatePath() + "/bench/sprite.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    SDL_Rect inner{8, 8, 48, 48};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 40, 120, 200, 160));
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
    return std::string("bench/sprite.png");
  }();
  return name;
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

// One frame of update and draw-list building of `scene`, per iteration.
void runDrawLists(benchmark::State& state, const ScenePtr& scene) {
  Director::instance().runWithScene(scene);
  Renderer renderer;
  Director::instance().mainLoop(1.0 / 60, &renderer);  // warm up capacities
  if (!bench_support::drawsTheGamesPictures(state, renderer)) return;
  long before = gAllocations.load();
  for (auto _ : state) {
    Director::instance().mainLoop(1.0 / 60, &renderer);
    benchmark::DoNotOptimize(renderer.commands().data());
  }
  reportAllocations(state, before);
  state.counters["commands"] = static_cast<double>(renderer.commands().size());
}

void BM_UpdateAndDrawList_500Sprites100Labels(benchmark::State& state) {
  Headless app;
  runDrawLists(state, buildScene());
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
  if (!bench_support::drawsTheGamesPictures(state, renderer)) return;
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

// The same sprites and labels with bare SDL calls: textures made once, one copy each. The
// image is the file the game's lookup finds for the sprites' name, wherever the run started.
void BM_Rasterise_BareSdl(benchmark::State& state) {
  Headless app;
  Offscreen out;
  auto file = file_utils::findFile(benchImage());
  if (!file) {
    state.SkipWithError(("no file for the sprites' picture " + benchImage()).c_str());
    return;
  }
  SDL_Surface* image = IMG_Load(file->c_str());
  SDL_Texture* sprite = image ? SDL_CreateTextureFromSurface(out.sdl, image) : nullptr;
  if (!sprite) {
    state.SkipWithError(
        ("the sprites' picture did not load: " + *file + ": " + SDL_GetError()).c_str());
    if (image) SDL_FreeSurface(image);
    return;
  }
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
    SDL_Texture* text = l->getTexture() ? l->getTexture()->sdlTexture(out.sdl) : nullptr;
    if (!text) {
      state.SkipWithError("a label's text could not be made");
      break;
    }
    labels.push_back(text);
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

// One frame of update, draw-list building and rasterising of `scene`, per iteration.
void runFrames(benchmark::State& state, const ScenePtr& scene) {
  Director::instance().runWithScene(scene);
  Offscreen out;
  Renderer renderer;
  auto frame = [&] {
    Director::instance().mainLoop(1.0 / 60, &renderer);
    SDL_SetRenderDrawColor(out.sdl, 0, 0, 0, 255);
    SDL_RenderClear(out.sdl);
    renderer.rasterise(out.sdl, Director::kDesignSize);
    SDL_RenderFlush(out.sdl);
  };
  frame();  // targets, textures and capacities made once
  if (!bench_support::drawsTheGamesPictures(state, renderer)) return;
  long before = gAllocations.load();
  for (auto _ : state) frame();
  reportAllocations(state, before);
}

// The tutorial's overlay: a full-screen dim with one bright hole, cut by `clip` with `stencil`.
ScenePtr overlayScene(const NodePtr& clip) {
  auto scene = Scene::create();
  clip->addChild(LayerColor::create({0, 0, 0, 120}));
  scene->addChild(clip);
  return scene;
}

// The hole's stencil is a sprite: its shape comes from the image's alpha, so it takes the
// masked path, not the clip-rectangle one.
NodePtr holeStencil() {
  auto stencil = Sprite::create(benchImage());
  stencil->setPosition(360, 640);
  stencil->setScale(2);
  return stencil;
}

void BM_Frame_InvertedClippingHole(benchmark::State& state) {
  Headless app;
  auto clip = ClippingNode::create(holeStencil());
  clip->setInverted(true);
  runFrames(state, overlayScene(clip));
}
BENCHMARK(BM_Frame_InvertedClippingHole)->Unit(benchmark::kMicrosecond);

// A solid rectangle as the stencil: the clip-rectangle path.
void BM_Frame_InvertedClippingRectangle(benchmark::State& state) {
  Headless app;
  auto stencil = LayerColor::create({255, 255, 255, 255}, 128, 128);
  stencil->setPosition(296, 576);
  auto clip = ClippingNode::create(stencil);
  clip->setInverted(true);
  runFrames(state, overlayScene(clip));
}
BENCHMARK(BM_Frame_InvertedClippingRectangle)->Unit(benchmark::kMicrosecond);

// For comparison: the same overlay masked the way a full-screen stencil pass does it (the whole
// content and the whole stencil drawn off-screen and masked on the CPU each frame).
class FullScreenMaskedNode : public Node {
 public:
  NodePtr stencil;
  std::shared_ptr<RenderTarget> content = std::make_shared<RenderTarget>(Director::kDesignSize);
  std::shared_ptr<RenderTarget> mask = std::make_shared<RenderTarget>(Director::kDesignSize);
  void visit(Renderer& renderer, const Transform& parentWorld, uint8_t opacity,
             Color3B color) override {
    Transform world = parentWorld * getNodeToParentTransform();
    renderer.beginTarget(content.get());
    Node::visit(renderer, parentWorld, opacity, color);
    renderer.endTarget();
    renderer.beginTarget(mask.get());
    stencil->visit(renderer, world, 255, Color3B::white());
    renderer.endTarget();
    renderer.maskTarget(content.get(), mask.get(), true);
    drawFullScreenTarget(renderer, content);
  }
};

void BM_Frame_InvertedClippingHole_FullScreenMask(benchmark::State& state) {
  Headless app;
  auto clip = makeNode<FullScreenMaskedNode>();
  clip->stencil = holeStencil();
  runFrames(state, overlayScene(clip));
}
BENCHMARK(BM_Frame_InvertedClippingHole_FullScreenMask)->Unit(benchmark::kMicrosecond);

// The frame the overlay's figures are read against: the dim alone, no clipping.
void BM_Frame_FullScreenDimOnly(benchmark::State& state) {
  Headless app;
  runFrames(state, overlayScene(Node::create()));
}
BENCHMARK(BM_Frame_FullScreenDimOnly)->Unit(benchmark::kMicrosecond);

// A battle: 56 soldiers a side, every one a keyframed animation of the generated art (its
// parts drawn each frame) over the battle ground. As in play, the soldiers stand or hold a
// boost while one column attacks and the column it hits flinches; `allMoving` makes every
// soldier swing at once, the worst case.
ScenePtr battleScene(bool allMoving) {
  auto scene = Scene::create();
  auto ground = Sprite::create("Image/Chapter/bb_1.jpg");
  ground->setPosition(360, 640);
  scene->addChild(ground);
  const char kinds[] = "gbqyfw";
  const char* busy[] = {"GongJi", "FangYu", "YuBei", "ShengTian"};
  auto& manager = ArmatureDataManager::instance();
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 56; ++i) {
      std::string name =
          std::string(1, kinds[i % 6]) + std::to_string(1 + (i / 6) % 5) + (side ? "u" : "d");
      manager.addArmatureFileInfo("Armature/Bing/" + name + ".ExportJson");
      auto a = Armature::create(name);
      int row = i / 7, col = i % 7;
      a->setPosition(115 + col * 80, side ? 770 + row * 60 : 5 + row * 60);
      a->setScale(0.95f, 0.84f);
      const char* movement = i % 5 == 0 ? "ZengYi" : "ZhanLi";
      if (allMoving || (col == 3 && row < 4)) movement = side ? "FangYu" : busy[i % 4];
      a->play(movement, Armature::kLoopRepeat);
      scene->addChild(a);
    }
  }
  return scene;
}

void BM_Frame_112AnimatedSoldiers(benchmark::State& state) {
  Headless app;
  runFrames(state, battleScene(state.range(0) != 0));
  ArmatureDataManager::instance().clear();
}
BENCHMARK(BM_Frame_112AnimatedSoldiers)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("allMoving")
    ->Unit(benchmark::kMicrosecond);

void BM_UpdateAndDrawList_112AnimatedSoldiers(benchmark::State& state) {
  Headless app;
  runDrawLists(state, battleScene(true));
  ArmatureDataManager::instance().clear();
}
BENCHMARK(BM_UpdateAndDrawList_112AnimatedSoldiers)->Unit(benchmark::kMicrosecond);
