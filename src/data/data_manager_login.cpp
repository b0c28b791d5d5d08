#include "data/data_manager_login.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "common/logger.h"
#include "config/catalog_loader.h"
#include "config/game_config.h"
#include "config/global_config.h"
#include "data/channel_bridge.h"
#include "data/local_data.h"
#include "data/ws_client.h"
#include "engine/scheduler.h"

namespace data_manager {

RuntimeConfig gRuntimeConfig;
BarrierPtr gCurrentBarrier;
UserPtr gPvpUser;
Json gCurrentZone;

namespace {

#ifdef SANGUO_DEV
constexpr const char* kDevSettingsFile = "dev_settings.json";
constexpr std::size_t kPassPhraseLength = 9;
#endif

struct LoginState {
  // The channel session id of the last successful channel login.
  std::optional<std::string> sessionId;
  // The game server the last gateway named (or the zone's own address).
  std::optional<std::string> gameServer;
};

LoginState& L() {
  static LoginState state;
  return state;
}

std::string idText(const Json& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  // A whole number as digits when it fits; anything else as the JSON writes it.
  if (auto n = common_tools::readWhole<long long>(v, common_tools::NumberText::Refused))
    return std::to_string(*n);
  return common_tools::JSON.encode(v);
}

// One exchange over a short connection: ends once, by its answer, its
// connect result or its time-out.
struct Exchange {
  std::function<void(int, const Json&)> finish;
  engine::TimerHandle timer = 0;
  bool over = false;

  // A connect result: anything but 0 closes the socket and ends the exchange
  // with it. True when the exchange goes on.
  bool connected(int status) {
    if (over) return false;
    if (status == 0) return true;
    ws_client::closeServer();
    end(status);
    return false;
  }

