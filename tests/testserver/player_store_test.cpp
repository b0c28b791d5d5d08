#include "testserver/player_store.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using player_store::CPlayerStore;
using player_store::Json;

Json named(long long id, const std::string& name) {
  return {{"b", {{"id", id}, {"name", name}}}};
}

// A plain user's view of file permissions, also when the tests run as root
// (whose override of them would let it write into a read-only folder): the
// override is left out of the thread's effective capabilities meanwhile.
class StoreWithoutPermissionOverride {
 public:
  StoreWithoutPermissionOverride() {
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~StoreWithoutPermissionOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  StoreWithoutPermissionOverride(const StoreWithoutPermissionOverride&) = delete;
  StoreWithoutPermissionOverride& operator=(const StoreWithoutPermissionOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

class PlayerStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("player_store_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    file_ = (dir_ / "players.db").string();
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(PlayerStoreTest, WhatIsSavedIsThereWhenTheFileIsOpenedAgain) {
  Json doc = {{"b", {{"id", 10001}, {"name", "曹操"}, {"money", 5}}}};
  {
    CPlayerStore store(file_);
    EXPECT_EQ(store.nextPlayerId(), player_store::kFirstPlayerId);
    store.savePlayer(10001, "u1", doc);
    store.saveAccount({"local", "u1", "digest"});
    store.saveDeposit({"T1", "u1", 50, false});
    store.saveRecord("ranking", Json::array({1, 2}));
    doc["b"]["money"] = 6;
    store.savePlayer(10001, "u1", doc);
  }
  CPlayerStore store(file_);
  ASSERT_TRUE(store.player(10001));
  EXPECT_EQ(*store.player(10001), doc);
  EXPECT_EQ(store.playerOfUid("u1"), 10001);
  EXPECT_EQ(store.playerOfName("曹操"), 10001);
  EXPECT_EQ(store.nextPlayerId(), 10002);
  EXPECT_EQ(store.account("local")->tokenDigest, "digest");
  EXPECT_EQ(store.accountOfUid("u1")->account, "local");
  EXPECT_EQ(store.deposit("T1")->amount, 50);
  EXPECT_EQ(store.record("ranking"), Json::array({1, 2}));
  EXPECT_TRUE(store.record("missing").is_null());
}

TEST_F(PlayerStoreTest, ChangesOfOneTransactionAreOnDiskOnceItIsCommitted) {
  {
    CPlayerStore store(file_);
    store.begin();
    store.savePlayer(10001, "u1", {{"b", {{"id", 10001}}}});
    store.saveRecord("ranking", Json::array({10001}));
    // Read from another connection, nothing is there before the commit.
    CPlayerStore reader(file_);
    EXPECT_FALSE(reader.player(10001));
    store.commit();
    store.begin();
    store.savePlayer(10002, "u2", {{"b", {{"id", 10002}}}});
  }  // closing commits what is open
  CPlayerStore store(file_);
  EXPECT_TRUE(store.player(10001));
  EXPECT_TRUE(store.player(10002));
  EXPECT_EQ(store.record("ranking"), Json::array({10001}));
}

TEST_F(PlayerStoreTest, ValuesThatLookLikeSqlAreStoredAsText) {
  const std::string name = "x'); DROP TABLE players; --";
  {
    CPlayerStore store(file_);
    store.saveAccount({name, "u'1", ""});
    store.savePlayer(10001, "u'1", {{"b", {{"name", name}}}});
  }
  CPlayerStore store(file_);
  EXPECT_EQ(store.account(name)->uid, "u'1");
  EXPECT_EQ(store.playerOfName(name), 10001);
}

TEST_F(PlayerStoreTest, AnUnreadablePlayerIsLeftOutAndItsIdNeverGivenAgain) {
  {
    CPlayerStore store(file_);
    store.savePlayer(10001, "u1", {{"b", {{"id", 10001}}}});
    store.savePlayer(10002, "u2", {{"b", {{"id", 10002}}}});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE players SET doc = '{broken' WHERE id = 10002", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  CPlayerStore store(file_);
  EXPECT_TRUE(store.player(10001));
  EXPECT_FALSE(store.player(10002));
  EXPECT_EQ(store.nextPlayerId(), 10003);
}

TEST_F(PlayerStoreTest, ANameAnotherPlayerHoldsIsNeverSaved) {
  {
    CPlayerStore store(file_);
    store.savePlayer(10001, "u1", named(10001, "曹操"));
    EXPECT_THROW(store.savePlayer(10002, "u2", named(10002, "曹操")), std::runtime_error);
    EXPECT_FALSE(store.player(10002));
    EXPECT_EQ(store.playerOfName("曹操"), 10001);
    store.savePlayer(10002, "u2", named(10002, "刘备"));
    EXPECT_THROW(store.savePlayer(10001, "u1", named(10001, "刘备")), std::runtime_error);
    EXPECT_EQ((*store.player(10001))["b"]["name"], "曹操");
  }
  CPlayerStore store(file_);
  EXPECT_EQ(store.playerOfName("曹操"), 10001);
  EXPECT_EQ(store.playerOfName("刘备"), 10002);
}

TEST_F(PlayerStoreTest, TwoPlayersOfOneNameInAnOlderFileKeepPlayingAndTheNameStaysKnown) {
  {
    CPlayerStore store(file_);
    store.savePlayer(10001, "u1", named(10001, "曹操"));
    store.savePlayer(10002, "u2", named(10002, "刘备"));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         R"(UPDATE players SET doc = '{"b":{"id":10002,"name":"曹操"}}')"
                         " WHERE id = 10002",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  CPlayerStore store(file_);
  Json first = named(10001, "曹操"), second = named(10002, "曹操");
  first["b"]["money"] = 1;
  second["b"]["money"] = 2;
  store.savePlayer(10001, "u1", first);
  store.savePlayer(10002, "u2", second);
  // Whichever of the two takes another name, the name still names the other.
  store.savePlayer(10002, "u2", named(10002, "孙权"));
  EXPECT_EQ(store.playerOfName("曹操"), 10001);
  EXPECT_EQ(store.playerOfName("孙权"), 10002);
}

TEST_F(PlayerStoreTest, AFileThatCannotBeOpenedIsReportedByItsTrueCauseAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* says;
    bool adviseMovingAside;
  };
  auto soundFile = [&] {
    CPlayerStore store(file_);
    store.savePlayer(10001, "u1", named(10001, "曹操"));
  };
  const Case cases[] = {
      {"no database",
       [&] {
         std::filesystem::create_directories(dir_);
         std::ofstream(file_) << std::string(4096, 'z');
       },
       "not a readable player file", true},
      {"a sound file in a read-only folder",
       [&] {
         soundFile();
         ::chmod(dir_.c_str(), 0555);
       },
       "is read-only", false},
      {"a read-only sound file",
       [&] {
         soundFile();
         ::chmod(file_.c_str(), 0444);
       },
       "is read-only", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
    c.arrange();
    auto bytes = std::filesystem::file_size(file_);
    std::string why;
    {
      StoreWithoutPermissionOverride plainUser;
      try {
        CPlayerStore store(file_);
      } catch (const std::runtime_error& e) {
        why = e.what();
      }
    }
    ASSERT_FALSE(why.empty()) << "opened";
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_NE(why.find(c.adviseMovingAside ? file_ : dir_.string()), std::string::npos) << why;
    EXPECT_EQ(why.find("move it aside") != std::string::npos, c.adviseMovingAside) << why;
    ::chmod(dir_.c_str(), 0755);
    ::chmod(file_.c_str(), 0644);
    EXPECT_EQ(std::filesystem::file_size(file_), bytes);
    if (!c.adviseMovingAside) {
      CPlayerStore store(file_);
      EXPECT_TRUE(store.player(10001)) << "the players are still there";
    }
  }
}

}  // namespace
