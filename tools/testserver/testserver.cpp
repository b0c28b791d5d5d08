#include "testserver/testserver.h"

#include <boost/asio/post.hpp>

#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>

#include "config/static_data.h"
#include "data/data_manager.h"
#include "testserver/accounts.h"
#include "testserver/game_server.h"
#include "testserver/game_world.h"
#include "testserver/http_service.h"
#include "testserver/player_doc.h"
#include "testserver/player_store.h"
#include "testserver/server_log.h"
#include "testserver/server_net.h"
#include "testserver/wire.h"

namespace testserver {

struct CTestServer::Impl {
  Impl(boost::asio::io_context& io, Options opts)
      : io(io), options(std::move(opts)), clock(options.clock), net(io) {}
  ~Impl() { *alive = false; }

  boost::asio::io_context& io;
  Options options;
  server_clock::CClock clock;
  server_net::CNetServer net;
  std::unique_ptr<player_store::CPlayerStore> store;
  std::unique_ptr<accounts::CAccounts> accounts;
  std::unique_ptr<http_service::CHttpService> http;
  std::unique_ptr<game_world::CWorld> world;
  std::unique_ptr<game_server::CGameServer> game;
  Ports ports;
  bool started = false;

  // The requests that arrive in one turn of the I/O loop are written with one
  // synchronisation: their changes share a transaction, and their replies and
  // pushes go out only once it is on disk.
  // The HTTP answers wait in the same way, so that an acknowledged channel
  // login or recharge order survives a crash right after its answer.
  bool batchOpen = false;
  std::vector<std::function<void()>> outbox;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  void openBatch() {
    if (batchOpen) return;
    store->begin();
    batchOpen = true;
    std::weak_ptr<bool> token = alive;
    boost::asio::post(io, [this, token] {
      auto live = token.lock();
      if (live && *live) closeBatch();
    });
  }

  void closeBatch() {
    if (!batchOpen) return;
    batchOpen = false;
    auto out = std::move(outbox);
    outbox.clear();
    try {
      store->commit();
    } catch (const std::exception& e) {
      // Nothing of this turn is on disk, so none of its answers may go out
      // (its HTTP requests are closed unanswered), and the players held in
      // memory are ahead of the file: stop, and tell the owner.
      std::string why = std::string(e.what()) + "; the server stops";
      server_log::error(why);
      started = false;
      net.stop();
      if (options.onFailure) options.onFailure(why);
      return;
    }
    for (auto& deliver : out) deliver();
  }

  // Every message goes out in the game's frames.
  void send(server_net::ConnId id, const std::string& message) {
    if (batchOpen) {
      outbox.emplace_back([this, id, message] { sendNow(id, message); });
    } else {
      sendNow(id, message);
    }
  }

  void sendNow(server_net::ConnId id, const std::string& message) {
    for (auto& frame : wire::splitFrames(message)) net.send(id, std::move(frame));
  }

  // An HTTP request joins the turn's batch like a game request: its answer
  // goes out once what it changed is on disk.
  void answerHttp(const http_service::Request& request, server_net::HttpReply reply) {
    openBatch();
    http_service::Response response;
    try {
      response = http->handle(request);
    } catch (const std::exception& e) {
      server_log::error(std::string("HTTP request failed: ") + e.what());
      response = http_service::Response{};
      response.status = 500;
    }
    outbox.emplace_back([reply = std::move(reply), response] { reply(response); });
  }

  unsigned short port(unsigned short offset) const {
    return options.portBase == 0 ? 0 : static_cast<unsigned short>(options.portBase + offset);
  }

  std::string address(unsigned short p) const { return "127.0.0.1:" + std::to_string(p); }

  // The zone list: one zone, whose gateway is ours.
  void listenZoneList() {
    server_net::WsHandlers h;
    h.onMessage = [this](server_net::ConnId id, std::string_view message, bool) {
      server_log::info("zone list asked by " + server_log::clean(message, 80));
      nlohmann::json zones = nlohmann::json::array(
          {{{"id", 1}, {"name", "本地测试服"}, {"iport", address(ports.gateway)}, {"state", 0}}});
      send(id, wire::encode(zones));
    };
    ports.zonelist = net.listenWebSocket(port(0), h, 1024);
  }

