// Stable interface: the two back ends (a window, and headless with a virtual clock).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/renderer.h"
#include "engine/types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Asks the running loop to end after the current frame, with the exit code the
// window loop returns. A headless run stops advancing too.
void requestQuit(int exitCode = 0);
bool isQuitRequested();
int requestedExitCode();

// A window for a player: portrait, the 720 x 1280 design stretched to the window (exact fit).
// The mouse acts as one finger (id 0), SDL finger events as multi-touch, Escape and the
// platform back key as the device back key.
class WindowApp {
 public:
  struct Options {
    std::string title = "sanguo";
    int width = 405, height = 720;  // window pixels
  };
  WindowApp();
  explicit WindowApp(const Options& options);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;
  // False (with a message on stderr) when no window can be opened.
  bool open();
  // Runs frames until the window closes or requestQuit(); returns the exit code.
  int run();

 private:
  void pumpEvents();
  Vec2 toDesign(float px, float py) const;  // window pixels to design points
  Options _options;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _sdl = nullptr;
  Renderer _renderer;
  bool _mouseDown = false;
};

// Headless: no display, virtual time. The caller advances the clock by exact steps, or jumps
// straight to the next due timer or action end, so long stretches of game time cost nothing
// between events. Drawing happens only on demand, into an off-screen 720 x 1280 surface.
// Making or destroying one resets the director, every timer, the time scale and queued input,
// so that each test starts from a clean frame.
//
// The network is real, though, and the virtual clock outruns it many times over: a 3 s
// connect deadline could pass in a few milliseconds, before a loopback peer even answered.
// So a network deadline (a one-shot unscaled timer, the form of every connect and answer
// deadline of the game) that falls due while a connection stands (net_io.h) passes only once
// it has stood for its delay in real time too, up to the network grace; meanwhile the frame
// runs the network's callbacks as they come, so an answer still cancels its deadline in time.
// Without a connection, or for any other timer, virtual time runs as fast as it is asked.
class Headless {
 public:
  // The real time a network deadline waits for at most: a real chance for a peer on this
  // machine, not a player's patience.
  static constexpr double kNetworkGrace = 1;

  Headless();
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  // One frame of exactly `seconds` of real (unscaled) time.
  void advance(double seconds);
  void advanceFrames(int frames, double frameSeconds = 1.0 / 60);
  // One frame that ends at the next due timer or action end (at most `limit` seconds away);
  // returns the seconds advanced, nullopt (and no frame) when nothing is due within `limit`.
  std::optional<double> advanceToNextEvent(double limit = std::numeric_limits<double>::infinity());
  // Advances `seconds` in total, one frame per due event in order, then a final frame for the
  // rest, so chained timers and actions fire as they would in real play. Stops early once the
  // application has been asked to end.
  void runFor(double seconds);
  // Virtual seconds since this back end started.
  double now() const { return _now; }
  // The real time a network deadline waits for at most (0: none, as fast as asked).
  void setNetworkGrace(double seconds) { _networkGrace = seconds; }

  // Draws the running scene into the off-screen surface (created on first use).
  SDL_Surface* renderFrame();
  // renderFrame() and writes it as PNG; false (with a warning) on failure.
  bool screenshot(const std::string& path);
  Renderer& renderer() { return _renderer; }

 private:
  void ensureSurface();
  void waitForTheNetwork(double seconds);
  double _now = 0;
  double _networkGrace = kNetworkGrace;
  Renderer _renderer;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _sdl = nullptr;
};

}  // namespace engine
