/*
 * Checks a signed zip and turns it into the new content of a live folder. apply() drives the work:
 * it clears leftovers, lists the entries, verifies the signature over the manifest's raw bytes,
 * and only then parses the manifest and matches it against the zip. The files go into a staging
 * folder seeded from the live one, and swapIn() puts that folder in the live one's place. Helpers
 * report trouble through refuse(), whose exception unwinds Staging, removing its folder, and ends
 * in apply() as the returned reason.
 */
#include "engine/update_package.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::update_package {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Limits on what a package can make the process read, hold or write. The manifest's figures are
// checked against them before any file is staged.
constexpr std::uint64_t kMaxManifest = 1u << 20;
constexpr std::uint64_t kMaxFile = 1ull << 30;
constexpr std::uint64_t kMaxTotal = 2ull << 30;
constexpr std::size_t kMaxFiles = 20000;
constexpr std::uint64_t kMaxVersionFile = 4u << 20;

// Process-wide and unsynchronised; it stays as set until testing::useTwoRenameSwap() changes it,
// and swapIn() reads it.
bool gTwoRenameSwap = false;

// A refusal or failure with its reason; apply() turns it into its answer.
struct Refused {
  std::string reason;
};
// Refused does not derive from std::exception, so a handler for that type alone would let it
// through; apply() catches it separately.
[[noreturn]] void refuse(std::string reason) {
  throw Refused{std::move(reason)};
}

std::string hex(const unsigned char* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  // High four bits first: the byte 0x3f gives 3 and then 15, written as "3f".
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Accepts both letter cases. Odd length or a foreign character gives nullopt, while empty text
// gives an empty string, so callers must check the decoded length themselves.
std::optional<std::string> unhex(std::string_view text) {
  if (text.size() % 2) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = value(text[i]), lo = value(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// Capitals are refused because the manifest's hash is later compared as text with hexDigest(),
// which writes lowercase.
bool isLowerHex(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1)
      refuse("SHA-256 is not available");
  }
  void add(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
  // Finalises the context, so call it once, after the last add().
  std::string hexDigest() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_.get(), out, &size);
    return hex(out, size);
  }

 private:
  struct Free {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx_;
};

// --- The zip ---

struct ZipClose {
  // Discarding closes the archive without writing anything back, which suits one opened read-only.
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, ZipClose>;

struct Entry {
  zip_uint64_t index = 0;
  zip_uint64_t size = 0;
};

Zip openZip(const std::string& path) {
  int error = 0;
  // ZIP_CHECKCONS asks libzip for extra consistency checks on the archive and makes opening fail
  // when they do not hold.
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    // Copied into a string first, because the text belongs to ze and goes with zip_error_fini().
    std::string reason = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    refuse("the package is not a readable zip (" + reason + ")");
  }
  return Zip(z);
}

// Every entry by name, after checking that each is a plain stored file.
std::map<std::string, Entry> listEntries(zip_t* z) {
  std::map<std::string, Entry> entries;
  zip_int64_t count = zip_get_num_entries(z, 0);
  // The two extra entries are the manifest and its signature, which the manifest does not list.
  if (count < 0 || static_cast<std::size_t>(count) > kMaxFiles + 2)
    refuse("the package holds too many entries");
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    // The raw name comes without any character set conversion, so it is compared with the
    // manifest's paths byte for byte.
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    if (!raw) refuse("an entry of the package has no name");
    std::string name = raw;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      refuse("the entry " + name + " cannot be read");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      refuse("the entry " + name + " is encrypted");
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0)
      refuse("the entry " + name + " cannot be read");
    if (opsys == ZIP_OPSYS_UNIX) {
      // Archives made on Unix keep the file mode in the upper 16 bits of the external attributes.
      // A mode of 0 means none was recorded and is let through.
      auto mode = static_cast<mode_t>(attributes >> 16);
      if (S_ISLNK(mode)) refuse("the entry " + name + " is a link");
      if (S_ISDIR(mode)) refuse("the entry " + name + " is a folder");
      if (mode != 0 && !S_ISREG(mode)) refuse("the entry " + name + " is not a plain file");
    }
    // Catches folders from archives that carry no Unix mode, where the trailing slash is the only
    // mark.
    if (!name.empty() && name.back() == '/') refuse("the entry " + name + " is a folder");
    // A repeated name would leave it open which entry a manifest path means, so it is refused
    // rather than overwritten.
    if (!entries.emplace(name, Entry{index, st.size}).second)
      refuse("the entry " + name + " stands twice");
  }
  return entries;
}

