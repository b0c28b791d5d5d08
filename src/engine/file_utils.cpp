#include "engine/file_utils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::file_utils {

namespace fs = std::filesystem;

namespace {

std::string fromEnv(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string trimSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string& assetRootRef() {
#ifdef SANGUO_ASSET_DIR
  static std::string root = trimSlash(fromEnv("SANGUO_ASSET_DIR", SANGUO_ASSET_DIR));
#else
  static std::string root = trimSlash(fromEnv("SANGUO_ASSET_DIR", "assets"));
#endif
  return root;
}

std::string& generatedRootRef() {
#ifdef SANGUO_GENERATED_DIR
  static std::string root = trimSlash(fromEnv("SANGUO_GENERATED_DIR", SANGUO_GENERATED_DIR));
#else
  static std::string root = trimSlash(fromEnv("SANGUO_GENERATED_DIR", "generated"));
#endif
  return root;
}

std::string& writableRef() {
  static std::string path = [] {
    std::string home = fromEnv("HOME", "/tmp");
    return trimSlash(fromEnv("SANGUO_WRITABLE_DIR", home + "/.local/share/sanguo"));
  }();
  return path;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

const std::string& assetRoot() {
  return assetRootRef();
}
void setAssetRoot(const std::string& path) {
  assetRootRef() = trimSlash(path);
}

const std::string& generatedRoot() {
  return generatedRootRef();
}
void setGeneratedRoot(const std::string& path) {
  generatedRootRef() = trimSlash(path);
}

const std::string& writablePath() {
  static bool created = false;
  if (!created) {
    std::error_code ec;
    fs::create_directories(writableRef(), ec);
    created = true;
  }
  return writableRef();
}
void setWritablePath(const std::string& path) {
  writableRef() = trimSlash(path);
  std::error_code ec;
  fs::create_directories(writableRef(), ec);
}

std::string updatePath() {
  return writablePath() + "/update";
}

bool isAbsolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

bool isSafeName(const std::string& name) {
  if (name.empty() || isAbsolute(name)) return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

std::optional<std::string> findFile(const std::string& name) {
  if (!isSafeName(name)) return std::nullopt;
  std::string updated = updatePath() + "/" + name;
  if (isFile(updated)) return updated;
  std::string asset = assetRoot() + "/" + name;
  if (isFile(asset)) return asset;
  std::string generated = generatedRoot() + "/" + name;
  if (isFile(generated)) return generated;
  return std::nullopt;
}

std::string fullPath(const std::string& name) {
  if (auto found = findFile(name)) return *found;
  return isAbsolute(name) ? name : assetRoot() + "/" + name;
}

bool exists(const std::string& name) {
  return findFile(name).has_value();
}

std::optional<std::string> readText(const std::string& name) {
  auto path = findFile(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool writeText(const std::string& absolutePath, const std::string& contents) {
  std::error_code ec;
  fs::path p(absolutePath);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(absolutePath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << contents;
  return static_cast<bool>(out.flush());
}

}  // namespace engine::file_utils
