#include "engine/app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/director.h"
#include "engine/error_hook.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/net_io.h"
#include "engine/scheduler.h"
#include "engine/texture.h"

namespace engine {

namespace {
struct Quit {
  bool requested = false;
  int code = 0;
};
Quit& quit() {
  static Quit q;
  return q;
}
bool quitRequested() {
  return quit().requested;
}

// Tests build one back end after another; each starts from a clean frame.
void resetFrameState() {
  Director::instance().reset();
  Scheduler::instance().unscheduleAll();
  Scheduler::instance().setTimeScale(1);
  clearPendingInput();
  quit() = Quit{};
}
}  // namespace

void requestQuit(int exitCode) {
  quit() = Quit{true, exitCode};
}
bool isQuitRequested() {
  return quit().requested;
}
int requestedExitCode() {
  return quit().code;
}

// ---- window ----

WindowApp::WindowApp() : WindowApp(Options{}) {}
WindowApp::WindowApp(const Options& options) : _options(options) {}

WindowApp::~WindowApp() {
  if (_sdl) {
    SDL_DestroyRenderer(_sdl);
    rendererDestroyed();
  }
  if (_window) SDL_DestroyWindow(_window);
  if (_window || _sdl) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowApp::open() {
  // Touches come as finger events only, the mouse as mouse events only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "ERROR|cannot start the display: %s\n", SDL_GetError());
    return false;
  }
  _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             _options.width, _options.height, SDL_WINDOW_RESIZABLE);
  if (!_window) {
    std::fprintf(stderr, "ERROR|cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!_sdl) _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_sdl) {
    std::fprintf(stderr, "ERROR|cannot draw in the window: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

Vec2 WindowApp::toDesign(float px, float py) const {
  int w = 1, h = 1;
  SDL_GetWindowSize(_window, &w, &h);
  Size d = Director::kDesignSize;
  return {px * d.width / static_cast<float>(std::max(1, w)),
          (1 - py / static_cast<float>(std::max(1, h))) * d.height};
}

void WindowApp::pumpEvents() {
  SDL_Event e;
  Size d = Director::kDesignSize;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        requestQuit();
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          injectBackKey();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        _mouseDown = true;
        {
          Vec2 p = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          injectTouch(TouchPhase::Began, 0, p.x, p.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (!_mouseDown || e.motion.which == SDL_TOUCH_MOUSEID) break;
        {
          Vec2 p = toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          injectTouch(TouchPhase::Moved, 0, p.x, p.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (!_mouseDown || e.button.which == SDL_TOUCH_MOUSEID ||
            e.button.button != SDL_BUTTON_LEFT)
          break;
        _mouseDown = false;
        {
          Vec2 p = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          injectTouch(TouchPhase::Ended, 0, p.x, p.y);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // Finger ids are offset so that they never collide with the mouse's 0.
        injectTouch(phase, static_cast<int>(e.tfinger.fingerId % 100000) + 1, e.tfinger.x * d.width,
                    (1 - e.tfinger.y) * d.height);
        break;
      }
      default:
        break;
    }
  }
}

int WindowApp::run() {
  if (!_window && !open()) return 1;
  quit() = Quit{};
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Size d = Director::kDesignSize;
  while (!quitRequested()) {
    pumpEvents();
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = std::min(0.1, static_cast<double>(now - last) / freq);
    last = now;
    Director::instance().mainLoop(dt, &_renderer);
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(_sdl, &ow, &oh);
    SDL_RenderSetScale(_sdl, static_cast<float>(ow) / d.width, static_cast<float>(oh) / d.height);
    SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
    SDL_RenderClear(_sdl);
    _renderer.rasterise(_sdl, d);
    SDL_RenderPresent(_sdl);
    // Without vsync, do not spin faster than about 60 frames a second.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
  }
  Director::instance().reset();
  return quit().code;
}

// ---- headless ----

Headless::Headless() {
  resetFrameState();
  Director::instance().setNetworkWait([this](double dt) { waitForTheNetwork(dt); });
}

Headless::~Headless() {
  Director::instance().setNetworkWait(nullptr);
  resetFrameState();
  if (_sdl) {
    SDL_DestroyRenderer(_sdl);
    rendererDestroyed();
  }
  if (_surface) SDL_FreeSurface(_surface);
}

void Headless::advance(double seconds) {
  if (seconds < 0) seconds = 0;
  _now += seconds;
  Director::instance().mainLoop(seconds, nullptr);
}

// Inside the frame, after its network callbacks: the deadlines this frame would fire wait
// until they have also stood in real time, unless what they wait for comes first and cancels
// them, or the last connection ends.
void Headless::waitForTheNetwork(double seconds) {
  auto& context = io();
  while (standingConnections() > 0) {
    auto by = Scheduler::instance().deadlinesStandBy(seconds, _networkGrace);
    if (!by || std::chrono::steady_clock::now() >= *by) return;
    std::size_t ran = 0;
    guardedCall([&] { ran = context.run_one_until(*by); });
    if (context.stopped()) {
      // Out of work: nothing more can come by the network.
      context.restart();
      if (ran == 0) return;
    }
  }
}

void Headless::advanceFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames; ++i) advance(frameSeconds);
}

std::optional<double> Headless::advanceToNextEvent(double limit) {
  std::optional<double> next = Scheduler::instance().timeToNextEvent();
  if (hasPendingInput()) next = 0.0;
  if (!next || *next > limit) return std::nullopt;
  // Nothing is drawn between two jumps: what only shows defers itself (scheduler.h).
  Scheduler& scheduler = Scheduler::instance();
  const bool was = scheduler.isSkipping();
  scheduler.setSkipping(true);
  try {
    advance(*next);
  } catch (...) {
    scheduler.setSkipping(was);
    throw;
  }
  scheduler.setSkipping(was);
  return next;
}

void Headless::runFor(double seconds) {
  double remaining = seconds;
  int zeroFrames = 0;
  while (remaining > 1e-12 && !quitRequested()) {
    auto step = advanceToNextEvent(remaining);
    if (!step) break;
    remaining -= *step;
    // Zero-length frames are for what is due at once; a chain of them that never ends
    // would be a loop that schedules itself with no delay.
    if (*step <= 0 && ++zeroFrames > 10000) {
      logWarn("runFor: events keep falling due with no time passing");
      break;
    }
    if (*step > 0) zeroFrames = 0;
  }
  if (remaining > 1e-12 && !quitRequested()) advance(remaining);
}

void Headless::ensureSurface() {
  if (_sdl) return;
  Size d = Director::kDesignSize;
  _surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(d.width),
                                            static_cast<int>(d.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!_surface) return;
  _sdl = SDL_CreateSoftwareRenderer(_surface);
}

SDL_Surface* Headless::renderFrame() {
  ensureSurface();
  if (!_sdl) return nullptr;
  SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
  SDL_RenderClear(_sdl);
  Director::instance().drawScene(_renderer);
  _renderer.rasterise(_sdl, Director::kDesignSize);
  SDL_RenderFlush(_sdl);
  return _surface;
}

bool Headless::screenshot(const std::string& path) {
  SDL_Surface* s = renderFrame();
  if (!s) {
    logWarn("screenshot: no off-screen surface: " + std::string(SDL_GetError()));
    return false;
  }
  if (IMG_SavePNG(s, path.c_str()) != 0) {
    logWarn("screenshot: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