// Reads a whole small entry.
std::string readEntry(zip_t* z, const Entry& entry, std::uint64_t limit, const std::string& name) {
  // Checked before the buffer is allocated, so a huge declared size costs no memory.
  if (entry.size > limit) refuse(name + " is too large");
  std::unique_ptr<zip_file_t, ZipFileClose> f(zip_fopen_index(z, entry.index, 0));
  if (!f) refuse(name + " cannot be read");
  std::string out(entry.size, '\0');
  // An empty entry skips the read and passes with got = 0; otherwise a short read is a failure.
  zip_int64_t got = entry.size ? zip_fread(f.get(), out.data(), entry.size) : 0;
  if (got < 0 || static_cast<zip_uint64_t>(got) != entry.size) refuse(name + " cannot be read");
  return out;
}

// --- The manifest ---

struct FileItem {
  std::string path;
  std::uint64_t size = 0;
  std::string sha256;
};

std::vector<FileItem> readManifest(const std::string& text, const std::string& version) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const std::exception&) {
    refuse("the manifest is not JSON");
  }
  if (!doc.is_object() || doc.value("format", json()) != kFormat)
    refuse("the manifest is not an update manifest");
  // value() returns a copy; binding it to a const reference keeps that copy alive to the end of
  // the function. A missing key yields a null json, which fails the type test below.
  const json& v = doc.value("version", json());
  if (!v.is_string()) refuse("the manifest names no version");
  if (v.get<std::string>() != version)
    refuse("the package is version " + v.get<std::string>() + ", not " + version);
  const json& files = doc.value("files", json());
  if (!files.is_array() || files.size() > kMaxFiles) refuse("the manifest's file list is bad");
  std::vector<FileItem> out;
  std::set<std::string> seen;
  std::uint64_t total = 0;
  for (const auto& f : files) {
    // The object test must come first, since value() throws on anything else. The unsigned test
    // turns away negative and fractional sizes before the conversion to uint64.
    if (!f.is_object() || !f.value("path", json()).is_string() ||
        !f.value("size", json()).is_number_unsigned() || !f.value("sha256", json()).is_string())
      refuse("a file of the manifest is bad");
    FileItem item{f["path"].get<std::string>(), f["size"].get<std::uint64_t>(),
                  f["sha256"].get<std::string>()};
    if (!isPlainRelativePath(item.path))
      refuse("the path \"" + item.path + "\" leaves the update folder or is not plain");
    // The package's own two entries cannot be listed as files; apply() counts them separately.
    if (item.path == kManifest || item.path == kSignature)
      refuse("the path " + item.path + " is the package's own");
    if (!seen.insert(item.path).second) refuse("the path " + item.path + " stands twice");
    if (!isLowerHex(item.sha256, 64)) refuse("the hash of " + item.path + " is bad");
    if (item.size > kMaxFile) refuse(item.path + " is too large");
    // Each size is already at most kMaxFile and the sum is checked after every addition, so total
    // cannot wrap around.
    total += item.size;
    if (total > kMaxTotal) refuse("the package is too large");
    out.push_back(std::move(item));
  }
  return out;
}

// --- Files on disk ---

