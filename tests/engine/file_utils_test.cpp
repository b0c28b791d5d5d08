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
    file_utils::setAssetRoot((root / "assets").string());
    file_utils::setWritablePath((root / "writable").string());
    file_utils::writeText((root / "assets/data/a.json").string(), "asset");
    file_utils::writeText((root / "assets/data/b.json").string(), "asset b");
    file_utils::writeText(file_utils::updatePath() + "/data/a.json", "update");
  }
  void TearDown() override {
    file_utils::setAssetRoot(savedAssets);
    fs::remove_all(root);
  }
  fs::path root;
  std::string savedAssets;
};

TEST_F(FileUtilsTest, UpdateFolderIsSearchedBeforeAssets) {
  EXPECT_EQ(file_utils::readText("data/a.json"), "update");
  EXPECT_EQ(file_utils::readText("data/b.json"), "asset b");
  EXPECT_TRUE(file_utils::exists("data/b.json"));
  EXPECT_FALSE(file_utils::exists("data/c.json"));
  EXPECT_EQ(file_utils::fullPath("data/c.json"), (root / "assets/data/c.json").string());
  EXPECT_EQ(file_utils::readText("data/c.json"), std::nullopt);
}

TEST_F(FileUtilsTest, NamesCannotClimbOutOfTheirFolders) {
  file_utils::writeText((root / "secret.txt").string(), "x");
  EXPECT_FALSE(file_utils::exists("../secret.txt"));
  EXPECT_FALSE(file_utils::exists("data/../../secret.txt"));
  EXPECT_TRUE(file_utils::exists((root / "secret.txt").string()));  // absolute paths as given
}

}  // namespace
}  // namespace engine
