#pragma once

// The updater: asks the update service for the version that follows the
// installed one, downloads that version's package with progress on the game's
// thread, verifies it and applies it to the writable update folder (see
// update_package.h for the package and the all-or-nothing apply).
//
// The service is reached under the host URL given to setInfo:
//   GET <host>next?version=<v>      the answer text, or nothing
//   GET <host>sanguo-<v>.zip        the package of version v
//   GET <host>sanguo-<v>T.zip       the package of test build v (after a test question)
// over https:// with the certificate checked; http:// only where the options
// allow it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/http_client.h"
#include "engine/update_package.h"

namespace engine {

// What the game hands the real updater.
struct UpdaterOptions {
  update_package::ApplyOptions apply;  // the pinned key, the update folder, the version file
  bool allowPlainHttp = false;         // the developers' own servers only
  std::string trustedPem;              // extra trusted certificates for https://
  bool useSystemTrust = true;
};

class OWUpdater {
 public:
  using Callback = std::function<void()>;
  using ProgressCallback = std::function<void(double percent)>;

  // The real updater.
  static std::shared_ptr<OWUpdater> create(UpdaterOptions options);

  virtual ~OWUpdater() = default;
  // The service's base URL (ending in "/") and the installed version, with "T"
  // appended for a test question.
  virtual void setInfo(const std::string& host, const std::string& version) = 0;
  // No connection waits longer than this.
  virtual void setConnectionTimeout(int seconds) = 0;
  // Called once when the download, the verification or the apply fails.
  virtual void setErrorCallback(Callback fn) = 0;
  // Called during the download with the percentage done, 0 to 100.
  virtual void setProgressCallback(ProgressCallback fn) = 0;
  // Called once when the package has been verified and applied.
  virtual void setSuccessCallback(Callback fn) = 0;
  // The service's answer for the version of setInfo, or nothing (no answer
  // within the time-out, an error status, an empty answer). Answers at once:
  // the call waits for the service.
  virtual std::optional<std::string> getNextVersionInfo() = 0;
  // The version update() fetches.
  virtual void setNewVersion(const std::string& version) = 0;
  // Downloads, verifies and applies; ends in the success or the error callback,
  // never from inside the call.
  virtual void update() = 0;
  // The updater is gone: what it was doing stops and no callback comes after.
  virtual void release() = 0;
};
using UpdaterPtr = std::shared_ptr<OWUpdater>;

// Version texts that may reach a URL or a path: digits and dots, at most 15
// characters, starting and ending with a digit.
bool isVersionText(const std::string& text);

namespace testing {
// The real updater's reading of the service's response to the version
// question, without a network: what getNextVersionInfo() gives for it.
std::optional<std::string> readVersionAnswer(const http::Response& response);
}  // namespace testing

}  // namespace engine
