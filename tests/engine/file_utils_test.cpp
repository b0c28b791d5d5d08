#include "engine/file_utils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("engine_files_" + std::to_string(::getpid()));
    fs::remove_all(root);
    savedAssets = file_utils::assetRoot();
    savedGenerated = file_utils::generatedRoot();
    file_utils::setAssetRoot((root / "assets").string());
    file_utils::setGeneratedRoot((root / "generated").string());
    file_utils::setWritablePath((root / "writable").string());
    file_utils::writeText((root / "assets/data/a.json").string(), "asset");
    file_utils::writeText((root / "assets/data/b.json").string(), "asset b");
    file_utils::writeText(file_utils::updatePath() + "/data/a.json", "update");
  }
  void TearDown() override {
    file_utils::setAssetRoot(savedAssets);
    file_utils::setGeneratedRoot(savedGenerated);
    fs::remove_all(root);
  }
  fs::path root;
  std::string savedAssets, savedGenerated;
};

TEST_F(FileUtilsTest, UpdateFolderIsSearchedBeforeAssets) {
  EXPECT_EQ(file_utils::readText("data/a.json"), "update");
  EXPECT_EQ(file_utils::readText("data/b.json"), "asset b");
  EXPECT_TRUE(file_utils::exists("data/b.json"));
  EXPECT_FALSE(file_utils::exists("data/c.json"));
  EXPECT_EQ(file_utils::fullPath("data/c.json"), (root / "assets/data/c.json").string());
  EXPECT_EQ(file_utils::readText("data/c.json"), std::nullopt);
}

// Generated art stands in only where neither an update nor the assets hold the file.
TEST_F(FileUtilsTest, GeneratedFolderIsSearchedLast) {
  file_utils::writeText((root / "generated/data/a.json").string(), "generated a");
  file_utils::writeText((root / "generated/data/b.json").string(), "generated b");
  file_utils::writeText((root / "generated/data/g.json").string(), "generated g");
  EXPECT_EQ(file_utils::readText("data/a.json"), "update");
  EXPECT_EQ(file_utils::readText("data/b.json"), "asset b");
  EXPECT_EQ(file_utils::readText("data/g.json"), "generated g");
  EXPECT_EQ(file_utils::fullPath("data/g.json"), (root / "generated/data/g.json").string());
  EXPECT_FALSE(file_utils::exists("../generated/data/g.json"));
}

TEST_F(FileUtilsTest, NamesStayInsideTheirFolders) {
  file_utils::writeText((root / "secret.txt").string(), "x");
  using namespace std::string_literals;
  const std::string refused[] = {
      "../secret.txt",
      "data/../../secret.txt",
      (root / "secret.txt").string(),          // an absolute name, though the file exists
      (root / "assets/data/a.json").string(),  // even one inside the assets
      "data\\..\\..\\secret.txt",
      "data/a.json\0.png"s,
      "",
  };
  for (const auto& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(file_utils::isSafeName(name));
    EXPECT_FALSE(file_utils::exists(name));
    EXPECT_EQ(file_utils::readText(name), std::nullopt);
  }
  EXPECT_TRUE(file_utils::isSafeName("data/a.json"));
  EXPECT_TRUE(file_utils::isSafeName("UI/x..y/z.ExportJson"));  // dots inside a part are fine
}

}  // namespace
}  // namespace engine
