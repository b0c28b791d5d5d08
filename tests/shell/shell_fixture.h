#pragma once

// A headless game for the shell's tests: a writable folder and settings store of
// the test's own, the Local settings, a recording channel SDK bridge, and helpers
// that tap widgets and run the frame loop until something happens.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/common_tools.h"
#include "config/global_config.h"
#include "config/res_config.h"
#include "data/channel_bridge.h"
#include "data/data_manager_login.h"
#include "engine/app.h"
#include "engine/error_hook.h"
#include "engine/file_utils.h"
#include "engine/input.h"
#include "engine/kv_store.h"
#include "engine/touch_dispatcher.h"
#include "engine/widget.h"
#include "shell/channel_login.h"
#include "shell/startup.h"
#include "shell/version.h"
#include "support/temp_dir.h"

namespace shell_fixture {

// A release history whose last row is `version`, with the given notes.
inline std::string historyText(const std::string& version,
                               const std::vector<std::string>& notes = {"新版本"}) {
  common_tools::Json rows = common_tools::Json::array();
  rows.push_back({{"commit", std::string(40, 'a')},
                  {"name", "首发版"},
                  {"version", "1.0"},
                  {"desc", common_tools::Json::array()}});
  rows.push_back(
      {{"commit", "release-zenth"}, {"name", version}, {"version", version}, {"desc", notes}});
  return common_tools::Json({{"Branch", "release-zenth"}, {"VersionHistory", rows}}).dump(1);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWritable_ = engine::file_utils::writablePath();
    engine::file_utils::setWritablePath(dir.str());
    engine::reopenUserStore((dir / "settings.db").string());
    engine::TouchDispatcher::instance().reset();
    engine::TouchDispatcher::instance().install();
    startup::testing::reset();
    channel_login::testing::reset();
    data_manager::testing::resetLogin();
    startup::setMainSequence([this] { ++mainRuns; });
    startup::setEndApplication([this] { ++ended; });
    channel_bridge::setBridge(bridge);
    global_config::load(std::string("Local"));
    res_config::bindAssetSizes();  // placeholders at the pictures' sizes, as in the game
    version::reload();
  }
  void TearDown() override {
    startup::testing::reset();
    channel_login::testing::reset();
    data_manager::testing::resetLogin();
    channel_bridge::setBridge(nullptr);
    engine::resetErrorHook();
    engine::reopenUserStore();
    engine::file_utils::setWritablePath(savedWritable_);
    version::reload();
  }

  // Puts a version file into the update folder, as an applied update does.
  void installVersion(const std::string& v) {
    engine::file_utils::writeText(engine::file_utils::updatePath() + "/" + version::kFile,
                                  historyText(v));
  }

  // A tap on the widget's centre, then the frame that delivers it.
  void tap(const engine::WidgetPtr& widget) {
    ASSERT_TRUE(widget);
    auto at = widget->getWorldPosition();
    engine::injectTap(at.x, at.y);
    app.advance(0.02);
  }

  // Frames of 0.05 s, polling the network, until `done` holds or 10 s of wall time.
  bool runUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      app.advance(0.05);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  test_support::TempDir dir;
  engine::Headless app;
  std::shared_ptr<channel_bridge::RecordingBridge> bridge =
      std::make_shared<channel_bridge::RecordingBridge>();
  int mainRuns = 0;
  int ended = 0;

 private:
  std::string savedWritable_;
};

}  // namespace shell_fixture
