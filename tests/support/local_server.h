#pragma once

// The bundled local game server (tools/testserver) as a child process, for the
// tests that run the whole client against it. A process of its own answers while
// the game's thread waits (the updater's version question waits for its
// answer), and stopping it is a kill, as a crashed or unplugged server is.
//
// Its four ports are counted from one base, so that a killed server starts again
// at the same addresses: the game's link remembers the game server and the
// zone's gateway, and the restarted server must be found where the game looks.

#include <string>

#include <sys/types.h>

namespace test_support {

struct LocalPorts {
  unsigned short zonelist = 0, gateway = 0, game = 0, http = 0;
};

class LocalServer {
 public:
  // `dataDir` keeps the server's players between a kill and a start.
  explicit LocalServer(std::string dataDir);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Starts the server and waits until it listens. The first start picks a base
  // whose four ports are free; later starts take the same one. Throws
  // std::runtime_error when the server cannot be started.
  void start();
  // SIGKILL, then waits for the process to end.
  void kill();
  bool running() const { return pid_ > 0; }

  const LocalPorts& ports() const { return ports_; }
  // "127.0.0.1:<port>"
  static std::string address(unsigned short port);

 private:
  bool startAt(unsigned short base, std::string& why);

  std::string dataDir_;
  unsigned short base_ = 0;
  LocalPorts ports_;
  pid_t pid_ = -1;
};

}  // namespace test_support
