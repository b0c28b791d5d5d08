#pragma once

// The whole game, headless, against the bundled local server started in process on
// ephemeral ports: the real start-up (the SDK's start, the update question to the
// server's update service, the main sequence), the desktop stand-in of the channel SDK
// logging in to the server's account service, the login screen and the hall. The device
// and the server share one fixed clock that the test moves.
//
// Every screen the test looks at can be checked (support/screen_check.h): no two visible
// labels overlap (labels under a full-screen cover, a dimmed pop-up or a sheet, are hidden by
// it), nothing shown leaves the screen, no labelled plate stands for a missing picture, and a
// PNG of it is written to the screens folder (SANGUO_SCREEN_DIR, else "screens" in the test's
// working folder, which CTest makes the build folder). Warnings of the engine (a missing
// picture, font or animation), errors of the logger and error reports are collected.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/logger.h"
#include "config/catalog_loader.h"
#include "config/exp_config.h"
#include "config/global_config.h"
#include "engine/director.h"
#include "engine/image_view.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/ui_layout.h"
#include "game/game_modules.h"
#include "shell/desktop_bridge.h"
#include "shell/hall_fixture.h"
#include "shell/main_sequence.h"
#include "shell/uLogin.h"
#include "support/screen_check.h"
#include "testserver/server_fixture.h"
#include "testserver/testserver.h"
#include "tutorial/newbie.h"

namespace game_fixture {

using common_tools::Json;

// 2024-06-15 12:00:00 at UTC+8.
inline constexpr std::int64_t kNoon = 1718424000;

class GameWorld : public hall_fixture::HallTest {
 protected:
  void SetUp() override {
    HallTest::SetUp();
    // The real screens above the shell, as the game registers them at start (the hall's
    // reset above forgot every registration).
    game_modules::load();
    now_ = static_cast<double>(kNoon);
    clock_->setNow(kNoon);
    engine::setLogSink([this](const char* level, const std::string& m) {
      std::string line = std::string(level) + "|" + m;
      if (std::string(level) != "INFO") problems.push_back(line);
    });
    logger::addMedium([this](const std::string& line) {
      if (line.rfind("ERROR|", 0) == 0) problems.push_back(line);
    });
    logger::setReporter(
        [this](const std::string& message, const std::string&) { problems.push_back(message); });
    // The server turns on a thread of its own, as a separate program would: the
    // updater's question waits for its answer.
    testserver::Options options;
    options.portBase = 0;
    options.dataDir = (dir / "server").string();
    options.seed = 7;
    options.clock = [this] { return now_.load(); };
    server_ = std::make_unique<testserver::CTestServer>(serverIo_, options);
    ports_ = server_->start();
    serverThread_ = std::thread([this] { serverIo_.run(); });
    savedZoneHost_ = global_config::ZONELIST_HOST;
    // The settings as an update would leave them: the update question goes to this
    // server. The zone list's port is the build's; the main sequence, which runs after
    // the start-up has read the settings again, is told this server's.
    Json settings = catalog_loader::loadFile("settings.json");
    settings["environments"]["Local"]["update"] = server_->address(ports_.http);
    engine::file_utils::writeText(engine::file_utils::updatePath() + "/data/settings.json",
                                  settings.dump(1));
    global_config::load(std::string("Local"));
    useAccount("player1");
    startup::setMainSequence([this] {
      global_config::ZONELIST_HOST = server_->address(ports_.zonelist);
      main_sequence::run();
    });
  }

  void TearDown() override {
    engine::setLogSink(nullptr);
    logger::setReporter(nullptr);
    hall_fixture::resetHall();
    onServer([this] { server_.reset(); });
    work_.reset();
    serverIo_.stop();
    if (serverThread_.joinable()) serverThread_.join();
    global_config::ZONELIST_HOST = savedZoneHost_;
    data_manager::testing::resetLogin();
    HallTest::TearDown();
  }

  // The channel SDK logs in to this account from now on.
  void useAccount(const std::string& account) {
    desktop_bridge::CDesktopBridge::Options o;
    o.service = "http://" + server_->address(ports_.http);
    o.account = account;
    o.http.allowPlain = true;
    sdk = desktop_bridge::CDesktopBridge::create(o);
    channel_bridge::setBridge(sdk);
  }

  // Runs `fn` on the server's thread and waits for it.
  void onServer(const std::function<void()>& fn) {
    std::promise<void> done;
    boost::asio::post(serverIo_, [&] {
      fn();
      done.set_value();
    });
    done.get_future().wait();
  }

