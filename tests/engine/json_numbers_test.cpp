// The numbers of the engine's art files (animations and their parts files, particle files,
// sprite sheets) go through the check the layouts use: a value its field cannot hold refuses
// the file with a warning naming the file and the key, and never reaches a conversion.
#include "engine/json_numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/armature.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

using nlohmann::json;

TEST(JsonNumbers, AValueIsTakenOnlyWhenItsFieldCanHoldIt) {
  EXPECT_EQ(json_numbers::finite(json(2.5)), 2.5f);
  EXPECT_EQ(json_numbers::finite(json(-1e9)), -1e9f);
  EXPECT_FALSE(json_numbers::finite(json(1e39))) << "beyond a float";
  EXPECT_FALSE(json_numbers::finite(json(1.5e9)));
  EXPECT_FALSE(json_numbers::finite(json("3")));
  EXPECT_FALSE(json_numbers::within(json(-0.5), 0, 1));
  EXPECT_EQ(json_numbers::whole<int>(json(3.0)), 3);
  EXPECT_EQ(json_numbers::whole<std::uint8_t>(json(255)), 255);
  EXPECT_FALSE(json_numbers::whole<std::uint8_t>(json(256)));
  EXPECT_FALSE(json_numbers::whole<std::uint8_t>(json(-1)));
  EXPECT_FALSE(json_numbers::whole<int>(json(2.5)));
  EXPECT_FALSE(json_numbers::whole<int>(json(1e30)));
  EXPECT_FALSE(json_numbers::whole<int>(json(std::uint64_t{1} << 40)));
  EXPECT_EQ(json_numbers::fromText("-100"), -100);
  EXPECT_EQ(json_numbers::fromText("0.25"), 0.25);
  for (const char* bad : {"", " 1", "1 ", "1e30", "nan", "inf", "12px"})
    EXPECT_FALSE(json_numbers::fromText(bad)) << bad;
}

struct ArtFiles : ::testing::Test {
  Headless app;
  std::vector<std::string> warnings;
  void SetUp() override {
    setLogSink([this](const char* level, const std::string& m) {
      if (std::string(level) == "WARN") warnings.push_back(m);
    });
  }
  void TearDown() override {
    setLogSink(nullptr);
    ArmatureDataManager::instance().clear();
    SpriteFrameCache::instance().removeSpriteFrames();
  }
  // The one warning since `from`, which names the file and the key.
  void expectRefusal(std::size_t from, const std::string& file, const std::string& key) {
    ASSERT_EQ(warnings.size(), from + 1) << "one warning";
    const std::string& w = warnings.back();
    EXPECT_NE(w.find(file), std::string::npos) << w;
    EXPECT_NE(w.find("\"" + key + "\""), std::string::npos) << w;
  }
};

