#pragma once

// Update packages for tests: a signing key made by the test itself and
// packages built with the update tool's library, plus the bad packages the
// updater must refuse.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "package_writer.h"

namespace test_support {

// A package's bytes (a zip), for serving or writing to a file.
std::string packageBytes(const std::string& version,
                         const std::vector<update_tool::PackageFile>& files,
                         const std::string& privatePem);
// A zip of raw entries (no checks), signed or not as the entries say.
std::string zipBytes(const std::vector<update_tool::ZipEntry>& entries);

// Every regular file below `root` with its contents, by relative path.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

}  // namespace test_support
