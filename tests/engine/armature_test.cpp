/*
 * Plays movements of a sample animation in a headless app and checks when, how often and in what
 * order their ends are reported. The fixture runs a scene, collects warnings through the log sink
 * and loads the sample file into the shared data manager; tests then make nodes from it and move
 * the clock by hand. Time reaches a movement through two factors, the scheduler's time scale and
 * the node's speed scale. The remaining tests cover the parser: which texts it refuses, and
 * whether the animation files on disk load.
 */
#include "engine/armature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

using namespace engine;

namespace {

struct ArmatureFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  std::vector<std::string> warnings;
  void SetUp() override {
    Director::instance().runWithScene(scene);
    // Installed before the file is loaded, so warnings raised by loading are collected too.
    setLogSink([this](const char* level, const std::string& m) {
      if (std::string(level) == "WARN") warnings.push_back(m);
    });
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the sample
    // data.
    ASSERT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo(
        "Armature/sample/sample_anim.ExportJson"));
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and has to go before the fixture is destroyed.
    setLogSink(nullptr);
    ArmatureDataManager::instance().clear();
  }
  std::shared_ptr<Armature> make() {
    auto a = Armature::create("sample_anim");
    scene->addChild(a);
    return a;
  }
};

// "Attack" lasts 0.8 s in the sample data.
TEST_F(ArmatureFixture, MovementEndsAfterItsDurationInGameTime) {
  // The real time needed is 0.8 / (timeScale * speed): 0.8 / (2 * 2) = 0.2 s, and 0.8 / (0.5 * 4)
  // = 0.4 s.
  struct Case {
    double timeScale;
    float speed;
    double realSeconds;
  } cases[] = {{1, 1, 0.8}, {2, 1, 0.4}, {2, 2, 0.2}, {0.5, 4, 0.4}};
  for (auto& c : cases) {
    Scheduler::instance().setTimeScale(c.timeScale);
    auto a = make();
    a->setSpeedScale(c.speed);
    std::vector<std::string> ended;
    a->setMovementCompleteCallback([&](const std::string& m) { ended.push_back(m); });
    a->play("Attack");
    // The two advances bracket the end: at 99% of the time nothing may have been reported, and the
    // last 1% must bring exactly one report.
    app.advance(c.realSeconds * 0.99);
    EXPECT_TRUE(ended.empty()) << c.timeScale << " x " << c.speed;
    app.advance(c.realSeconds * 0.01);
    EXPECT_EQ(ended, std::vector<std::string>{"Attack"}) << c.timeScale << " x " << c.speed;
    EXPECT_FALSE(a->isPlaying());
    // The callback refers to this pass's `ended`, so the node leaves the scene before that vector
    // goes out of scope.
    a->removeFromParent();
  }
}

TEST_F(ArmatureFixture, NextEventIsTheMovementEnd) {
  Scheduler::instance().setTimeScale(2);
  auto a = make();
  bool ended = false;
  a->setMovementCompleteCallback([&](const std::string&) { ended = true; });
  a->play("Attack");
  auto step = app.advanceToNextEvent();
  ASSERT_TRUE(step);
  // The step is in real seconds: 0.8 s of movement at time scale 2 takes 0.4 s.
  EXPECT_DOUBLE_EQ(*step, 0.4);
  EXPECT_TRUE(ended);
}

