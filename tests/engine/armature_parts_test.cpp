// Keyframed parts of animations: how keys give a pose, how a node draws its parts, how a side
// file of parts is merged, and that the game's animation files keep every movement's timing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/app.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/scene.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Two parts over a 0.8 s attack: "blade" moves and turns, "glow" fades in additively; "still"
// has no keys and keeps its rest pose.
const char* kAnimation = R"({
  "armature": "keyed",
  "contentSize": [100, 100],
  "parts": [
    {"name": "blade", "image": "keyed/blade.png", "size": [20, 40], "anchor": [0.5, 0], "x": 50, "y": 10},
    {"name": "glow", "image": "keyed/glow.png", "size": [60, 60], "x": 50, "y": 50, "opacity": 0, "blend": "add"},
    {"name": "still", "image": "keyed/still.png", "size": [10, 10], "x": 5, "y": 5}
  ],
  "movements": [
    {"name": "Stand", "duration": 1, "loop": true},
    {"name": "Attack", "duration": 0.8, "keys": {
      "blade": [{"t": 0, "x": 50, "y": 10}, {"t": 0.5, "y": 30, "rotation": 90}, {"t": 1, "y": 10, "rotation": 0}],
      "glow": [{"t": 0, "opacity": 0}, {"t": 1, "opacity": 200}]
    }}
  ]
})";

TEST(ArmatureParts, KeysGiveThePoseAtAFractionOfTheMovement) {
  std::vector<PartKey> track(3);
  track[0] = {0, {0, 0, 0, 1, 1, 0}, PartEase::Linear};
  track[1] = {0.5f, {10, 20, 90, 2, 2, 255}, PartEase::Linear};
  track[2] = {1, {10, 0, 0, 1, 1, 255}, PartEase::In};
  struct Case {
    float f, x, y, rotation, opacity;
  } cases[] = {
      {-1, 0, 0, 0, 0},            // before the first key: the first key
      {0.25f, 5, 10, 45, 127.5f},  // halfway to the second key, linearly
      {0.5f, 10, 20, 90, 255},
      {0.75f, 10, 15, 67.5f, 255},  // easing in: a quarter of the way at half the time
      {1, 10, 0, 0, 255},
      {2, 10, 0, 0, 255},  // past the last key: the last key
  };
  for (const auto& c : cases) {
    PartPose p = samplePose(track, c.f);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.f;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.f;
    EXPECT_FLOAT_EQ(p.rotation, c.rotation) << c.f;
    EXPECT_FLOAT_EQ(p.opacity, c.opacity) << c.f;
  }
}

TEST(ArmatureParts, KeysCarryUnnamedFieldsOverAndRefuseDisorder) {
  auto list = parseArmatureFile(kAnimation);
  ASSERT_EQ(list.size(), 1u);
  const ArmatureData& d = list[0];
  ASSERT_EQ(d.parts.size(), 3u);
  EXPECT_EQ(d.parts[1].blend, BlendMode::Additive);
  const MovementData* attack = d.find("Attack");
  ASSERT_NE(attack, nullptr);
  EXPECT_DOUBLE_EQ(attack->duration, 0.8);
  ASSERT_EQ(attack->tracks.size(), 3u);
  // The middle key names no x: it keeps the first key's.
  EXPECT_FLOAT_EQ(attack->tracks[0][1].pose.x, 50);
  EXPECT_TRUE(attack->tracks[2].empty());
  EXPECT_TRUE(d.find("Stand")->tracks.empty());

  const char* bad[] = {
      R"({"armature": "a", "parts": [{"name": "p", "image": "p.png", "size": [1, 1]}],
          "movements": [{"name": "m", "keys": {"p": [{"t": 0.6}, {"t": 0.4}]}}]})",
      R"({"armature": "a", "parts": [{"name": "p", "image": "p.png", "size": [1, 1]}],
          "movements": [{"name": "m", "keys": {"q": [{"t": 0}]}}]})",
      R"({"armature": "a", "parts": [{"name": "p", "image": "p.png"}], "movements": []})",
      R"({"armature": "a", "parts": [{"name": "p", "image": "p.png", "size": [1, 1], "blend": "glow"}],
          "movements": []})",
  };
  for (const char* text : bad) EXPECT_THROW(parseArmatureFile(text), std::runtime_error) << text;
}

struct PartsFixture : ::testing::Test {
  Headless app;
  ScenePtr scene = Scene::create();
  void SetUp() override {
    Director::instance().runWithScene(scene);
    setLogSink([](const char*, const std::string&) {});
    ArmatureDataManager::instance().addArmatureData(parseArmatureFile(kAnimation)[0]);
  }
  void TearDown() override {
    setLogSink(nullptr);
    ArmatureDataManager::instance().clear();
  }
  std::vector<DrawCommand> quads() {
    Renderer r;
    Director::instance().drawScene(r);
    std::vector<DrawCommand> out;
    for (auto& c : r.commands())
      if (c.kind == DrawKind::Quad) out.push_back(c);
    return out;
  }
};