  void end(int status, const Json& value = Json()) {
    if (over) return;
    over = true;
    if (timer) engine::Scheduler::instance().unschedule(timer);
    timer = 0;
    auto f = std::move(finish);
    if (f) f(status, value);
  }
};
using ExchangePtr = std::shared_ptr<Exchange>;

// A peer that opened the socket and stays silent must not hold the login up.
void startAnswerTimer(const ExchangePtr& ex, const char* what) {
  std::weak_ptr<Exchange> weak = ex;
  std::string name = what;
  ex->timer = engine::Scheduler::instance().scheduleOnce(
      [weak, name] {
        auto e = weak.lock();
        if (!e || e->over) return;
        e->timer = 0;
        logger::warn(name + ": no answer in time");
        ws_client::closeServer();
        e->end(ws_client::ETimeOut);
      },
      EXCHANGE_TIME_OUT, nullptr, engine::TimeKind::Unscaled);
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool isHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = host.find('.', start);
    std::string label =
        host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (char c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool isIPv6(const std::string& inner) {
  if (inner.size() < 2) return false;
  int colons = 0;
  for (char c : inner) {
    if (c == ':') {
      ++colons;
    } else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.') {
      return false;
    }
  }
  return colons >= 2;
}

// The chosen zone's address when it is a host and a port; anything else is
// refused with a warning.
std::optional<std::string> zoneAddress(const char* what) {
  std::string iport = gCurrentZone.is_object() ? idText(gCurrentZone.value("iport", Json())) : "";
  if (isHostAndPort(iport)) return iport;
  logger::warn(std::string(what) + " address refused (not a host and a port): " + iport);
  return std::nullopt;
}

// --- The gateway exchange -------------------------------------------------------

void gatewayAttempt(common_tools::StatusCallback done) {
  logger::debug("trying...");
  auto iport = zoneAddress("zone gateway");
  if (!iport) {
    done(ws_client::EServerError);
    return;
  }
  auto ex = std::make_shared<Exchange>();
  ex->finish = [done](int status, const Json&) { done(status); };
  ws_client::setGameHost(*iport);
  ws_client::connectServer(
      [ex](const Json& answer) {
        if (ex->over) return;
        if (ex->timer) engine::Scheduler::instance().unschedule(ex->timer);
        ex->timer = 0;
        std::string address = answer.is_string() ? answer.get<std::string>() : "";
        if (!answer.is_string() || !isHostAndPort(address)) {
          logger::warn("gateway answer refused (not a host and a port): " + logger::text(answer));
          ws_client::closeServer();
          ex->end(ws_client::EServerError);
          return;
        }
        logger::debug("serverAddress fetched: " + address);
        L().gameServer = address;
        ws_client::setGameHost(address);
        ws_client::connectServer(nullptr, [ex](int status) { ex->end(status); });
      },
      [ex](int status) {
        logger::debug("fetchServer return: " + std::to_string(status));
        if (!ex->connected(status)) return;
        ws_client::sendRequest(Json::array({GMT.ChooseGameServer}), nullptr);
        startAnswerTimer(ex, "gateway");
      });
}

// --- Reconnecting ---------------------------------------------------------------

void reconnectToServer(StatusFn onFinish) {
  if (!L().gameServer) {
    onFinish(ws_client::EServerError);
    return;
  }
  ws_client::setGameHost(*L().gameServer);
  ws_client::connectServer(nullptr, [onFinish](int status) {
    if (status == 0) {
      onFinish(0);
    } else {
      connectToServer(onFinish);
    }
  });
}

// A peer that closes before it answers a re-login would leave the login's callback waiting for
// good (a close calls no waiting callback), and the reconnection cover up with it; so would a
// peer that keeps the socket open, answers its pings and never answers the login. The loss of
// the socket open now, or RELOGIN_TIME_OUT without an answer, answers `onFinish` as a failed
// link instead; at the deadline the socket is closed, so that a late answer settles nothing
// into the player the screens hold. Whichever comes first answers, once.
StatusFn reloginAnswer(StatusFn onFinish) {
  struct Wait {
    StatusFn finish;
    engine::TimerHandle deadline = 0;
  };
  auto wait = std::make_shared<Wait>();
  wait->finish = std::move(onFinish);
  auto finish = [wait](int status) {
    if (wait->deadline) engine::Scheduler::instance().unschedule(wait->deadline);
    wait->deadline = 0;
    if (auto f = std::exchange(wait->finish, nullptr)) f(status);
  };
  ws_client::whenSocketLost([finish] {
    logger::warn("re-login: the link closed before the login was answered");
    finish(ws_client::EServerError);
  });
  wait->deadline = engine::Scheduler::instance().scheduleOnce(
      [wait, finish] {
        wait->deadline = 0;
        if (!wait->finish) return;
        logger::warn("re-login: no answer in time");
        ws_client::closeServer();
        finish(ws_client::ETimeOut);
      },
      RELOGIN_TIME_OUT, nullptr, engine::TimeKind::Unscaled);
  return finish;
}

void channelRelogin(StatusFn onFinish) {
  reconnectToServer([onFinish](int status) {
    logger::debug("reconnectToServer result: " + std::to_string(status));
    if (status != 0) {
      onFinish(status);
      return;
    }
    if (!gCurrentUser || !L().sessionId) {
      onFinish(RT.ENotLogin);
      return;
    }
    auto finish = reloginAnswer(std::move(onFinish));
    pfLogin(*L().sessionId, [finish](int rt, UserPtr user) {
      logger::debug("pfLogin result: " + std::to_string(rt));
      if (rt != 0) {
        finish(rt);
        return;
      }
      if (!gCurrentUser || !user || user->id != gCurrentUser->id) {
        L().sessionId.reset();
        finish(RT.ENotLogin);
        return;
      }
      // The screens hold the current player: it stays, the new one is dropped.
      bindChannels(gCurrentUser);
      finish(0);
    });
  });
}

// --- Replies ----------------------------------------------------------------------

#ifdef SANGUO_DEV
void sendPlain(const Json& params, ReplyFn onFinish) {
  ws_client::sendRequest(params, [onFinish](int status, const Json& reply) {
    if (onFinish) onFinish(status, reply);
  });
}

void freshIdAsNumber(int type, std::function<void(int, std::optional<long long>)> onFinish) {
  ws_client::sendRequest(Json::array({type}), [onFinish](int status, const Json& reply) {
    if (!onFinish) return;
    if (status != 0) return onFinish(status, std::nullopt);
    auto id = common_tools::readWhole<long long>(reply.value("id", Json()));
    if (!id) {
      logger::warn("fresh id is not a number: " + logger::text(reply.value("id", Json())));
      return onFinish(ws_client::EServerError, std::nullopt);
    }
    onFinish(0, id);
  });
}

// The fixed player of the development battle entry.
UserPtr makeTestPlayer(long long userID) {
  auto user = CUser::newInstance();
  Json basic = {{"deposit", 3},
                {"exp", 200},
                {"forage", 50},
                {"giftlevel", 3},
                {"ingot", 3},
                {"money", 10},
                {"name", "FREE"},
                {"point", 300},
                {"progress", 2},
                {"repute", 20},
                {"sign", 3},
                {"total", 12},
                {"win", 7},
                {"writ", 4},
                {"id", userID},
                {"friends", {2, 3}},
                {"props", {1001, 2001, 3001, 4001}}};
  user->userData = basic;
  user->id = userID;
  user->bings.emplace();
  user->jiangs.emplace();
  user->usingBingIDs.emplace();
  user->usingJiangIDs.emplace();
  const int kinds[] = {game_config::BT.QiBing, game_config::BT.FaShi, game_config::BT.GongBing,
                       game_config::BT.BuBing};
  for (int i = 0; i < 4; ++i) {
    Json rec = {
        {"id", i + 1},       {"level", 10}, {"number", 1},     {"color", game_config::CLR.White},
        {"btype", kinds[i]}, {"exp", 0},    {"chuzhan", i + 1}};
    user->_addBing(rec);
  }
  const int types[] = {199, 230, 232, 34, 233};
  for (int i = 0; i < 5; ++i) {
    Json rec = {{"id", i + 1},
                {"jtype", types[i]},
                {"star", 5},
                {"color", game_config::CLR.Orange},
                {"level", i < 4 ? 50 : 12},
                {"exp", 0},
                {"chuzhan", i < 4 ? i + 1 : 0}};
    auto card = user->_addJiang(rec);
    if (i == 4) user->yuanJiang = card;
  }
  user->clearCache();
  return user;
}
#endif  // SANGUO_DEV

}  // namespace

// ---------------------------------------------------------------------------

void RuntimeConfig::set(const std::string& key, const Json& value) {
  if (key == "PFUid") {
    PFUid = value;
  } else if (key == "DebugServer") {
    DebugServer = value;
  } else {
    logger::warn("run-time record has no field " + key);
  }
}

void setCurrentBarrier(BarrierPtr barrier) {
  gCurrentBarrier = std::move(barrier);
  gPvpUser.reset();
}

void setPvpUser(UserPtr user) {
  gPvpUser = std::move(user);
  gCurrentBarrier.reset();
}

std::variant<std::monostate, BarrierPtr, UserPtr> getEnemy() {
  if (gCurrentBarrier) return gCurrentBarrier;
  if (gPvpUser) return gPvpUser;
  return std::monostate{};
}

bool isHostAndPort(const std::string& address) {
  std::size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = address.substr(0, colon);
  std::string port = address.substr(colon + 1);
  if (!allDigits(port) || port.size() > 5) return false;
  long value = std::stol(port);
  if (value < 1 || value > 65535) return false;
  if (host.front() == '[') return host.back() == ']' && isIPv6(host.substr(1, host.size() - 2));
  return isHostName(host);
}

void getZoneList(std::function<void(int, const Json&)> onFinish) {
  auto ex = std::make_shared<Exchange>();
  ex->finish = [onFinish](int status, const Json& zones) {
    if (onFinish) onFinish(status, zones);
  };
  ws_client::setGameHost(global_config::ZONELIST_HOST);
  ws_client::connectServer(
      [ex](const Json& answer) {
        if (ex->over) return;
        ws_client::closeServer();
        if (!answer.is_array()) {
          logger::warn("zone list is not a list: " + logger::text(answer));
          ex->end(ws_client::EServerError);
          return;
        }
        logger::debug(answer);
        Json all = Json::array();
        Json tests = Json::array();
        for (const auto& zone : answer) {
          auto id = zone.is_object() ? readNumber(zone.value("id", Json())) : std::nullopt;
          if (!id) {
            logger::warn("zone record left out: " + logger::text(zone));
            continue;
          }
          all.push_back(zone);
          if (*id <= 0) tests.push_back(zone);
        }
        local_data::markTestAccount(!tests.empty());
        if (!tests.empty() && local_data::isTestMode()) {
          ex->end(0, tests);
        } else {
          ex->end(0, all);
        }
      },
      [ex](int status) {
        if (!ex->connected(status)) return;
        ws_client::directSend(std::to_string(global_config::CURRENT_PFID) + "_" +
                              idText(gRuntimeConfig.PFUid));
        startAnswerTimer(ex, "zone list");
      });
}

void connectToServer(StatusFn onFinish) {
  logger::debug("try to get another server...");
  auto finish = [onFinish](int status) {
    if (onFinish) onFinish(status);
  };
  if (!gCurrentZone.is_object()) {
    finish(ws_client::EServerError);
    return;
  }
  common_tools::retry(GATEWAY_ATTEMPTS, gatewayAttempt, finish);
}

void DConnectToServer(StatusFn onFinish) {
  auto finish = [onFinish](int status) {
    if (onFinish) onFinish(status);
  };
  auto iport = zoneAddress("zone");
  if (!iport) {
    finish(ws_client::EServerError);
    return;
  }
  L().gameServer = *iport;
  ws_client::setGameHost(*iport);
  ws_client::connectServer(nullptr, finish);
}

void pfLogin(const std::string& sid, std::function<void(int, UserPtr)> onFinish) {
  logger::info("PFUid=" + idText(gRuntimeConfig.PFUid));
  logger::info("PFNickName=" + gRuntimeConfig.PFNickName);
  Json params = Json::array({MT.PFLogin, global_config::CURRENT_PFID, sid, gRuntimeConfig.PFUid,
                             gRuntimeConfig.PFNickName});
  ws_client::sendRequest(params, [sid, onFinish](int status, const Json& reply) {
    if (status != 0) {
      if (onFinish) onFinish(status, nullptr);
      return;
    }
    L().sessionId = sid;
    auto user = CUser::newInstance();
    // The settlement also takes `pfuid` and `ds` into the run-time record.
    user->_settleLoginData(reply);
    if (user->hasUserData()) {
      std::string name = user->userData.value("name", Json()).is_string()
                             ? user->userData["name"].get<std::string>()
                             : "";
      const Json zone = gCurrentZone.is_object() ? gCurrentZone : Json::object();
      // A platform without the SDK has nobody to tell.
      if (auto sdk = channel_bridge::current())
        sdk->submitData(std::to_string(user->id), name, std::to_string(user->getLevel()),
                        idText(zone.value("id", Json())), idText(zone.value("name", Json())));
    }
    bindChannels(user);
    if (onFinish) onFinish(0, user);
  });
}

void reconnectAndLogin(StatusFn onFinish) {
  auto finish = [onFinish](int status) {
    if (onFinish) onFinish(status);
  };
  logger::debug("_reconnectAndLogin()");
  if (!gRuntimeConfig.IsMB) {
    channelRelogin(finish);
    return;
  }
  reconnectToServer([finish](int) {
    if (!gCurrentUser) {
      finish(RT.EInvalidUserID);
      return;
    }
    auto user = gCurrentUser;
    user->login(user->id, reloginAnswer(finish));
  });
}

void _reconnectAndLogin(StatusFn onFinish) {
  logger::debug("_reconnectAndLogin()");
  channelRelogin([onFinish](int status) {
    if (onFinish) onFinish(status);
  });
}

bool isServerConnected() {
  return ws_client::isServerConnected();
}

void getServerTime(std::function<void(int, std::optional<common_tools::DateRecord>)> onFinish) {
  if (!gCurrentUser) {
    if (onFinish) onFinish(RT.EInvalidUserID, std::nullopt);
    return;
  }
  ws_client::sendRequest(
      Json::array({MT.GetServerTime, gCurrentUser->id}), [onFinish](int status, const Json& reply) {
        if (!onFinish) return;
        if (status != 0) return onFinish(status, std::nullopt);
        auto d = reply.value("d", Json());
        std::optional<common_tools::DateRecord> date;
        if (d.is_string())
          date =
              common_tools::parseISO8601DTString(std::string_view(d.get_ref<const std::string&>()));
        if (!date) {
          logger::warn("server time is not a time: " + logger::text(d));
          return onFinish(ws_client::EServerError, std::nullopt);
        }
        onFinish(0, date);
      });
}

void getServerDiffTime(std::function<void(int, const Json&)> onFinish) {
  if (!gCurrentUser) {
    if (onFinish) onFinish(RT.EInvalidUserID, Json());
    return;
  }
  ws_client::sendRequest(Json::array({MT.GetServerDiffTime, gCurrentUser->id}),
                         [onFinish](int status, const Json& reply) {
                           if (!onFinish) return;
                           if (status != 0) return onFinish(status, Json());
                           onFinish(0, reply.value("d", Json()));
                         });
}

void fetchUserData(long long userID, std::function<void(int, UserPtr)> onFinish) {
  ws_client::sendRequest(Json::array({MT.GetBasicInfo, userID}),
                         [onFinish](int status, const Json& reply) {
                           if (status != 0) {
                             if (onFinish) onFinish(status, nullptr);
                             return;
                           }
                           auto user = CUser::newInstance();
                           user->_settleLoginData(reply);
                           bindChannels(user);
                           if (onFinish) onFinish(0, user);
                         });
}

void reportError(const std::string& msg, const std::string& stackTrace) {
  long long uid = gCurrentUser ? gCurrentUser->id : 0;
  ws_client::sendRequest(Json::array({MT.ReportError, uid, msg, stackTrace}),
                         [](int, const Json&) {});
}

void bindErrorReport() {
  logger::setReporter(reportError);
}

// --- Development requests ---------------------------------------------------------
#ifdef SANGUO_DEV

void isServerAvailable(long long uid, const Json& sz, ReplyFn onResult) {
  sendPlain(Json::array({MT.DIsServerAvailable, uid, sz}), std::move(onResult));
}

void DClearUserCache(long long uid, ReplyFn onFinish) {
  sendPlain(Json::array({MT.DClearUserCache, uid}), std::move(onFinish));
}

void DReinitializeData(long long uid, ReplyFn onFinish) {
  sendPlain(Json::array({MT.DReinitializeData, uid}), std::move(onFinish));
}

void giveMeAFreshID(std::function<void(int, const Json&)> onFinish) {
  ws_client::sendRequest(Json::array({MT.DGiveMeAFreshID}),
                         [onFinish](int status, const Json& reply) {
                           if (!onFinish) return;
                           if (status != 0) return onFinish(status, Json());
                           onFinish(0, reply.value("id", Json()));
                         });
}

void DIsUserDataCached(long long uid, std::function<void(int, const Json&)> onFinish) {
  ws_client::sendRequest(Json::array({MT.DIsUserDataCached, uid}),
                         [onFinish](int status, const Json& reply) {
                           if (!onFinish) return;
                           if (status != 0) return onFinish(status, Json());
                           onFinish(0, reply.value("r", Json()));
                         });
}

void giveMeAFreshID1(std::function<void(int, std::optional<long long>)> onFinish) {
  freshIdAsNumber(MT.DGiveMeAFreshID1, std::move(onFinish));
}

void giveMeAFreshID2(std::function<void(int, std::optional<long long>)> onFinish) {
  freshIdAsNumber(MT.DGiveMeAFreshID2, std::move(onFinish));
}

std::optional<std::string> testModePassPhrase() {
  Json doc;
  try {
    doc = catalog_loader::loadFile(kDevSettingsFile);
  } catch (const std::exception& e) {
    logger::warn(std::string("development settings unreadable: ") + e.what());
    return std::nullopt;
  }
  auto it = doc.is_object() ? doc.find("testModePassPhrase") : doc.end();
  if (!doc.is_object() || it == doc.end() || !it->is_string() ||
      it->get_ref<const std::string&>().size() != kPassPhraseLength) {
    logger::warn(std::string(kDevSettingsFile) + ": testModePassPhrase is not a text of " +
                 std::to_string(kPassPhraseLength) + " characters");
    return std::nullopt;
  }
  return it->get<std::string>();
}

void DTurnTestModeOn(bool isOn, ReplyFn onFinish) {
  auto phrase = testModePassPhrase();
  if (!phrase) {
    if (onFinish) onFinish(ws_client::EServerError, Json());
    return;
  }
  sendPlain(Json::array({MT.DTurnTestModeOn, *phrase, isOn}), std::move(onFinish));
}

void DFetchUserData(long long userID, std::function<void(int, UserPtr)> onFinish) {
  auto user = makeTestPlayer(userID);
  if (onFinish) onFinish(0, user);
}
#endif  // SANGUO_DEV

namespace testing {

void resetLogin() {
  gRuntimeConfig = RuntimeConfig{};
  gCurrentUser.reset();
  gCurrentBarrier.reset();
  gPvpUser.reset();
  gCurrentZone = Json();
  L() = LoginState{};
}

bool hasSessionId() {
  return L().sessionId.has_value();
}

std::optional<std::string> gameServerAddress() {
  return L().gameServer;
}

}  // namespace testing

}  // namespace data_manager
