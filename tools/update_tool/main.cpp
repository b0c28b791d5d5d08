// Makes the signing key pair of the game's updates and signs update packages.
//
//   update_tool keygen KEY.pem          writes a new private key (never commit it) and
//                                       prints the public key for settings.json "updateKey"
//   update_tool pubkey KEY.pem          prints the public key of a private key
//   update_tool sign KEY.pem VERSION FOLDER OUT_DIR
//                                       packs every file below FOLDER (paths as in the
//                                       update folder, e.g. data/version.json) as version
//                                       VERSION into OUT_DIR/sanguo-VERSION.zip; with
//                                       --test, a test build: OUT_DIR/sanguo-VERSIONT.zip
//
// The package must carry data/version.json naming VERSION as its last release, so that
// the game asks the next question with the version it installed.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/updater.h"
#include "package_writer.h"
#include "shell/version.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: update_tool keygen KEY.pem\n"
               "       update_tool pubkey KEY.pem\n"
               "       update_tool sign [--test] KEY.pem VERSION FOLDER OUT_DIR\n");
  return 2;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int keygen(const std::string& path) {
  if (std::filesystem::exists(path)) {
    std::fprintf(stderr, "%s exists already; a key is never overwritten\n", path.c_str());
    return 1;
  }
  auto pair = update_tool::generateKeyPair();
  // Readable by its owner only, from the moment it exists.
  mode_t old = ::umask(077);
  {
    std::ofstream out(path, std::ios::binary);
    out << pair.privatePem;
    if (!out.flush()) {
      ::umask(old);
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  ::umask(old);
  std::printf("%s\n", pair.publicHex.c_str());
  return 0;
}

int signPackage(bool test, const std::string& keyPath, const std::string& version,
                const std::string& folder, const std::string& outDir) {
  if (!engine::isVersionText(version)) {
    std::fprintf(stderr, "\"%s\" is no version: digits and dots, at most 15 characters\n",
                 version.c_str());
    return 1;
  }
  auto files = update_tool::readFolder(folder);
  bool named = false;
  for (const auto& [path, data] : files) {
    if (path != version::kFile) continue;
    auto installed = version::currentVersionOf(data);
    if (!installed || *installed != version) {
      std::fprintf(stderr, "%s does not name version %s as its last release\n", version::kFile,
                   version.c_str());
      return 1;
    }
    named = true;
  }
  if (!named) {
    std::fprintf(stderr, "the package must carry %s\n", version::kFile);
    return 1;
  }
  std::filesystem::create_directories(outDir);
  std::string out = outDir + "/sanguo-" + version + (test ? "T" : "") + ".zip";
  update_tool::buildPackage(out, version, files, readFile(keyPath));
  std::printf("%s\n", out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
    if (args.size() == 2 && args[0] == "pubkey") {
      std::printf("%s\n", update_tool::publicKeyHexOf(readFile(args[1])).c_str());
      return 0;
    }
    if (!args.empty() && args[0] == "sign") {
      bool test = args.size() > 1 && args[1] == "--test";
      std::size_t first = test ? 2 : 1;
      if (args.size() != first + 4) return usage();
      return signPackage(test, args[first], args[first + 1], args[first + 2], args[first + 3]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return usage();
}
