#include "data/local_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/kv_store.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using local_data::ST;

class LocalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("local_data_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = (dir_ / "settings.db").string();
    engine::reopenUserStore(file_);
  }
  void TearDown() override {
    engine::reopenUserStore();
    fs::remove_all(dir_);
  }
  // The application stops and starts again.
  void restart() { engine::reopenUserStore(); }

  fs::path dir_;
  std::string file_;
};

TEST_F(LocalDataTest, FreshDeviceReadsTheUnsetValues) {
  for (const char* key : {ST.MUSIC_ENABLED, ST.SOUND_ENABLED, ST.XIAOFEI_PVP_POWER,
                          ST.XIAOFEI_PVP_REF, ST.XIAOFEI_BUY1, ST.XIAOFEI_BUY2, ST.XIAOFEI_SMSD_REF,
                          ST.XIAOFEI_SGML, ST.XIAOFEI_YUANJIANG}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(local_data::getEnabledByName(key), local_data::kOn);
    EXPECT_TRUE(local_data::isEnabled(key));
  }
  EXPECT_EQ(local_data::getEnabledByName(ST.ENABLED_AUTO_FIGHT), 0);
  EXPECT_FALSE(local_data::isEnabled(ST.ENABLED_AUTO_FIGHT));
  EXPECT_FALSE(local_data::getAutoFightSpeed());
  EXPECT_EQ(local_data::getLockJiangs(), "");
  EXPECT_EQ(local_data::getLockBings(), "");
  EXPECT_EQ(local_data::getAttentionSuipian(), "");
  EXPECT_EQ(local_data::getServers(), "");
  EXPECT_EQ(local_data::getLastSID(), 0);
  EXPECT_EQ(local_data::getLastUID(), 0);
  EXPECT_EQ(local_data::getLastLoginTime(), 0);
  EXPECT_EQ(local_data::getLastNoticeID(), "");
  EXPECT_FALSE(local_data::isTestAccount());
  EXPECT_FALSE(local_data::isTestMode());
  EXPECT_EQ(local_data::getCurrentTestNum(), "");
  EXPECT_EQ(local_data::getCurrentVersion(), "");
}

TEST_F(LocalDataTest, EveryKeySurvivesARestart) {
  local_data::setLastUID(123456);
  local_data::setLastSID(3);
  local_data::setServers("[{\"id\":3,\"name\":\"三区\",\"new\":true}]");
  local_data::setLastNoticeID("1.2.0");
  local_data::setLockJiangs("[5,9]");
  local_data::setLockBings("[1]");
  local_data::setAttentionSuipian("[3101]");
  local_data::setLastLoginTime(1766736000);
  local_data::setEnabledByName(ST.MUSIC_ENABLED, local_data::kOff);
  local_data::setEnabledByName(ST.XIAOFEI_BUY2, local_data::kOff);
  local_data::setEnabledByName(ST.ENABLED_AUTO_FIGHT, 2);
  local_data::markTestAccount(true);
  local_data::markTestMode(true);
  local_data::setCurrentTestNum("7");
  local_data::setCurrentVersion("1.2.0.7");
  restart();
  EXPECT_EQ(local_data::getLastUID(), 123456);
  EXPECT_EQ(local_data::getLastSID(), 3);
  EXPECT_EQ(local_data::getServers(), "[{\"id\":3,\"name\":\"三区\",\"new\":true}]");
  EXPECT_EQ(local_data::getLastNoticeID(), "1.2.0");
  EXPECT_EQ(local_data::getLockJiangs(), "[5,9]");
  EXPECT_EQ(local_data::getLockBings(), "[1]");
  EXPECT_EQ(local_data::getAttentionSuipian(), "[3101]");
  EXPECT_EQ(local_data::getLastLoginTime(), 1766736000);
  EXPECT_EQ(local_data::getEnabledByName(ST.MUSIC_ENABLED), -1);
  EXPECT_FALSE(local_data::isEnabled(ST.MUSIC_ENABLED));
  EXPECT_TRUE(local_data::isEnabled(ST.SOUND_ENABLED));
  EXPECT_FALSE(local_data::isEnabled(ST.XIAOFEI_BUY2));
  EXPECT_EQ(local_data::getAutoFightSpeed(), 2);
  EXPECT_TRUE(local_data::isTestAccount());
  EXPECT_TRUE(local_data::isTestMode());
  EXPECT_EQ(local_data::getCurrentTestNum(), "7");
  EXPECT_EQ(local_data::getCurrentVersion(), "1.2.0.7");

  // Leaving test mode clears its three marks together.
  local_data::markTestMode(false);
  local_data::setCurrentTestNum("");
  local_data::setCurrentVersion("");
  restart();
  EXPECT_FALSE(local_data::isTestMode());
  EXPECT_EQ(local_data::getCurrentTestNum(), "");
}

