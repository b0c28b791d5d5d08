#pragma once

// Making update packages (the format is in src/engine/update_package.h): key
// pairs, signatures, manifests and zips. The private key only ever lives in a
// PEM file of the person who signs; nothing here keeps or prints it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace update_tool {

// A package file: its path inside the update folder and its contents.
using PackageFile = std::pair<std::string, std::string>;

struct KeyPair {
  std::string privatePem;  // PKCS#8 PEM
  std::string publicHex;   // the raw public key, 64 hexadecimal digits
};

// A fresh Ed25519 key pair.
KeyPair generateKeyPair();
// The public key of a private key PEM; throws std::runtime_error for a bad PEM.
std::string publicKeyHexOf(const std::string& privatePem);
// The 64-byte Ed25519 signature of `message`.
std::string sign(const std::string& privatePem, std::string_view message);

// The manifest text of `files` as version `version`.
std::string manifestText(const std::string& version, const std::vector<PackageFile>& files);

// One zip entry as written; `symlink` marks it as a link (for tests of refusals).
struct ZipEntry {
  std::string name;
  std::string data;
  bool symlink = false;
};
// Writes a zip of `entries` in order; throws std::runtime_error on failure.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Checks `files` (plain relative paths, no repeats), writes their manifest for
// `version`, signs it and writes the package zip to `path`.
void buildPackage(const std::string& path, const std::string& version,
                  const std::vector<PackageFile>& files, const std::string& privatePem);

// Every regular file below `folder`, with paths relative to it, sorted.
std::vector<PackageFile> readFolder(const std::string& folder);

}  // namespace update_tool
