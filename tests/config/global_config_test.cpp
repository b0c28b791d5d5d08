/*
 * Checks how the connection settings are chosen and validated: which environment wins, which
 * addresses are built from its entries, and which entries are refused. Each test edits a private
 * copy of settings.json, loads it and reads the resulting globals. A load that fails must throw
 * and leave the earlier settings in force, so several tests load a known good environment before
 * they try a bad one.
 */
#include "config/global_config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/data_dir_fixture.h"

using common_tools::Json;
namespace g = global_config;

namespace {

class Settings : public DataDirFixture {
 protected:
  // A variable set in the shell running the tests would override the file's choice, so it is
  // cleared before each test.
  void SetUp() override {
    DataDirFixture::SetUp();
    unsetenv("SANGUO_ENV");
  }
  void TearDown() override {
    // Clears what a test may have set, including one that stopped early on an exception.
    unsetenv("SANGUO_ENV");
    DataDirFixture::TearDown();
  }
};

TEST_F(Settings, FixedValues) {
  EXPECT_EQ(g::MOD_MSG_START, 1000);
  EXPECT_EQ(g::ACT_MSG_START, 2000);
  EXPECT_EQ(g::CURRENT_PFID, 4);
  EXPECT_EQ(pf_config::PFID.Unknown, -1);
  EXPECT_EQ(pf_config::PFID["Pellin"], 3);
  EXPECT_EQ(pf_config::PFID.find("Nobody"), nullptr);
  EXPECT_EQ(g::RunningEnv.Local, 1);
  EXPECT_EQ(g::RunningEnv.Remote, 4);
}

TEST_F(Settings, TheShippedFileChoosesRemoteOverTls) {
  // With no argument and no variable, the environment named in the file is used.
  g::load();
  EXPECT_EQ(g::environmentName(), "Remote");
  EXPECT_EQ(g::ENVIRONMENT, g::RunningEnv.Remote);
  EXPECT_TRUE(g::SECURE);
  EXPECT_EQ(g::wsScheme(), "wss://");
  EXPECT_TRUE(g::ZONELIST_HOST.ends_with(":8000"));
  EXPECT_TRUE(g::GAME_HOST.ends_with(":8087"));
  EXPECT_TRUE(g::UPDATE_HOST.starts_with("https://"));
  EXPECT_TRUE(g::UPDATE_HOST.ends_with("/zenth/"));
  EXPECT_EQ(g::UPDATE_HOST.find("/tovl-update/"), std::string::npos);
  EXPECT_TRUE(g::DP_CALLBACK_URL.starts_with("https://"));
  EXPECT_TRUE(g::DP_CALLBACK_URL.ends_with(":8999/notify.zenth"));
  EXPECT_EQ(g::zoneListUrl(), "wss://" + g::ZONELIST_HOST);
}

TEST_F(Settings, LocalIsTheTestServerOnLoopback) {
  g::load(std::string("Local"));
  EXPECT_EQ(g::ENVIRONMENT, g::RunningEnv.Local);
  EXPECT_FALSE(g::SECURE);
  EXPECT_EQ(g::ZONELIST_HOST, "127.0.0.1:8000");
  EXPECT_EQ(g::GAME_HOST, "127.0.0.1:8087");
  EXPECT_EQ(g::UPDATE_HOST, "http://127.0.0.1:8088/tovl-update/zenth/");
  EXPECT_EQ(g::zoneListUrl(), "ws://127.0.0.1:8000");
}

// The developers' update service shares its port with the channel account service; the
// public one is named by its bare, secure host.
TEST_F(Settings, OnlyTheDevelopersUpdateHostMayNameAPort) {
  struct Case {
    const char* env;
    const char* update;
    const char* host;  // the UPDATE_HOST made, or nullptr when refused
  };
  // A port must be a number from 1 to 65535, so 0, 65536 and an empty one fail, as do a path after
  // the port and a missing host. Remote refuses even the valid port 443.
  const Case cases[] = {
      {"Lan", "dev.lan:9088", "http://dev.lan:9088/tovl-update/zenth/"},
      {"Free", "free.lan", "http://free.lan/tovl-update/zenth/"},
      {"Lan", "dev.lan:0", nullptr},
      {"Lan", "dev.lan:65536", nullptr},
      {"Lan", "dev.lan:", nullptr},
      {"Lan", "dev.lan:80/x", nullptr},
      {"Lan", ":8088", nullptr},
      {"Remote", "update.example:443", nullptr},
      {"Remote", "update.example", "https://update.example/zenth/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.update);
    // The file keeps the entries of earlier cases, so the broken Lan address is still there when
    // Local and Remote are loaded. Those loads succeed because an update address is judged only
    // for the environment chosen.
    Json doc = read("settings.json");
    doc["environments"][c.env]["update"] = c.update;
    write("settings.json", doc);
    g::load(std::string("Local"));  // a known state to come back to
    if (c.host) {
      g::load(std::string(c.env));
      EXPECT_EQ(g::UPDATE_HOST, c.host);
    } else {
      EXPECT_THROW(g::load(std::string(c.env)), catalog_loader::CatalogError);
      // The refused load must not leave half of the new environment behind.
      EXPECT_EQ(g::environmentName(), "Local");
    }
  }
}

TEST_F(Settings, TheUpdateKeyIsAPublicKeyInHex) {
  g::load(std::string("Local"));
  // Two hex digits a byte, so 64 digits make a 32-byte key.
  EXPECT_EQ(g::UPDATE_KEY.size(), 64u);
  // An empty key, one that is too short, and one of the right length whose first character is no
  // hex digit.
  for (const char* bad :
       {"", "01592b0c", "Z1592b0c692d46befc550b527994ada92c945a8ba4c7f3d9a85bc7b83473edae"}) {
    SCOPED_TRACE(bad);
    Json doc = read("settings.json");
    doc["updateKey"] = bad;
    write("settings.json", doc);
    EXPECT_THROW(g::load(std::string("Local")), catalog_loader::CatalogError);
  }
}

TEST_F(Settings, ReloadReadsTheFileAgainWithTheSameChoice) {
  g::load(std::string("Lan"));
  Json doc = read("settings.json");
  doc["environments"]["Lan"]["update"] = "other.lan:7000";
  write("settings.json", doc);
  // The file's own choice is Remote, so staying on Lan shows that reload remembers the environment
  // picked at the last load.
  g::reload();
  EXPECT_EQ(g::environmentName(), "Lan");
  EXPECT_EQ(g::UPDATE_HOST, "http://other.lan:7000/tovl-update/zenth/");
  // The port is not a number: the reload throws and the address from the previous good load stays.
  doc["environments"]["Lan"]["update"] = "other.lan:x";
  write("settings.json", doc);
  EXPECT_THROW(g::reload(), catalog_loader::CatalogError);
  EXPECT_EQ(g::UPDATE_HOST, "http://other.lan:7000/tovl-update/zenth/");
}

TEST_F(Settings, ThePaymentNotifyAddressIsTheSameInEveryEnvironment) {
  Json doc = read("settings.json");
  // The host sits at the top level of the file, outside the environments, and the scheme, port and
  // path are added to it.
  doc["notify"] = "notify.test";
  write("settings.json", doc);
  for (const char* env : {"Local", "Lan", "Free", "Remote"}) {
    SCOPED_TRACE(env);
    g::load(std::string(env));
    EXPECT_EQ(g::DP_CALLBACK_URL, "https://notify.test:8999/notify.zenth");
  }
  // Only a host is accepted here, since a path would end up in front of the port.
  doc["notify"] = "notify.test/evil";
  write("settings.json", doc);
  EXPECT_THROW(g::load(std::string("Local")), catalog_loader::CatalogError);
  EXPECT_EQ(g::DP_CALLBACK_URL, "https://notify.test:8999/notify.zenth");
}

TEST_F(Settings, CommandLineBeatsTheVariableWhichBeatsTheFile) {
  const char* argvLocal[] = {"sanguo", "--env=Local"};
  const char* argvSpaced[] = {"sanguo", "--env", "Lan"};
  const char* argvNone[] = {"sanguo"};
  // The variable stays set during the first three loads, so the first two show the option winning
  // and the third shows the variable beating the file.
  setenv("SANGUO_ENV", "Free", 1);
  g::load(2, argvLocal);
  EXPECT_EQ(g::environmentName(), "Local");
  g::load(3, argvSpaced);
  EXPECT_EQ(g::environmentName(), "Lan");
  g::load(1, argvNone);
  EXPECT_EQ(g::environmentName(), "Free");
  unsetenv("SANGUO_ENV");
  g::load(1, argvNone);
  EXPECT_EQ(g::environmentName(), "Remote");
  // A bare option is a mistake, not a request for the shipped environment.
  const char* argvBare[] = {"sanguo", "--env"};
  EXPECT_THROW(g::load(2, argvBare), catalog_loader::CatalogError);
  EXPECT_EQ(g::environmentName(), "Remote");
}

TEST_F(Settings, UnknownEnvironmentsAndBrokenSettingsAreRefused) {
  EXPECT_THROW(g::load(std::string("Mars")), catalog_loader::CatalogError);
  Json doc = read("settings.json");
  doc["environments"]["Remote"]["secure"] = false;
  write("settings.json", doc);
  // Caught by hand because the file, row and field named by the error are checked too. If load
  // doesn't throw, ADD_FAILURE records it.
  try {
    g::load();
    ADD_FAILURE() << "a plain Remote was accepted";
  } catch (const catalog_loader::CatalogError& e) {
    EXPECT_EQ(e.file(), "settings.json");
    EXPECT_EQ(e.row(), "-.environments.Remote");
    EXPECT_EQ(e.field(), "secure");
  }
  doc = read("settings.json");
  // Made valid again, so the next refusal can only come from the zone list address.
  doc["environments"]["Remote"]["secure"] = true;
  doc["environments"]["Local"]["zonelist"] = "127.0.0.1:9000/x";
  write("settings.json", doc);
  EXPECT_THROW(g::load(std::string("Local")), catalog_loader::CatalogError);
  // The file's own choice counts only when the caller names no environment, so this load has no
  // argument.
  doc["environment"] = "Moon";
  write("settings.json", doc);
  EXPECT_THROW(g::load(), catalog_loader::CatalogError);
}

}  // namespace
