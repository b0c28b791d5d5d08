#pragma once

// A private copy of the data folder for tests that load catalogues of their own:
// the shipped files are copied in, a test overwrites the ones it needs, and the
// loader reads from the copy until the fixture ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "common/common_tools.h"
#include "config/catalog_loader.h"
#include "config/game_config.h"

class DataDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("sanguo_data_" + std::string(info->test_suite_name()) +
                                        "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& e : fs::directory_iterator(std::string(SANGUO_ASSET_DIR) + "/data"))
      fs::copy_file(e.path(), dir_ / e.path().filename());
    previous_ = catalog_loader::setDataDir(dir_.string());
    game_config::unload();
  }
  void TearDown() override {
    catalog_loader::setDataDir(previous_);
    game_config::unload();
    std::filesystem::remove_all(dir_);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void write(const std::string& name, const common_tools::Json& doc) { write(name, doc.dump(1)); }
  void remove(const std::string& name) { std::filesystem::remove(dir_ / name); }
  common_tools::Json read(const std::string& name) { return catalog_loader::loadFile(name); }

  std::filesystem::path dir_;
  std::string previous_;
};
