// The generated art: every picture, sheet frame, bitmap font and animation that the resource
// catalogue and its path builders can name is drawn, at the size the manifest gives it, so no
// screen falls back to a placeholder; every sound it names is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "catalogue_paths.h"
#include "engine/armature.h"
#include "engine/file_utils.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace rc = res_config;

namespace {

TEST(GeneratedArt, EveryCataloguePictureIsDrawnAtItsSize) {
  CataloguePaths paths = everyCataloguePath();
  ASSERT_GT(paths.images.size(), 3000u);
  auto& cache = engine::TextureCache::instance();
  for (const auto& p : paths.images) {
    ASSERT_TRUE(engine::file_utils::exists(p)) << p << " has no picture";
    auto texture = cache.get(p);
    EXPECT_FALSE(texture->isPlaceholder()) << p;
    EXPECT_EQ(texture->size(), *rc::assetSize(p)) << p;
  }
  cache.purgeAll();
}

// A manifest path or sheet frame that no painter knows is drawn as a plain plate (the art
// generator lists them): it would reach a screen as a labelled stand-in, so there is none.
TEST(GeneratedArt, NoPictureIsAPlainPlate) {
  const std::string list = engine::file_utils::generatedRoot() + "/plates.txt";
  ASSERT_TRUE(std::filesystem::exists(list))
      << list << ": the art generator lists its plates there";
  std::ifstream in(list);
  std::vector<std::string> plates;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) plates.push_back(line);
  EXPECT_TRUE(plates.empty()) << "no painter for " << ::testing::PrintToString(plates);
}

TEST(GeneratedArt, EveryFrameIsOnTheSharedSheet) {
  CataloguePaths paths = everyCataloguePath();
  ASSERT_GE(paths.frames.size(), 70u);
  auto& frames = engine::SpriteFrameCache::instance();
  rc::loadSpriteFrameCache();
  ASSERT_TRUE(frames.isSheetLoaded(std::string(rc::kUISheet)));
  for (const auto& f : paths.frames) {
    auto frame = frames.getSpriteFrameByName(f);
    ASSERT_NE(frame, nullptr) << f << " is not on the sheet";
    EXPECT_FALSE(frame->texture->isPlaceholder()) << f;
    EXPECT_EQ(frame->originalSize, *rc::assetSize(f)) << f;
  }
  frames.removeSpriteFrames();
  engine::TextureCache::instance().purgeAll();
}

// A bitmap font is its .fnt file and the page picture it names.
TEST(GeneratedArt, EveryBitmapFontHasItsPage) {
  static const std::regex page(R"re(page id=0 file="([^"]+)")re");
  int fonts = 0;
  for (const auto& [key, file] : rc::FONT) {
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".fnt") != 0) continue;
    ++fonts;
    auto text = engine::file_utils::readText(file);
    ASSERT_TRUE(text) << file;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*text, m, page)) << file;
    EXPECT_TRUE(engine::file_utils::exists("Font/" + m[1].str())) << file;
  }
  EXPECT_EQ(fonts, 12);
}

// Until sound is recorded, every sound the catalogue names is generated as a silence.
TEST(GeneratedArt, EveryCatalogueSoundIsThere) {
  CataloguePaths paths = everyCataloguePath();
  ASSERT_GT(paths.sounds.size(), 20u);
  for (const auto& p : paths.sounds) {
    auto data = engine::file_utils::readText(p);
    ASSERT_TRUE(data) << p << " is missing";
    EXPECT_EQ(data->compare(0, 4, "RIFF"), 0) << p;
  }
}

TEST(GeneratedArt, EveryCatalogueAnimationHasPartsToDraw) {
  CataloguePaths paths = everyCataloguePath();
  auto& manager = engine::ArmatureDataManager::instance();
  for (const auto& file : paths.animations) {
    ASSERT_TRUE(manager.addArmatureFileInfo(file)) << file;
    auto slash = file.find_last_of('/');
    std::string name = file.substr(slash + 1, file.size() - slash - 1 - 11);  // ".ExportJson"
    const auto* data = manager.getArmatureData(name);
    ASSERT_NE(data, nullptr) << file;
    EXPECT_FALSE(data->parts.empty()) << file;
  }
  manager.clear();
}

}  // namespace
