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
