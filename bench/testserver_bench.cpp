// Requests per second the bundled server answers on loopback: clients of the
// game's own WebSocket class fight the first stage over and over (each fight
// an entry and a finish, two durable writes) or ask the server time (no
// write). Client and server share the one thread, as in the tests, so the
// figure is a floor for the server alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <nlohmann/json.hpp>

#include "engine/net_io.h"
#include "engine/websocket.h"
#include "testserver/server_log.h"
#include "testserver/testserver.h"

namespace {

using Json = nlohmann::json;

void pollUntil(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    engine::pollIo();
    if (std::chrono::steady_clock::now() > until) throw std::runtime_error("no answer in time");
  }
}

struct Client {
  std::shared_ptr<engine::WebSocket> socket;
  long long id = 0;
  int answers = 0;
  bool open = false;
  std::string part;
  Json last;
};

class Bench {
 public:
  explicit Bench(int clients) {
    dir_ = std::filesystem::temp_directory_path() /
           ("testserver_bench_" + std::to_string(::getpid()) + "_" + std::to_string(clients));
    std::filesystem::remove_all(dir_);
    server_log::setLevel(server_log::Level::Warn);
    testserver::Options options;
    options.portBase = 0;
    options.dataDir = dir_.string();
    options.seed = 1;
    server_ = std::make_unique<testserver::CTestServer>(engine::io(), options);
    auto ports = server_->start();
    for (int i = 0; i < clients; ++i) clients_.push_back(login(ports, "bench" + std::to_string(i)));
  }
  ~Bench() {
    clients_.clear();
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Each client sends one request built from its id; all replies are awaited.
  void round(const std::function<Json(long long id)>& request) {
    for (auto& c : clients_) c->socket->send(request(c->id).dump());
    pollUntil([&] {
      for (auto& c : clients_)
        if (c->answers == 0) return false;
      return true;
    });
    for (auto& c : clients_) {
      if (c->last.value("s", -1) != 0) throw std::runtime_error("refused: " + c->last.dump());
      c->answers = 0;
    }
  }
  std::size_t size() const { return clients_.size(); }

 private:
  std::unique_ptr<Client> login(const testserver::Ports& ports, const std::string& account) {
    auto c = std::make_unique<Client>();
    c->socket = engine::WebSocket::create("ws://127.0.0.1:" + std::to_string(ports.game));
    Client* raw = c.get();
    c->socket->onOpen([raw] { raw->open = true; });
    c->socket->onMessage([raw](const std::string& frame) {
      raw->part += frame;
      if (frame.size() >= 4096) return;
      Json m = Json::parse(raw->part, nullptr, false);
      raw->part.clear();
      if (m.is_object() && m.value("mt", 0) == 39) return;  // pushes
      raw->last = m;
      ++raw->answers;
    });
    pollUntil([raw] { return raw->open; });
    Json session = channelLogin(ports.http, account);
    c->socket->send(Json{78, 4, session["sid"], session["uid"], account}.dump());
    pollUntil([raw] { return raw->answers > 0; });
    c->id = raw->last["b"]["id"].get<long long>();
    c->answers = 0;
    return c;
  }

  // The account service over a plain socket of the bench's own.
  static Json channelLogin(unsigned short port, const std::string& account) {
    namespace net = boost::asio;
    net::io_context io;
    net::ip::tcp::socket socket(io);
    std::string body = Json{{"account", account}}.dump();
    std::string request = "POST /channel/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    // The server answers on the game's context, which this thread polls.
    bool done = false;
    std::string answer;
    std::thread peer([&] {
      socket.connect({net::ip::make_address("127.0.0.1"), port});
      net::write(socket, net::buffer(request));
      boost::system::error_code ec;
      char buf[4096];
      while (true) {
        std::size_t n = socket.read_some(net::buffer(buf), ec);
        answer.append(buf, n);
        if (ec) break;
      }
      done = true;
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) engine::pollIo();
    peer.join();
    return Json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
  }

  std::filesystem::path dir_;
  std::unique_ptr<testserver::CTestServer> server_;
  std::vector<std::unique_ptr<Client>> clients_;
};

// An entry and a finish of the first stage per client and round.
void BM_StageFights(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bench.round([](long long id) { return Json{23, id, 1, false}; });
    bench.round([](long long id) { return Json{24, id, 1, true, false, 100}; });
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.size()) * 2);
}
BENCHMARK(BM_StageFights)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A request that writes nothing.
void BM_ServerTime(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) bench.round([](long long id) { return Json{25, id}; });
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.size()));
}
BENCHMARK(BM_ServerTime)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
