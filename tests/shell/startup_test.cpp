#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

#include "config/catalog_loader.h"
#include "config/global_config.h"
#include "data/local_data.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/update_package.h"
#include "shell/fixture_updater.h"
#include "shell/shell_fixture.h"

namespace {

using shell_fixture::ShellTest;
using test_shell::FakeUpdater;

TEST(StartupAnswers, SplitAtTheFirstDashWithinFifteenCharacters) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<std::string> version;  // none: no offer
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"1.28", "1.28", std::nullopt},
      {"1.28-3.2M", "1.28", "3.2M"},
      {"1.28-3.2M-extra", "1.28", "3.2M-extra"},
      {"1.28-", "1.28", ""},
      {"1.28-123456789M", "1.28", "123456789M"},         // 15 characters
      {"1.28-1234567890M", std::nullopt, std::nullopt},  // 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(none)"));
    auto offer = startup::splitAnswer(c.answer);
    ASSERT_EQ(offer.has_value(), c.version.has_value());
    if (!offer) continue;
    EXPECT_EQ(offer->version, *c.version);
    EXPECT_EQ(offer->after, c.after);
  }
  EXPECT_TRUE(startup::isTestNumber("T15b"));
  EXPECT_FALSE(startup::isTestNumber(""));
  EXPECT_FALSE(startup::isTestNumber("5/../x"));
  EXPECT_FALSE(startup::isTestNumber("1234567890123456"));
}

class Startup : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    useFakeUpdater();
  }
  void useFakeUpdater() {
    startup::setUpdaterFactory([this] {
      ++updatersMade;
      updater = std::make_shared<FakeUpdater>();
      updater->answers = answers;
      return updater;
    });
  }
  // A new run of the sequence on the same device.
  void restart() {
    startup::testing::reset();
    startup::setMainSequence([this] { ++mainRuns; });
    startup::setEndApplication([this] { ++ended; });
    useFakeUpdater();
    mainRuns = 0;
  }

  // Runs the sequence up to the first question (the SDK answers true).
  void start() {
    startup::run();
    bridge->answerInit(true);
    app.runFor(0.15);
  }
  std::shared_ptr<update_screen::CUpdateScreen> screen() { return startup::testing::screen(); }
  bool dialogShown() { return screen() && screen()->dialog() && screen()->dialog()->isVisible(); }
  std::string dialogText() { return screen()->dialogText()->getString(); }
  // The game has started: the main sequence ran 0.01 s after the start.
  bool gameStarted() {
    app.runFor(0.02);
    return mainRuns == 1;
  }

  std::map<std::string, std::string> answers;
  std::shared_ptr<FakeUpdater> updater;
  int updatersMade = 0;
};

// A kill between the two renames of an apply leaves the update folder beside its place: the
// next start puts it back before it reads the settings, so the update's settings, with their
// update host and key, are the ones in force, not the shipped ones.
TEST_F(Startup, TheSettingsAreReadOnceAnInterruptedApplyIsRecovered) {
  namespace fs = std::filesystem;
  auto settings = catalog_loader::loadFile("settings.json");
  settings["environments"]["Local"]["update"] = "10.1.2.3:8111";
  const std::string root = engine::file_utils::updatePath();
  engine::file_utils::writeText(root + "/data/settings.json", settings.dump(1));
  fs::rename(root, engine::update_package::retiredPath(root));
  const char* argv[] = {"sanguo", "--env", "Local"};
  startup::loadSettings(3, argv);
  EXPECT_NE(global_config::UPDATE_HOST.find("//10.1.2.3:8111/"), std::string::npos)
      << global_config::UPDATE_HOST;
  EXPECT_TRUE(fs::exists(root + "/data/settings.json"));
  EXPECT_FALSE(fs::exists(engine::update_package::retiredPath(root)));
  fs::remove_all(root);
  global_config::load(std::string("Local"));
}

TEST_F(Startup, AFailedSdkStartEndsTheApplicationAndNothingGoesOn) {
  startup::run();
  EXPECT_EQ(bridge->calls, std::vector<std::string>{"initSDK"});
  bridge->answerInit(false);
  EXPECT_EQ(ended, 1);
  app.runFor(1);
  EXPECT_EQ(updatersMade, 0);
  EXPECT_FALSE(screen());
  EXPECT_EQ(mainRuns, 0);
}

TEST_F(Startup, TheQuestionWaitsForTheSdkAndAsksWithTheInstalledVersion) {
  startup::run();
  app.runFor(1);  // the SDK has not answered
  EXPECT_EQ(updatersMade, 0);
  bridge->answerInit(true);
  app.runFor(0.1);
  ASSERT_EQ(updatersMade, 1);
  EXPECT_EQ(updater->infos, (std::vector<std::pair<std::string, std::string>>{
                                {"http://127.0.0.1:8088/tovl-update/zenth/", "1.27"}}));
  EXPECT_EQ(updater->timeouts, std::vector<int>{5});
  EXPECT_EQ(engine::Director::instance().getRunningScenePtr(), screen()->scene());
  bridge->answerInit(true);  // a second answer changes nothing
  app.runFor(0.3);
  EXPECT_EQ(updatersMade, 1);
}