TEST_F(ArtFiles, AnAnimationNumberBeyondItsFieldRefusesTheFileNamingTheKey) {
  const std::string part = R"({"name": "p", "image": "p.png", "size": [10, 10]%s})";
  auto with = [&](const std::string& partMore, const std::string& movementMore) {
    std::string p = part;
    p.replace(p.find("%s"), 2, partMore);
    return R"({"armature": "a", "parts": [)" + p + R"(], "movements": [{"name": "m")" +
           movementMore + "}]}";
  };
  struct Case {
    std::string text, key;
  } cases[] = {
      {with(R"(, "x": 1e39)", ""), "x"},
      {with(R"(, "scale": -1e300)", ""), "scale"},
      {with("", R"(, "duration": 1e308)"), "duration"},
      {with("", R"(, "duration": -2)"), "duration"},
      {with("", R"(, "keys": {"p": [{"t": 0, "rotation": 1e40}]})"), "rotation"},
      {R"({"armature": "a", "contentSize": [1e39, 4], "movements": []})", "contentSize"},
      {R"({"armature": "a", "anchor": [0.5, "x"], "movements": []})", "anchor"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = "Armature/Numbers/a" + std::to_string(++n) + ".ExportJson";
    test_support::writeTestAsset(file, c.text);
    const auto before = warnings.size();
    EXPECT_FALSE(ArmatureDataManager::instance().addArmatureFileInfo(file));
    expectRefusal(before, file, c.key);
  }
  // The same file with numbers its fields hold loads.
  test_support::writeTestAsset("Armature/Numbers/good.ExportJson", with(R"(, "x": -3)", ""));
  EXPECT_TRUE(
      ArmatureDataManager::instance().addArmatureFileInfo("Armature/Numbers/good.ExportJson"));
}

TEST_F(ArtFiles, APartsFileNumberBeyondItsFieldIsRefusedNamingTheKey) {
  test_support::writeTestAsset("Armature/Numbers/b.ExportJson",
                               R"({"armature": "b", "movements": [{"name": "m"}]})");
  test_support::writeTestAsset(
      "Armature/Numbers/b.parts.json",
      R"({"armatures": [{"armature": "b", "parts": [{"name": "p", "image": "p.png",)"
      R"( "size": [4, 4], "opacity": 1e300}]}]})");
  EXPECT_TRUE(ArmatureDataManager::instance().addArmatureFileInfo("Armature/Numbers/b.ExportJson"));
  expectRefusal(0, "Armature/Numbers/b.parts.json", "opacity");
  EXPECT_TRUE(ArmatureDataManager::instance().getArmatureData("b")->parts.empty());
}

TEST_F(ArtFiles, AParticleNumberBeyondItsFieldGivesAnEmitterThatEmitsNothing) {
  auto plist = [](const std::string& key, const std::string& value) {
    return "<plist><dict><key>" + key + "</key>" + value + "</dict></plist>";
  };
  struct Case {
    std::string text, key;
  } cases[] = {
      {plist("maxParticles", "<integer>20000</integer>"), "maxParticles"},
      {plist("maxParticles", "<real>1e30</real>"), "maxParticles"},
      {plist("maxParticles", "<real>2.5</real>"), "maxParticles"},
      {plist("blendFuncSource", "<integer>-1</integer>"), "blendFuncSource"},
      {plist("speed", "<real>3e38x</real>"), "speed"},
      {plist("angle", "<real>1e10</real>"), "angle"},
      {R"({"blendFuncDestination": 1e20})", "blendFuncDestination"},
      {R"({"gravityy": -1e39})", "gravityy"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = "Particle/Numbers/p" + std::to_string(++n) + ".plist";
    test_support::writeTestAsset(file, c.text);
    const auto before = warnings.size();
    auto p = ParticleSystem::createWithFile(file);
    expectRefusal(before, file, c.key);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getTotalParticles(), 0);
  }
  test_support::writeTestAsset("Particle/Numbers/good.plist",
                               plist("maxParticles", "<integer>10000</integer>"));
  EXPECT_EQ(ParticleSystem::createWithFile("Particle/Numbers/good.plist")->getTotalParticles(),
            ParticleSystem::kMaxFileParticles);
}

TEST_F(ArtFiles, ASheetNumberBeyondItsFieldRefusesTheSheetNamingFrameAndKey) {
  struct Case {
    std::string frame, key;
  } cases[] = {
      {R"("w": 1e39, "h": 4)", "w"},
      {R"("x": -3, "w": 4, "h": 4)", "x"},
      {R"("w": 4, "h": 4, "offsetY": 2e9)", "offsetY"},
      {R"("w": 4, "h": "4")", "h"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    const std::string file = "Image/Numbers/s" + std::to_string(++n) + ".plist";
    test_support::writeTestAsset(
        file, R"({"frames": {"good.png": {"w": 2, "h": 2}, "bad.png": {)" + c.frame + "}}}");
    const auto before = warnings.size();
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(file));
    // The sheet's picture is missing too: only the refusal is counted here.
    std::erase_if(warnings, [](const std::string& w) { return w.find("missing image") == 0; });
    expectRefusal(before, file, c.key);
    EXPECT_NE(warnings.back().find("bad.png"), std::string::npos) << warnings.back();
    EXPECT_FALSE(SpriteFrameCache::instance().getSpriteFrameByName("good.png"))
        << "a refused sheet adds no frame";
  }
}

}  // namespace
