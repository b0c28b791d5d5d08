/*
 * Turns the update tool's file writers into functions that return bytes, and captures a folder
 * tree as a map that tests can compare.
 */
#include "support/update_fixture.h"

#include "support/temp_dir.h"

namespace test_support {

namespace {
// `write` fills a file in a TempDir, and the bytes are read before the folder goes at return. If
// `write` throws, the folder is still removed.
template <class Write>
std::string viaFile(Write write) {
  TempDir dir;
  auto path = dir / "package.zip";
  write(path.string());
  return readFile(path);
}
}  // namespace

std::string packageBytes(const std::string& version,
                         const std::vector<update_tool::PackageFile>& files,
                         const std::string& privatePem) {
  return viaFile([&](const std::string& path) {
    update_tool::buildPackage(path, version, files, privatePem);
  });
}

std::string zipBytes(const std::vector<update_tool::ZipEntry>& entries) {
  return viaFile([&](const std::string& path) { update_tool::writeZip(path, entries); });
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // A missing root gives an empty map, the same as an empty folder.
  if (!std::filesystem::exists(root, ec)) return out;
  // Keys use forward slashes, as in "ui/a.json"; folders themselves leave no entry.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      out[std::filesystem::relative(e.path(), root).generic_string()] = readFile(e.path());
  return out;
}

}  // namespace test_support
