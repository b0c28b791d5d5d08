// The whole game headless against the bundled server in this process: from the start (the
// update question, the channel login, the zone list) through Enter to the hall with its frame
// and home screen, then a walk through every screen of the hall, the settings and back. The
// time is the start to the hall; the memory is the process's peak resident size after the
// walk. Goals: under 300 ms to the hall, under 150 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/event.h"
#include "common/global.h"
#include "config/catalog_loader.h"
#include "config/global_config.h"
#include "config/res_config.h"
#include "data/channel_bridge.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/input.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "shell/desktop_bridge.h"
#include "shell/hall.h"
#include "shell/main_sequence.h"
#include "shell/notice.h"
#include "shell/startup.h"
#include "shell/uHome.h"
#include "shell/uLogin.h"
#include "shell/version.h"
#include "testserver/testserver.h"

namespace {

namespace MT = event::MessageType;
using res_config::UIID;

class Game {
 public:
  Game() {
    std::filesystem::create_directories(dir_);
    engine::file_utils::setWritablePath(dir_.string());
    engine::reopenUserStore((dir_ / "settings.db").string());
    engine::TouchDispatcher::instance().install();
    global_config::load(std::string("Local"));
    res_config::bindAssetSizes();
    version::reload();

    testserver::Options options;
    options.portBase = 0;
    options.dataDir = (dir_ / "server").string();
    options.seed = 7;
    server_ = std::make_unique<testserver::CTestServer>(io_, options);
    ports_ = server_->start();
    thread_ = std::thread([this] { io_.run(); });

    auto settings = catalog_loader::loadFile("settings.json");
    settings["environments"]["Local"]["update"] = server_->address(ports_.http);
    engine::file_utils::writeText(engine::file_utils::updatePath() + "/data/settings.json",
                                  settings.dump(1));
    global_config::load(std::string("Local"));
    desktop_bridge::CDesktopBridge::Options o;
    o.service = "http://" + server_->address(ports_.http);
    o.account = "player1";
    o.http.allowPlain = true;
    channel_bridge::setBridge(desktop_bridge::CDesktopBridge::create(o));
    startup::setMainSequence([this] {
      global_config::ZONELIST_HOST = server_->address(ports_.zonelist);
      main_sequence::run();
    });
  }
  ~Game() {
    channel_bridge::setBridge(nullptr);
    // The server goes on its own thread, where its sockets live.
    std::promise<void> gone;
    boost::asio::post(io_, [&] {
      server_.reset();
      gone.set_value();
    });
    gone.get_future().wait();
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
    engine::reopenUserStore();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Frames of a sixtieth of a second until `done`, 20 s of wall time at most.
  void until(const std::function<bool()>& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) throw std::runtime_error("the game got stuck");
      app.advance(1.0 / 60);
    }
  }
  void tap(const engine::WidgetPtr& w) {
    auto at = w->getWorldPosition();
    engine::injectTap(at.x, at.y);
    app.advance(1.0 / 60);
  }

  void startToHall() {
    startup::run();
    until([] {
      auto s = uLogin::current();
      return s && s->enterButton() && s->enterButton()->isEnabled();
    });
    if (notice::testing::sheet()) tap(notice::testing::okButton());
    tap(uLogin::current()->enterButton());
    until([] {
      return hall::isInHall() &&
             engine::Director::instance().getRunningScenePtr() == hall::gameScene() &&
             uHome::testing::root();
    });
  }

  void walk() {
    for (int id = UIID.tent; id <= UIID.smsd; ++id) {
      gUIEventMgr().dispatchEvent(MT::UI_CHANGE, id);
      app.advance(0.3);
      engine::injectBackKey();
      app.advance(0.3);
    }
    gUIEventMgr().dispatchEvent(MT::OPEN_MODULE, UIID.setting);
    app.advance(0.3);
    engine::injectBackKey();
    app.advance(0.3);
  }

  engine::Headless app;

 private:
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("hall_start_bench_" + std::to_string(::getpid()));
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_ =
      boost::asio::make_work_guard(io_);
  std::unique_ptr<testserver::CTestServer> server_;
  testserver::Ports ports_;
  std::thread thread_;
};

// One run a process: the game's modules are the process's own, so the start happens once.
void BM_StartToHallAndTour(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    auto begin = std::chrono::steady_clock::now();
    game.startToHall();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(seconds);
    state.counters["start_to_hall_ms"] = seconds * 1000;
    game.walk();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_StartToHallAndTour)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
