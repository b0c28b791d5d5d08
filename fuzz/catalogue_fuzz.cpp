// The catalogue loader on any file: the first byte picks the catalogue, the
// rest is its file. A bad file must end in a CatalogError naming it; any other
// exception, a crash or undefined behaviour is a finding.

#include <filesystem>

#include "config/catalog_loader.h"
#include "config/chapter_config.h"
#include "config/game_config.h"
#include "config/prop_config.h"
#include "config/task_config.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A private copy of the data folder, made once.
const fs::path& dataCopy() {
  static const fs::path dir = [] {
    fs::path d = fuzz_support::freshFolder("catalogue_fuzz");
    for (const auto& e : fs::directory_iterator(std::string(SANGUO_ASSET_DIR) + "/data"))
      fs::copy_file(e.path(), d / e.path().filename());
    catalog_loader::setDataDir(d.string());
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (fuzz_support::quiet(), true);
  (void)ready;
  if (size == 0) return 0;
  const char* const files[] = {"bings.json", "jiangs.json",      "chapters.json",
                               "props.json", "daily_tasks.json", "main_tasks.json"};
  const std::string name = files[data[0] % 6];
  auto body = fuzz_support::text(data + 1, size - 1);
  try {
    switch (data[0] % 6) {
      case 0:
      case 1: {
        const fs::path file = dataCopy() / name;
        const std::string shipped = fuzz_support::readFile(file.string());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << body;
        game_config::unload();
        try {
          game_config::load();
        } catch (...) {
          std::ofstream(file, std::ios::binary | std::ios::trunc) << shipped;
          throw;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << shipped;
        break;
      }
      case 2:
        chapter_config::testing::loadFrom(
            catalog_loader::CatalogFile(name, common_tools::JSON.decode(body)));
        break;
      case 3:
        prop_config::testing::loadFrom(
            catalog_loader::CatalogFile(name, common_tools::JSON.decode(body)));
        break;
      default: {
        catalog_loader::CatalogFile given(name, common_tools::JSON.decode(body));
        catalog_loader::CatalogFile other(name == "daily_tasks.json" ? "main_tasks.json"
                                                                     : "daily_tasks.json");
        if (name == "daily_tasks.json") {
          task_config::testing::loadFrom(given, other);
        } else {
          task_config::testing::loadFrom(other, given);
        }
        break;
      }
    }
  } catch (const catalog_loader::CatalogError&) {
  } catch (const common_tools::Json::exception&) {
    // Text that is no JSON at all, for the catalogues read from memory here.
  }
  chapter_config::testing::restore();
  prop_config::testing::restore();
  task_config::testing::restore();
  return 0;
}
