// Start-up costs: reading and decoding every catalogue file, the whole first load of the
// static data with its validation and the typed rows, and a whole process start of the game,
// headless, through the update question to the main sequence.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/catalog_loader.h"
#include "config/global_config.h"
#include "config/static_data.h"
#include "support/http_server.h"

namespace {

std::vector<std::string> catalogueFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SANGUO_ASSET_DIR "/data"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
  return names;
}

void BM_DecodeEveryCatalogueFile(benchmark::State& state) {
  const auto names = catalogueFiles();
  if (names.empty()) {
    state.SkipWithError("no catalogue file under " SANGUO_ASSET_DIR "/data");
    return;
  }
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

// The general catalogue is a record of rows.
bool readJiangs(benchmark::State& state, const std::string& text) {
  if (!text.empty() && nlohmann::json::parse(text, nullptr, false).is_object()) return true;
  state.SkipWithError("no general catalogue at " SANGUO_ASSET_DIR "/data/jiangs.json");
  return false;
}

// The largest catalogue through the game's reader, beside the library's own parse.
void BM_DecodeJiangs(benchmark::State& state) {
  const std::string text = jiangsText();
  if (!readJiangs(state, text)) return;
  for (auto _ : state) benchmark::DoNotOptimize(common_tools::JSON.decode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeJiangs);

void BM_PlainParseJiangs(benchmark::State& state) {
  const std::string text = jiangsText();
  if (!readJiangs(state, text)) return;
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

// From the moment the process is made to the first line of the main sequence: the settings,
// the SDK's start, the update screen, the update question answered by a local service (no
// new version) and the hand-over. The game runs as `scripts/play` runs it, with the Local
// settings pointed at the service on its ephemeral port through the update folder.
void BM_ProcessStartToMainSequence(benchmark::State& state) {
  namespace fs = std::filesystem;
  test_support::HttpServer service;
  service.onRequest([](const test_support::HttpServer::Request& r) {
    if (r.target.rfind("/tovl-update/zenth/next?version=", 0) == 0)
      return test_support::HttpServer::Reply{200, ""};
    return test_support::HttpServer::Reply{200, R"({"status":-1})", "application/json"};
  });
  fs::path dir = fs::temp_directory_path() / ("sanguo_startup_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "update/data");
  {
    std::ifstream in(SANGUO_ASSET_DIR "/data/settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string local = "\"update\": \"127.0.0.1:8088\"";
    auto at = text.find(local);
    if (at == std::string::npos) {
      state.SkipWithError("the Local update host of settings.json is not 127.0.0.1:8088");
      return;
    }
    text.replace(at, local.size(),
                 "\"update\": \"127.0.0.1:" + std::to_string(service.port()) + "\"");
    std::ofstream(dir / "update/data/settings.json") << text;
  }
  const std::string writable = "SANGUO_WRITABLE_DIR=" + dir.string();
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<std::string> env{writable, "SANGUO_ENV=Local", "HOME=" + dir.string()};
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(SANGUO_BINARY), const_cast<char*>("--headless"),
                      const_cast<char*>("--after"), const_cast<char*>("2"), nullptr};
      ::execve(SANGUO_BINARY, argv, envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The child's output is read line by line until the main sequence announces itself.
    FILE* lines = ::fdopen(out[0], "r");
    char line[4096];
    bool reached = false;
    while (std::fgets(line, sizeof line, lines)) {
      if (std::string(line).rfind("INFO|main sequence", 0) == 0) {
        reached = true;
        break;
      }
    }
    auto spent = std::chrono::steady_clock::now() - start;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::fclose(lines);
    if (!reached) {
      state.SkipWithError("the game never reached the main sequence");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  // Every start asked its question before it went on.
  std::size_t questions = 0;
  for (const auto& r : service.requests())
    if (r.target == "/tovl-update/zenth/next?version=1.27") ++questions;
  state.counters["questions"] = static_cast<double>(questions);
  fs::remove_all(dir);
}
BENCHMARK(BM_ProcessStartToMainSequence)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
