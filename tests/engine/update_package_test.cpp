#include "engine/update_package.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "support/temp_dir.h"
#include "support/update_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace up = engine::update_package;
using test_support::readFile;
using test_support::snapshot;
using test_support::writeFile;
using update_tool::PackageFile;
using update_tool::ZipEntry;
using Files = std::map<std::string, std::string>;

TEST(UpdatePackagePaths, OnlyPlainRelativePathsMayBeWritten) {
  const std::pair<const char*, bool> cases[] = {
      {"data/version.json", true},
      {"Image/Update/ok_normal.png", true},
      {"a", true},
      {".hidden/x-1_2.txt", true},
      {"", false},
      {"/etc/passwd", false},
      {"../up", false},
      {"a/../../up", false},
      {"a/./b", false},
      {".", false},
      {"a//b", false},
      {"a/", false},
      {"a\\b", false},
      {"C:x", false},
      {"a b", false},
      {"图片/a.png", false},
  };
  for (const auto& [path, plain] : cases) EXPECT_EQ(up::isPlainRelativePath(path), plain) << path;
  EXPECT_FALSE(up::isPlainRelativePath(std::string(241, 'a')));
  EXPECT_TRUE(up::isPlainRelativePath(std::string(240, 'a')));
}

TEST(UpdatePackageSignatures, VerifyOnlyWithTheKeyThatSigned) {
  auto keys = update_tool::generateKeyPair();
  auto other = update_tool::generateKeyPair();
  std::string sig = update_tool::sign(keys.privatePem, "manifest");
  EXPECT_TRUE(up::verifyEd25519(keys.publicHex, "manifest", sig));
  EXPECT_FALSE(up::verifyEd25519(keys.publicHex, "manifesT", sig));
  EXPECT_FALSE(up::verifyEd25519(other.publicHex, "manifest", sig));
  EXPECT_FALSE(up::verifyEd25519(keys.publicHex, "manifest", sig.substr(0, 63)));
  EXPECT_FALSE(up::verifyEd25519(keys.publicHex.substr(2), "manifest", sig));
  EXPECT_FALSE(up::verifyEd25519("zz" + keys.publicHex.substr(2), "manifest", sig));
  EXPECT_EQ(up::sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class UpdatePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(root / "version.txt", "1.27");
    writeFile(root / "Image/a.png", "old a");
    writeFile(root / "data/b.json", "old b");
    options.publicKeyHex = keys.publicHex;
    options.root = root.string();
    options.versionFile = "version.txt";
    options.readVersion = [](const std::string& text) -> std::optional<std::string> {
      return text;
    };
  }

  std::optional<std::string> applyBytes(const std::string& bytes,
                                        const std::string& version = "1.28") {
    auto zip = dir / "package.zip";
    writeFile(zip, bytes);
    return up::apply(zip.string(), version, options);
  }

  // Entries of a signed package whose zip may differ from what its manifest says.
  std::vector<ZipEntry> signedEntries(const std::string& version,
                                      const std::vector<PackageFile>& manifestFiles,
                                      const std::vector<PackageFile>& zipFiles,
                                      const std::string& pem) {
    std::string manifest = update_tool::manifestText(version, manifestFiles);
    std::vector<ZipEntry> entries{{up::kManifest, manifest},
                                  {up::kSignature, update_tool::sign(pem, manifest)}};
    for (const auto& [name, data] : zipFiles) entries.push_back({name, data});
    return entries;
  }

  void expectNothingBeside() {
    EXPECT_FALSE(fs::exists(up::stagingPath(root.string())));
    EXPECT_FALSE(fs::exists(up::retiredPath(root.string())));
  }

  test_support::TempDir dir;
  fs::path root = dir / "update";
  update_tool::KeyPair keys = update_tool::generateKeyPair();
  up::ApplyOptions options;
  const std::vector<PackageFile> next{
      {"version.txt", "1.28"}, {"Image/a.png", "new a"}, {"UI/c.json", "new c"}};
  const Files old{{"version.txt", "1.27"}, {"Image/a.png", "old a"}, {"data/b.json", "old b"}};
  const Files updated{{"version.txt", "1.28"},
                      {"Image/a.png", "new a"},
                      {"data/b.json", "old b"},
                      {"UI/c.json", "new c"}};
};

TEST_F(UpdatePackage, AppliesOverTheLiveFilesAndLeavesNothingBeside) {
  EXPECT_EQ(applyBytes(test_support::packageBytes("1.28", next, keys.privatePem)), std::nullopt);
  EXPECT_EQ(snapshot(root), updated);
  expectNothingBeside();
  // The first update of a device: no update folder yet.
  fs::remove_all(root);
  EXPECT_EQ(applyBytes(test_support::packageBytes("1.28", next, keys.privatePem)), std::nullopt);
  EXPECT_EQ(snapshot(root), (Files{next.begin(), next.end()}));
}

TEST_F(UpdatePackage, AppliedFilesNeverChangeTheLiveCopiesInPlace) {
  // The staged folder shares the live files' storage; a file the package replaces
  // must get new storage, or a kill mid-apply would change the live copy.
  fs::path liveB = root / "data/b.json";
  auto before = fs::hard_link_count(liveB);
  ASSERT_EQ(applyBytes(test_support::packageBytes("1.28", next, keys.privatePem)), std::nullopt);
  EXPECT_EQ(fs::hard_link_count(liveB), before);
  EXPECT_EQ(readFile(root / "Image/a.png"), "new a");
}

