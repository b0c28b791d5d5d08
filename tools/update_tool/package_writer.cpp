#include "package_writer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/update_package.h"

namespace update_tool {

namespace {

namespace up = engine::update_package;

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what);
}

Pkey readPrivate(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
    fail("not an Ed25519 private key in PEM form");
  return key;
}

std::string rawPublicHex(EVP_PKEY* key) {
  unsigned char raw[32];
  std::size_t size = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != 32)
    fail("cannot read the public key");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace

KeyPair generateKeyPair() {
  Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) fail("cannot make a key pair");
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    fail("cannot write the private key");
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return KeyPair{std::string(data, static_cast<std::size_t>(size)), rawPublicHex(key.get())};
}

std::string publicKeyHexOf(const std::string& privatePem) {
  return rawPublicHex(readPrivate(privatePem).get());
}

std::string sign(const std::string& privatePem, std::string_view message) {
  Pkey key = readPrivate(privatePem);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char sig[64];
  std::size_t size = sizeof sig;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig, &size, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1)
    fail("cannot sign");
  return std::string(reinterpret_cast<const char*>(sig), size);
}

std::string manifestText(const std::string& version, const std::vector<PackageFile>& files) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [path, data] : files)
    list.push_back({{"path", path}, {"size", data.size()}, {"sha256", up::sha256Hex(data)}});
  nlohmann::json doc = {{"format", up::kFormat}, {"version", version}, {"files", list}};
  return doc.dump(1) + "\n";
}

void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) fail("cannot write " + path);
  for (const auto& e : entries) {
    zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    zip_int64_t index = src ? zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (src) zip_source_free(src);
      zip_discard(z);
      fail("cannot add " + e.name + " to " + path);
    }
    zip_uint32_t mode = e.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     mode << 16);
  }
  if (zip_close(z) != 0) {
    std::string why = zip_strerror(z);
    zip_discard(z);
    fail("cannot write " + path + ": " + why);
  }
}

void buildPackage(const std::string& path, const std::string& version,
                  const std::vector<PackageFile>& files, const std::string& privatePem) {
  std::set<std::string> seen;
  for (const auto& [name, data] : files) {
    if (!up::isPlainRelativePath(name)) fail("\"" + name + "\" is not a plain relative path");
    if (name == up::kManifest || name == up::kSignature) fail(name + " is the package's own");
    if (!seen.insert(name).second) fail(name + " stands twice");
  }
  std::string manifest = manifestText(version, files);
  std::vector<ZipEntry> entries{{up::kManifest, manifest},
                                {up::kSignature, sign(privatePem, manifest)}};
  for (const auto& [name, data] : files) entries.push_back({name, data});
  writeZip(path, entries);
}

std::vector<PackageFile> readFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<PackageFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_symlink()) fail(entry.path().string() + " is a link; packages hold no links");
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    if (!in) fail("cannot read " + entry.path().string());
    files.emplace_back(fs::relative(entry.path(), folder).generic_string(), data.str());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace update_tool
