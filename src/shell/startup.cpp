#include "shell/startup.h"

#include "common/logger.h"
#include "config/global_config.h"
#include "data/channel_bridge.h"
#include "data/local_data.h"
#include "engine/app.h"
#include "engine/director.h"
#include "engine/error_hook.h"
#include "engine/file_utils.h"
#include "engine/scheduler.h"
#include "engine/update_package.h"
#include "shell/global_setup.h"
#include "shell/main_sequence.h"
#include "shell/version.h"

namespace startup {

namespace {

using engine::Scheduler;

struct State {
  bool ran = false;
  int startFlag = 0;  // 0 waiting for the SDK, 1 SDK ready, 2 handled
  engine::TimerHandle poll = 0;
  engine::UpdaterPtr updater;
  std::shared_ptr<update_screen::CUpdateScreen> screen;
  // The offer in hand.
  std::string newVersion;
  std::optional<update_screen::Size> size;
  // On the test road: the version the test question was asked with, and the
  // test number of the build offered.
  std::string testAskedVersion;
  std::string testNum;
  bool started = false;
};

State& S() {
  static State state;
  return state;
}

UpdaterFactory& factory() {
  static UpdaterFactory f;
  return f;
}
std::function<void()>& mainSequence() {
  static std::function<void()> f;
  return f;
}
std::function<void()>& endApplicationFn() {
  static std::function<void()> f;
  return f;
}

void endTheApplication() {
  if (S().poll) Scheduler::instance().unschedule(S().poll);
  S().poll = 0;
  if (auto fn = endApplicationFn()) {
    fn();
  } else {
    engine::requestQuit();
  }
}

void releaseUpdater() {
  if (auto u = std::move(S().updater)) u->release();
  S().updater.reset();
}

void startGame() {
  if (S().started) return;
  S().started = true;
  try {
    forgetModules();
  } catch (const std::exception& e) {
    // The settings and history read before stay in force.
    logger::warn(std::string("start-up: the game files cannot be read again: ") + e.what());
  }
  releaseUpdater();
  Scheduler::instance().scheduleOnce(
      [] {
        if (auto fn = mainSequence()) {
          fn();
        } else {
          main_sequence::run();
        }
      },
      0.01);
}

// Any fault inside the update sequence falls through to starting the game with
// the files installed now.
template <class F>
void orStartTheGame(const char* where, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    logger::warn(std::string("start-up: ") + where + ": " + e.what());
    startGame();
  }
}

// The version the question names: in test mode the version the test build was
// applied over; a stored text that is no version leaves the installed one.
std::string currentVersion() {
  std::string installed = version::getCurrentVersion();
  if (local_data::isTestAccount() && local_data::isTestMode()) {
    std::string stored = local_data::getCurrentVersion();
    if (engine::isVersionText(stored)) return stored;
    logger::warn("start-up: the stored test version \"" + stored + "\" is no version");
  }
  return installed;
}

void noNewVersion(bool isTestMode) {
  if (!isTestMode && local_data::isTestAccount()) {
    doCheckUpdate(true);
  } else {
    startGame();
  }
}

void showOffer(const std::string& newVersion, std::optional<update_screen::Size> size) {
  S().newVersion = newVersion;
  S().size = std::move(size);
  S().updater->setNewVersion(newVersion);
  S().screen->showDialog(newVersion, S().size);
}

void onOK() {
  orStartTheGame("download", [] {
    if (!S().updater) return;
    S().screen->hideDialog();
    S().screen->showProgress(S().size);
    S().updater->update();
  });
}

void onExit() {
  auto sdk = channel_bridge::current();
  if (!sdk) {
    releaseUpdater();
    endTheApplication();
    return;
  }
  sdk->releaseSDK([](bool isSuccess) {
    if (!isSuccess) return;  // the dialog stays usable
    releaseUpdater();
    endTheApplication();
  });
}

}  // namespace

std::optional<Offer> splitAnswer(const std::optional<std::string>& answer) {
  if (!answer || answer->empty() || answer->size() > kMaxAnswer) return std::nullopt;
  auto dash = answer->find('-');
  if (dash == std::string::npos) return Offer{*answer, std::nullopt};
  return Offer{answer->substr(0, dash), answer->substr(dash + 1)};
}

