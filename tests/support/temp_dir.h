#pragma once

// Files a test writes live in a folder of its own, so that two runs of the suite
// on one machine (two checkouts, two CI jobs) never meet.
//
// Every test process starts (tests/support/test_main.cpp) with a fresh folder
// of its own as TMPDIR and as the game's writable folder, removed when the
// process ends; CTest runs each test in a process of its own. TempDir gives a
// further fresh folder inside it, and testAssetPath() a place for files that
// the code under test looks up by asset name.

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
 public:
  // A new, empty folder (mkdtemp) under the process's own temporary folder.
  TempDir();
  // Removes the folder and all in it.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The full path of `name` inside the folder (not created).
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole contents of a file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);
// Writes a file, making its folders.
void writeFile(const std::filesystem::path& path, const std::string& contents);

// The full path under which a file written now is found by the asset name
// `name` (the writable folder's update folder, searched before the assets).
// Its folders are created.
std::string testAssetPath(const std::string& name);
// Writes `contents` there; gives the full path.
std::string writeTestAsset(const std::string& name, const std::string& contents);

namespace detail {
// Makes the process's own folder and points TMPDIR and the writable folder at
// it; called once by the test main before any test runs.
void enterProcessFolder();
// Removes it; called by the test main at the end.
void leaveProcessFolder();
}  // namespace detail

}  // namespace test_support
