// Start-up cost of the static data: reading and decoding every catalogue file, and the whole
// first load with its validation and the typed rows, as the game does once when it starts.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/common_tools.h"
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

std::string jiangsText() {
  std::ifstream in(SANGUO_ASSET_DIR "/data/jiangs.json", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The largest catalogue through the game's reader, beside the library's own parse.
void BM_DecodeJiangs(benchmark::State& state) {
  const std::string text = jiangsText();
  for (auto _ : state) benchmark::DoNotOptimize(common_tools::JSON.decode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeJiangs);

void BM_PlainParseJiangs(benchmark::State& state) {
  const std::string text = jiangsText();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainParseJiangs);

// Each module keeps what it loaded for the rest of the run, so a second load in the same
// process would cost nothing: every iteration loads in a fresh child process (forked from
// this one, which never loads a catalogue) and times only the load itself.
void BM_FirstLoadOfAllStaticData(benchmark::State& state) {
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      auto start = std::chrono::steady_clock::now();
      global_config::load(std::string("Local"));
      static_data::load();
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ssize_t written = ::write(fds[1], &seconds, sizeof seconds);
      ::_exit(written == sizeof seconds ? 0 : 1);
    }
    ::close(fds[1]);
    double seconds = -1;
    ssize_t got = child > 0 ? ::read(fds[0], &seconds, sizeof seconds) : -1;
    ::close(fds[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (got != sizeof seconds || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the loading child failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FirstLoadOfAllStaticData)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
