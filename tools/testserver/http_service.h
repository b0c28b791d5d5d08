#pragma once

// The server's plain HTTP services on the loopback address: the channel
// account service (login, recharge orders) and the update service (the next
// version question and the package files). The transport (server_net) hands
// each request here and writes back what this answers.

#include <string>

#include "testserver/accounts.h"

namespace http_service {

// The path under which the update service answers: the Local update host
// setting names it.
inline constexpr const char* kUpdatePrefix = "/tovl-update/zenth/";
// Request bodies above this are refused.
inline constexpr std::size_t kMaxBody = 8 * 1024;

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string target;  // path and query
  std::string body;
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  // When set, the body is this file's content (a package file).
  std::string file;
};

// Whether `name` may name a file of the update folder: [A-Za-z0-9._-] only,
// not "." or "..", at most 128 characters.
bool validFileName(const std::string& name);
// The value of a query parameter, percent-decoded; none when absent.
std::optional<std::string> queryValue(const std::string& target, const std::string& key);

class CHttpService {
 public:
  // `dataDir` holds update/versions.json and update/files/.
  CHttpService(accounts::CAccounts& accounts, std::string dataDir)
      : accounts_(accounts), dataDir_(std::move(dataDir)) {}

  Response handle(const Request& request);

 private:
  Response nextVersion(const std::string& target);
  Response file(const std::string& name);

  accounts::CAccounts& accounts_;
  std::string dataDir_;
};

}  // namespace http_service
