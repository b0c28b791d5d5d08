/*
 * Checks the version history as shipped, after an update file replaces it, and as raw text handed
 * to currentVersionOf. The history is read once and kept between calls, so a new file counts only
 * after reload(), and a reload that fails keeps the history already in force.
 */
#include "shell/version.h"

#include <gtest/gtest.h>

#include "config/catalog_loader.h"
#include "shell/shell_fixture.h"

namespace {

using shell_fixture::historyText;
using shell_fixture::ShellTest;

TEST(Version, TheShippedHistoryEndsWithTheInstalledVersion) {
  // Another test in the same process may have left its own history loaded.
  version::reload();
  const auto& rows = version::VersionHistory();
  ASSERT_EQ(rows.size(), 24u);
  std::vector<std::string> expected;
  // 1.0 to 1.15 give 16 rows and 1.20 to 1.27 give 8, 24 in all; 1.16 to 1.19 do not exist.
  for (int i = 0; i <= 15; ++i) expected.push_back("1." + std::to_string(i));
  for (int i = 20; i <= 27; ++i) expected.push_back("1." + std::to_string(i));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].version, expected[i]);
    // Rows 0 to 6, that is 1.0 to 1.6, carry no description.
    EXPECT_EQ(rows[i].desc.empty(), i < 7) << rows[i].version;
    // The last row holds the branch name in place of a 40-character commit, so it is checked apart
    // below.
    if (i + 1 < rows.size()) {
      EXPECT_EQ(rows[i].commit.size(), 40u);
    }
  }
  EXPECT_EQ(version::Branch(), "release-zenth");
  EXPECT_EQ(rows.back().commit, "release-zenth");
  EXPECT_EQ(version::getCurrentVersion(), "1.27");
  ASSERT_EQ(rows.back().desc.size(), 1u);
  EXPECT_EQ(version::getCVFullDescription(), rows.back().desc[0]);
}

class VersionFile : public ShellTest {};

TEST_F(VersionFile, AnUpdatedHistoryIsReadAfreshAndABrokenOneLeavesTheLastInForce) {
  engine::file_utils::writeText(engine::file_utils::updatePath() + "/" + version::kFile,
                                historyText("1.28", {"新增活动", "修复问题"}));
  EXPECT_EQ(version::getCurrentVersion(), "1.27");  // read once, until told to read again
  version::reload();
  EXPECT_EQ(version::getCurrentVersion(), "1.28");
  EXPECT_EQ(version::getCVFullDescription(), "新增活动\n修复问题");
  engine::file_utils::writeText(engine::file_utils::updatePath() + "/" + version::kFile,
                                historyText("1.28", {"", "新增活动", ""}));
  // Empty lines are kept when joining: three entries need two line breaks, which leaves one on
  // each side of the text.
  version::reload();
  EXPECT_EQ(version::getCVFullDescription(), "\n新增活动\n");
  engine::file_utils::writeText(engine::file_utils::updatePath() + "/" + version::kFile,
                                historyText("1.29", {}));
  version::reload();
  EXPECT_EQ(version::getCVFullDescription(), "");
  engine::file_utils::writeText(engine::file_utils::updatePath() + "/" + version::kFile, "{");
  EXPECT_THROW(version::reload(), catalog_loader::CatalogError);
  EXPECT_EQ(version::getCurrentVersion(), "1.29");
}

TEST(VersionOfAFile, OnlyAValidHistoryNamesAVersion) {
  // Replaces one field in the last row of a valid history, so that each refusal below can come
  // from that field alone.
  auto withLast = [](const char* field, common_tools::Json value) {
    auto doc = common_tools::Json::parse(historyText("1.28"));
    doc["VersionHistory"].back()[field] = value;
    return doc.dump();
  };
  EXPECT_EQ(version::currentVersionOf(historyText("1.28")), "1.28");
  EXPECT_EQ(version::currentVersionOf("not json"), std::nullopt);
  EXPECT_EQ(version::currentVersionOf("{}"), std::nullopt);
  EXPECT_EQ(version::currentVersionOf(withLast("version", "1.28/../x")), std::nullopt);
  EXPECT_EQ(version::currentVersionOf(withLast("commit", std::string(40, 'b'))), std::nullopt);
  EXPECT_EQ(version::currentVersionOf(withLast("desc", "one line")), std::nullopt);
}

}  // namespace
