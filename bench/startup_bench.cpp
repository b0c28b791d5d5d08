// Start-up cost of the static data: reading and decoding every catalogue file, and the whole
// first load with its validation and the typed rows, as the game does once when it starts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/catalog_loader.h"
#include "config/global_config.h"
#include "config/static_data.h"

namespace {

std::vector<std::string> catalogueFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SANGUO_ASSET_DIR "/data"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
  return names;
}

void BM_DecodeEveryCatalogueFile(benchmark::State& state) {
  const auto names = catalogueFiles();
  for (auto _ : state) {
    for (const auto& name : names) {
      catalog_loader::CatalogFile file(name);
      benchmark::DoNotOptimize(file.doc().size());
    }
  }
  state.counters["files"] = static_cast<double>(names.size());
}
BENCHMARK(BM_DecodeEveryCatalogueFile)->Unit(benchmark::kMillisecond);

// Each module keeps what it loaded for the rest of the run, so the first load is measured once.
void BM_FirstLoadOfAllStaticData(benchmark::State& state) {
  for (auto _ : state) {
    global_config::load(std::string("Local"));
    static_data::load();
  }
}
BENCHMARK(BM_FirstLoadOfAllStaticData)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
