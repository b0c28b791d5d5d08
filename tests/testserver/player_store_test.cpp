#include "testserver/player_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace {

using player_store::CPlayerStore;
using player_store::Json;

class PlayerStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("player_store_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    file_ = (dir_ / "players.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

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

TEST_F(PlayerStoreTest, AFileThatIsNoDatabaseIsAnErrorNamingItAndIsLeftAlone) {
  std::filesystem::create_directories(dir_);
  std::ofstream(file_) << std::string(4096, 'z');
  try {
    CPlayerStore store(file_);
    FAIL() << "opened a broken file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file_), std::string::npos);
  }
  EXPECT_EQ(std::filesystem::file_size(file_), 4096u);
}

}  // namespace
