#include "support/local_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace test_support {

namespace {

// Bases to try: spread by process, so that tests running side by side rarely meet,
// and kept below the range the system hands out to client sockets.
constexpr unsigned kFirstBase = 20000;
constexpr unsigned kSpan = 12000;
constexpr int kTries = 30;
constexpr int kListenWaitMs = 20000;

// The first line the child writes, or "" when it ends or stays silent.
std::string firstLine(int fd) {
  std::string line;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenWaitMs);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) return "";
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

}  // namespace

LocalServer::LocalServer(std::string dataDir) : dataDir_(std::move(dataDir)) {}

LocalServer::~LocalServer() {
  kill();
}

bool LocalServer::startAt(unsigned short base, std::string& why) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<std::string> args{
      SANGUO_TESTSERVER_EXE, "--port-base", std::to_string(base), "--data", dataDir_,
      "--log-level",         "warn"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, SANGUO_TESTSERVER_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error(std::string("cannot start ") + SANGUO_TESTSERVER_EXE);
  }
  std::string line = firstLine(out[0]);
  ::close(out[0]);
  auto ports = nlohmann::json::parse(line, nullptr, false);
  if (!ports.is_object() || !ports.contains("game")) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    why = "the server at base " + std::to_string(base) + " did not start";
    return false;
  }
  pid_ = pid;
  ports_.zonelist = ports["zonelist"].get<unsigned short>();
  ports_.gateway = ports["gateway"].get<unsigned short>();
  ports_.game = ports["game"].get<unsigned short>();
  ports_.http = ports["http"].get<unsigned short>();
  return true;
}

void LocalServer::start() {
  if (running()) return;
  std::string why;
  if (base_) {
    if (!startAt(base_, why)) throw std::runtime_error(why);
    return;
  }
  for (int i = 0; i < kTries; ++i) {
    auto base = static_cast<unsigned short>(
        kFirstBase +
        (static_cast<unsigned>(::getpid()) * 97u + static_cast<unsigned>(i) * 331u) % kSpan);
    if (startAt(base, why)) {
      base_ = base;
      return;
    }
  }
  throw std::runtime_error("no free ports for the local server: " + why);
}

void LocalServer::kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string LocalServer::address(unsigned short port) {
  return "127.0.0.1:" + std::to_string(port);
}

}  // namespace test_support
