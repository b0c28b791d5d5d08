// The game's entry point: the settings, the channel SDK's desktop stand-in, then
// the start-up sequence, which updates the game's files and runs the main
// sequence.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "battle/skill_engine.h"
#include "config/global_config.h"
#include "config/res_config.h"
#include "data/channel_bridge.h"
#include "engine/app.h"
#include "shell/desktop_bridge.h"
#include "shell/main_sequence.h"
#include "shell/startup.h"

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: sanguo [--env NAME] [--headless] [--screenshot FILE.png] [--after SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string screenshot;
  double after = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--env" && i + 1 < argc) {
      ++i;  // read by global_config::load below
    } else if (arg.rfind("--env=", 0) == 0) {
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (arg == "--after" && i + 1 < argc) {
      char* end = nullptr;
      after = std::strtod(argv[++i], &end);
      if (!end || *end || after < 0) return usage();
    } else {
      return usage();
    }
  }
  // A broken settings file or an unknown environment stops the start with its reason.
  try {
    global_config::load(argc, argv);
    res_config::bindAssetSizes();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  channel_bridge::setBridge(desktop_bridge::CDesktopBridge::fromSettings());
  // Every skill code the general catalogue uses must have its builder and selector.
  main_sequence::setDataCheck(skill_engine::checkCatalogue);
  if (!headless) {
    engine::WindowApp window;
    if (!window.open()) return 1;
    startup::run();
    return window.run();
  }
  engine::Headless app;
  startup::run();
  app.runFor(after);
  if (!screenshot.empty() && !app.screenshot(screenshot)) return 1;
  return engine::requestedExitCode();
}
