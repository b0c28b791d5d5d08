// A downloaded update package applied to the update folder. Random bytes as a zip stop at the
// signature, so the input describes the package instead and the target signs it:
//
//   <offered version>\n<manifest text>
//   ==\n<entry name>\n<entry contents>
//   ==\n...
//
// In the manifest, $sN and $hN stand for the size and the SHA-256 of entry N (a digit), so
// that packages whose hashes match are within reach. An entry name starting with "@" is
// written as a link. The manifest is signed with a key pair made for this run and added as
// the first two entries; entries the input names manifest.json or manifest.sig come after.
//
// Whatever the package holds, the update folder is afterwards the old content or the new one
// whole, nothing is left beside it, and nothing is written outside it.
//
// Marks before the version choose the road: "*" applies to a device without an update folder
// yet, "~" swaps with two renames (filesystems without an atomic exchange).

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/update_package.h"
#include "fuzz_support.h"
#include "package_writer.h"
#include "shell/version.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

struct Package {
  bool noRoot = false, twoRenames = false;
  std::string version;
  std::string manifest;
  std::vector<update_tool::ZipEntry> entries;  // the input's own, in order
};

std::vector<std::string> splitOn(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (auto at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, from)) {
    parts.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.emplace_back(text.substr(from));
  return parts;
}

std::pair<std::string, std::string> firstLineAndRest(const std::string& text) {
  auto nl = text.find('\n');
  if (nl == std::string::npos) return {text, ""};
  return {text.substr(0, nl), text.substr(nl + 1)};
}

std::string withEntryFacts(const std::string& manifest,
                           const std::vector<update_tool::ZipEntry>& entries) {
  std::string out;
  for (std::size_t i = 0; i < manifest.size(); ++i) {
    char kind = i + 2 < manifest.size() ? manifest[i + 1] : 0;
    char digit = i + 2 < manifest.size() ? manifest[i + 2] : 0;
    if (manifest[i] == '$' && (kind == 's' || kind == 'h') && digit >= '0' && digit <= '9' &&
        static_cast<std::size_t>(digit - '0') < entries.size()) {
      const std::string& data = entries[digit - '0'].data;
      out += kind == 's' ? std::to_string(data.size()) : engine::update_package::sha256Hex(data);
      i += 2;
    } else {
      out += manifest[i];
    }
  }
  return out;
}

Package packageOf(std::string_view input) {
  auto parts = splitOn(input, "\n==\n");
  Package p;
  std::tie(p.version, p.manifest) = firstLineAndRest(parts[0]);
  for (; !p.version.empty() && (p.version[0] == '*' || p.version[0] == '~'); p.version.erase(0, 1))
    (p.version[0] == '*' ? p.noRoot : p.twoRenames) = true;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    auto [name, data] = firstLineAndRest(parts[i]);
    bool link = !name.empty() && name[0] == '@';
    p.entries.push_back({link ? name.substr(1) : name, data, link});
  }
  p.manifest = withEntryFacts(p.manifest, p.entries);
  return p;
}

void writeTree(const fs::path& root, const Files& files) {
  for (const auto& [path, data] : files) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << data;
  }
}

Files treeOf(const fs::path& root) {
  Files out;
  if (!fs::exists(fs::symlink_status(root))) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_symlink() || (!e.is_regular_file() && !e.is_directory())) __builtin_trap();
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      out[fs::relative(e.path(), root).generic_string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kOldVersionFile =
    R"({"Branch": "b", "VersionHistory": [{"commit": "b", "name": "n", "version": "1.0", )"
    R"("desc": []}]})";
const Files kOld = {{version::kFile, kOldVersionFile}, {"a.txt", "old a"}, {"sub/b.txt", "b"}};

// A fresh folder of this process, removed when it ends.
struct Scratch {
  fs::path path;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "update_package_fuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  static const update_tool::KeyPair key = update_tool::generateKeyPair();
  // outer/work/root: the package lies in work, so a write that escapes the root by one or
  // two levels lands where the checks below see it.
  static const Scratch scratch;
  const fs::path& outer = scratch.path;
  const fs::path work = outer / "work", root = work / "root", zip = work / "package.zip";
  fs::remove_all(work);
  Package p = packageOf(fuzz_support::text(data, size));
  const Files old = p.noRoot ? Files{} : kOld;
  fs::create_directories(work);
  writeTree(root, old);
  engine::update_package::testing::useTwoRenameSwap(p.twoRenames);
  std::vector<update_tool::ZipEntry> entries = {
      {engine::update_package::kManifest, p.manifest},
      {engine::update_package::kSignature, update_tool::sign(key.privatePem, p.manifest)}};
  entries.insert(entries.end(), p.entries.begin(), p.entries.end());
  try {
    update_tool::writeZip(zip.string(), entries);
  } catch (const std::runtime_error&) {
    return 0;  // libzip refuses the entry (an empty name, say): no package to apply
  }

  engine::update_package::ApplyOptions options;
  options.publicKeyHex = key.publicHex;
  options.root = root.string();
  options.versionFile = version::kFile;
  options.readVersion = version::currentVersionOf;
  auto refused = engine::update_package::apply(zip.string(), p.version, options);

  if (namesIn(outer) != std::vector<std::string>{"work"}) __builtin_trap();
  auto left = namesIn(work);
  if (left != std::vector<std::string>{"package.zip", "root"} &&
      !(refused && p.noRoot && left == std::vector<std::string>{"package.zip"}))
    __builtin_trap();
  Files expected = old;
  if (!refused) {
    for (const auto& e : p.entries) expected[e.name] = e.data;
  } else if (refused->empty()) {
    __builtin_trap();  // a refusal always gives its reason
  }
  if (treeOf(root) != expected) __builtin_trap();
  return 0;
}