// The movement starts under the first callback and ends at 0.3 + 0.5 = 0.8 s under the second. The
// callback that counts is the one set when the end comes, not the one set when play was called.
TEST_F(ArmatureFixture, ANewCallbackReplacesTheWaitingOne) {
  auto a = make();
  int first = 0, second = 0;
  a->setMovementCompleteCallback([&](const std::string&) { ++first; });
  a->play("Attack");
  app.advance(0.3);
  a->setMovementCompleteCallback([&](const std::string&) { ++second; });
  app.advance(0.5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(ArmatureFixture, SpeedChangeMidwayKeepsTheProgress) {
  auto a = make();
  bool ended = false;
  a->setMovementCompleteCallback([&](const std::string&) { ended = true; });
  a->play("Attack");
  app.advance(0.4);  // half done
  // The 0.4 s of movement still to go takes 0.2 s at double speed, hence 0.19 s without an end and
  // 0.01 s more to reach it.
  a->setSpeedScale(2);
  app.advance(0.19);
  EXPECT_FALSE(ended);
  app.advance(0.01);
  EXPECT_TRUE(ended);
}

TEST_F(ArmatureFixture, LoopsNamesIndexesAndDefault) {
  auto a = make();
  EXPECT_TRUE(a->hasMovement("Stand"));
  EXPECT_FALSE(a->hasMovement("Fly"));
  EXPECT_EQ(a->getMovementCount(), 3u);
  int ends = 0;
  a->setMovementCompleteCallback([&](const std::string&) { ++ends; });
  a->playDefault();
  EXPECT_EQ(a->getCurrentMovementID(), "Default");
  EXPECT_TRUE(a->isLooping());  // as authored
  // The loop argument against the data's flag: "Default" loops in the data, "Attack" does not.
  struct LoopCase {
    const char* movement;
    int loop;
    bool loops;
  } loopCases[] = {
      {"Default", Armature::kLoopAsAuthored, true}, {"Default", -1, true},
      {"Default", Armature::kLoopOnce, false},      {"Default", Armature::kLoopRepeat, true},
      {"Attack", Armature::kLoopAsAuthored, false}, {"Attack", Armature::kLoopRepeat, true},
      {"Attack", Armature::kLoopOnce, false},
  };
  // No time passes in this loop, so each play replaces the one before it and `ends` is still 0
  // when the next check begins.
  for (auto& c : loopCases) {
    a->play(c.movement, c.loop);
    EXPECT_EQ(a->isLooping(), c.loops) << c.movement << " with loop " << c.loop;
  }
  // Played once, a movement authored as looping ends and reports it.
  a->play("Default", Armature::kLoopOnce);
  app.advance(1.2);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(a->isPlaying());
  ends = 0;
  a->playWithIndex(1, 1);  // "Attack", forced to repeat
  EXPECT_EQ(a->getCurrentMovementID(), "Attack");
  // Five seconds is more than six lengths of "Attack", yet a repeating movement reports no end at
  // all, not one per round.
  app.advance(5);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(a->isPlaying());
  a->play("Attack", 0);  // as authored: once
  app.advance(0.8);
  EXPECT_EQ(ends, 1);
  // A restart before the end drops the earlier end.
  a->play("Attack");
  // When the second 0.5 s is over, 1.0 s has passed since the first start but only 0.5 s since the
  // restart. An end left over from the first start would show here as a count of 2; the true one
  // comes 0.3 s later.
  app.advance(0.5);
  a->play("Attack");
  app.advance(0.5);
  EXPECT_EQ(ends, 1);
  app.advance(0.3);
  EXPECT_EQ(ends, 2);
}

TEST_F(ArmatureFixture, MissingDataWarnsAndNeverHangs) {
  EXPECT_FALSE(ArmatureDataManager::instance().addArmatureFileInfo("Armature/none/x.ExportJson"));
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("Armature/none/x.ExportJson"), std::string::npos);
  // A name without data still gives a node, and playing on it by default or by index must be
  // harmless.
  auto empty = Armature::create("x");
  EXPECT_FALSE(empty->hasData());
  scene->addChild(empty);
  empty->playDefault();
  empty->playWithIndex(3);
  // A movement the animation lacks ends on the next frame so that nothing waits for ever.
  auto a = make();
  std::string ended;
  a->setMovementCompleteCallback([&](const std::string& m) { ended = m; });
  a->play("Fly");
  // Advancing by zero still runs what is due, so the end arrives without any game time passing.
  app.advance(0);
  EXPECT_EQ(ended, "Fly");
}

TEST_F(ArmatureFixture, MalformedFilesAreRejectedWithTheReason) {
  // In order: a top level that is no object, a missing animation name, a movement without a name,
  // a negative duration, and a content size with one number instead of two.
  const char* bad[] = {
      "[1, 2]",
      R"({"movements": []})",
      R"({"armature": "a", "movements": [{"duration": 1}]})",
      R"({"armature": "a", "movements": [{"name": "m", "duration": -1}]})",
      R"({"armature": "a", "contentSize": [1], "movements": []})",
  };
  for (const char* text : bad) EXPECT_THROW(parseArmatureFile(text), std::runtime_error) << text;
  // A file may also hold several animations in an "armatures" array; they come back in file order.
  auto many = parseArmatureFile(
      R"({"armatures": [{"armature": "a", "movements": []}, {"armature": "b", "movements":
         [{"name": "m", "duration": 0.25, "loop": true}]}]})");
  ASSERT_EQ(many.size(), 2u);
  EXPECT_EQ(many[1].movements[0].duration, 0.25);
  EXPECT_TRUE(many[1].movements[0].loop);
}