void syncPath(const std::string& path, bool directory) {
  int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a file in full and syncs it; false on any failure.
class OutFile {
 public:
  // O_TRUNC empties whatever the name refers to, so this must be given a temporary name: a staged
  // name may be a hard link that shares its data with the live file.
  explicit OutFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~OutFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0 && ok_; }
  // Continues after partial writes and interrupted calls. A real error sticks in ok_, so later
  // writes do nothing and finish() returns false; callers need to check only there.
  void write(const char* data, std::size_t size) {
    while (ok() && size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        return;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  bool finish() {
    if (!ok()) return false;
    bool synced = ::fsync(fd_) == 0;
    bool closed = ::close(fd_) == 0;
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
    return synced && closed;
  }

 private:
  int fd_;
  bool ok_ = true;
};

// The staging folder starts as the live folder: its files hard-linked (copied
// where links cannot be made). Files are never changed in place afterwards,
// only replaced by rename, so the live copies stay untouched.
void seedStaging(const std::string& root, const std::string& staging) {
  std::error_code ec;
  fs::create_directories(staging, ec);
  if (ec) refuse("cannot make " + staging + ": " + ec.message());
  // With no live folder yet, as on a first install, staging simply starts empty.
  if (!fs::is_directory(root, ec)) return;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    fs::path rel = fs::relative(it->path(), root, ec);
    if (ec) break;
    fs::path target = fs::path(staging) / rel;
    // Tested before the folder and file checks, because those follow links.
    if (it->is_symlink(ec)) continue;  // nothing of ours is a link
    if (it->is_directory(ec)) {
      // The iterator gives a folder before its contents, so the parent exists by the time a file
      // is linked into it.
      fs::create_directories(target, ec);
    } else if (it->is_regular_file(ec)) {
      fs::create_hard_link(it->path(), target, ec);
      if (ec) {
        // A failed link is not fatal; only the outcome of the copy counts from here on.
        ec.clear();
        fs::copy_file(it->path(), target, ec);
      }
    }
    if (ec) break;
  }
  if (ec) refuse("cannot stage the live files: " + ec.message());
}

class Staging {
 public:
  Staging(std::string root, std::string path) : root_(std::move(root)), path_(std::move(path)) {}
  // Removes the staged folder unless keep() was called, so a refusal halfway through leaves no
  // partial content behind.
  ~Staging() {
    if (!kept_) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
  }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

  // Streams an entry into place through a temporary name, checking its size and
  // hash on the way; a mismatch leaves nothing behind.
  void extract(zip_t* z, const Entry& entry, const FileItem& item) {
    if (entry.size != item.size) refuse(item.path + " does not have the size the manifest names");
    std::unique_ptr<zip_file_t, ZipFileClose> f(zip_fopen_index(z, entry.index, 0));
    if (!f) refuse(item.path + " cannot be read from the package");
    std::string tmp = prepare(item.path);
    OutFile out(tmp);
    Sha256 hash;
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    for (;;) {
      zip_int64_t n = zip_fread(f.get(), buffer.data(), buffer.size());
      if (n < 0) refuse(item.path + " is damaged in the package");
      if (n == 0) break;
      total += static_cast<std::uint64_t>(n);
      // Checked before the chunk is hashed or written, so no more than the manifest's size ever
      // reaches the disk.
      if (total > item.size) refuse(item.path + " is longer than the manifest says");
      hash.add(buffer.data(), static_cast<std::size_t>(n));
      out.write(buffer.data(), static_cast<std::size_t>(n));
    }
    if (total != item.size) refuse(item.path + " is shorter than the manifest says");
    if (hash.hexDigest() != item.sha256) refuse(item.path + " does not match its hash");
    // The data is synced before the rename, so the final name does not come to stand for a file
    // that is only partly on disk.
    if (!out.finish()) refuse("cannot write " + item.path);
    place(tmp, item.path);
  }

  void write(const std::string& relative, const std::string& contents) {
    std::string tmp = prepare(relative);
    OutFile out(tmp);
    out.write(contents.data(), contents.size());
    if (!out.finish()) refuse("cannot write " + relative);
    place(tmp, relative);
  }

  // Renames last through a power cut only once their folders are synced, so this runs after the
  // last write and before swapIn(). The set holds each folder once, however many files went into
  // it.
  void syncFolders() {
    for (const auto& dir : dirs_) syncPath(dir, true);
    syncPath(path_, true);
  }

 private:
  std::string prepare(const std::string& relative) {
    fs::path target = fs::path(path_) / relative;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Also refuses when a file stands where a folder is needed, for example "a" already placed and
    // "a/b" coming next.
    if (ec || !fs::is_directory(target.parent_path()))
      refuse("cannot make the folder of " + relative);
    if (fs::is_directory(target, ec)) refuse(relative + " is a folder in the update folder");
    dirs_.insert(target.parent_path().string());
    // "#" is never part of a plain path, so no package file can have this name.
    return (target.parent_path() / "#incoming").string();
  }
  void place(const std::string& tmp, const std::string& relative) {
    std::string target = (fs::path(path_) / relative).string();
    // Renaming replaces the folder entry and not the data behind it, so a live file hard-linked
    // under this name keeps its content.
    if (std::rename(tmp.c_str(), target.c_str()) != 0)
      refuse("cannot place " + relative + ": " + std::strerror(errno));
  }

  std::string root_, path_;
  std::set<std::string> dirs_;
  bool kept_ = false;
};

std::string parentOf(const std::string& path) {
  fs::path p(path);
  // A bare name such as "update" has no parent part, and "." stands in so that there is a folder
  // to sync.
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

// Makes the staged folder the live one in one step.
void swapIn(const std::string& root, const std::string& staging) {
  std::error_code ec;
  if (!fs::exists(root, ec)) {
    if (std::rename(staging.c_str(), root.c_str()) != 0)
      refuse(std::string("cannot put the update in place: ") + std::strerror(errno));
  } else if (!gTwoRenameSwap &&
             ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, root.c_str(), RENAME_EXCHANGE) == 0) {
    // The old content now stands under the staging name.
  } else {
    // errno is still the one renameat2 set, so no call may be put between. These three values mean
    // the exchange is unsupported and lead to the two renames; any other error refuses with the
    // live folder unmoved.
    if (!gTwoRenameSwap && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
      refuse(std::string("cannot swap the update in: ") + std::strerror(errno));
    // Without an atomic exchange: the old folder steps aside first, and
    // recover() puts it back if the second step never happens.
    std::string retired = retiredPath(root);
    // A folder cannot be renamed onto one that has content, so a leftover has to go first.
    fs::remove_all(retired, ec);
    if (std::rename(root.c_str(), retired.c_str()) != 0)
      refuse(std::string("cannot swap the update in: ") + std::strerror(errno));
    // Syncs the first step before the second begins, so that after a cut recover() can find the
    // old folder under its retired name.
    syncPath(parentOf(root), true);
    if (std::rename(staging.c_str(), root.c_str()) != 0) {
      // Saved because the rename that puts the old folder back may overwrite errno.
      int err = errno;
      std::rename(retired.c_str(), root.c_str());
      refuse(std::string("cannot swap the update in: ") + std::strerror(err));
    }
  }
  syncPath(parentOf(root), true);
}

}  // namespace

std::string sha256Hex(std::string_view data) {
  Sha256 hash;
  hash.add(data.data(), data.size());
  return hash.hexDigest();
}

bool verifyEd25519(std::string_view publicKeyHex, std::string_view message,
                   std::string_view signature) {
  auto key = unhex(publicKeyHex);
  // An Ed25519 key is 32 bytes and its signature 64; other lengths stop here, including a
  // signature entry that was too short.
  if (!key || key->size() != 32 || signature.size() != 64) return false;
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()), key->size());
  if (!pkey) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The digest argument is null because Ed25519 does its own hashing and takes the message in one
  // call.
  bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
            EVP_DigestVerify(
                ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}