TEST_F(PartsFixture, ANodeDrawsItsPartsAtTheirPosesInsteadOfItsBox) {
  auto a = Armature::create("keyed");
  a->setPosition(0, 0);
  a->setAnchorPoint({0, 0});
  a->setOpacity(128);
  scene->addChild(a);
  // Before any movement every part stands at rest; the glow is invisible and is not drawn.
  auto before = quads();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_FLOAT_EQ(before[0].quad[0].x, 40);  // blade: anchor (0.5, 0) at (50, 10), 20 wide
  EXPECT_FLOAT_EQ(before[0].quad[0].y, 10);

  a->play("Attack");
  app.advance(0.4);  // half of 0.8 s: the blade is up at y 30 and turned 90 degrees clockwise
  auto mid = quads();
  ASSERT_EQ(mid.size(), 3u);
  // Turned clockwise, the blade's 40-point length lies along +x from its anchor at (50, 30).
  EXPECT_NEAR(mid[0].quad[0].x, 50, 1e-3);  // the bottom-left corner is now the top-left one
  EXPECT_NEAR(mid[0].quad[0].y, 40, 1e-3);
  EXPECT_NEAR(mid[0].quad[2].x, 90, 1e-3);
  EXPECT_NEAR(mid[0].quad[2].y, 20, 1e-3);
  // Opacity is the key's times the node's: 100 of 255 at half way, by 128 / 255.
  EXPECT_EQ(mid[1].color.a, 50);
  EXPECT_EQ(mid[1].blend, BlendMode::Additive);
  EXPECT_EQ(mid[0].blend, BlendMode::Alpha);

  // The movement still ends on its own timer, at its own duration.
  bool ended = false;
  a->setMovementCompleteCallback([&](const std::string&) { ended = true; });
  app.advance(0.39);
  EXPECT_FALSE(ended);
  app.advance(0.01);
  EXPECT_TRUE(ended);
  auto after = quads();
  ASSERT_EQ(after.size(), 3u);  // an ended movement holds its last pose
  EXPECT_FLOAT_EQ(after[0].quad[0].y, 10);
}

TEST_F(PartsFixture, AMovementWithoutKeysOrUnknownShowsTheRestPose) {
  auto a = Armature::create("keyed");
  scene->addChild(a);
  a->play("Stand");
  app.advance(0.3);
  EXPECT_EQ(quads().size(), 2u);
  a->play("Fly");  // not in the data: rest pose, and it ends next frame as before
  EXPECT_EQ(quads().size(), 2u);
}

const char* kTwo = R"({"armatures": [
  {"armature": "one", "movements": [{"name": "Go", "duration": 0.5}]},
  {"armature": "two", "movements": [{"name": "Go", "duration": 0.7, "loop": true}]}
]})";

std::string side(const std::string& movementExtra, const std::string& name = "two") {
  return R"({"armatures": [
    {"armature": "one", "parts": [{"name": "p", "image": "p.png", "size": [4, 4]}],
     "movements": [{"name": "Go", "keys": {"p": [{"t": 0}, {"t": 1, "x": 3}]}}]},
    {"armature": ")" +
         name + R"(", "parts": [{"name": "q", "image": "q.png", "size": [4, 4]}],
     "movements": [{"name": "Go")" +
         movementExtra + R"(, "keys": {"q": [{"t": 0}]}}]}
  ]})";
}

TEST(ArmatureParts, ASideFileAddsPartsButNeverTiming) {
  auto list = parseArmatureFile(kTwo);
  mergeArmatureParts(list, side(""));
  ASSERT_EQ(list[0].parts.size(), 1u);
  ASSERT_EQ(list[1].parts.size(), 1u);
  EXPECT_EQ(list[0].movements[0].tracks[0].size(), 2u);
  EXPECT_DOUBLE_EQ(list[1].movements[0].duration, 0.7);
  EXPECT_TRUE(list[1].movements[0].loop);

  // Timing, a movement or an animation the file lacks: the side file is refused whole, so the
  // first animation, though its entry was sound, gains nothing either.
  const std::string refused[] = {
      side(R"(, "duration": 2)"), side(R"(, "loop": false)"), side("", "three"),
      R"({"armatures": [{"armature": "one", "movements": [{"name": "Run"}]}]})",
      R"({"armatures": [{"armature": "one", "contentSize": [1, 1]}]})"};
  for (const auto& text : refused) {
    auto fresh = parseArmatureFile(kTwo);
    EXPECT_THROW(mergeArmatureParts(fresh, text), std::runtime_error) << text;
    EXPECT_TRUE(fresh[0].parts.empty()) << text;
    EXPECT_DOUBLE_EQ(fresh[1].movements[0].duration, 0.7);
  }

  // An animation that has parts of its own keeps them.
  auto own = parseArmatureFile(kAnimation);
  std::string other = R"({"armatures": [{"armature": "keyed", "parts": [
    {"name": "x", "image": "x.png", "size": [1, 1]}]}]})";
  mergeArmatureParts(own, other);
  EXPECT_EQ(own[0].parts.size(), 3u);
}

