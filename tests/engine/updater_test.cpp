/*
 * Runs engine::OWUpdater against a local HTTP server and checks what reaches the caller and what
 * ends up on disk. The fixture lays down an installed folder at version 1.27, and each test then
 * loads UpdateService with answers and packages. Callbacks bump counters in the fixture, update()
 * polls those counters until a run has ended, and the folder is compared as a whole with the
 * expected files. An updater has to be released before the fixture goes, because its callbacks
 * write into fixture members.
 */
#include "engine/updater.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <chrono>

#include "engine/net_io.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/test_server.h"
#include "support/update_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::HttpServer;
using test_support::snapshot;
using test_support::UpdateService;
using test_support::writeFile;
using update_tool::PackageFile;
using Files = std::map<std::string, std::string>;

// Bytes that do not compress, so that most of a package is the file itself.
std::string noise(std::size_t size) {
  std::string out(size, '\0');
  // The state must not start at zero: shifts and xors of zero stay zero, and the output would be
  // one long compressible run. The fixed start gives the same bytes on each run.
  std::uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

// Accepted text is groups of digits joined by single dots, at most 15 characters in all: the
// 15-digit case passes and the one with 16 digits fails. A trailing T is refused here, although
// the tests below do pass "1.27T" as the installed version.
TEST(UpdaterVersions, OnlyDigitsAndDotsUpToFifteenCharacters) {
  const std::pair<const char*, bool> cases[] = {
      {"1.27", true},
      {"1", true},
      {"10.200.3000", true},
      {"123456789012345", true},
      {"1234567890123456", false},
      {"", false},
      {"1.", false},
      {".1", false},
      {"1..2", false},
      {"1.27T", false},
      {"1.2a", false},
      {"1/../2", false},
      {"1.2 ", false},
      {"-1", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(engine::isVersionText(text), ok) << text;
}

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    server.onRequest([this](const HttpServer::Request& r) { return service.handle(r); });
    writeFile(root / "version.txt", "1.27");
    // Together with version.txt this is exactly the content of `old`, which the failure tests
    // compare the folder with.
    writeFile(root / "Image/a.png", "old a");
    updater = make();
  }
  void TearDown() override {
    // `progress` is declared after `updater` and so is destroyed before it. Releasing here keeps a
    // late callback from writing into a dead vector.
    if (updater) updater->release();
  }

  engine::UpdaterOptions options() const {
    engine::UpdaterOptions o;
    // Packages signed with keys.privatePem verify against this key. One signed by any other pair
    // must be refused.
    o.apply.publicKeyHex = keys.publicHex;
    o.apply.root = root.string();
    o.apply.versionFile = "version.txt";
    // Takes the content of the version file as the version, unchanged.
    o.apply.readVersion = [](const std::string& t) -> std::optional<std::string> { return t; };
    o.allowPlainHttp = true;
    return o;
  }
  engine::UpdaterPtr make(engine::UpdaterOptions o) {
    auto u = engine::OWUpdater::create(std::move(o));
    u->setInfo(host(), "1.27");
    u->setConnectionTimeout(5);
    // Each updater made here counts into the same fixture members, so tests that replace `updater`
    // release the former one first.
    u->setErrorCallback([this] { ++errors; });
    u->setSuccessCallback([this] { ++successes; });
    u->setProgressCallback([this](double p) { progress.push_back(p); });
    return u;
  }
  engine::UpdaterPtr make() { return make(options()); }
  std::string host() const { return server.origin() + UpdateService::kPrefix; }

  // Fetches version 1.28 and waits for its end.
  void update(const std::string& version = "1.28") {
    updater->setNewVersion(version);
    updater->update();
    // Either callback ends the wait, so both counters must be zero on entry or it returns at once.
    // The result of the poll is not checked; a run that never ends shows up in the caller's
    // counts.
    test_support::pollUntil([this] { return errors + successes > 0; });
    test_support::pollFor(std::chrono::milliseconds(20));  // nothing more comes
  }

  test_support::TempDir dir;
  // A subfolder and not the temporary directory itself, so that what lands beside it, such as
  // "update.download" or a file written through "../", is still inside the temporary directory and
  // can be checked.
  fs::path root = dir / "update";
  update_tool::KeyPair keys = update_tool::generateKeyPair();
  HttpServer server;
  UpdateService service;
  engine::UpdaterPtr updater;
  int errors = 0, successes = 0;
  std::vector<double> progress;
  // The 200000 bytes of noise make up nearly the whole package, which is what lets a change at its
  // middle hit file data.
  const std::vector<PackageFile> next{{"version.txt", "1.28"}, {"Image/a.png", noise(200000)}};
  const Files old{{"version.txt", "1.27"}, {"Image/a.png", "old a"}};
};

TEST_F(Updater, AsksTheServiceForTheVersionAfterTheInstalledOne) {
  service.setAnswer("1.27", "1.28-3.2M");
  // The line ending must be stripped from the answer: "1.28-7\r\n" comes back as "1.28-7".
  service.setAnswer("1.27T", "1.28-7\r\n");
  EXPECT_EQ(updater->getNextVersionInfo(), "1.28-3.2M");
  updater->setInfo(host(), "1.27T");
  EXPECT_EQ(updater->getNextVersionInfo(), "1.28-7");
  updater->setInfo(host(), "1.26");
  EXPECT_EQ(updater->getNextVersionInfo(), std::nullopt);  // an empty answer
  // A version text that could change the address never reaches the service.
  updater->setInfo(host(), "1.27&x=1");
  EXPECT_EQ(updater->getNextVersionInfo(), std::nullopt);
  // Three entries for four questions: the text with "&x=1" was turned down before a request was
  // made.
  EXPECT_EQ(service.asked(), (std::vector<std::string>{"1.27", "1.27T", "1.26"}));
}

TEST_F(Updater, AnUnreachableServiceAnswersNothingWithinTheTimeOut) {
  // Refused at once.
  {
    boost::asio::io_context ctx;
    // Port 0 lets the system pick a free port. Closing the acceptor leaves nobody listening there,
    // so a connection to it is refused.
    boost::asio::ip::tcp::acceptor probe(ctx, {boost::asio::ip::make_address("127.0.0.1"), 0});
    auto port = probe.local_endpoint().port();
    probe.close();
    updater->setInfo("http://127.0.0.1:" + std::to_string(port) + "/tovl-update/zenth/", "1.27");
    EXPECT_EQ(updater->getNextVersionInfo(), std::nullopt);
  }
  // Connected, and never answered.
  service.stallQuestions(true);
  // Back to the real server, as the block above left the updater pointing at the closed port.
  updater->setInfo(host(), "1.27");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(updater->getNextVersionInfo(), std::nullopt);
  // The fixture sets a time-out of 5 seconds; the other half second is slack.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
}

TEST_F(Updater, ASignedPackageAppliesWithProgressAndOneSuccess) {
  service.setFile("sanguo-1.28.zip", test_support::packageBytes("1.28", next, keys.privatePem));
  update();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(errors, 0);
  // Equality of the whole map also catches a file left over or added, not just wrong content.
  EXPECT_EQ(snapshot(root), (Files{next.begin(), next.end()}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  // Strict growth together with a last value of 100 means that 100 is reported only once.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  for (double p : progress) EXPECT_TRUE(p >= 0 && p <= 100);
  EXPECT_FALSE(fs::exists(root.string() + ".download"));
}

TEST_F(Updater, ATestBuildIsFetchedByItsOwnName) {
  service.setFile("sanguo-1.28T.zip", test_support::packageBytes("1.28", next, keys.privatePem));
  // The T of the installed version carries over to the package name: 1.27T offered 1.28 fetches
  // sanguo-1.28T.zip, while the manifest inside still says 1.28.
  updater->setInfo(host(), "1.27T");
  update();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(service.fetched(), (std::vector<std::string>{"sanguo-1.28T.zip"}));
}

// Each failure ends in exactly one error callback and leaves every file as it was.
TEST_F(Updater, EveryFailureGivesOneErrorAndChangesNoFile) {
  const std::string otherKey = update_tool::generateKeyPair().privatePem;
  std::vector<PackageFile> leaving = next;
  leaving.push_back({"../escape.txt", "x"});
  std::vector<update_tool::ZipEntry> leavingEntries;
  {
    // The manifest lists the escaping path and is signed with the right key, so the path is the
    // only ground left for refusing this package.
    std::string manifest = update_tool::manifestText("1.28", leaving);
    leavingEntries = {{"manifest.json", manifest},
                      {"manifest.sig", update_tool::sign(keys.privatePem, manifest)}};
    for (const auto& [name, data] : leaving) leavingEntries.push_back({name, data});
  }
  std::string good = test_support::packageBytes("1.28", next, keys.privatePem);
  std::string tampered = good;
  // Xor with a nonzero value always changes the byte.
  tampered[tampered.size() / 2] ^= 0x5a;  // inside the stored file's bytes

  struct Case {
    const char* name;
    std::string bytes;
    std::size_t truncateAt;  // 0: served whole
    std::string offered;
  };
  // The bytes are served as sanguo-1.28.zip in each case. Offering 1.30 therefore asks for a name
  // the service does not have, and the 1.29 package arrives under the name of 1.28.
  const Case cases[] = {
      {"tampered file", tampered, 0, "1.28"},
      {"bad signature", test_support::packageBytes("1.28", next, otherKey), 0, "1.28"},
      {"version mismatch", test_support::packageBytes("1.29", next, keys.privatePem), 0, "1.28"},
      {"path leaving the folder", test_support::zipBytes(leavingEntries), 0, "1.28"},
      {"truncated download", good, good.size() / 3, "1.28"},
      {"no package", "", 0, "1.30"},
      {"offered version that is no version", good, 0, "../1.28"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset update() would see the previous case's error and return at once. The
    // updater itself is reused, so each case also shows that a failure does not block the next
    // run.
    errors = successes = 0;
    service.setFile("sanguo-1.28.zip", c.bytes);
    if (c.truncateAt) service.truncateFile("sanguo-1.28.zip", c.truncateAt);
    update(c.offered);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(snapshot(root), old);
    // "../escape.txt" taken from root lands in `dir`, which snapshot(root) does not cover.
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(root.string() + ".download"));
  }
}

TEST_F(Updater, ReleaseSilencesEveryCallback) {
  service.setFile("sanguo-1.28.zip", test_support::packageBytes("1.28", next, keys.privatePem));
  updater->setNewVersion("1.28");
  updater->update();
  updater->release();
  test_support::pollFor(std::chrono::milliseconds(200));
  EXPECT_EQ(errors + successes, 0);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(snapshot(root), old);
  // A released updater asks nothing more.
  service.setAnswer("1.27", "1.28");
  EXPECT_EQ(updater->getNextVersionInfo(), std::nullopt);
  updater->update();
  test_support::pollFor(std::chrono::milliseconds(50));
  EXPECT_EQ(errors + successes, 0);
}

TEST_F(Updater, PlainHttpIsRefusedWhereOnlyTlsIsAllowed) {
  service.setAnswer("1.27", "1.28");
  service.setFile("sanguo-1.28.zip", test_support::packageBytes("1.28", next, keys.privatePem));
  auto o = options();
  o.allowPlainHttp = false;
  updater->release();
  updater = make(o);
  EXPECT_EQ(updater->getNextVersionInfo(), std::nullopt);
  update();
  EXPECT_EQ(errors, 1);
  // Refused before anything is sent: neither the question nor the download reached the server.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Updater, OverTlsTheServiceIsReachedWhenItsCertificateIsTrusted) {
  HttpServer secure(HttpServer::Options{true});
  UpdateService secureService;
  secure.onRequest([&](const HttpServer::Request& r) { return secureService.handle(r); });
  secureService.setAnswer("1.27", "1.28-1K");
  secureService.setFile("sanguo-1.28.zip",
                        test_support::packageBytes("1.28", next, keys.privatePem));
  auto o = options();
  o.allowPlainHttp = false;
  o.useSystemTrust = false;
  // With system trust off, this certificate is the only thing the updater can trust.
  o.trustedPem = secure.certificatePem();
  updater->release();
  updater = make(o);
  // make() pointed the updater at the plain fixture server.
  updater->setInfo(secure.origin() + UpdateService::kPrefix, "1.27");
  EXPECT_EQ(updater->getNextVersionInfo(), "1.28-1K");
  update();
  EXPECT_EQ(successes, 1);
  // The same service with a certificate nobody trusts answers nothing.
  o.trustedPem.clear();
  auto untrusting = make(o);
  untrusting->setInfo(secure.origin() + UpdateService::kPrefix, "1.27");
  EXPECT_EQ(untrusting->getNextVersionInfo(), std::nullopt);
  // TearDown releases only `updater`, so this one must be released by hand.
  untrusting->release();
}

}  // namespace
