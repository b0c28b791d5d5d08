/*
 * Loads the release history from version.json, checks it row by row and keeps one parsed copy that
 * every accessor reads. The first access loads that copy, and reload() swaps in a new one, so
 * references handed out earlier by Branch() or VersionHistory() do not outlive a reload.
 * currentVersionOf() puts a given text through the same parse but leaves the kept copy alone.
 */
#include "shell/version.h"

#include <memory>

#include "common/common_tools.h"
#include "config/catalog_loader.h"
#include "engine/updater.h"

namespace version {

namespace {

struct History {
  std::string branch;
  std::vector<Release> rows;
};

// Lower-case digits only: "A" to "F" are refused.
bool isCommit(const std::string& text) {
  return text.size() == 40 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

History parse(const catalog_loader::CatalogFile& file) {
  History h;
  auto top = file.top();
  h.branch = top.text("Branch");
  auto rows = file.rows("VersionHistory");
  if (rows.empty()) file.fail("the release history has no rows");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    Release r{row.text("commit"), row.text("name"), row.text("version"), row.texts("desc")};
    bool last = i + 1 == rows.size();
    // With three rows, rows 0 and 1 need a commit hash and row 2 must repeat the top-level Branch
    // text.
    if (last ? r.commit != h.branch : !isCommit(r.commit))
      row.fail("commit", last ? "the last row names the branch" : "not 40 hexadecimal digits");
    // The version reaches the update question's address: digits and dots only.
    if (!engine::isVersionText(r.version))
      row.fail("version", "\"" + r.version + "\" is not digits and dots of at most 15 characters");
    h.rows.push_back(std::move(r));
  }
  return h;
}

std::unique_ptr<const History>& loaded() {
  static std::unique_ptr<const History> h;
  return h;
}

// "version.json" as a catalogue name: the loader looks under data/.
std::unique_ptr<const History> read() {
  return std::make_unique<const History>(parse(catalog_loader::CatalogFile("version.json")));
}

const History& history() {
  if (!loaded()) loaded() = read();
  return *loaded();
}

}  // namespace

const std::string& Branch() {
  return history().branch;
}

const std::vector<Release>& VersionHistory() {
  return history().rows;
}

std::string getCurrentVersion() {
  // back() needs at least one row, which parse() ensures by refusing an empty history.
  return history().rows.back().version;
}

std::string getCVFullDescription() {
  // An empty note line still takes its own line.
  std::string out;
  const auto& lines = history().rows.back().desc;
  // Notes "a", "", "b" give "a\n\nb", with no break at the end.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\n";
    out += lines[i];
  }
  return out;
}

void reload() {
  // read() finishes before the assignment, so a throw leaves the old history in place.
  loaded() = read();
}

std::optional<std::string> currentVersionOf(const std::string& fileText) {
  try {
    catalog_loader::CatalogFile file("version.json", common_tools::JSON.decode(fileText));
    return parse(file).rows.back().version;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace version
