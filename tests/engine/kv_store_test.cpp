#include "engine/kv_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using engine::KVStore;

class KVStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kv_store_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = (dir_ / "sub" / "settings.db").string();
    engine::setLogSink([this](const char* level, const std::string& message) {
      warnings_.push_back(std::string(level) + "|" + message);
    });
  }
  void TearDown() override {
    engine::setLogSink(nullptr);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string file_;
  std::vector<std::string> warnings_;
};

TEST_F(KVStoreTest, NeverWrittenKeysReadAsUnsetValues) {
  KVStore store(file_);
  EXPECT_EQ(store.getInteger("none"), 0);
  EXPECT_EQ(store.getString("none"), "");
  EXPECT_FALSE(store.getBool("none"));
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(KVStoreTest, ValuesSurviveAReopen) {
  {
    KVStore store(file_);
    store.setInteger("LastSID", 7);
    store.setInteger("MusicEnabled", -1);
    store.setInteger("big", 1LL << 40);
    store.setString("SERVERS", "[{\"id\":1,\"name\":\"一区\"}]");
    store.setString("empty", "");
    store.setBool("TestMode", true);
    store.setInteger("LastSID", 8);  // a second write replaces the first
  }
  KVStore store(file_);
  EXPECT_EQ(store.getInteger("LastSID"), 8);
  EXPECT_EQ(store.getInteger("MusicEnabled"), -1);
  EXPECT_EQ(store.getInteger("big"), 1LL << 40);
  EXPECT_EQ(store.getString("SERVERS"), "[{\"id\":1,\"name\":\"一区\"}]");
  EXPECT_EQ(store.getString("empty"), "");
  EXPECT_TRUE(store.getBool("TestMode"));
}

TEST_F(KVStoreTest, AWriteIsOnDiskWhenTheCallReturns) {
  KVStore writer(file_);
  writer.setString("NoticeID", "1.0.3");
  // A second connection sees it while the first is still open.
  KVStore reader(file_);
  EXPECT_EQ(reader.getString("NoticeID"), "1.0.3");
}

TEST_F(KVStoreTest, KeysAndValuesAreDataNeverSql) {
  const std::string nasty = "x'); DROP TABLE kv; --";
  {
    KVStore store(file_);
    store.setString(nasty, nasty);
    store.setInteger("kept", 5);
  }
  KVStore store(file_);
  EXPECT_EQ(store.getString(nasty), nasty);
  EXPECT_EQ(store.getInteger("kept"), 5);
}

TEST_F(KVStoreTest, CorruptFileIsSetAsideAndReplaced) {
  const std::vector<std::string> contents = {
      "this is not a database at all, just text",
      std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a'),
  };
  for (const auto& garbage : contents) {
    warnings_.clear();
    fs::create_directories(fs::path(file_).parent_path());
    {
      std::ofstream out(file_, std::ios::binary | std::ios::trunc);
      out << garbage;
    }
    KVStore store(file_);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInteger("LastSID"), 0);
    store.setInteger("LastSID", 3);
    EXPECT_EQ(store.getInteger("LastSID"), 3);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(warnings_[0].starts_with("WARN|settings store ")) << warnings_[0];
    EXPECT_TRUE(fs::exists(file_ + ".corrupt"));
    std::ifstream aside(file_ + ".corrupt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    fs::remove(file_);
  }
}

TEST_F(KVStoreTest, FileDamagedWhileOpenIsReplacedAtTheNextAccess) {
  KVStore store(file_);
  for (int i = 0; i < 50; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
  {
    std::fstream out(file_, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(0);
    out << std::string(8192, '\x01');
  }
  store.setInteger("LastSID", 9);
  EXPECT_EQ(store.getInteger("LastSID"), 9);
  EXPECT_TRUE(store.persistent());
  EXPECT_FALSE(warnings_.empty());
  KVStore reopened(file_);
  EXPECT_EQ(reopened.getInteger("LastSID"), 9);
}

TEST_F(KVStoreTest, LockedFileIsWaitedForAndNeverSetAside) {
  { KVStore(file_).setInteger("LastSID", 42); }
  // Another process holds the file under an exclusive lock past the busy time-out.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  KVStore store(file_, std::chrono::milliseconds(10));
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(store.getInteger("LastSID"), 0);  // unknown while locked, and nothing lost
  store.setInteger("LastSID", 5);             // refused, not written somewhere else
  EXPECT_FALSE(fs::exists(file_ + ".corrupt"));
  ASSERT_FALSE(warnings_.empty());
  EXPECT_TRUE(warnings_[0].starts_with("ERROR|settings store ")) << warnings_[0];
  EXPECT_NE(warnings_[0].find("locked"), std::string::npos) << warnings_[0];

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(store.getInteger("LastSID"), 42);
  EXPECT_TRUE(store.persistent());
  store.setInteger("LastSID", 6);
  EXPECT_EQ(KVStore(file_).getInteger("LastSID"), 6);
}

TEST_F(KVStoreTest, UnusableFolderFallsBackOnMemory) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "sub") << "a file where the folder should be";
  KVStore store(file_);
  EXPECT_FALSE(store.persistent());
  store.setInteger("LastSID", 4);
  EXPECT_EQ(store.getInteger("LastSID"), 4);
  EXPECT_FALSE(warnings_.empty());
}

TEST_F(KVStoreTest, UserStoreReopensAtItsFile) {
  engine::reopenUserStore(file_);
  engine::userStore().setString("TestNum", "12");
  engine::reopenUserStore();
  EXPECT_EQ(engine::userStore().getString("TestNum"), "12");
  EXPECT_EQ(engine::userStore().file(), file_);
  engine::reopenUserStore();
}

}  // namespace