bool isTestNumber(const std::string& text) {
  if (text.empty() || text.size() > 15) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

void loadSettings(int argc, const char* const* argv) {
  engine::update_package::recover(engine::file_utils::updatePath());
  global_config::load(argc, argv);
}

void run() {
  if (S().ran) return;
  S().ran = true;
  // The design resolution (720 x 1280, exact fit) is the engine's own, and the
  // file lookup already searches the update folder before the assets.
  logger::info("writable path: " + engine::file_utils::writablePath());
  // Until the main sequence installs the reporting hook, errors are printed only.
  engine::setErrorHook([](const std::string& message, const std::string& trace) {
    global_setup::printError(message, trace);
  });
  S().poll = Scheduler::instance().scheduleRepeating(
      [](double) {
        if (S().startFlag != 1) return;
        S().startFlag = 2;
        Scheduler::instance().unschedule(S().poll);
        S().poll = 0;
        checkUpdate();
      },
      0.1);
  engine::guarded(initPlatformSDK);
}

void initPlatformSDK() {
  auto sdk = channel_bridge::current();
  if (!sdk) {
    S().startFlag = 1;
    return;
  }
  sdk->initSDK([](bool isSuccess) {
    if (S().startFlag != 0) return;  // it answers once
    if (!isSuccess) {
      S().startFlag = 2;
      endTheApplication();
      return;
    }
    S().startFlag = 1;
  });
}

void checkUpdate() {
  orStartTheGame("update check", [] {
    S().screen = update_screen::CUpdateScreen::create();
    engine::Director::instance().runWithScene(S().screen->scene());
    S().screen->onOK(onOK);
    S().screen->onExit(onExit);
    S().updater = factory() ? factory()() : engine::OWUpdater::create(updaterOptions());
    doCheckUpdate(false);
  });
}

void doCheckUpdate(bool isTestMode) {
  orStartTheGame("update question", [isTestMode] {
    if (!S().updater) return;
    forgetModules();
    std::string current = currentVersion();
    auto& u = *S().updater;
    u.setInfo(global_config::UPDATE_HOST, isTestMode ? current + "T" : current);
    u.setConnectionTimeout(kConnectionTimeout);
    u.setErrorCallback([] { startGame(); });
    u.setProgressCallback([](double percent) {
      if (S().screen) S().screen->setProgress(percent);
    });
    if (isTestMode) {
      u.setSuccessCallback([] {
        orStartTheGame("test build applied", [] {
          local_data::markTestMode(true);
          local_data::setCurrentTestNum(S().testNum);
          local_data::setCurrentVersion(S().testAskedVersion);
          doCheckUpdate(true);
        });
      });
    } else {
      u.setSuccessCallback([] {
        orStartTheGame("update applied", [] {
          local_data::markTestMode(false);
          local_data::setCurrentTestNum("");
          local_data::setCurrentVersion("");
          doCheckUpdate(false);
        });
      });
    }

    auto offer = splitAnswer(u.getNextVersionInfo());
    // Nothing from the service reaches an address, a file or the screen unless
    // it has the strict form of its kind.
    if (offer && !engine::isVersionText(offer->version)) {
      logger::warn("start-up: the offered version \"" + offer->version + "\" is no version");
      offer.reset();
    }
    if (offer && isTestMode && !(offer->after && isTestNumber(*offer->after))) {
      logger::warn("start-up: the test build offered carries no test number");
      offer.reset();
    }
    if (!offer || offer->version == current) {
      noNewVersion(isTestMode);
      return;
    }
    if (!isTestMode) {
      showOffer(offer->version,
                offer->after ? update_screen::readSize(*offer->after) : std::nullopt);
      return;
    }
    if (local_data::isTestMode() && *offer->after == local_data::getCurrentTestNum()) {
      startGame();  // that test build is applied already
      return;
    }
    S().testAskedVersion = current;
    S().testNum = *offer->after;
    // A test number is not a size.
    showOffer(offer->version, std::nullopt);
  });
}

void setUpdaterFactory(UpdaterFactory f) {
  factory() = std::move(f);
}

engine::UpdaterOptions updaterOptions() {
  engine::UpdaterOptions o;
  o.apply.publicKeyHex = global_config::UPDATE_KEY;
  o.apply.root = engine::file_utils::updatePath();
  o.apply.versionFile = version::kFile;
  o.apply.readVersion = version::currentVersionOf;
  o.allowPlainHttp = !global_config::SECURE;
  return o;
}

void forgetModules() {
  // Of what the sequence names, only the release history and the settings are
  // read from files; the channel table, the local settings (read from the store
  // at every call) and the scene helpers hold nothing an update could replace.
  version::reload();
  global_config::reload();
}

void setMainSequence(std::function<void()> fn) {
  mainSequence() = std::move(fn);
}
void setEndApplication(std::function<void()> fn) {
  endApplicationFn() = std::move(fn);
}

void endApplication() {
  endTheApplication();
}

namespace testing {

std::shared_ptr<update_screen::CUpdateScreen> screen() {
  return S().screen;
}

bool gameStarted() {
  return S().started;
}

void reset() {
  if (S().poll) Scheduler::instance().unschedule(S().poll);
  releaseUpdater();
  S() = State{};
  factory() = nullptr;
  mainSequence() = nullptr;
  endApplicationFn() = nullptr;
}

}  // namespace testing

}  // namespace startup
