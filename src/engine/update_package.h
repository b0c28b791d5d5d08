#pragma once

// Update packages and the writable update folder that the file lookup searches
// before the assets (file_utils::updatePath()).
//
// A package is a zip holding `manifest.json`, `manifest.sig` and the files the
// manifest names. The manifest is
//   {"format": "sanguo-update", "version": "1.28",
//    "files": [{"path": "data/version.json", "size": 812, "sha256": "<64 hex>"}, ...]}
// and `manifest.sig` is the Ed25519 signature (64 bytes) of the manifest's exact
// bytes. A package is applied only when the signature verifies with the pinned
// public key, the manifest names the version that was offered, every file is
// there with its size and hash, every path is a plain relative path, and the
// zip holds nothing else (no links, no folders, no encrypted entries).
//
// Applying is all or nothing, also when the process dies at any point: the new
// content is staged beside the live folder (the live files hard-linked in, the
// package's files written over them, the version file last, everything synced)
// and then swapped in with one atomic rename. recover() clears what an
// interrupted apply left, so the folder is always the old content or the new
// one, whole.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::update_package {

inline constexpr const char* kFormat = "sanguo-update";
inline constexpr const char* kManifest = "manifest.json";
inline constexpr const char* kSignature = "manifest.sig";

// SHA-256 as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::string_view data);

// Whether `signature` is the Ed25519 signature of `message` under the raw public
// key written as 64 hexadecimal digits. A malformed key or signature is false.
bool verifyEd25519(std::string_view publicKeyHex, std::string_view message,
                   std::string_view signature);

// A path a package may write: one or more parts of [A-Za-z0-9._-] joined by
// "/", none of them "." or "..", at most 240 characters; no leading "/", no
// backslash, no empty part.
bool isPlainRelativePath(std::string_view path);

struct ApplyOptions {
  std::string publicKeyHex;  // the pinned key
  std::string root;          // the live update folder
  // The file that names the installed version, relative to root. When set, a
  // package must carry it, `readVersion` must read the offered version from it,
  // and it is written after every other file.
  std::string versionFile;
  std::function<std::optional<std::string>(const std::string& contents)> readVersion;
};

// Verifies the package at `zipPath` as the package of `version` and makes its
// files part of the update folder. Gives the reason when it refuses or fails,
// in which case the update folder is as it was.
std::optional<std::string> apply(const std::string& zipPath, const std::string& version,
                                 const ApplyOptions& options);

// Clears what an interrupted apply left beside `root` and, where the swap was
// cut between its two steps (filesystems without an atomic exchange), puts the
// old content back. Harmless when nothing was interrupted.
void recover(const std::string& root);

// The folders beside the live one.
std::string stagingPath(const std::string& root);
std::string retiredPath(const std::string& root);

namespace testing {
// Swaps with two renames instead of the atomic exchange, as on filesystems
// without one, so that the recovery of that road can be tested.
void useTwoRenameSwap(bool on);
}  // namespace testing

}  // namespace engine::update_package
