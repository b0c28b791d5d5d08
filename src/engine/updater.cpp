#include "engine/updater.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include <boost/asio/post.hpp>

#include "engine/error_hook.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/net_io.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxPackage = 1ull << 30;
// The answer to a version question is a short line.
constexpr std::uint64_t kMaxAnswer = 1024;

std::string trimmed(std::string text) {
  auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && space(static_cast<unsigned char>(text[first]))) ++first;
  return text.substr(first);
}

std::optional<std::string> readAnswer(http::Response r) {
  if (!r.error.empty()) {
    logWarn("updater: no answer to the version question: " + r.error);
    return std::nullopt;
  }
  if (r.status != 200) {
    logWarn("updater: the version question was answered " + std::to_string(r.status));
    return std::nullopt;
  }
  std::string answer = trimmed(std::move(r.body));
  if (answer.empty()) return std::nullopt;
  return answer;
}

class HttpUpdater final : public OWUpdater, public std::enable_shared_from_this<HttpUpdater> {
 public:
  explicit HttpUpdater(UpdaterOptions options) : options_(std::move(options)) {
    // What an interrupted apply of an earlier run left is cleared before the
    // game reads anything from the folder again.
    update_package::recover(options_.apply.root);
  }
  ~HttpUpdater() override { stop(); }

  void setInfo(const std::string& host, const std::string& version) override {
    host_ = host.empty() || host.back() == '/' ? host : host + "/";
    test_ = !version.empty() && version.back() == 'T';
    std::string bare = test_ ? version.substr(0, version.size() - 1) : version;
    version_ = isVersionText(bare) ? version : std::string();
    if (version_.empty()) logWarn("updater: \"" + version + "\" is not a version");
  }
  void setConnectionTimeout(int seconds) override { timeoutSeconds_ = std::max(1, seconds); }
  void setErrorCallback(Callback fn) override { onError_ = std::move(fn); }
  void setProgressCallback(ProgressCallback fn) override { onProgress_ = std::move(fn); }
  void setSuccessCallback(Callback fn) override { onSuccess_ = std::move(fn); }

  std::optional<std::string> getNextVersionInfo() override {
    if (released_ || version_.empty() || host_.empty()) return std::nullopt;
    http::Options o = httpOptions();
    o.bodyLimit = kMaxAnswer;
    return readAnswer(http::fetch("GET", host_ + "next?version=" + version_, o));
  }

  void setNewVersion(const std::string& version) override { newVersion_ = version; }

  void update() override {
    if (released_ || request_) return;
    if (!isVersionText(newVersion_) || host_.empty()) {
      logWarn("updater: \"" + newVersion_ + "\" is not a version to fetch");
      failLater();
      return;
    }
    std::string name = "sanguo-" + newVersion_ + (test_ ? "T" : "") + ".zip";
    std::error_code ec;
    fs::create_directories(downloadFolder(), ec);
    zipPath_ = downloadFolder() + "/" + name;
    lastPercent_ = -1;
    http::Options o = httpOptions();
    o.bodyLimit = kMaxPackage;
    std::weak_ptr<HttpUpdater> weak = shared_from_this();
    request_ = http::download(
        host_ + name, zipPath_, o,
        [weak](std::uint64_t received, std::optional<std::uint64_t> total) {
          if (auto self = weak.lock()) self->progress(received, total);
        },
        [weak](const http::Response& r) {
          if (auto self = weak.lock()) self->downloaded(r);
        });
  }

  void release() override {
    released_ = true;
    stop();
  }

 private:
  std::string downloadFolder() const { return options_.apply.root + ".download"; }

  http::Options httpOptions() const {
    http::Options o;
    o.timeout = std::chrono::seconds(timeoutSeconds_);
    o.allowPlain = options_.allowPlainHttp;
    o.trustedPem = options_.trustedPem;
    o.useSystemTrust = options_.useSystemTrust;
    return o;
  }

  void progress(std::uint64_t received, std::optional<std::uint64_t> total) {
    if (released_ || !total || *total == 0) return;
    double percent = std::clamp(100.0 * static_cast<double>(received) / *total, 0.0, 100.0);
    int whole = static_cast<int>(std::floor(percent));
    if (whole == lastPercent_) return;  // one call per percent is plenty for a bar
    lastPercent_ = whole;
    if (auto fn = onProgress_) fn(whole);
  }

  void downloaded(const http::Response& r) {
    request_.reset();
    if (released_) return;
    std::optional<std::string> refused;
    if (!r.error.empty()) {
      refused = "the download failed: " + r.error;
    } else {
      refused = update_package::apply(zipPath_, newVersion_, options_.apply);
    }
    removeDownload();
    if (refused) {
      logWarn("updater: version " + newVersion_ + " not applied: " + *refused);
      finish(onError_);
    } else {
      logMessage("INFO", "updater: version " + newVersion_ + " applied");
      finish(onSuccess_);
    }
  }

  void failLater() {
    std::weak_ptr<HttpUpdater> weak = shared_from_this();
    boost::asio::post(io(), [weak] {
      if (auto self = weak.lock(); self && !self->released_) self->finish(self->onError_);
    });
  }

  void finish(const Callback& which) {
    if (auto fn = which) fn();
  }

  void stop() {
    if (request_) request_->cancel();
    request_.reset();
    onError_ = nullptr;
    onProgress_ = nullptr;
    onSuccess_ = nullptr;
    removeDownload();
  }
  void removeDownload() {
    std::error_code ec;
    fs::remove_all(downloadFolder(), ec);
  }

  UpdaterOptions options_;
  std::string host_, version_, newVersion_, zipPath_;
  bool test_ = false;
  int timeoutSeconds_ = 5;
  Callback onError_, onSuccess_;
  ProgressCallback onProgress_;
  http::RequestPtr request_;
  int lastPercent_ = -1;
  bool released_ = false;
};

}  // namespace

std::shared_ptr<OWUpdater> OWUpdater::create(UpdaterOptions options) {
  return std::make_shared<HttpUpdater>(std::move(options));
}

bool isVersionText(const std::string& text) {
  if (text.empty() || text.size() > 15) return false;
  if (text.front() == '.' || text.back() == '.') return false;
  char previous = 0;
  for (char c : text) {
    if (c == '.') {
      if (previous == '.') return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
    previous = c;
  }
  return true;
}

namespace testing {
std::optional<std::string> readVersionAnswer(const http::Response& response) {
  return readAnswer(response);
}
}  // namespace testing

}  // namespace engine
