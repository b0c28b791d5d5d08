#include "testserver/http_service.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testserver/server_log.h"

namespace http_service {

namespace {

Response json(int status, const nlohmann::json& value) {
  Response r;
  r.status = status;
  r.body = value.dump();
  return r;
}

Response plain(int status, std::string body) {
  Response r;
  r.status = status;
  r.contentType = "text/plain; charset=utf-8";
  r.body = std::move(body);
  return r;
}

std::string pathOf(const std::string& target) {
  return target.substr(0, target.find('?'));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool validFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> queryValue(const std::string& target, const std::string& key) {
  auto q = target.find('?');
  if (q == std::string::npos) return std::nullopt;
  std::string query = target.substr(q + 1);
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) == key) {
      std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
      std::string out;
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
          int hi = hexValue(raw[i + 1]), lo = hexValue(raw[i + 2]);
          if (hi >= 0 && lo >= 0) {
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
            continue;
          }
        }
        out.push_back(raw[i] == '+' ? ' ' : raw[i]);
      }
      return out;
    }
    start = end + 1;
  }
  return std::nullopt;
}

Response CHttpService::handle(const Request& request) {
  std::string path = pathOf(request.target);
  if (request.body.size() > kMaxBody) return json(413, {{"status", -1}});
  if (path == "/channel/login" || path == "/channel/deposit") {
    if (request.method != "POST") return plain(405, "");
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded()) body = nlohmann::json();
    return json(200, path == "/channel/login" ? accounts_.login(body) : accounts_.deposit(body));
  }
  std::string prefix = kUpdatePrefix;
  if (path.rfind(prefix, 0) == 0) {
    if (request.method != "GET") return plain(405, "");
    std::string rest = path.substr(prefix.size());
    if (rest == "next") return nextVersion(request.target);
    return file(rest);
  }
  return plain(404, "");
}

Response CHttpService::nextVersion(const std::string& target) {
  auto version = queryValue(target, "version");
  if (!version) return plain(400, "");
  std::filesystem::path file = std::filesystem::path(dataDir_) / "update" / "versions.json";
  std::ifstream in(file);
  if (!in) return plain(200, "");
  std::stringstream text;
  text << in.rdbuf();
  auto table = nlohmann::json::parse(text.str(), nullptr, false);
  if (table.is_discarded() || !table.is_object()) {
    server_log::warn(file.string() + " is not a JSON object; no update is offered");
    return plain(200, "");
  }
  auto it = table.find(*version);
  if (it == table.end() || !it->is_string()) return plain(200, "");
  return plain(200, it->get<std::string>());
}

Response CHttpService::file(const std::string& name) {
  if (!validFileName(name)) return plain(404, "");
  std::filesystem::path path = std::filesystem::path(dataDir_) / "update" / "files" / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return plain(404, "");
  Response r;
  r.contentType = "application/octet-stream";
  r.file = path.string();
  return r;
}

}  // namespace http_service
