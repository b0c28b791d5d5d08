/*
 * Holds the shared pointer to the bridge in use and implements the recording bridge. Each call on
 * that bridge appends its name to `calls` and its arguments or callbacks to the list of its kind.
 * The answer methods then run the newest callback of a kind, so a test decides when the SDK
 * replies. A callback stays in its list after it ran and can be answered again.
 */
#include "data/channel_bridge.h"

#include <utility>

#include "engine/error_hook.h"

namespace channel_bridge {

namespace {
// Built on first use, so it works even for code that runs before this file's globals are set up.
// It starts out null.
BridgePtr& installed() {
  static BridgePtr bridge;
  return bridge;
}

template <class F, class... A>
void callLatest(const std::vector<F>& list, A&&... args) {
  // An empty newest callback ends the matter; older ones are not tried instead.
  if (list.empty() || !list.back()) return;
  auto fn = list.back();  // a copy: the call may record new ones
  fn(std::forward<A>(args)...);
}
}  // namespace

void RecordingBridge::initSDK(InitCallback callback) {
  calls.emplace_back("initSDK");
  inits.push_back(std::move(callback));
}

void RecordingBridge::login(LoginCallback onResult, LogoutCallback onLogout) {
  calls.emplace_back("login");
  logins.push_back(std::move(onResult));
  // Pushed together with the result callback, so one index in both lists means the same login.
  logouts.push_back(std::move(onLogout));
}

void RecordingBridge::setFloatButton(float x, float y, bool visible) {
  calls.emplace_back("setFloatButton");
  floatButtons.push_back({x, y, visible});
}

void RecordingBridge::submitData(const std::string& uid, const std::string& name,
                                 const std::string& level, const std::string& zoneId,
                                 const std::string& zoneName) {
  calls.emplace_back("submitData");
  submitted.push_back({uid, name, level, zoneId, zoneName});
}

void RecordingBridge::deposit(int yuan, int reserved, const std::string& uid,
                              const std::string& name, const std::string& ext,
                              DepositCallback callback) {
  calls.emplace_back("deposit");
  deposits.push_back({yuan, reserved, uid, name, ext, std::move(callback)});
}

void RecordingBridge::releaseSDK(ReleaseCallback callback) {
  calls.emplace_back("releaseSDK");
  releases.push_back(std::move(callback));
}

void RecordingBridge::answerInit(bool isSuccess) {
  callLatest(inits, isSuccess);
}
void RecordingBridge::answerLogin(int status, const std::string& sid, const std::string& uid,
                                  const std::string& nickName) {
  callLatest(logins, status, sid, uid, nickName);
}
void RecordingBridge::logout() {
  callLatest(logouts);
}
void RecordingBridge::answerRelease(bool isSuccess) {
  callLatest(releases, isSuccess);
}

BridgePtr current() {
  return installed();
}

DERizizoveZOR& bridge() {
  // The reference returned below does not keep the bridge alive: do not hold it across a setBridge
  // call.
  if (!installed()) throw engine::Error("no channel SDK bridge is installed");
  return *installed();
}

BridgePtr setBridge(BridgePtr next) {
  return std::exchange(installed(), std::move(next));
}

}  // namespace channel_bridge
