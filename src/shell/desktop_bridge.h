#pragma once

// The channel SDK's stand-in on a desktop: it logs in to an account of the
// channel account service that the local test server runs beside its update
// service (POST <service>/channel/login), so the game server accepts the
// session it issued, and pays through the same service (POST
// <service>/channel/deposit), failing unless the service confirms. It shows
// nothing of its own; initialisation and release always succeed. The session
// id it holds is a secret and never appears in its output.

#include <memory>
#include <optional>
#include <string>

#include "data/channel_bridge.h"
#include "engine/http_client.h"

namespace desktop_bridge {

inline constexpr const char* kDefaultAccount = "local";
// How long a login that could not reach the service waits before it answers
// the login error, so that a missing server is not asked ten times a second.
inline constexpr double kRetryDelay = 2;

// Account names: 1 to 32 of [A-Za-z0-9_].
bool isAccountName(const std::string& name);
// SANGUO_ACCOUNT when it is a valid account name, else "local" (with a warning
// for an invalid one).
std::string accountFromEnvironment();
// The account service of the settings in force: the scheme and host of the
// update host ("http://127.0.0.1:8088").
std::string serviceFromSettings();

namespace testing {
// What the service's answers read as, without a network. A login without a
// readable record is nothing (the bridge then answers the error after
// kRetryDelay); status 1 always comes with its session and player.
struct LoginAnswer {
  int status = -1;
  std::string sid, uid, nick;
};
std::optional<LoginAnswer> readLoginAnswer(const engine::http::Response& response);
// A payment is confirmed (state 1) or failed (state -1, nothing else set).
struct DepositAnswer {
  int state = -1;
  std::string transID;
  int amount = 0;
  std::string platformID, platformName;
};
DepositAnswer readDepositAnswer(const engine::http::Response& response);
}  // namespace testing

class CDesktopBridge : public channel_bridge::DERizizoveZOR,
                       public std::enable_shared_from_this<CDesktopBridge> {
 public:
  struct Options {
    std::string service;  // scheme and host, no path
    std::string account = kDefaultAccount;
    engine::http::Options http;
  };
  static std::shared_ptr<CDesktopBridge> create(Options options);
  // With the settings in force and the account of the environment.
  static std::shared_ptr<CDesktopBridge> fromSettings();

  explicit CDesktopBridge(Options options) : _options(std::move(options)) {}

  void initSDK(InitCallback callback) override;
  void login(LoginCallback onResult, LogoutCallback onLogout) override;
  void setFloatButton(float x, float y, bool visible) override;
  void submitData(const std::string& uid, const std::string& name, const std::string& level,
                  const std::string& zoneId, const std::string& zoneName) override;
  void deposit(int yuan, int reserved, const std::string& uid, const std::string& name,
               const std::string& ext, DepositCallback callback) override;
  void releaseSDK(ReleaseCallback callback) override;

  // The player logs out inside the SDK (what its floating button would offer).
  void logout();
  bool hasSession() const { return !_sid.empty(); }

 private:
  Options _options;
  LogoutCallback _onLogout;
  std::string _sid, _uid;
  engine::http::RequestPtr _login, _deposit;
};

}  // namespace desktop_bridge