  // The gateway names the game server for [1] (ChooseGameServer).
  void listenGateway() {
    server_net::WsHandlers h;
    h.onMessage = [this](server_net::ConnId id, std::string_view message, bool text) {
      auto parsed = wire::parseRequest(message);
      if (!text || parsed.status != 0 || *parsed.mt != data_manager::GMT.ChooseGameServer) {
        server_log::warn("gateway: unknown request ignored");
        return;
      }
      send(id, wire::encode(nlohmann::json(address(ports.game))));
    };
    ports.gateway = net.listenWebSocket(port(kGatewayOffset), h, 1024);
  }

  void listenGame() {
    server_net::WsHandlers h;
    h.onOpen = [this](server_net::ConnId id) { game->onOpen(id); };
    h.onMessage = [this](server_net::ConnId id, std::string_view message, bool text) {
      openBatch();
      game->onMessage(id, message, text);
    };
    h.onClose = [this](server_net::ConnId id) { game->onClose(id); };
    ports.game = net.listenWebSocket(port(kGameOffset), h, kMaxMessage);
  }
};

CTestServer::CTestServer(boost::asio::io_context& io, Options options)
    : impl_(std::make_unique<Impl>(io, std::move(options))) {}

CTestServer::~CTestServer() {
  stop();
}

const Ports& CTestServer::start() {
  auto& d = *impl_;
  if (d.started) return d.ports;
  if (d.options.dataDir.empty()) throw std::runtime_error("the server needs a data folder");
  static_data::load();
  std::filesystem::create_directories(d.options.dataDir);
  d.store = std::make_unique<player_store::CPlayerStore>(
      (std::filesystem::path(d.options.dataDir) / "players.db").string());
  d.accounts = std::make_unique<accounts::CAccounts>(*d.store);
  d.http = std::make_unique<http_service::CHttpService>(*d.accounts, d.options.dataDir);
  std::uint64_t seed = d.options.seed ? d.options.seed : std::random_device{}();
  d.world = std::make_unique<game_world::CWorld>(*d.store, *d.accounts, d.clock, seed,
                                                 d.options.dev, d.options.dataDir);
  d.game = std::make_unique<game_server::CGameServer>(
      *d.world, [&d](server_net::ConnId id, const std::string& message) { d.send(id, message); });
  d.listenZoneList();
  d.listenGateway();
  d.listenGame();
  d.ports.http = d.net.listenHttp(
      d.port(kHttpOffset), [&d](const http_service::Request& r, server_net::HttpReply reply) {
        d.answerHttp(r, std::move(reply));
      });
  d.started = true;
  server_log::info("listening: " + portsJson() +
                   (d.options.dev ? " (development requests on)" : ""));
  return d.ports;
}

void CTestServer::stop() {
  if (!impl_->started) return;
  impl_->closeBatch();
  impl_->net.stop();
  impl_->started = false;
  server_log::info("stopped");
}

const Ports& CTestServer::ports() const {
  return impl_->ports;
}

std::string CTestServer::portsJson() const {
  const auto& p = impl_->ports;
  // In the contract's order, which a reader of the line may rely on.
  return "{\"zonelist\":" + std::to_string(p.zonelist) +
         ",\"gateway\":" + std::to_string(p.gateway) + ",\"game\":" + std::to_string(p.game) +
         ",\"http\":" + std::to_string(p.http) + "}";
}

std::string CTestServer::address(unsigned short port) const {
  return impl_->address(port);
}

void CTestServer::tick() {
  if (impl_->game) impl_->game->tick();
}

std::uint64_t CTestServer::answered() const {
  return impl_->game ? impl_->game->answered() : 0;
}

std::string CTestServer::playerRecord(long long playerId) const {
  if (!impl_->store) return "null";
  const auto* doc = impl_->store->player(playerId);
  return doc ? wire::encode(*doc) : "null";
}

bool CTestServer::giveMail(long long playerId, const std::string& message,
                           const std::string& attachment) {
  auto& d = *impl_;
  if (!d.started) return false;
  auto info = nlohmann::json::parse(attachment, nullptr, false);
  if (!info.is_object()) return false;
  auto player = d.world->load(playerId);
  if (!player) return false;
  d.openBatch();
  player_doc::addMail(*player, message, info, d.clock.seconds());
  d.world->save(*player);
  // Goes out with the turn's batch, after the write.
  d.world->pushTo(playerId, wire::push(data_manager::_PT.NewMail));
  return true;
}

void CTestServer::replacePlayerRecord(long long playerId, const std::string& record) {
  auto doc = nlohmann::json::parse(record);
  auto uid = doc.value("uid", nlohmann::json(""));
  impl_->store->savePlayer(playerId, uid.is_string() ? uid.get<std::string>() : "", doc);
}

}  // namespace testserver