TEST_F(LocalDataTest, SetLastSIDWithoutAValueKeepsTheStoredZone) {
  local_data::setLastSID(5);
  local_data::setLastSID(std::nullopt);
  EXPECT_EQ(local_data::getLastSID(), 5);
}

TEST_F(LocalDataTest, AutoFightIsOnlyOnWithASpeed) {
  struct Case {
    std::optional<int> stored;
    std::optional<int> speed;
  };
  for (const Case& c : {Case{std::nullopt, std::nullopt}, Case{-1, std::nullopt},
                        Case{0, std::nullopt}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.stored.value_or(999));
    if (c.stored) local_data::setEnabledByName(ST.ENABLED_AUTO_FIGHT, *c.stored);
    EXPECT_EQ(local_data::getAutoFightSpeed(), c.speed);
    EXPECT_EQ(local_data::isEnabled(ST.ENABLED_AUTO_FIGHT), c.speed.has_value());
  }
}

// Only a stored 0 is on: a value beyond int that a damaged store holds reads
// as off, never as the 0 it would wrap to.
TEST_F(LocalDataTest, StoredSwitchBeyondIntReadsOff) {
  for (std::int64_t stored : {std::int64_t{1} << 32, -(std::int64_t{1} << 32)}) {
    SCOPED_TRACE(stored);
    engine::userStore().setInteger(ST.MUSIC_ENABLED, stored);
    engine::userStore().setInteger(ST.ENABLED_AUTO_FIGHT, stored);
    EXPECT_EQ(local_data::getEnabledByName(ST.MUSIC_ENABLED), local_data::kOff);
    EXPECT_FALSE(local_data::isEnabled(ST.MUSIC_ENABLED));
    EXPECT_FALSE(local_data::getAutoFightSpeed());
  }
}

TEST_F(LocalDataTest, MisspeltSwitchIsAnError) {
  EXPECT_THROW(local_data::getEnabledByName("MusicEnable"), std::invalid_argument);
  EXPECT_THROW(local_data::setEnabledByName("LastSID", 0), std::invalid_argument);
}

TEST_F(LocalDataTest, CorruptDatabaseIsReplacedAndTheGameGoesOn) {
  local_data::setLastSID(4);
  local_data::setEnabledByName(ST.MUSIC_ENABLED, local_data::kOff);
  restart();
  // Between two runs the file is damaged.
  {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << "garbage garbage garbage garbage";
  }
  std::vector<std::string> warnings;
  engine::setLogSink([&](const char*, const std::string& m) { warnings.push_back(m); });
  EXPECT_TRUE(local_data::isEnabled(ST.MUSIC_ENABLED));
  EXPECT_EQ(local_data::getLastSID(), 0);
  local_data::setLastSID(6);
  restart();
  EXPECT_EQ(local_data::getLastSID(), 6);
  EXPECT_EQ(warnings.size(), 1u);
  engine::setLogSink(nullptr);
}

// The lock and watch lists are outside input: whatever the store holds, a list reads as its
// whole ids in their stored order, and is written back as a JSON array of whole numbers.
TEST_F(LocalDataTest, IdListsReadTheirValidIdsOfAnyStoredTextAndWriteWholeNumbers) {
  using local_data::IdList;
  struct Case {
    const char* name;
    std::string stored;
    std::vector<long long> ids;
  };
  const Case cases[] = {
      {"never written", "", {}},
      {"a list in its order", "[9,5,9]", {9, 5, 9}},
      {"numbers as text", "[\"13\", 4]", {13, 4}},
      {"no JSON", "[5,", {}},
      {"JSON but no list", "{\"5\":1}", {}},
      {"a lone number", "5", {}},
      {"junk entries passed over", "[1, 2.5, null, true, \"x\", [3], 1e30, -4]", {1, -4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    local_data::setLockJiangs(c.stored);
    local_data::setLockBings(c.stored);
    local_data::setAttentionSuipian(c.stored);
    for (auto list : {IdList::LockJiangs, IdList::LockBings, IdList::AttentionSP})
      EXPECT_EQ(local_data::getIdList(list), c.ids);
  }
  local_data::setIdList(IdList::LockJiangs, {5, 123456789012LL});
  local_data::setIdList(IdList::AttentionSP, {});
  restart();
  EXPECT_EQ(local_data::getLockJiangs(), "[5,123456789012]");
  EXPECT_EQ(local_data::getAttentionSuipian(), "[]");
  EXPECT_EQ(local_data::getIdList(IdList::LockJiangs), (std::vector<long long>{5, 123456789012LL}));
}

}  // namespace
