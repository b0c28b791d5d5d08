#include "shell/desktop_bridge.h"

#include <boost/asio/post.hpp>

#include <cstdlib>

#include "common/common_tools.h"
#include "common/logger.h"
#include "config/global_config.h"
#include "engine/net_io.h"
#include "engine/scheduler.h"

namespace desktop_bridge {

namespace {

using common_tools::Json;

// Answers on a later turn of the loop, as the SDK would, never from inside the call.
void later(std::function<void()> fn) {
  boost::asio::post(engine::io(), std::move(fn));
}

std::optional<Json> answerOf(const engine::http::Response& r, const char* what) {
  if (!r.ok()) {
    logger::warn(std::string("channel stand-in: ") + what + " failed: " +
                 (r.error.empty() ? "the service answered " + std::to_string(r.status) : r.error));
    return std::nullopt;
  }
  try {
    Json doc = common_tools::JSON.decode(r.body);
    if (doc.is_object()) return doc;
  } catch (const std::exception&) {
  }
  logger::warn(std::string("channel stand-in: the ") + what + " answer is not a record");
  return std::nullopt;
}

std::string textOf(const Json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return common_tools::JSON.encode(*it);
  return "";
}

// The service's numbers are read only when they are whole and fit: a fraction or
// a value past int's range is no status, state or amount.
int numberOf(const Json& doc, const char* key, int fallback) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_number()) return fallback;
  return common_tools::readWhole<int>(*it).value_or(fallback);
}

// A login is a success only with the session and the player it names; anything
// else answers no session and no player.
std::optional<testing::LoginAnswer> loginAnswerOf(const engine::http::Response& r) {
  auto doc = answerOf(r, "login");
  if (!doc) return std::nullopt;
  testing::LoginAnswer a;
  a.status = numberOf(*doc, "status", -1);
  a.nick = textOf(*doc, "nick");
  std::string sid = textOf(*doc, "sid"), uid = textOf(*doc, "uid");
  if (a.status == 1 && (sid.empty() || uid.empty())) a.status = -1;
  if (a.status == 1) {
    a.sid = std::move(sid);
    a.uid = std::move(uid);
  }
  return a;
}

testing::DepositAnswer depositAnswerOf(const engine::http::Response& r) {
  testing::DepositAnswer a;
  auto doc = answerOf(r, "payment");
  if (!doc || numberOf(*doc, "state", -1) != 1) return a;
  a.state = 1;
  a.transID = textOf(*doc, "transID");
  a.amount = numberOf(*doc, "amount", 0);
  a.platformID = textOf(*doc, "depPlatformID");
  a.platformName = textOf(*doc, "depPlatformName");
  return a;
}

}  // namespace

bool isAccountName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

std::string accountFromEnvironment() {
  const char* v = std::getenv("SANGUO_ACCOUNT");
  if (!v || !*v) return kDefaultAccount;
  if (isAccountName(v)) return v;
  logger::warn(std::string("channel stand-in: SANGUO_ACCOUNT is no account name (1 to 32 of "
                           "A-Z, a-z, 0-9 and _); using \"") +
               kDefaultAccount + "\"");
  return kDefaultAccount;
}

std::string serviceFromSettings() {
  const std::string& host = global_config::UPDATE_HOST;
  auto scheme = host.find("://");
  if (scheme == std::string::npos) return "";
  auto path = host.find('/', scheme + 3);
  return host.substr(0, path);
}

std::shared_ptr<CDesktopBridge> CDesktopBridge::create(Options options) {
  return std::make_shared<CDesktopBridge>(std::move(options));
}

std::shared_ptr<CDesktopBridge> CDesktopBridge::fromSettings() {
  Options o;
  o.service = serviceFromSettings();
  o.account = accountFromEnvironment();
  o.http.allowPlain = !global_config::SECURE;
  return create(std::move(o));
}

void CDesktopBridge::initSDK(InitCallback callback) {
  later([callback] {
    if (callback) callback(true);
  });
}

