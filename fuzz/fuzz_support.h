#pragma once

// What the fuzz targets share: the input as text, and the logged-in player of
// the recorded full login reply, settled once.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"
#include "common/console.h"
#include "common/logger.h"
#include "data/data_manager.h"
#include "data/user.h"
#include "engine/http_client.h"
#include "engine/log.h"

namespace fuzz_support {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The run's console stays readable: the game's warnings for every malformed
// input would drown libFuzzer's own lines.
inline void quiet() {
  console::setWriter([](std::string_view) {});
  engine::setLogSink([](const char*, const std::string&) {});
  logger::setReporter(nullptr);
}

// An empty folder of this run, `name` and the process id under the temporary folder; it is
// removed when the run ends.
inline std::filesystem::path freshFolder(const std::string& name) {
  namespace fs = std::filesystem;
  static std::vector<fs::path>* made = [] {
    auto* folders = new std::vector<fs::path>();
    std::atexit([] {
      std::error_code ec;
      for (const auto& f : *made) fs::remove_all(f, ec);
    });
    return folders;
  }();
  fs::path d = fs::temp_directory_path() / ("sanguo_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  made->push_back(d);
  return d;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A service's response: `pick` chooses how it came (a success status twice as often as
// each of another success status, two failing ones and no answer at all), `body` is its body.
inline engine::http::Response responseOf(std::uint8_t pick, std::string_view body, int otherSuccess,
                                         int clientError) {
  const int statuses[] = {200, 200, otherSuccess, clientError, 500, 0};
  engine::http::Response r;
  r.status = statuses[pick % std::size(statuses)];
  if (r.status == 0) r.error = "connection refused";
  r.body = std::string(body);
  return r;
}

// The player of tests/data/fixtures/login_full.json.
inline data_manager::UserPtr fullPlayer() {
  auto user = data_manager::CUser::newInstance();
  user->_settleLoginData(common_tools::JSON.decode(
      readFile(std::string(SANGUO_ASSET_DIR) + "/../tests/data/fixtures/login_full.json")));
  return user;
}

}  // namespace fuzz_support
