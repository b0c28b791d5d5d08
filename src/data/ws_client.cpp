#include "data/ws_client.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/logger.h"
#include "config/global_config.h"
#include "engine/error_hook.h"
#include "engine/net_io.h"
#include "engine/scheduler.h"

namespace ws_client {

namespace {

struct State {
  std::optional<std::string> address;
  std::shared_ptr<engine::WebSocket> socket;
  bool socketOpened = false;
  std::map<std::string, ResponseCallback> waiting;
  std::map<int, Listener> listeners;
  CFrameJoiner parts;
  MessageHandler custom;
  std::vector<ResultCallback> waiters;
  bool connecting = false;
  std::optional<int> attempts;
  engine::TimerHandle deadline = 0;
  LinkOptions options;
  // Watchers of the open socket's loss (whenSocketLost).
  std::vector<std::function<void()>> lostWatchers;
};

State& S() {
  // The I/O context is made first so that it outlives the socket held here.
  static boost::asio::io_context& context = engine::io();
  (void)context;
  static State state;
  return state;
}

// The text of a key element: whole numbers without a fraction, texts as they
// are.
std::string keyText(const Json& v) {
  if (auto n = wholeNumber(v)) return std::to_string(*n);
  if (v.is_string()) return v.get<std::string>();
  return common_tools::JSON.encode(v);
}

// A malformed message: a warning in the log and one error report, never more.
void dropMalformed(const std::string& why, const std::string& text) {
  constexpr std::size_t kShown = 200;
  std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
  std::string line = "ws_client: dropped a message: " + why + ": " + shown;
  logger::warn(line);
  logger::report(line, "");
}

void call(const ResultCallback& f, int status) {
  if (f) engine::guardedCall([&] { f(status); });
}
void call(const ResponseCallback& f, int status, const Json& reply) {
  if (f) engine::guardedCall([&] { f(status, reply); });
}

// Forgets the current socket; it gets no more events from here. Gives back the watchers of
// its loss: a caller whose socket was lost calls them once its own state is settled, one that
// closed it on purpose drops them.
std::vector<std::function<void()>> forgetSocket() {
  auto& s = S();
  auto socket = std::move(s.socket);
  s.socket.reset();
  s.socketOpened = false;
  auto watchers = std::move(s.lostWatchers);
  s.lostWatchers.clear();
  // Half a message of one connection must never prefix the next one's first.
  s.parts.clear();
  if (socket) {
    socket->clearHandlers();
    socket->close();
  }
  return watchers;
}

void callLost(const std::vector<std::function<void()>>& watchers) {
  for (const auto& f : watchers)
    if (f) engine::guardedCall([&] { f(); });
}

void failWaitingCallbacks() {
  auto waiting = std::move(S().waiting);
  S().waiting.clear();
  for (auto& [key, callback] : waiting) call(callback, EServerError, Json());
}

void endCycle(int status) {
  auto& s = S();
  if (s.deadline) engine::Scheduler::instance().unschedule(s.deadline);
  s.deadline = 0;
  s.attempts.reset();
  auto waiters = std::move(s.waiters);
  s.waiters.clear();
  s.connecting = false;
  for (auto& waiter : waiters) {
    logger::debug("_onConnectResult: " + std::to_string(status));
    call(waiter, status);
  }
}

std::string urlOf(const std::string& address) {
  if (address.starts_with("ws://") || address.starts_with("wss://")) return address;
  const auto& scheme = S().options.scheme;
  return (scheme.empty() ? global_config::wsScheme() : scheme + "://") + address + "/";
}

void attempt();
void onFrame(const std::string& frame);

void onSocketError(const std::string& reason) {
  auto& s = S();
  bool opened = s.socketOpened;
  logger::debug("ws_client: socket error: " + reason);
  auto lost = forgetSocket();
  failWaitingCallbacks();
  if (!opened && s.connecting) attempt();
  callLost(lost);
}

void onSocketClose() {
  auto& s = S();
  if (!s.socketOpened) {
    // A close before open is a failed attempt like an error.
    return onSocketError("closed before open");
  }
  auto lost = forgetSocket();
  s.custom = nullptr;
  callLost(lost);
}

void attempt() {
  auto& s = S();
  while (true) {
    if (!s.address) return endCycle(1);
    s.attempts = s.attempts.value_or(0) + 1;
    logger::debug("_gCurrConnTry=" + std::to_string(*s.attempts));
    if (*s.attempts > RETRY_TIME) return endCycle(EWSFailed);
    forgetSocket();
    auto socket = engine::WebSocket::create(urlOf(*s.address), s.options.socket);
    if (!socket) {
      logger::debug("ws_client: cannot create a socket for " + *s.address);
      continue;
    }
    s.socket = socket;
    socket->onOpen([] {
      auto& st = S();
      st.socketOpened = true;
      st.attempts.reset();
      endCycle(0);
    });
    socket->onMessage([](const std::string& frame) { onFrame(frame); });
    socket->onClose([] { onSocketClose(); });
    socket->onError([](const std::string& reason) { onSocketError(reason); });
    return;
  }
}

void onDeadline() {
  auto& s = S();
  s.deadline = 0;
  if (!s.connecting) return;
  forgetSocket();
  endCycle(ETimeOut);
}

void dispatch(const Json& message, const std::string& text) {
  auto& s = S();
  if (s.custom) {
    auto handler = s.custom;  // the handler may replace itself
    engine::guardedCall([&] { handler(message); });
    return;
  }
  if (!message.is_object()) return dropMalformed("not an object", text);
  auto mtField = message.find("mt");
  auto mt = mtField == message.end() ? std::nullopt : wholeNumber(*mtField);
  if (!mt) return dropMalformed("no message type", text);
  int status = 0;
  if (auto st = message.find("s"); st != message.end()) {
    auto value = wholeNumber(*st);
    if (!value) return dropMalformed("status is not a whole number", text);
    status = *value;
  }
  std::string key = std::to_string(*mt);
  if (auto smt = message.find("_smt"); smt != message.end()) {
    auto sub = wholeNumber(*smt);
    if (!sub) return dropMalformed("sub-type is not a whole number", text);
    key += "_" + std::to_string(*sub);
  }
  if (auto it = s.waiting.find(key); it != s.waiting.end()) {
    auto callback = std::move(it->second);
    s.waiting.erase(it);
    call(callback, status, message);
  }
  if (auto it = s.listeners.find(*mt); it != s.listeners.end()) {
    auto listener = it->second;
    if (listener) engine::guardedCall([&] { listener(status, message); });
  }
}

void onFrame(const std::string& frame) {
  auto& s = S();
  std::string text;
  switch (s.parts.add(frame, text)) {
    case CFrameJoiner::Step::Waiting:
      return;
    case CFrameJoiner::Step::TooLong:
      logger::error("ws_client: a message over " + std::to_string(PART_LIMIT) +
                    " bytes was dropped");
      return onSocketError("message too long");
    case CFrameJoiner::Step::Complete:
      break;
  }
  Json message;
  try {
    message = common_tools::JSON.decode(text);
  } catch (const std::exception& e) {
    return dropMalformed(std::string("not JSON (") + e.what() + ")", text);
  }
  dispatch(message, text);
}

// The checks both senders make before a request goes out. Gives true to send.
bool maySend(const char* name, const ResponseCallback& onResponse) {
  auto& s = S();
  if (s.connecting) {
    logger::debug(std::string(name) + " - server connecting, return EWSFailed!");
    call(onResponse, EWSFailed, Json());
    return false;
  }
  if (!isServerConnected()) {
    call(onResponse, EServerError, Json());
    return false;
  }
  return true;
}

}  // namespace

CFrameJoiner::Step CFrameJoiner::add(const std::string& frame, std::string& message) {
  if ((frame.size() >= DATA_LIMIT || !_parts.empty()) &&
      _parts.size() + frame.size() > PART_LIMIT) {
    _parts.clear();
    return Step::TooLong;
  }
  if (frame.size() >= DATA_LIMIT) {
    _parts += frame;
    return Step::Waiting;
  }
  if (_parts.empty()) {
    message = frame;
  } else {
    message = std::move(_parts);
    _parts.clear();
    message += frame;
  }
  return Step::Complete;
}

std::optional<int> wholeNumber(const Json& value) {
  return common_tools::readWhole<int>(value, common_tools::NumberText::Refused);
}

void setGameHost(const std::string& host) {
  logger::info("setGameHost: " + host);
  S().address = host;
  closeServer();
}

void connectServer(MessageHandler onMessage, ResultCallback onResponse) {
  auto& s = S();
  logger::debug("connectServer()");
  s.custom = std::move(onMessage);
  s.waiters.push_back(std::move(onResponse));
  if (s.connecting) {
    logger::debug("connecting, onResponse cached!");
    return;
  }
  s.connecting = true;
  s.deadline = engine::Scheduler::instance().scheduleOnce([] { onDeadline(); }, CONNECT_TIME_OUT,
                                                          nullptr, engine::TimeKind::Unscaled);
  attempt();
}

void sendRequest(const Json& params, ResponseCallback onResponse) {
  if (!maySend("sendRequest", onResponse)) return;
  auto& s = S();
  if (s.custom) {
    logger::debug("sendRequest - user deal it themselves...");
  } else {
    s.waiting[keyText(params.at(0))] = std::move(onResponse);
  }
  s.socket->send(common_tools::JSON.encode(params));
}

void sendAMRequest(const Json& params, ResponseCallback onResponse) {
  if (!maySend("sendAMRequest", onResponse)) return;
  auto& s = S();
  if (s.custom) logger::debug("sendRequest - user deal it themselves...");
  s.waiting[keyText(params.at(0)) + "_" + keyText(params.at(2))] = std::move(onResponse);
  s.socket->send(common_tools::JSON.encode(params));
}

void closeServer() {
  auto& s = S();
  forgetSocket();
  s.custom = nullptr;
}

void registerListener(int mt, Listener func) {
  S().listeners[mt] = std::move(func);
}

void directSend(const std::string& msg) {
  if (S().socket) S().socket->send(msg);
}

void whenSocketLost(std::function<void()> f) {
  if (isServerConnected() && f) S().lostWatchers.push_back(std::move(f));
}

bool isServerConnected() {
  auto& s = S();
  return s.socket && s.socket->readyState() == engine::ReadyState::Open;
}

void setLinkOptions(LinkOptions options) {
  S().options = std::move(options);
}
const LinkOptions& linkOptions() {
  return S().options;
}

namespace testing {

void reset() {
  auto& s = S();
  forgetSocket();
  if (s.deadline) engine::Scheduler::instance().unschedule(s.deadline);
  s = State{};
}

std::size_t partBufferSize() {
  return S().parts.size();
}

void receiveFrame(const std::string& frame) {
  onFrame(frame);
}

}  // namespace testing

}  // namespace ws_client
