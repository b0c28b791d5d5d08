// Stable interface: where the game's files are (assets, the update folder, the writable path).
#pragma once

#include <optional>
#include <string>

namespace engine::file_utils {

// The read-only assets folder: $SANGUO_ASSET_DIR if set, else the build's asset folder.
const std::string& assetRoot();
void setAssetRoot(const std::string& path);
// Art drawn at build time (tools/artgen): $SANGUO_GENERATED_DIR if set, else the build's
// generated folder. Searched after the assets, so a delivered picture replaces its stand-in.
const std::string& generatedRoot();
void setGeneratedRoot(const std::string& path);
// The writable folder for settings and downloads: $SANGUO_WRITABLE_DIR if set, else
// $HOME/.local/share/sanguo (created on first use). Ends without a slash.
const std::string& writablePath();
void setWritablePath(const std::string& path);
// Downloaded updates live here (writablePath()/update) and are searched before assets.
std::string updatePath();

// The one rule for a file name that is not a fixed literal of the code (it may come from a
// data file, a layout, an update or the server): relative, no ".." part, no NUL or
// backslash, so that it stays inside the folder it is looked up in.
bool isSafeName(const std::string& name);

// The full path of an asset-relative name: the update folder's copy if present, else the
// assets' copy, else the generated one. nullopt if none, and for a name that breaks isSafeName
// (an absolute path included).
std::optional<std::string> findFile(const std::string& name);
// findFile or, when missing, the path it would have under assets (for error texts only).
std::string fullPath(const std::string& name);
bool exists(const std::string& name);
bool isAbsolute(const std::string& path);

// Whole file contents (found through findFile); nullopt if missing or unreadable.
std::optional<std::string> readText(const std::string& name);
// Writes a file under an absolute path, creating folders; false on failure.
bool writeText(const std::string& absolutePath, const std::string& contents);

}  // namespace engine::file_utils
