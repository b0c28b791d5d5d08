// The whole game headless against the bundled server, which runs as the separate program it
// is: what main.cpp runs (the settings, the game's modules, the channel stand-in, the catalogue
// check), the start-up (the update question, the channel login, the zone list, the main
// sequence with the first load of the static data) and Enter into the hall; then, for the new
// account the server makes, the new-player tutorial played to its end, and a walk through every
// screen of the hall and the settings, each drawn as a player sees it. The game's modules are
// the process's own, so a process starts the game once.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "battle/skill_engine.h"
#include "bench_support.h"
#include "common/event.h"
#include "common/global.h"
#include "config/global_config.h"
#include "config/res_config.h"
#include "data/channel_bridge.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/input.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "game/game_modules.h"
#include "shell/desktop_bridge.h"
#include "shell/hall.h"
#include "shell/mSetting.h"
#include "shell/main_sequence.h"
#include "shell/notice.h"
#include "shell/startup.h"
#include "shell/uHome.h"
#include "shell/uLogin.h"
#include "support/local_server.h"
#include "tutorial/newbie_player.h"
#include "tutorial/newbie_walk.h"

namespace bench_support {

class GameProcess {
 public:
  // The device (its folders and settings store) and the server; nothing of the game yet.
  explicit GameProcess(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        server_((dir_ / "server").string()) {
    bench_support::linesToStandardError();
    std::filesystem::create_directories(dir_);
    engine::file_utils::setWritablePath(dir_.string());
    engine::reopenUserStore((dir_ / "settings.db").string());
    engine::TouchDispatcher::instance().install();
    server_.start();
    // The settings as an update would leave them: the update question goes to this server.
    std::ifstream in(SANGUO_ASSET_DIR "/data/settings.json", std::ios::binary);
    auto settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object()) throw std::runtime_error("the shipped settings are not JSON");
    settings["environments"]["Local"]["update"] = address(server_.ports().http);
    if (!engine::file_utils::writeText(engine::file_utils::updatePath() + "/data/settings.json",
                                       settings.dump(1)))
      throw std::runtime_error("cannot write the settings into the update folder");
  }
  ~GameProcess() {
    channel_bridge::setBridge(nullptr);
    server_.kill();
    engine::reopenUserStore();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Frames of a sixtieth of a second until `done`, 20 s of wall time at most.
  bool until(const std::function<bool()>& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      app.advance(1.0 / 60);
    }
    return true;
  }
  void tap(const engine::WidgetPtr& w) {
    auto at = w->getWorldPosition();
    engine::injectTap(at.x, at.y);
    app.advance(1.0 / 60);
  }

  // What main.cpp runs, then the start-up to the hall. Gives what went wrong, if anything.
  std::string startToHall() {
    global_config::load(std::string("Local"));
    res_config::bindAssetSizes();
    game_modules::load();
    desktop_bridge::CDesktopBridge::Options o;
    o.service = "http://" + address(server_.ports().http);
    o.account = "player1";
    o.http.allowPlain = true;
    channel_bridge::setBridge(desktop_bridge::CDesktopBridge::create(o));
    main_sequence::setDataCheck(skill_engine::checkCatalogue);
    // The zone list's port is the build's; the main sequence is told this server's.
    startup::setMainSequence([this] {
      global_config::ZONELIST_HOST = address(server_.ports().zonelist);
      main_sequence::run();
    });
    startup::run();
    if (!until([] {
          auto s = uLogin::current();
          return s && s->enterButton() && s->enterButton()->isEnabled();
        }))
      return "the login screen never offered Enter";
    if (notice::testing::sheet()) tap(notice::testing::okButton());
    tap(uLogin::current()->enterButton());
    if (!until([] { return hall::isInHall() && (newbie_walk::standing() || atHome()); }))
      return "Enter never led to the hall";
    return "";
  }

  // The new-player tutorial, if one stands, played to its end on the home screen by a player
  // who follows its walks; idle time (the battles' turns, the steps' delays, a reply awaited)
  // is skipped. Counts the screens it shows. Gives what went wrong, if anything.
  std::string playTutorial() {
    newbie_player::CPlayer player;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const void* scene = nullptr;
    const void* screen = nullptr;
    while (newbie_walk::standing() || hall::tutorialLayer() || !atHome()) {
      if (std::chrono::steady_clock::now() > limit) return "the tutorial did not end in 60 s";
      const void* nowScene = engine::Director::instance().getRunningScenePtr().get();
      const void* nowScreen = hall::testing::currentScreen().get();
      if (nowScene != scene || nowScreen != screen) ++screensShown;
      scene = nowScene;
      screen = nowScreen;
      if (player.act(app) == newbie_player::Act::None && !app.advanceToNextEvent(1)) {
        // Nothing due: the server's answer is on its way.
        app.advance(0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    battlesWon = player.battlesWon;
    return "";
  }

  // Every screen of the hall and the settings, each drawn, and home again after each. Gives
  // what went wrong, if anything.
  std::string walk() {
    namespace MT = event::MessageType;
    using res_config::UIID;
    const auto home = hall::screenFor(UIID.home);
    if (auto why = look("home"); !why.empty()) return why;
    for (int id = UIID.tent; id <= UIID.smsd; ++id) {
      gUIEventMgr().dispatchEvent(MT::UI_CHANGE, id);
      app.runFor(0.3);
      if (!hall::screenFor(id) || hall::testing::currentScreen() != hall::screenFor(id))
        return "screen " + std::to_string(id) + " did not open";
      if (auto why = look("screen " + std::to_string(id)); !why.empty()) return why;
      engine::injectBackKey();
      app.runFor(0.3);
      if (hall::testing::currentScreen() != home)
        return "the back key did not lead home from screen " + std::to_string(id);
    }
    gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.setting);
    app.runFor(0.3);
    if (!mSetting::testing::root()) return "the settings did not open";
    if (auto why = look("the settings"); !why.empty()) return why;
    engine::injectBackKey();
    app.runFor(0.3);
    if (mSetting::testing::root()) return "the back key did not close the settings";
    return "";
  }

  engine::Headless app;
  int screensDrawn = 0;
  int screensShown = 0;
  int battlesWon = 0;

 private:
  static std::string address(unsigned short port) {
    return test_support::LocalServer::address(port);
  }
  static bool atHome() {
    return engine::Director::instance().getRunningScenePtr() == hall::gameScene() &&
           uHome::testing::root();
  }

  // Draws the screen; what shows must be the game's pictures.
  std::string look(const std::string& name) {
    if (!app.renderFrame()) return "no off-screen surface to draw " + name;
    ++screensDrawn;
    if (auto n = bench_support::placeholderDraws(app.renderer()))
      return name + " drew " + std::to_string(n) + " placeholder pictures";
    return "";
  }

  std::filesystem::path dir_;
  test_support::LocalServer server_;
};

}  // namespace bench_support
