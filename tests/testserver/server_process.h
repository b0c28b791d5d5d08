#pragma once

// The bundled server's executable as a child process, for what only a process
// shows: a kill -9, a full disk (a file size limit), its descriptor limit, its
// exit status. It starts on free ports (--port-base 0) on a data folder that
// outlives it, logs at warn level to a file beside that folder, and can be
// given resource limits before it starts.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/testserver.h"

namespace ts_fixture {

struct ProcessLimits {
  std::optional<rlim_t> fileSize;     // RLIMIT_FSIZE in bytes (SIGXFSZ ignored: writes fail)
  std::optional<rlim_t> descriptors;  // RLIMIT_NOFILE
};

class ServerProcess {
 public:
  ServerProcess(std::string dataDir, ProcessLimits limits = {})
      : dataDir_(std::move(dataDir)), logFile_(dataDir_ + ".log"), limits_(limits) {}
  ~ServerProcess() { kill9(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server and waits until it prints its ports; false when it ends
  // or stays silent instead.
  bool start() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args{SANGUO_TESTSERVER_EXE, "--port-base", "0", "--data", dataDir_,
                                  "--log-level",         "warn"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int log = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_t pid = ::fork();
    if (pid == 0) {
      // Only what is safe between a fork and an exec.
      ::dup2(out[1], STDOUT_FILENO);
      if (log >= 0) ::dup2(log, STDERR_FILENO);
      ::syscall(SYS_close_range, 3U, ~0U, 0U);
      if (limits_.fileSize) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{*limits_.fileSize, *limits_.fileSize};
        ::setrlimit(RLIMIT_FSIZE, &r);
      }
      if (limits_.descriptors) {
        rlimit r{*limits_.descriptors, *limits_.descriptors};
        ::setrlimit(RLIMIT_NOFILE, &r);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    if (log >= 0) ::close(log);
    if (pid < 0) {
      ::close(out[0]);
      throw std::runtime_error("fork failed");
    }
    pid_ = pid;
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    auto ports = nlohmann::json::parse(line, nullptr, false);
    if (!ports.is_object() || !ports.contains("http")) return false;
    ports_.zonelist = ports["zonelist"].get<unsigned short>();
    ports_.gateway = ports["gateway"].get<unsigned short>();
    ports_.game = ports["game"].get<unsigned short>();
    ports_.http = ports["http"].get<unsigned short>();
    return true;
  }

  void kill9() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The wait status once the process ended within `bound`; none while it runs.
  std::optional<int> waitExit(std::chrono::milliseconds bound) {
    if (pid_ <= 0) return std::nullopt;
    auto until = std::chrono::steady_clock::now() + bound;
    do {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }

  // The processor time the process has used so far (user and system), in seconds.
  double cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The fields after the command name, which ends with the last ')'.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    if (fields.size() < 13) return 0;
    // utime and stime are fields 14 and 15 of the whole line.
    return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

  // What the server logged, over all its starts.
  std::string log() const {
    std::ifstream in(logFile_);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  const testserver::Ports& ports() const { return ports_; }
  pid_t pid() const { return pid_; }

 private:
  std::string dataDir_, logFile_;
  ProcessLimits limits_;
  pid_t pid_ = -1;
  testserver::Ports ports_;
};

}  // namespace ts_fixture
