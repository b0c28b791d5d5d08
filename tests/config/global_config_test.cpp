#include "config/global_config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/data_dir_fixture.h"

using common_tools::Json;
namespace g = global_config;

namespace {

class Settings : public DataDirFixture {
 protected:
  void SetUp() override {
    DataDirFixture::SetUp();
    unsetenv("SANGUO_ENV");
  }
  void TearDown() override {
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
  EXPECT_EQ(g::UPDATE_HOST, "http://127.0.0.1/tovl-update/zenth/");
  EXPECT_EQ(g::zoneListUrl(), "ws://127.0.0.1:8000");
}

TEST_F(Settings, ThePaymentNotifyAddressIsTheSameInEveryEnvironment) {
  Json doc = read("settings.json");
  doc["notify"] = "notify.test";
  write("settings.json", doc);
  for (const char* env : {"Local", "Lan", "Free", "Remote"}) {
    SCOPED_TRACE(env);
    g::load(std::string(env));
    EXPECT_EQ(g::DP_CALLBACK_URL, "https://notify.test:8999/notify.zenth");
  }
  doc["notify"] = "notify.test/evil";
  write("settings.json", doc);
  EXPECT_THROW(g::load(std::string("Local")), catalog_loader::CatalogError);
  EXPECT_EQ(g::DP_CALLBACK_URL, "https://notify.test:8999/notify.zenth");
}

TEST_F(Settings, CommandLineBeatsTheVariableWhichBeatsTheFile) {
  const char* argvLocal[] = {"sanguo", "--env=Local"};
  const char* argvSpaced[] = {"sanguo", "--env", "Lan"};
  const char* argvNone[] = {"sanguo"};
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
  try {
    g::load();
    ADD_FAILURE() << "a plain Remote was accepted";
  } catch (const catalog_loader::CatalogError& e) {
    EXPECT_EQ(e.file(), "settings.json");
    EXPECT_EQ(e.row(), "-.environments.Remote");
    EXPECT_EQ(e.field(), "secure");
  }
  doc = read("settings.json");
  doc["environments"]["Remote"]["secure"] = true;
  doc["environments"]["Local"]["zonelist"] = "127.0.0.1:9000/x";
  write("settings.json", doc);
  EXPECT_THROW(g::load(std::string("Local")), catalog_loader::CatalogError);
  doc["environment"] = "Moon";
  write("settings.json", doc);
  EXPECT_THROW(g::load(), catalog_loader::CatalogError);
}

}  // namespace