bool isPlainRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 240) return false;
  std::size_t start = 0;
  // The "<=" makes a trailing slash fail: for "a/" the second round starts at 2, the path's size,
  // and finds an empty part. For "a" the next start is 2, past the size of 1, and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '.' || c == '_' || c == '-';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

std::string stagingPath(const std::string& root) {
  // Suffixing gives a sibling of the live folder, "x/up.staging" for "x/up", so that renames stay
  // within one parent folder. The root must have no trailing slash, or the result would lie inside
  // it.
  return root + ".staging";
}
std::string retiredPath(const std::string& root) {
  return root + ".old";
}

void recover(const std::string& root) {
  std::error_code ec;
  std::string retired = retiredPath(root);
  // A missing root beside a retired folder is the mark of a swap cut between its two renames. The
  // old content goes back, and the staged update is dropped below, to be applied again. This has
  // to come before the cleaning, which deletes the retired folder.
  if (!fs::exists(root, ec) && fs::is_directory(retired, ec)) {
    if (std::rename(retired.c_str(), root.c_str()) == 0) syncPath(parentOf(root), true);
  }
  fs::remove_all(stagingPath(root), ec);
  fs::remove_all(retired, ec);
}

std::optional<std::string> apply(const std::string& zipPath, const std::string& version,
                                 const ApplyOptions& options) {
  try {
    // Runs before seeding: it restores a live folder that had stepped aside and removes old staged
    // files, which would otherwise be swapped in with the new ones.
    recover(options.root);
    Zip zip = openZip(zipPath);
    auto entries = listEntries(zip.get());
    auto manifestAt = entries.find(kManifest);
    auto signatureAt = entries.find(kSignature);
    if (manifestAt == entries.end() || signatureAt == entries.end())
      refuse("the package has no signed manifest");
    std::string manifest = readEntry(zip.get(), manifestAt->second, kMaxManifest, kManifest);
    std::string signature = readEntry(zip.get(), signatureAt->second, 64, kSignature);
    // The manifest is verified as raw bytes before it is parsed, and every later check on the
    // files rests on the hashes it holds.
    if (!verifyEd25519(options.publicKeyHex, manifest, signature))
      refuse("the package's signature does not verify");
    auto files = readManifest(manifest, version);

    // The zip holds exactly the manifest's files, and the version file is among them.
    if (entries.size() != files.size() + 2) refuse("the package holds files its manifest lacks");
    // Points into files, which must not change from here on; the extraction loop recognises the
    // version file by this address.
    const FileItem* versionItem = nullptr;
    for (const auto& item : files) {
      if (!entries.count(item.path)) refuse("the package lacks " + item.path);
      if (item.path == options.versionFile) versionItem = &item;
    }
    if (!options.versionFile.empty() && !versionItem)
      refuse("the package does not carry " + options.versionFile);

    Staging staging(options.root, stagingPath(options.root));
    seedStaging(options.root, staging.path());
    for (const auto& item : files)
      if (&item != versionItem) staging.extract(zip.get(), entries.at(item.path), item);
    if (versionItem) {
      // Read whole instead of streamed, because readVersion needs the text before anything is
      // written.
      std::string text =
          readEntry(zip.get(), entries.at(versionItem->path), kMaxVersionFile, versionItem->path);
      if (text.size() != versionItem->size || sha256Hex(text) != versionItem->sha256)
        refuse(versionItem->path + " does not match its hash");
      // An empty readVersion counts as no version read, so setting versionFile without it refuses
      // the package.
      auto named = options.readVersion ? options.readVersion(text) : std::nullopt;
      if (!named || *named != version)
        refuse(versionItem->path + " does not name version " + version);
      staging.write(versionItem->path, text);
    }
    staging.syncFolders();
    swapIn(options.root, staging.path());
    // The staging name now holds the old content (or nothing); it goes.
    recover(options.root);
    staging.keep();
    return std::nullopt;
  } catch (const Refused& r) {
    return r.reason;
  } catch (const std::exception& e) {
    return std::string("the update cannot be applied: ") + e.what();
  }
}

namespace testing {
// Takes effect at the next swapIn(), which then skips renameat2; a first install still needs only
// its single rename.
void useTwoRenameSwap(bool on) {
  gTwoRenameSwap = on;
}
}  // namespace testing

}  // namespace engine::update_package