void CDesktopBridge::login(LoginCallback onResult, LogoutCallback onLogout) {
  _onLogout = std::move(onLogout);
  if (_login) _login->cancel();
  logger::info("channel stand-in: logging in as " + _options.account);
  std::weak_ptr<CDesktopBridge> weak = shared_from_this();
  Json body = {{"account", _options.account}};
  _login = engine::http::send("POST", _options.service + "/channel/login", _options.http,
                              common_tools::JSON.encode(body), "application/json",
                              [weak, onResult](const engine::http::Response& r) {
                                auto self = weak.lock();
                                if (!self) return;
                                self->_login.reset();
                                auto answer = loginAnswerOf(r);
                                if (!answer) {
                                  engine::Scheduler::instance().scheduleOnce(
                                      [weak, onResult] {
                                        if (weak.lock() && onResult) onResult(-1, "", "", "");
                                      },
                                      kRetryDelay, nullptr, engine::TimeKind::Unscaled);
                                  return;
                                }
                                if (answer->status == 1) {
                                  self->_sid = answer->sid;
                                  self->_uid = answer->uid;
                                  logger::info("channel stand-in: logged in, uid " + answer->uid);
                                } else {
                                  logger::info("channel stand-in: the service refused the login");
                                }
                                if (onResult)
                                  onResult(answer->status, answer->sid, answer->uid, answer->nick);
                              });
}

void CDesktopBridge::setFloatButton(float x, float y, bool visible) {
  logger::debug("channel stand-in: floating button " + std::string(visible ? "shown" : "hidden") +
                " at " + std::to_string(static_cast<int>(x)) + "," +
                std::to_string(static_cast<int>(y)));
}

void CDesktopBridge::submitData(const std::string& uid, const std::string& name,
                                const std::string& level, const std::string& zoneId,
                                const std::string& zoneName) {
  logger::info("channel stand-in: player " + uid + " " + name + " level " + level + " in zone " +
               zoneId + " " + zoneName);
}

void CDesktopBridge::deposit(int yuan, int reserved, const std::string& uid,
                             const std::string& name, const std::string& ext,
                             DepositCallback callback) {
  (void)reserved;
  (void)name;
  auto failed = [callback] {
    if (callback) callback(-1, "", 0, "", "");
  };
  if (_sid.empty()) {
    logger::warn("channel stand-in: a payment without a channel login");
    later(failed);
    return;
  }
  logger::info("channel stand-in: paying " + std::to_string(yuan) + " yuan for player " + uid);
  Json body = {{"sid", _sid}, {"uid", _uid}, {"amount", yuan}, {"ext", ext}};
  std::weak_ptr<CDesktopBridge> weak = shared_from_this();
  _deposit = engine::http::send(
      "POST", _options.service + "/channel/deposit", _options.http, common_tools::JSON.encode(body),
      "application/json", [weak, callback, failed](const engine::http::Response& r) {
        auto self = weak.lock();
        if (!self) return;
        self->_deposit.reset();
        auto answer = depositAnswerOf(r);
        if (answer.state != 1) {
          failed();
          return;
        }
        if (callback)
          callback(1, answer.transID, answer.amount, answer.platformID, answer.platformName);
      });
}

void CDesktopBridge::releaseSDK(ReleaseCallback callback) {
  if (_login) _login->cancel();
  if (_deposit) _deposit->cancel();
  later([callback] {
    if (callback) callback(true);
  });
}

void CDesktopBridge::logout() {
  _sid.clear();
  _uid.clear();
  if (auto fn = _onLogout) fn();
}

namespace testing {
std::optional<LoginAnswer> readLoginAnswer(const engine::http::Response& response) {
  return loginAnswerOf(response);
}
DepositAnswer readDepositAnswer(const engine::http::Response& response) {
  return depositAnswerOf(response);
}
}  // namespace testing

}  // namespace desktop_bridge
