// The game's entry point: the settings, the channel SDK's desktop stand-in, then
// the start-up sequence, which updates the game's files and runs the main
// sequence. The development build can open a battle to watch instead
// (--dev-demo, --dev-battle), and open the debug console's link (--dev-console).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "battle/skill_engine.h"
#include "config/res_config.h"
#include "data/channel_bridge.h"
#include "engine/app.h"
#include "engine/net_io.h"
#include "game/game_modules.h"
#include "shell/desktop_bridge.h"
#include "shell/main_sequence.h"
#include "shell/startup.h"
#ifdef SANGUO_DEV
#include "battle/dev_entries.h"
#include "config/static_data.h"
#include "debug/debug_client.h"
#include "engine/director.h"
#include "engine/input.h"
#include "tutorial/mNewBieShow.h"
#endif

namespace {

// The frame of a headless run that shows a screen (`--after`).
constexpr double kHeadlessStep = 0.05;

int usage() {
  std::fprintf(stderr,
               "usage: sanguo [--env NAME] [--headless] [--screenshot FILE.png] [--after SECONDS]\n"
#ifdef SANGUO_DEV
               "              [--dev-demo | --dev-battle | --dev-battle1 [--nb] [--auto 1-3]]\n"
               "              [--shots DIR] [--every SECONDS] [--limit SECONDS]\n"
               "              [--dev-console [HOST:PORT]]\n"
#endif
  );
  return 2;
}

bool seconds(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && !*end && out >= 0;
}

struct Options {
  bool headless = false;
  std::string screenshot;
  double after = 0;
  // Development battles.
  enum class Dev { None, Demo, Battle, Battle1 } dev = Dev::None;
  bool nb = false;
  std::optional<int> autoLevel;  // a dev battle fought automatically at this level
  std::string shots;             // a folder for pictures taken along the way
  double every = 1;              // seconds between them
  double limit = 3600;
  // The debug console's link, to this address (the console's default when empty).
  std::optional<std::string> devConsole;
};

#ifdef SANGUO_DEV
void openDevBattle(const Options& o) {
  if (o.dev == Options::Dev::Demo) {
    dev_entries::_DDemo();
  } else {
    dev_entries::_DBattle(o.dev == Options::Dev::Battle1, o.nb, o.autoLevel);
  }
}

// Runs the battle on the virtual clock until it ends (idle time costs nothing), writing the
// pictures asked for; 0 when it ended within the limit.
int runDevHeadless(engine::Headless& app, const Options& o) {
  namespace fs = std::filesystem;
  if (!o.shots.empty()) fs::create_directories(o.shots);
  // The showcase's cut-scene tells its lines one tap at a time, each once its box has stood a
  // second: nobody watching, a tap at the screen's centre every 1.1 s from 1.5 s on (the first
  // box comes when the battle is ready, 0.2 s in) carries it on to the battle.
  auto scene = engine::Director::instance().getRunningScenePtr();
  if (o.dev == Options::Dev::Demo && scene && !mNewBieShow::script().empty()) {
    constexpr double kTapEvery = 1.1;
    scene->schedule(
        [](double) {
          engine::injectTouch(engine::TouchPhase::Began, 0, 360, 640);
          engine::injectTouch(engine::TouchPhase::Ended, 0, 360, 640);
        },
        kTapEvery, static_cast<unsigned>(mNewBieShow::script().size() - 1), 1.5);
  }
  int shot = 0;
  auto take = [&] {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.png", shot++);
    app.screenshot((fs::path(o.shots) / name).string());
  };
  double t = 0;
  bool screenshotTaken = false;
  while (t < o.limit && !dev_entries::isOver()) {
    double step = o.every > 0 ? o.every : 1;
    if (!o.screenshot.empty() && o.after > t && o.after < t + step) step = o.after - t;
    app.runFor(step);
    t += step;
    if (!o.shots.empty()) take();
    if (!o.screenshot.empty() && o.after > 0 && !screenshotTaken && t >= o.after) {
      screenshotTaken = app.screenshot(o.screenshot);
    }
  }
  const bool over = dev_entries::isOver();
  if (over) {
    app.runFor(1);  // the end settles: the last hits, the end tune
    if (!o.shots.empty()) take();
  }
  if (!o.screenshot.empty() && !screenshotTaken && !app.screenshot(o.screenshot)) return 1;
  std::printf(over ? "battle over after %.1f s\n" : "battle still running after %.1f s\n", t);
  return over ? 0 : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--env" && i + 1 < argc) {
      ++i;  // read by startup::loadSettings below
    } else if (arg.rfind("--env=", 0) == 0) {
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--screenshot" && i + 1 < argc) {
      o.screenshot = argv[++i];
    } else if (arg == "--after" && i + 1 < argc) {
      if (!seconds(argv[++i], o.after)) return usage();
#ifdef SANGUO_DEV
    } else if (arg == "--dev-demo") {
      o.dev = Options::Dev::Demo;
    } else if (arg == "--dev-battle") {
      o.dev = Options::Dev::Battle;
    } else if (arg == "--dev-battle1") {
      o.dev = Options::Dev::Battle1;
    } else if (arg == "--nb") {
      o.nb = true;
    } else if (arg == "--auto" && i + 1 < argc) {
      double level = 0;
      if (!seconds(argv[++i], level) || level < 1 || level > 3) return usage();
      o.autoLevel = static_cast<int>(level);
    } else if (arg == "--shots" && i + 1 < argc) {
      o.shots = argv[++i];
    } else if (arg == "--every" && i + 1 < argc) {
      if (!seconds(argv[++i], o.every)) return usage();
    } else if (arg == "--limit" && i + 1 < argc) {
      if (!seconds(argv[++i], o.limit)) return usage();
    } else if (arg == "--dev-console") {
      o.devConsole = "";
      if (i + 1 < argc && argv[i + 1][0] != '-') o.devConsole = argv[++i];
#endif
    } else {
      return usage();
    }
  }
  // A broken settings file or an unknown environment stops the start with its reason.
  try {
    startup::loadSettings(argc, argv);
    res_config::bindAssetSizes();
#ifdef SANGUO_DEV
    // A battle to watch skips the start-up: it needs only the static data, checked as the
    // main sequence checks it.
    if (o.dev != Options::Dev::None) {
      static_data::load();
      skill_engine::checkCatalogue();
    }
#endif
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // The screens and services above the shell, before anything can open one (the
  // development battles use the tutorial's showcase and the result screen too).
  game_modules::load();
#ifdef SANGUO_DEV
  // The developer's debug server, named here or the console's default; nothing else opens
  // the link.
  if (o.devConsole && !debug_client::connectToServer(
                          o.devConsole->empty() ? std::nullopt : std::optional(*o.devConsole))) {
    return usage();
  }
  if (o.dev != Options::Dev::None) {
    if (!o.headless) {
      engine::WindowApp window;
      if (!window.open()) return 1;
      openDevBattle(o);
      return window.run();
    }
    engine::Headless app;
    openDevBattle(o);
    return runDevHeadless(app, o);
  }
#endif
  channel_bridge::setBridge(desktop_bridge::CDesktopBridge::fromSettings());
  // Every skill code the general catalogue uses must have its builder and selector.
  main_sequence::setDataCheck(skill_engine::checkCatalogue);
  if (!o.headless) {
    engine::WindowApp window;
    if (!window.open()) return 1;
    startup::run();
    return window.run();
  }
  engine::Headless app;
  startup::run();
  // The servers answer in real time: while a connection stands the virtual clock keeps pace
  // with the wall clock, so what `--after` shows is what a player would see by then.
  for (double t = 0; t < o.after; t += kHeadlessStep) {
    const double step = std::min(kHeadlessStep, o.after - t);
    auto start = std::chrono::steady_clock::now();
    app.runFor(step);
    if (engine::standingConnections() > 0)
      std::this_thread::sleep_until(start + std::chrono::duration<double>(step));
  }
  if (!o.screenshot.empty() && !app.screenshot(o.screenshot)) return 1;
  return engine::requestedExitCode();
}