// What each answer of the service leads to on a device that is no test account.
TEST_F(Startup, EachAnswerOffersAVersionOrStartsTheGame) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<std::string> dialog;  // the dialog's text, none: the game starts
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"1.27", std::nullopt},  // the installed version
      {"1.27-3.2M", std::nullopt},
      {"1.28", "版本：1.28\n大小：未知"},
      {"1.28-3.2M", "版本：1.28\n大小：3.2M"},
      {"1.28-123456789M", "版本：1.28\n大小：123456789M"},
      {"1.28-1234567890M", std::nullopt},
      {"1.28-3.2M-x", "版本：1.28\n大小：未知"},
      {"1.28-big", "版本：1.28\n大小：未知"},
      {"../1.28-3M", std::nullopt},
      {"1.28a", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(none)"));
    restart();
    answers.clear();
    if (c.answer) answers["1.27"] = *c.answer;
    start();
    if (!c.dialog) {
      EXPECT_FALSE(dialogShown());
      EXPECT_TRUE(gameStarted());
      EXPECT_TRUE(updater->released);
      continue;
    }
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(dialogText(), *c.dialog);
    EXPECT_EQ(screen()->dialogTitle()->getString(), "游戏资源更新");
    EXPECT_EQ(updater->newVersions, std::vector<std::string>{"1.28"});
    EXPECT_FALSE(gameStarted());
  }
}

TEST_F(Startup, ChainedUpdatesShowTheDialogEachTimeAndReadTheNewVersion) {
  answers = {{"1.27", "1.28-3.2M"}, {"1.28", "1.29-10K"}};
  start();
  ASSERT_TRUE(dialogShown());
  EXPECT_EQ(dialogText(), "版本：1.28\n大小：3.2M");
  tap(screen()->okButton());
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(updater->updates, 1);
  ASSERT_TRUE(screen()->progressGroup()->isVisible());
  EXPECT_EQ(screen()->progressLabel()->getString(), "0M / 3.2M");
  updater->progress(50);
  EXPECT_EQ(screen()->progressLabel()->getString(), "1.6M / 3.2M");
  EXPECT_FLOAT_EQ(screen()->progressBar()->getPercent(), 50);
  updater->progress(100);
  EXPECT_EQ(screen()->progressLabel()->getString(), "3.2M / 3.2M");

  installVersion("1.28");  // what the apply did
  updater->succeed();
  ASSERT_TRUE(dialogShown());
  EXPECT_FALSE(screen()->progressGroup()->isVisible());
  EXPECT_EQ(dialogText(), "版本：1.29\n大小：10K");
  tap(screen()->okButton());
  updater->progress(25);
  EXPECT_EQ(screen()->progressLabel()->getString(), "2.5K / 10K");
  installVersion("1.29");
  updater->succeed();
  EXPECT_EQ(updater->asked, (std::vector<std::string>{"1.27", "1.28", "1.29"}));
  EXPECT_EQ(updater->newVersions, (std::vector<std::string>{"1.28", "1.29"}));
  EXPECT_TRUE(gameStarted());
  EXPECT_EQ(version::getCurrentVersion(), "1.29");
  EXPECT_EQ(updatersMade, 1);
}

TEST_F(Startup, AnUnreadableSizeShowsUnknownAndThePercentageOnly) {
  answers = {{"1.27", "1.28"}};
  start();
  tap(screen()->okButton());
  for (auto [given, shown] : std::vector<std::pair<double, std::string>>{
           {0, "0%"}, {42.7, "42%"}, {100, "100%"}, {140, "100%"}, {-3, "0%"}}) {
    updater->progress(given);
    EXPECT_EQ(screen()->progressLabel()->getString(), shown) << given;
    EXPECT_GE(screen()->progressBar()->getPercent(), 0);
    EXPECT_LE(screen()->progressBar()->getPercent(), 100);
  }
}

TEST_F(Startup, AnUpdaterErrorStartsTheGameWithTheFilesInstalledNow) {
  answers = {{"1.27", "1.28-3.2M"}};
  start();
  tap(screen()->okButton());
  updater->fail();
  EXPECT_TRUE(updater->released);
  EXPECT_TRUE(gameStarted());
  EXPECT_EQ(version::getCurrentVersion(), "1.27");
  updater->fail();  // nothing after the game has started
  app.runFor(0.1);
  EXPECT_EQ(mainRuns, 1);
}

TEST_F(Startup, AFaultInsideTheSequenceStartsTheGame) {
  startup::setUpdaterFactory([this] {
    updater = std::make_shared<FakeUpdater>();
    updater->throwOnQuestion = true;
    return updater;
  });
  start();
  EXPECT_TRUE(gameStarted());
}

