#pragma once

// The game server's side of the protocol: one record per connection (the
// player logged in on it), the reading and routing of every request frame,
// the login road (channel login, the development requests, server time,
// error reports), world chat, and the pushes that time brings (the new day at
// local midnight). The rules of the game live in the *_rules modules, which
// add their handlers here.
//
// Every frame is untrusted: a frame that can't be read, names an unknown
// type, comes before a login, or names another player's id is answered with
// a status and changes nothing. Transport stays outside: the server is handed
// whole messages and hands back whole messages to send.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "testserver/game_world.h"

namespace game_server {

using ConnId = std::uint64_t;
using Json = nlohmann::json;

// Chat: the history kept for GetLastMessages, the message length and the pause
// between two messages of one player (the game's MIN_DURATION).
inline constexpr std::size_t kChatHistory = 15;
inline constexpr std::size_t kChatMaxChars = 40;
inline constexpr std::int64_t kChatPause = 10;

class CGameServer {
 public:
  using Send = std::function<void(ConnId id, const std::string& message)>;
  CGameServer(game_world::CWorld& world, Send send);

  void onOpen(ConnId id);
  void onMessage(ConnId id, std::string_view message, bool text);
  void onClose(ConnId id);
  // Lets time act: at local midnight every logged-in player gets the new
  // day's push. The owner calls it every second; tests after moving the clock.
  void tick();

  std::optional<long long> playerOf(ConnId id) const;
  // Requests answered so far (the load check's figure).
  std::uint64_t answered() const { return answered_; }

 private:
  struct Conn {
    std::optional<long long> player;
  };

  void handle(ConnId id, const Json& request, int mt);
  void answer(ConnId id, int mt, int status, std::optional<int> smt, const Json& fields = {});
  void sendTo(ConnId id, const Json& message);
  void pushToPlayer(long long playerId, const Json& push);
  int loginRoad(ConnId id, const wire::Args& args, int mt, Json& reply);
  int development(const wire::Args& args, int mt, Json& reply);
  int pfLogin(ConnId id, const wire::Args& args, Json& reply);
  void bind(ConnId id, long long playerId);
  void addChat();

  game_world::CWorld& world_;
  Send send_;
  game_world::CHandlers handlers_;
  std::map<ConnId, Conn> conns_;
  std::map<long long, ConnId> connOf_;
  std::deque<Json> chat_;
  std::map<long long, std::int64_t> lastChat_;
  std::int64_t nextMidnight_ = 0;
  std::uint64_t answered_ = 0;
};

}  // namespace game_server