// The manager finds the side file through the file lookup, and a refused one leaves the
// animation as it was, with a warning.
TEST(ArmatureParts, TheManagerMergesTheSideFileItFinds) {
  fs::path root = fs::temp_directory_path() / ("armature_parts_" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::string saved = file_utils::generatedRoot();
  file_utils::setGeneratedRoot((root / "generated").string());
  std::string savedAssets = file_utils::assetRoot();
  file_utils::setAssetRoot((root / "assets").string());
  file_utils::writeText((root / "assets/Armature/T/two.ExportJson").string(), kTwo);
  file_utils::writeText((root / "generated/Armature/T/two.parts.json").string(), side(""));
  file_utils::writeText((root / "assets/Armature/T/bad.ExportJson").string(), kTwo);
  file_utils::writeText((root / "generated/Armature/T/bad.parts.json").string(),
                        side(R"(, "duration": 9)"));
  std::vector<std::string> warnings;
  setLogSink([&](const char* level, const std::string& m) {
    if (std::string(level) == "WARN") warnings.push_back(m);
  });
  auto& manager = ArmatureDataManager::instance();
  ASSERT_TRUE(manager.addArmatureFileInfo("Armature/T/two.ExportJson"));
  ASSERT_NE(manager.getArmatureData("two"), nullptr);
  EXPECT_EQ(manager.getArmatureData("two")->parts.size(), 1u);
  EXPECT_TRUE(warnings.empty());
  manager.clear();
  ASSERT_TRUE(manager.addArmatureFileInfo("Armature/T/bad.ExportJson"));
  EXPECT_TRUE(manager.getArmatureData("two")->parts.empty());
  EXPECT_DOUBLE_EQ(manager.getArmatureData("two")->movements[0].duration, 0.7);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("bad.parts.json"), std::string::npos);
  manager.clear();
  setLogSink(nullptr);
  file_utils::setGeneratedRoot(saved);
  file_utils::setAssetRoot(savedAssets);
  fs::remove_all(root);
}

// The battle's order of events follows the movements' lengths: loaded as the game loads them,
// side files of generated parts merged, every movement of the game's animations keeps the
// duration and loop flag of the reviewed list, and every animation has parts to draw.
TEST(ArmatureFiles, EveryMovementKeepsItsDurationAndEveryAnimationMoves) {
  std::ifstream golden(std::string(SANGUO_TEST_DATA_DIR) + "/engine/golden/movement_durations.txt");
  ASSERT_TRUE(golden) << "the reviewed list of movement durations is missing";
  struct Expected {
    double duration;
    bool loop;
  };
  std::map<std::string, std::map<std::string, Expected>> expected;  // animation -> movements
  std::map<std::string, std::string> fileOf;
  std::string line;
  while (std::getline(golden, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string file, animation, movement, loop;
    double duration = 0;
    in >> file >> animation >> movement >> duration >> loop;
    expected[animation][movement] = {duration, loop == "loop"};
    fileOf[animation] = file;
  }
  ASSERT_GT(expected.size(), 100u);
  std::vector<std::string> warnings;
  setLogSink([&](const char* level, const std::string& m) {
    if (std::string(level) == "WARN") warnings.push_back(m);
  });
  auto& manager = ArmatureDataManager::instance();
  for (const auto& [animation, movements] : expected) {
    ASSERT_TRUE(manager.addArmatureFileInfo(fileOf[animation])) << fileOf[animation];
    const ArmatureData* d = manager.getArmatureData(animation);
    ASSERT_NE(d, nullptr) << animation;
    EXPECT_EQ(d->movements.size(), movements.size()) << animation;
    for (const auto& m : d->movements) {
      auto it = movements.find(m.name);
      if (it == movements.end()) {
        ADD_FAILURE() << animation << " has a movement " << m.name << " the list lacks";
        continue;
      }
      EXPECT_EQ(m.duration, it->second.duration) << animation << "/" << m.name;
      EXPECT_EQ(m.loop, it->second.loop) << animation << "/" << m.name;
    }
    EXPECT_FALSE(d->parts.empty()) << animation << " has no parts to draw";
    for (const auto& p : d->parts)
      EXPECT_TRUE(file_utils::exists(p.image)) << animation << ": " << p.image;
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  manager.clear();
  setLogSink(nullptr);
}

}  // namespace