TEST_F(Startup, ATestAccountAsksForTestBuildsAndRemembersTheOneApplied) {
  local_data::markTestAccount(true);
  answers = {{"1.27T", "1.28-15b"}};
  start();
  EXPECT_EQ(updater->asked, (std::vector<std::string>{"1.27", "1.27T"}));
  ASSERT_TRUE(dialogShown());
  EXPECT_EQ(dialogText(), "版本：1.28\n大小：未知");
  tap(screen()->okButton());
  installVersion("1.28");
  updater->succeed();
  EXPECT_TRUE(local_data::isTestMode());
  EXPECT_EQ(local_data::getCurrentTestNum(), "15b");
  EXPECT_EQ(local_data::getCurrentVersion(), "1.27");
  // In test mode the version it was applied over stands for the installed one, and the
  // same test build is not fetched again.
  EXPECT_EQ(updater->asked, (std::vector<std::string>{"1.27", "1.27T", "1.27T"}));
  EXPECT_EQ(updater->updates, 1);
  EXPECT_TRUE(gameStarted());
}

TEST_F(Startup, ANewTestBuildOrANormalUpdateChangesTheTestMarks) {
  local_data::markTestAccount(true);
  local_data::markTestMode(true);
  local_data::setCurrentTestNum("15b");
  local_data::setCurrentVersion("1.26");
  answers = {{"1.26T", "1.28-16"}};
  start();
  EXPECT_EQ(updater->asked, (std::vector<std::string>{"1.26", "1.26T"}));
  ASSERT_TRUE(dialogShown());  // another test number: offered
  tap(screen()->okButton());
  updater->succeed();
  EXPECT_EQ(local_data::getCurrentTestNum(), "16");
  EXPECT_EQ(local_data::getCurrentVersion(), "1.26");

  // A normal update clears the marks: the account leaves test mode.
  restart();
  answers = {{"1.26", "1.28-1M"}};
  start();
  ASSERT_TRUE(dialogShown());
  tap(screen()->okButton());
  installVersion("1.28");
  updater->succeed();
  EXPECT_FALSE(local_data::isTestMode());
  EXPECT_EQ(local_data::getCurrentTestNum(), "");
  EXPECT_EQ(local_data::getCurrentVersion(), "");
  EXPECT_EQ(updater->asked, (std::vector<std::string>{"1.26", "1.28", "1.28T"}));
}

TEST_F(Startup, ATestOfferWithoutAValidTestNumberOrAStoredVersionThatIsNoneIsRefused) {
  local_data::markTestAccount(true);
  local_data::markTestMode(true);
  local_data::setCurrentVersion("../1");
  answers = {{"1.27T", "1.28-x/y"}};
  start();
  EXPECT_EQ(updater->asked, (std::vector<std::string>{"1.27", "1.27T"}));
  EXPECT_FALSE(dialogShown());
  EXPECT_TRUE(gameStarted());
}

TEST_F(Startup, ExitEndsOnlyWhenTheSdkIsReleased) {
  answers = {{"1.27", "1.28-3.2M"}};
  start();
  tap(screen()->exitButton());
  EXPECT_EQ(bridge->calls.back(), "releaseSDK");
  bridge->answerRelease(false);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(dialogShown());
  EXPECT_FALSE(updater->released);
  tap(screen()->okButton());  // the dialog is still usable
  EXPECT_EQ(updater->updates, 1);

  restart();
  start();
  tap(screen()->exitButton());
  bridge->answerRelease(true);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(updater->released);
}

TEST_F(Startup, WithoutAnSdkTheStartGoesOnAndExitEndsAtOnce) {
  channel_bridge::setBridge(nullptr);
  answers = {{"1.27", "1.28-3.2M"}};
  startup::run();
  app.runFor(0.15);
  ASSERT_TRUE(dialogShown());
  tap(screen()->exitButton());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(updater->released);
}

// The screen stands in design points whatever the window is.
TEST_F(Startup, TheUpdateScreenIsLaidOutInDesignPoints) {
  answers = {{"1.27", "1.28-3.2M"}};
  start();
  auto at = screen()->dialog()->getWorldPosition();
  EXPECT_FLOAT_EQ(at.x, 360);
  EXPECT_FLOAT_EQ(at.y, 640);
  EXPECT_LT(screen()->exitButton()->getWorldPosition().x,
            screen()->okButton()->getWorldPosition().x);
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/update-dialog.png"));
  }
  tap(screen()->okButton());
  updater->progress(50);
  auto bar = screen()->progressGroup()->getWorldPosition();
  EXPECT_FLOAT_EQ(bar.x, 360);
  EXPECT_NEAR(bar.y, 1280 * 0.382, 0.01);
  if (const char* out = std::getenv("SANGUO_SCREEN_DIR")) {
    EXPECT_TRUE(app.screenshot(std::string(out) + "/update-progress.png"));
  }
}

}  // namespace
