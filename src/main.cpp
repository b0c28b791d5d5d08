// The game's entry point. Until the shell exists it opens the engine's demo scene.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "config/catalog_loader.h"
#include "config/global_config.h"
#include "config/res_config.h"
#include "config/static_data.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/demo_scene.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/log.h"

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
  // A broken settings or data file, or an unknown environment, stops the start with its reason.
  try {
    global_config::load(argc, argv);
    static_data::load();
    res_config::bindAssetSizes();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (!headless) {
    engine::WindowApp window;
    if (!window.open()) return 1;
    engine::setBackKeySink([] { engine::requestQuit(); });
    engine::Director::instance().runWithScene(engine::createDemoScene());
    // The login screen's first step, until the login screen exists: the zone
    // list of the environment in force, which shows that the link reaches it.
    data_manager::getZoneList([](int status, const common_tools::Json& zones) {
      engine::logMessage("INFO", "zone list: status " + std::to_string(status) + ", " +
                                     std::to_string(zones.is_array() ? zones.size() : 0) +
                                     " zone(s)");
    });
    return window.run();
  }
  engine::Headless app;
  engine::Director::instance().runWithScene(engine::createDemoScene());
  app.runFor(after);
  if (!screenshot.empty() && !app.screenshot(screenshot)) return 1;
  return 0;
}
