// Decoding and settling the login reply of a full player (80 cards, 60 item
// kinds, every daily counter): the work between the login reply arriving and
// the hall being able to open.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/common_tools.h"
#include "data/user.h"

namespace {

std::string fixtureText() {
  namespace fs = std::filesystem;
  fs::path path = fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "fixtures" /
                  "login_full.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path.string());
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

const std::string& loginText() {
  static const std::string text = fixtureText();
  return text;
}

// The catalogues load on first use; that is start-up work, not settlement.
void warmUp() {
  auto user = data_manager::CUser::newInstance();
  user->_settleLoginData(common_tools::JSON.decode(loginText()));
}

// A settled player has its id and the soldiers of its formation.
bool settled(benchmark::State& state, const data_manager::UserPtr& user) {
  if (user && user->userWhole("id") && !user->getUsingBings().empty()) return true;
  state.SkipWithError("the login reply did not settle into a player");
  return false;
}

// A decoded login reply is its record.
bool decoded(benchmark::State& state, const common_tools::Json& reply) {
  if (reply.is_object() && reply.contains("b")) return true;
  state.SkipWithError("the login reply did not decode");
  return false;
}

// The yardstick: the library's own parse of the same text, with none of the
// game's rules.
void BM_PlainParseLoginReply(benchmark::State& state) {
  const std::string& text = loginText();
  if (!decoded(state, nlohmann::json::parse(text))) return;
  for (auto _ : state) {
    auto reply = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainParseLoginReply);

void BM_DecodeLoginReply(benchmark::State& state) {
  const std::string& text = loginText();
  if (!decoded(state, common_tools::JSON.decode(text))) return;
  for (auto _ : state) {
    auto reply = common_tools::JSON.decode(text);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeLoginReply);

void BM_DecodeAndSettleLoginReply(benchmark::State& state) {
  warmUp();
  const std::string& text = loginText();
  data_manager::UserPtr user;
  for (auto _ : state) {
    user = data_manager::CUser::newInstance();
    user->_settleLoginData(common_tools::JSON.decode(text));
    benchmark::DoNotOptimize(user);
  }
  if (settled(state, user)) state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndSettleLoginReply);

void BM_SettleDecodedLoginReply(benchmark::State& state) {
  warmUp();
  const auto reply = common_tools::JSON.decode(loginText());
  data_manager::UserPtr user;
  for (auto _ : state) {
    user = data_manager::CUser::newInstance();
    user->_settleLoginData(reply);
    benchmark::DoNotOptimize(user);
  }
  settled(state, user);
}
BENCHMARK(BM_SettleDecodedLoginReply);

}  // namespace
