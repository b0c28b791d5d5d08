#pragma once

// The release history of the installed game files, read from data/version.json
// (the update folder's copy first, so an applied update names its own version).
// Its last row is the installed version: the update question sends it, the
// login screen shows it and the what's-new notice titles and fills itself from
// it. Version texts are only compared for equality, never ordered.

#include <optional>
#include <string>
#include <vector>

namespace version {

// The file, relative to the assets and the update folder.
inline constexpr const char* kFile = "data/version.json";

struct Release {
  std::string commit;  // 40 hexadecimal digits; the branch name in the last row
  std::string name;
  std::string version;
  std::vector<std::string> desc;  // the release notes, one line each
};

// The release line of this build ("release-zenth"); nothing reads it.
const std::string& Branch();
// The releases in order; the last is the installed one.
const std::vector<Release>& VersionHistory();

// The version of the last row.
std::string getCurrentVersion();
// The last row's notes joined by line breaks ("" without notes).
std::string getCVFullDescription();

// Reads the file afresh (an update may have replaced it). The file is read on
// first use otherwise. A file that cannot be read or is malformed is a
// catalog_loader::CatalogError; on reload the history read before stays.
void reload();

// The installed version that a version file's text names, or none when the
// text is not a valid release history (the updater's check of a package).
std::optional<std::string> currentVersionOf(const std::string& fileText);

}  // namespace version
