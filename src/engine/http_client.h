#pragma once

// A small HTTP/1.1 client over Beast for the updater and the channel SDK's
// desktop stand-in: one request per connection, no redirects, https:// with
// the peer's certificate and host name verified, and plain http:// only when
// the caller allows it (the developers' own servers).
//
// Two forms: a blocking exchange on a private I/O context, for the few calls
// that must answer at once and are bounded by their time-out as a whole; and
// asynchronous requests on the game's I/O context (engine::io()), whose
// callbacks run on the game's thread inside engine::pollIo().

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::http {

struct Options {
  // The blocking form answers within this span in all. The asynchronous form
  // bounds the connection (lookup, connect, TLS handshake) and each wait for
  // more of the answer by it, so a long download goes on as long as data flows.
  std::chrono::milliseconds timeout{5000};
  bool allowPlain = false;  // whether http:// may be used at all
  std::string trustedPem;   // extra trusted certificates (PEM) for https://
  bool useSystemTrust = true;
  // Largest body accepted; a larger one ends the request with an error.
  std::uint64_t bodyLimit = 1u << 20;
};

struct Response {
  std::string error;  // empty when an answer came, whatever its status
  int status = 0;     // the HTTP status of the answer
  std::string body;   // the body (empty for a download: it went to the file)
  bool ok() const { return error.empty() && status == 200; }
};

// Blocking GET or POST (`method` "GET" or "POST").
Response fetch(std::string_view method, std::string_view url, const Options& options,
               const std::string& body = {}, const std::string& contentType = {});

// An asynchronous request. cancel() ends it without a callback; it is harmless
// once the request has ended.
class Request {
 public:
  virtual ~Request() = default;
  virtual void cancel() = 0;
};
using RequestPtr = std::shared_ptr<Request>;

using Done = std::function<void(const Response& response)>;
// Bytes received so far, and the whole when the server told it.
using Progress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

// `done` runs exactly once unless the request is cancelled, never from inside
// the call itself.
RequestPtr send(std::string_view method, std::string_view url, const Options& options,
                const std::string& body, const std::string& contentType, Done done);

// GET with the body streamed into the file `path` (created or emptied). Only a
// 200 answer is taken; any other status, a body cut short or a file that
// cannot be written is an error. `progress` runs as data arrives.
RequestPtr download(std::string_view url, const std::string& path, const Options& options,
                    Progress progress, Done done);

}  // namespace engine::http