TEST_F(ArmatureFixture, RemovedNodeNeverCallsBack) {
  auto a = make();
  bool ended = false;
  a->setMovementCompleteCallback([&](const std::string&) { ended = true; });
  a->play("Attack");
  a->removeFromParent();
  // Drops the test's own pointer as well, so neither the scene nor the test keeps the node while
  // the clock passes the 0.8 s mark.
  a.reset();
  app.advance(1);
  EXPECT_FALSE(ended);
}

// Every shipped animation file must load, and hold the animation its file is named after
// (a file is registered as Path + Node + ".ExportJson" and the node made by Node).
TEST(ArmatureFiles, EveryShippedFileParsesAndNamesItsAnimation) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(file_utils::assetRoot()) / "Armature";
  ASSERT_TRUE(fs::exists(dir));
  int files = 0;
  for (auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".ExportJson") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ArmatureData> list;
    try {
      list = parseArmatureFile(text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << entry.path() << ": " << e.what();
      // A file that fails to parse is recorded and skipped, so one run names every broken file.
      continue;
    }
    bool named = false;
    // A file may hold more than one animation; it is enough that one of them bears the file name
    // without its extension.
    for (auto& d : list) named = named || d.name == entry.path().stem().string();
    EXPECT_TRUE(named) << entry.path() << " lacks the animation " << entry.path().stem();
  }
  // Without this, a folder holding no animation files would pass.
  EXPECT_GT(files, 0);
}

// The battle waits on movement ends and delayed calls alike: when they fall due at the same
// moment they must fire in the order they were started, whether the clock jumps from event
// to event or advances by frames.
TEST_F(ArmatureFixture, AMovementEndAndADelayedCallDueTogetherFireInTheOrderStarted) {
  // Runs all four pairings of start order and clock mode; both events fall due 0.8 s after their
  // start.
  for (bool armatureFirst : {true, false}) {
    for (bool byFrames : {false, true}) {
      std::vector<std::string> order;
      auto a = make();
      a->setMovementCompleteCallback([&](const std::string&) { order.push_back("end"); });
      auto delayed = [&] {
        Scheduler::instance().scheduleOnce([&] { order.push_back("delay"); }, 0.8);
      };
      if (!armatureFirst) delayed();
      a->play("Attack");  // 0.8 s
      if (armatureFirst) delayed();
      if (byFrames) {
        // Sixty frames of 1/60 s make one second, past the shared due time, just as the one-second
        // run below does.
        app.advanceFrames(60, 1.0 / 60);
      } else {
        app.runFor(1);
      }
      std::vector<std::string> expect = armatureFirst ? std::vector<std::string>{"end", "delay"}
                                                      : std::vector<std::string>{"delay", "end"};
      EXPECT_EQ(order, expect) << armatureFirst << byFrames;
      // The node's callback refers to this pass's `order`, so it must not stay in the scene for
      // the next pass.
      a->removeFromParent();
    }
  }
}

}  // namespace
