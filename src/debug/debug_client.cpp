#include "debug/debug_client.h"

#include <exception>
#include <map>
#include <memory>
#include <utility>

#include "common/console.h"
#include "data/data_manager_login.h"
#include "data/ws_client.h"
#include "debug/debug_interface.h"
#include "engine/net_io.h"
#include "engine/websocket.h"

namespace debug_client {

namespace {

struct Link {
  std::shared_ptr<engine::WebSocket> socket;
  std::int64_t lastCid = 0;
  std::map<std::int64_t, ReplyHandler> handlers;
  Json configuration = Json::object();
  ws_client::CFrameJoiner pending;
};

Link& L() {
  // The I/O context is made first so that it outlives the socket held here.
  static boost::asio::io_context& context = engine::io();
  (void)context;
  static Link link;
  return link;
}

bool showsCommunication() {
  const auto& c = L().configuration;
  auto it = c.is_object() ? c.find("ShowCommunication") : c.end();
  return it != c.end() && it->is_boolean() && it->get<bool>();
}

// Forgets the socket: it sends no more events here.
void dropSocket() {
  auto& l = L();
  auto socket = std::move(l.socket);
  l.socket.reset();
  l.pending.clear();
  if (socket) {
    socket->clearHandlers();
    socket->close();
  }
}

void sendMessage(Json message) {
  auto& l = L();
  if (!l.socket || l.socket->readyState() != engine::ReadyState::Open) return;
  std::string text;
  try {
    // A recorded battle state is large: it is written without a copy.
    text = common_tools::JSON.encode(std::move(message));
  } catch (const std::exception& e) {
    console::print(std::string("ERROR: Debug message not sent: ") + e.what());
    return;
  }
  if (showsCommunication()) {
    console::print("--- SENDING: " + std::to_string(text.size()) + " Bytes ---");
    console::print(text);
  }
  l.socket->send(std::move(text));
}

void answer(const Json& cid, bool ok, std::optional<std::string> result) {
  Json reply = {{"cid", cid}, {"isOK", ok}};
  if (result) reply["result"] = std::move(*result);
  sendMessage(std::move(reply));
}

void handleCall(const Json& message, const std::string& name) {
  const Json& cid = message["cid"];
  const debug_interface::Function* fn = debug_interface::find(name);
  if (!fn) return answer(cid, false, "Unrecognized interface: " + name);
  auto params = message.find("params");
  debug_interface::Answer out;
  try {
    out = (*fn)(params == message.end() ? nullptr : &*params);
  } catch (const std::exception& e) {
    out = {false, "ERROR: " + name + " failed: " + e.what()};
    console::print(out.error);
  } catch (...) {
    out = {false, "ERROR: " + name + " failed"};
    console::print(out.error);
  }
  if (out.ok) return answer(cid, true, std::nullopt);
  answer(cid, false, out.error);
}

void handleReply(const Json& message) {
  auto& l = L();
  auto id =
      common_tools::readWhole<std::int64_t>(message["cid"], common_tools::NumberText::Refused);
  if (!id) return;
  auto it = l.handlers.find(*id);
  if (it == l.handlers.end()) return;
  auto handler = std::move(it->second);
  l.handlers.erase(it);
  if (handler) handler(message);
}

void handleMessage(const std::string& text) {
  if (showsCommunication()) {
    console::print("--- RECEIVED: " + std::to_string(text.size()) + " Bytes ---");
    console::print(text);
  }
  Json message;
  try {
    message = common_tools::JSON.decode(text);
  } catch (const std::exception& e) {
    console::print(std::string("ERROR: Debug message dropped, not JSON: ") + e.what());
    return;
  }
  if (!message.is_object()) {
    console::print("ERROR: Debug message dropped, not a JSON object");
    return;
  }
  auto cid = message.find("cid");
  if (cid == message.end() || !cid->is_number()) {
    console::print("ERROR: Debug message dropped, no call id");
    return;
  }
  auto func = message.find("func");
  if (func == message.end()) return handleReply(message);
  // A name that is no text is no function of the console either.
  handleCall(message, func->is_string() ? func->get<std::string>() : func->dump());
}

void onFrame(const std::string& frame) {
  std::string text;
  switch (L().pending.add(frame, text)) {
    case ws_client::CFrameJoiner::Step::Waiting:
      return;
    case ws_client::CFrameJoiner::Step::TooLong:
      console::print("ERROR: A debug message over " + std::to_string(ws_client::PART_LIMIT) +
                     " bytes was dropped; the link is closed");
      dropSocket();
      console::print("Connection to debug server closed!");
      return;
    case ws_client::CFrameJoiner::Step::Complete:
      break;
  }
  handleMessage(text);
}

void onOpen() {
  console::print("Debug server connected!");
  callServer("getConfiguration", [](const Json& reply) {
    auto ok = reply.find("isOK");
    auto result = reply.find("result");
    if (ok != reply.end() && ok->is_boolean() && ok->get<bool>() && result != reply.end() &&
        (result->is_object() || (result->is_array() && result->empty()))) {
      // An empty record travels as [].
      L().configuration = result->is_object() ? *result : Json::object();
      console::print("INFO: DebugServer's configuration fetched successfully!");
    } else {
      L().configuration = Json::object();
      console::print("ERROR: Can not fetch the server's configuration!");
    }
  });
}

}  // namespace

bool connectToServer(std::optional<std::string> address) {
  const std::string where = address.value_or(DEBUG_SERVER);
  if (!data_manager::isHostAndPort(where)) {
    console::print("ERROR: Not a debug server address (host:port): " + where);
    return false;
  }
  dropSocket();
  auto socket = engine::WebSocket::create("ws://" + where + "/");
  if (!socket) {
    console::print("ERROR: Can not make a socket for the debug server " + where);
    return false;
  }
  L().socket = socket;
  socket->onOpen([] { onOpen(); });
  socket->onMessage([](const std::string& frame) { onFrame(frame); });
  socket->onClose([] {
    dropSocket();
    console::print("Connection to debug server closed!");
  });
  socket->onError([](const std::string&) {
    dropSocket();
    console::print("Error connecting to debug server!");
  });
  return true;
}

void callServer(const std::string& func, std::optional<Json> params, ReplyHandler onReply) {
  auto& l = L();
  if (!isConnected()) return;
  Json call = {{"cid", ++l.lastCid}, {"func", func}};
  if (params) call["params"] = std::move(*params);
  if (onReply) l.handlers[l.lastCid] = std::move(onReply);
  sendMessage(std::move(call));
}

void callServer(const std::string& func, ReplyHandler onReply) {
  callServer(func, std::nullopt, std::move(onReply));
}

bool isConnected() {
  const auto& s = L().socket;
  return s && s->readyState() == engine::ReadyState::Open;
}

const Json& configuration() {
  return L().configuration;
}

namespace testing {

void reset() {
  dropSocket();
  L() = Link{};
}

void receiveFrame(const std::string& frame) {
  onFrame(frame);
}

std::size_t pendingSize() {
  return L().pending.size();
}

std::int64_t lastCallId() {
  return L().lastCid;
}

std::size_t waitingHandlers() {
  return L().handlers.size();
}

}  // namespace testing

}  // namespace debug_client
