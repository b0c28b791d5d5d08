#pragma once

// What every rule of the game server works with: the services of the server
// (player file, channel accounts, clock, random generator, the connected
// players), the context of one request, and the table of rule handlers.
//
// A request runs on a working copy of its player. Its handler answers a
// status; only on 0 is the copy saved (one durable write), the reply sent
// with the handler's fields, and then its pushes and the effects it left for
// after the save (on other players, on server-wide records) carried out. A
// refused request therefore changes nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/accounts.h"
#include "testserver/player_doc.h"
#include "testserver/player_store.h"
#include "testserver/server_clock.h"
#include "testserver/wire.h"

namespace game_world {

using Json = nlohmann::json;
using player_doc::CPlayer;

class CWorld {
 public:
  CWorld(player_store::CPlayerStore& store, accounts::CAccounts& accounts,
         server_clock::CClock& clock, std::uint64_t seed, bool dev, std::string dataDir)
      : store(store),
        accounts(accounts),
        clock(clock),
        rng(seed),
        dev(dev),
        dataDir(std::move(dataDir)) {}

  player_store::CPlayerStore& store;
  accounts::CAccounts& accounts;
  server_clock::CClock& clock;
  std::mt19937_64 rng;
  bool dev;
  // The server's data folder (the player file, gift codes, update files).
  std::string dataDir;

  // Installed by the game server: sends a push to a player's connection when
  // the player is logged in, and lists the players logged in.
  std::function<void(long long playerId, const Json& push)> pushTo;
  std::function<std::vector<long long>()> loggedIn;
  // When the stretch each connected player is online now began (activity_rules counts the
  // minutes online); in memory only, so the time the server was down never counts.
  std::map<long long, std::int64_t> onlineSince;

  // A player as saved, with today's state brought up to date; none for an
  // unknown id.
  std::optional<CPlayer> load(long long playerId);
  void save(const CPlayer& player);

  // A whole number from lo to hi, both included.
  long long randomInt(long long lo, long long hi);
};

// One request on its way through a rule.
struct Ctx {
  Ctx(CWorld& world, const wire::Args& args, int mt, std::optional<int> smt, CPlayer& player,
      std::int64_t now)
      : world(world), args(args), mt(mt), smt(smt), player(player), now(now) {}

  CWorld& world;
  const wire::Args& args;  // the whole request array
  int mt;
  std::optional<int> smt;
  CPlayer& player;  // the working copy
  std::int64_t now;
  Json reply = Json::object();                   // fields the reply carries
  std::vector<Json> pushes;                      // to this player, after the reply
  std::vector<std::function<void()>> afterSave;  // effects beyond this player
};

using Handler = std::function<int(Ctx& ctx)>;

// A request the game sends once more after logging in again (a stage or a PvP
// fight's start and finish) may repeat one whose answer was lost with the
// connection. The last answer of such a request is remembered under `key`;
// a repeat of the same values within kRepeatWindow seconds, found when the
// request can't be carried out again, gets that answer and changes nothing.
inline constexpr std::int64_t kRepeatWindow = 300;
void remember(Ctx& ctx, const char* key);
// True (with ctx.reply set) when the request repeats the remembered one.
bool isRepeat(Ctx& ctx, const char* key);

// The army's morale by the player's level (the round limit of a city
// defence).
int morale(int level);

// Handlers by message type and, for sub-typed messages, sub-type.
class CHandlers {
 public:
  void add(int mt, Handler handler) { plain_[mt] = std::move(handler); }
  void add(int mt, int smt, Handler handler) { sub_[{mt, smt}] = std::move(handler); }
  const Handler* find(int mt) const;
  const Handler* find(int mt, int smt) const;
  bool isSubTyped(int mt) const;

 private:
  std::map<int, Handler> plain_;
  std::map<std::pair<int, int>, Handler> sub_;
};

}  // namespace game_world