  // Moves the device's and the server's clock on and lets the server act.
  void advanceClock(double seconds) {
    now_ = now_.load() + seconds;
    clock_->setNow(static_cast<std::int64_t>(now_.load()));
    onServer([this] { server_->tick(); });
  }

  // The start (unless it ran already), up to the login screen with its zone chosen.
  void startToLogin(bool start = true) {
    if (start) startup::run();
    ASSERT_TRUE(runUntil([] {
      auto s = uLogin::current();
      return s && s->enterButton() && s->enterButton()->isEnabled();
    }));
  }
  // Enter on the login screen, up to the hall showing the frame and the home screen.
  void enterHall() {
    auto screen = uLogin::current();
    ASSERT_TRUE(screen);
    // The what's-new notice of a first start covers the login screen until its OK.
    if (auto sheet = notice::testing::sheet()) {
      look("notice");
      tap(notice::testing::okButton());
    }
    tap(screen->enterButton());
    ASSERT_TRUE(runUntil([] {
      return hall::isInHall() &&
             engine::Director::instance().getRunningScenePtr() == hall::gameScene() &&
             !hall::tutorialLayer() && uHome::testing::root();
    }));
    app.runFor(0.5);  // the frame's first fill and the login checks' answers
    test_support::pollFor(std::chrono::milliseconds(20));
    app.advance(0);
  }

  // The labels shown on the running scene now.
  static std::vector<screen_check::ShownLabel> shownLabels() {
    std::vector<screen_check::ShownLabel> out;
    if (auto* scene = engine::Director::instance().getRunningScene())
      screen_check::collectShown(*scene, out);
    return out;
  }

  // Checks the running scene (no overlapping labels, nothing shown off the screen, no
  // labelled plate, no problems so far) and writes it as <name>.png.
  void look(const std::string& name) {
    SCOPED_TRACE("screen " + name);
    if (auto* scene = engine::Director::instance().getRunningScene()) {
      auto found = screen_check::faults(*scene);
      EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    problems.clear();
    namespace fs = std::filesystem;
    const char* env = std::getenv("SANGUO_SCREEN_DIR");
    fs::path folder = env && *env ? fs::path(env) : fs::current_path() / "screens";
    fs::create_directories(folder);
    EXPECT_TRUE(app.screenshot((folder / (name + ".png")).string()));
    screens.push_back(name);
  }

  // The first experience of the next level for a player at `exp`.
  static long long nextLevelExp(long long exp) {
    int level = exp_config::getLevelByExp(static_cast<double>(exp));
    return exp_config::getLevelThreshold(level + 1);
  }

  // The server's record of a player, changed (a state play would take long to reach).
  void editPlayer(long long id, const std::function<void(Json&)>& change) {
    onServer([&] {
      Json doc = Json::parse(server_->playerRecord(id), nullptr, false);
      change(doc);
      server_->replacePlayerRecord(id, doc.dump());
    });
  }

  // The account made on the server (as its first login makes it) and set past the tutorial, so
  // the game's login of it reaches the home screen at once.
  void accountPastTheTutorial(const std::string& account) {
    long long id = 0;
    otherPlayer(account, &id);
    editPlayer(id, [](Json& doc) { doc["o"]["nb"] = newbie::kFinished; });
  }

  // A second player on a raw connection of its own.
  std::unique_ptr<ts_fixture::RawClient> otherPlayer(const std::string& account, long long* id) {
    auto client = std::make_unique<ts_fixture::RawClient>(ports_.game);
    auto answer =
        ts_fixture::http(ports_.http, "POST", "/channel/login", Json{{"account", account}}.dump());
    Json session = Json::parse(answer.body, nullptr, false);
    EXPECT_TRUE(client->connect());
    Json data = client->ask({78, 4, session["sid"], session["uid"], session["nick"]});
    EXPECT_EQ(data.value("s", -1), 0);
    if (id) *id = data["b"].value("id", 0LL);
    return client;
  }

  std::shared_ptr<desktop_bridge::CDesktopBridge> sdk;
  std::unique_ptr<testserver::CTestServer> server_;
  testserver::Ports ports_;
  std::vector<std::string> problems;
  std::vector<std::string> screens;
  std::atomic<double> now_{0};

 private:
  boost::asio::io_context serverIo_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_ =
      boost::asio::make_work_guard(serverIo_);
  std::thread serverThread_;
  std::string savedZoneHost_;
};

}  // namespace game_fixture
