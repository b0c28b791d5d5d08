#pragma once

// A scripted HTTP/1.1 server on an ephemeral loopback port, for tests of the
// updater and the channel SDK's desktop stand-in. Unlike the WebSocket test
// server it runs on a thread of its own: the updater's version question blocks
// the game's thread while it waits for the answer.
//
// Each request gets one reply from the handler: a normal answer, an answer cut
// short (the header promises more than is sent, then the connection drops), or
// none at all (the connection is held open and silent).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace test_support {

class HttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // path and query
    std::string body;
  };
  struct Reply {
    enum class Mode { Normal, Truncate, Stall };
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    Mode mode = Mode::Normal;
    std::size_t truncateAt = 0;  // Truncate: the bytes of the body sent before the drop
  };
  using Handler = std::function<Reply(const Request&)>;

  struct Options {
    bool tls = false;  // https:// with a self-signed certificate made at start
    // The subject alternative names of that certificate.
    std::string certificateNames = "IP:127.0.0.1,DNS:localhost";
  };

  HttpServer();
  explicit HttpServer(Options options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  unsigned short port() const;
  // "http://127.0.0.1:<port>" (https:// when serving TLS).
  std::string origin() const;
  const std::string& certificatePem() const;

  // Replaces the handler; by default every request is answered 404.
  void onRequest(Handler handler);
  // Every request received, in order.
  std::vector<Request> requests() const;

  struct Impl;

 private:
  std::unique_ptr<boost::asio::io_context> ctx_;
  std::shared_ptr<Impl> impl_;
  std::thread thread_;
};

// The local test server's update service over maps: GET <prefix>next?version=<v>
// answers the text the map gives for v (empty when none), GET <prefix><name> the
// file of that name (404 when none). Safe to change while the server runs.
class UpdateService {
 public:
  static constexpr const char* kPrefix = "/tovl-update/zenth/";

  void setAnswer(const std::string& version, const std::string& answer);
  void setFile(const std::string& name, std::string bytes);
  // The file is served cut short after `bytes` bytes, or not answered at all.
  void truncateFile(const std::string& name, std::size_t bytes);
  void stallQuestions(bool on);

  HttpServer::Reply handle(const HttpServer::Request& request);
  // The versions asked, in order.
  std::vector<std::string> asked() const;
  // The files fetched, in order.
  std::vector<std::string> fetched() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::size_t> truncated_;
  bool stall_ = false;
  std::vector<std::string> asked_, fetched_;
};

}  // namespace test_support
