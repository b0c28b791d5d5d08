#pragma once

// A fresh folder of the test's own, removed with everything in it when the
// object goes. Its name carries the test's name and the process id, so tests
// running side by side never share one.

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole contents of a file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& path);
// Writes a file, making its folders.
void writeFile(const std::filesystem::path& path, const std::string& contents);

}  // namespace test_support
