/*
 * Makes folders with mkdtemp and reads and writes files. enterProcessFolder() creates one folder
 * for the process and points TMPDIR and the writable path into it, so a TempDir made later lands
 * inside it. processFolder() keeps the path until leaveProcessFolder() deletes the whole tree.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/file_utils.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

fs::path makeFreshFolder(const fs::path& under, const std::string& prefix) {
  // mkdtemp replaces the six X in place, so it needs a writable buffer, and `pattern` then holds
  // the real name: "dir_XXXXXX" may become "dir_a1B2c3".
  std::string pattern = (under / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("test support: cannot make a folder under " + under.string());
  return fs::path(pattern);
}

fs::path& processFolder() {
  static fs::path folder;
  return folder;
}

}  // namespace

TempDir::TempDir() : path_(makeFreshFolder(fs::temp_directory_path(), "dir_")) {}

TempDir::~TempDir() {
  std::error_code ec;
  // A failed removal ends in `ec` and is dropped, because an exception leaving a destructor would
  // end the process.
  fs::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

std::string testAssetPath(const std::string& name) {
  fs::path full = fs::path(engine::file_utils::updatePath()) / name;
  std::error_code ec;
  // `name` may hold folders: for "ui/a.json" this creates "ui".
  fs::create_directories(full.parent_path(), ec);
  return full.string();
}

std::string writeTestAsset(const std::string& name, const std::string& contents) {
  std::string full = testAssetPath(name);
  if (!engine::file_utils::writeText(full, contents))
    throw std::runtime_error("test support: cannot write " + full);
  return full;
}

namespace detail {

void enterProcessFolder() {
  // The system's folder, before TMPDIR points into the new one.
  fs::path folder = makeFreshFolder(fs::temp_directory_path(), "sanguo_test_");
  processFolder() = folder;
  ::setenv("TMPDIR", folder.c_str(), 1);
  fs::path writable = folder / "writable";
  fs::create_directories(writable);
  ::setenv("SANGUO_WRITABLE_DIR", writable.c_str(), 1);
  engine::file_utils::setWritablePath(writable.string());
}

void leaveProcessFolder() {
  if (processFolder().empty()) return;
  std::error_code ec;
  fs::remove_all(processFolder(), ec);
  // An empty path marks that no folder is held, so a second call returns at once.
  processFolder().clear();
}

}  // namespace detail

}  // namespace test_support