TEST_F(UpdatePackage, EveryRefusedPackageLeavesTheFolderAsItWas) {
  const std::string otherKey = update_tool::generateKeyPair().privatePem;
  const std::string good = test_support::packageBytes("1.28", next, keys.privatePem);
  std::vector<PackageFile> tampered = next;
  tampered[1].second = "NEW A";  // same size, other bytes
  std::vector<PackageFile> withoutVersion{next[1], next[2]};
  std::vector<PackageFile> wrongVersionFile = next;
  wrongVersionFile[0].second = "1.30";
  // An absolute name inside this test's own folder, so no other run sees or makes it.
  const std::string absoluteEvil = (fs::absolute(dir / "abs_evil")).string();
  auto withPath = [&](const std::string& path) {
    std::vector<PackageFile> files = next;
    files.push_back({path, "evil"});
    return test_support::zipBytes(signedEntries("1.28", files, files, keys.privatePem));
  };
  auto linked = signedEntries("1.28", next, next, keys.privatePem);
  linked.back().symlink = true;
  auto extra = signedEntries("1.28", next, next, keys.privatePem);
  extra.push_back({"Image/unlisted.png", "x"});
  auto folder = signedEntries("1.28", next, next, keys.privatePem);
  folder.push_back({"Image/", ""});
  auto unsignedEntries = signedEntries("1.28", next, next, keys.privatePem);
  unsignedEntries.erase(unsignedEntries.begin() + 1);

  struct Case {
    const char* name;
    std::string bytes;
    std::string offered;
    const char* words;
  };
  const Case cases[] = {
      {"tampered file",
       test_support::zipBytes(signedEntries("1.28", next, tampered, keys.privatePem)), "1.28",
       "does not match its hash"},
      {"bad signature", test_support::packageBytes("1.28", next, otherKey), "1.28",
       "signature does not verify"},
      {"no signature", test_support::zipBytes(unsignedEntries), "1.28", "no signed manifest"},
      {"version mismatch", test_support::packageBytes("1.29", next, keys.privatePem), "1.28",
       "is version 1.29, not 1.28"},
      {"path leaving the folder", withPath("../evil"), "1.28", "leaves the update folder"},
      {"absolute path", withPath(absoluteEvil), "1.28", "leaves the update folder"},
      {"link", test_support::zipBytes(linked), "1.28", "is a link"},
      {"unlisted entry", test_support::zipBytes(extra), "1.28", "its manifest lacks"},
      {"folder entry", test_support::zipBytes(folder), "1.28", "is a folder"},
      {"no version file", test_support::packageBytes("1.28", withoutVersion, keys.privatePem),
       "1.28", "does not carry version.txt"},
      {"version file names another version",
       test_support::packageBytes("1.28", wrongVersionFile, keys.privatePem), "1.28",
       "does not name version 1.28"},
      {"not a zip", "this is no zip at all", "1.28", "not a readable zip"},
      {"truncated", good.substr(0, good.size() / 2), "1.28", "not a readable zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto refused = applyBytes(c.bytes, c.offered);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find(c.words), std::string::npos) << *refused;
    EXPECT_EQ(snapshot(root), old);
    EXPECT_FALSE(fs::exists(dir / "evil"));
    EXPECT_FALSE(fs::exists(absoluteEvil));
    expectNothingBeside();
  }
}

TEST_F(UpdatePackage, RecoveryPutsTheOldFolderBackWhenTheSwapWasCutInTwo) {
  std::string r = root.string();
  // Cut after the old folder stepped aside and before the new one took its place.
  fs::rename(root, up::retiredPath(r));
  writeFile(fs::path(up::stagingPath(r)) / "version.txt", "1.28");
  up::recover(r);
  EXPECT_EQ(snapshot(root), old);
  expectNothingBeside();
  // Cut after both steps: the new folder stands and only the old one is left over.
  writeFile(fs::path(up::retiredPath(r)) / "version.txt", "1.26");
  up::recover(r);
  EXPECT_EQ(snapshot(root), old);
  expectNothingBeside();
}

// A child process applies the package and is killed at a random moment; whatever the
// moment, the folder is then the old content or the new one, whole.
class UpdatePackageKill : public UpdatePackage, public ::testing::WithParamInterface<bool> {};

TEST_P(UpdatePackageKill, AKilledApplyLeavesTheOldOrTheNewVersionWhole) {
  up::testing::useTwoRenameSwap(GetParam());
  // Enough files that the apply takes a while: every file is synced to disk.
  std::vector<PackageFile> many = next;
  Files manyUpdated = updated;
  for (int i = 0; i < 40; ++i) {
    std::string name = "Image/many/" + std::to_string(i) + ".png";
    std::string data(4096 + i, static_cast<char>('a' + i % 26));
    many.push_back({name, data});
    manyUpdated[name] = data;
  }
  auto zip = dir / "package.zip";
  writeFile(zip, test_support::packageBytes("1.28", many, keys.privatePem));
  auto reset = [&] {
    fs::remove_all(root);
    up::recover(root.string());
    for (const auto& [name, data] : old) writeFile(root / name, data);
  };
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(up::apply(zip.string(), "1.28", options), std::nullopt);
  auto whole = std::chrono::steady_clock::now() - started;
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 6 / 5 + 1;

  std::mt19937 random(20260101u + (GetParam() ? 1 : 0));
  for (int round = 0; round < 16; ++round) {
    reset();
    auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<long long>(0, static_cast<long long>(span))(random));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto refused = up::apply(zip.string(), "1.28", options);
      ::_exit(refused ? 1 : 0);
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    up::recover(root.string());
    Files now = snapshot(root);
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    if (now != old) {
      EXPECT_EQ(now, manyUpdated);
    }
    expectNothingBeside();
  }
  up::testing::useTwoRenameSwap(false);
}

INSTANTIATE_TEST_SUITE_P(SwapRoads, UpdatePackageKill, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "TwoRenames" : "AtomicExchange");
});

}  // namespace
