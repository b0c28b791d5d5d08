// sanguo-testserver: the bundled local game server (see docs/testserver.md).
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

#include "engine/file_utils.h"
#include "testserver/server_log.h"
#include "testserver/testserver.h"

namespace {

const char* kUsage =
    "usage: sanguo-testserver [--port-base N] [--data DIR] [--log-level LEVEL] [--dev] [--help]\n"
    "\n"
    "The local game server the game plays against in its Local environment, on 127.0.0.1:\n"
    "  zone list  N+0 (WebSocket)      gateway  N+1 (WebSocket)\n"
    "  game       N+87 (WebSocket)     update and channel accounts  N+88 (HTTP)\n"
    "\n"
    "  --port-base N     the first port (default 8000); 0 picks four free ports\n"
    "  --data DIR        the data folder: players.db, update/versions.json, update/files/,\n"
    "                    giftcodes.json (default: the game's writable folder + /testserver)\n"
    "  --log-level LEVEL debug, info (default), warn or error; the log goes to stderr\n"
    "  --dev             answer the development requests (fresh ids, login by id, test mode)\n"
    "  --help            this text\n"
    "\n"
    "Once it listens it prints one line of JSON on stdout with the ports:\n"
    "  {\"zonelist\":8000,\"gateway\":8001,\"game\":8087,\"http\":8088}\n"
    "It stops on SIGINT or SIGTERM.\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "sanguo-testserver: %s\n\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  testserver::Options options;
  options.portBase = testserver::kDefaultPortBase;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--port-base") {
      const char* v = value("--port-base");
      if (!v) return usage("--port-base needs a number");
      char* end = nullptr;
      long base = std::strtol(v, &end, 10);
      if (!end || *end || base < 0 || base > 65535 - testserver::kHttpOffset)
        return usage(std::string("--port-base must be 0 to ") +
                     std::to_string(65535 - testserver::kHttpOffset));
      options.portBase = static_cast<unsigned short>(base);
    } else if (arg == "--data") {
      const char* v = value("--data");
      if (!v || !*v) return usage("--data needs a folder");
      options.dataDir = v;
    } else if (arg == "--log-level") {
      const char* v = value("--log-level");
      auto level = v ? server_log::parseLevel(v) : std::nullopt;
      if (!level) return usage("--log-level must be debug, info, warn or error");
      server_log::setLevel(*level);
    } else if (arg == "--dev") {
      options.dev = true;
    } else {
      return usage("unknown option " + arg);
    }
  }
  if (options.dataDir.empty()) options.dataDir = engine::file_utils::writablePath() + "/testserver";

  boost::asio::io_context io;
  // A server that stopped on its own (its player file can't be written) ends
  // the process with a failure, so that whoever started it sees it.
  bool failed = false;
  options.onFailure = [&](const std::string&) {
    failed = true;
    io.stop();
  };
  testserver::CTestServer server(io, options);
  try {
    server.start();
  } catch (const std::exception& e) {
    server_log::error(e.what());
    return 1;
  }
  std::printf("%s\n", server.portsJson().c_str());
  std::fflush(stdout);

  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    server.stop();
    io.stop();
  });
  boost::asio::steady_timer timer(io);
  std::function<void()> tick = [&] {
    timer.expires_after(std::chrono::seconds(1));
    timer.async_wait([&](const boost::system::error_code& ec) {
      if (ec) return;
      server.tick();
      tick();
    });
  };
  tick();
  io.run();
  return failed ? 1 : 0;
}
