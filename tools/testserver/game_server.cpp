/*
 * Takes the messages of game connections and answers each request with its type, a status and
 * reply fields. onMessage turns away unreadable frames, and handle sends login and development
 * requests down loginRoad and the rest to the registered handlers. A handler works on a loaded
 * copy of the player's record, which is stored after success, followed by the answer, the pushes
 * and the queued effects in that order. `conns_` knows the player of a connection and `connOf_`
 * the connection of a player; bind and onClose must keep the two in step, because pushes are
 * addressed through the second.
 */
#include "testserver/game_server.h"

#include <exception>
#include <utility>

#include "config/catalog_loader.h"
#include "config/global_config.h"
#include "data/data_manager.h"
#include "data/data_manager_login.h"
#include "modules/acts_data.h"
#include "testserver/activity_rules.h"
#include "testserver/bot_players.h"
#include "testserver/card_rules.h"
#include "testserver/daily_rules.h"
#include "testserver/farming_rules.h"
#include "testserver/player_names.h"
#include "testserver/pvp_rules.h"
#include "testserver/server_log.h"
#include "testserver/sgml_rules.h"
#include "testserver/shop_rules.h"
#include "testserver/stage_rules.h"

namespace game_server {

namespace {

// The pass phrase a development client sends with DTurnTestModeOn: the setting the game ships
// in its development settings, read here on the server's side (the game's own reader is
// compiled only into development builds).
std::optional<std::string> testModePassPhrase() {
  // A file that is not an object, and a setting that is absent, not a string or empty, all give
  // none. A file that cannot be read is logged and gives none as well, and development then
  // refuses the test mode request.
  try {
    auto doc = catalog_loader::loadFile("dev_settings.json");
    auto it = doc.is_object() ? doc.find("testModePassPhrase") : doc.end();
    if (it != doc.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      return it->get<std::string>();
  } catch (const std::exception& e) {
    server_log::warn(std::string("development settings unreadable: ") + e.what());
  }
  return std::nullopt;
}

using data_manager::MT;
using data_manager::RT;
using game_world::CPlayer;
using game_world::Ctx;

// Sub-typed requests that go as plain requests: their replies carry no `_smt`.
bool repliesWithoutSubType(int mt) {
  return mt == MT.ActFarming || mt == MT.ActBLCX || mt == MT.ActSGML;
}

bool isDevelopment(int mt) {
  // Login belongs to this group, so it is answered just when the world runs in development mode;
  // PFLogin does not.
  return mt == MT.DIsServerAvailable || mt == MT.DClearUserCache || mt == MT.DReinitializeData ||
         mt == MT.DGiveMeAFreshID || mt == MT.DIsUserDataCached || mt == MT.DGiveMeAFreshID1 ||
         mt == MT.DGiveMeAFreshID2 || mt == MT.DTurnTestModeOn || mt == MT.Login;
}

std::string cleanText(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The cast matters for UTF-8 text: where char is signed, bytes from 0x80 up would be negative,
    // fail the test against 0x20 and be dropped. With it, just the ASCII control characters go.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) out.push_back(c);
  }
  return out;
}

}  // namespace

CGameServer::CGameServer(game_world::CWorld& world, Send send)
    : world_(world), send_(std::move(send)) {
  // Both callbacks hold `this`, so the server must stay in place and alive for as long as the
  // world may call them.
  world_.pushTo = [this](long long playerId, const Json& push) { pushToPlayer(playerId, push); };
  world_.loggedIn = [this] {
    std::vector<long long> ids;
    for (const auto& [player, conn] : connOf_) ids.push_back(player);
    return ids;
  };
  stage_rules::add(handlers_);
  card_rules::add(handlers_);
  shop_rules::add(handlers_);
  daily_rules::add(handlers_);
  pvp_rules::add(handlers_);
  activity_rules::add(handlers_);
  sgml_rules::add(handlers_);
  farming_rules::add(handlers_);
  addChat();
  // Set before the first tick, so that starting the server does not itself announce a new day.
  nextMidnight_ = server_clock::nextLocalMidnight(world_.clock.seconds());
}

void CGameServer::onOpen(ConnId id) {
  conns_[id] = Conn{};
  server_log::info("game connection " + std::to_string(id) + " opened");
}

void CGameServer::onClose(ConnId id) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  if (it->second.player) {
    auto bound = connOf_.find(*it->second.player);
    // The player may have logged in on a newer connection since. Then `connOf_` names that one,
    // and closing the old connection must neither log the player out nor remove the newer entry.
    if (bound != connOf_.end() && bound->second == id) {
      activity_rules::loggedOut(world_, *it->second.player, world_.clock.seconds());
      connOf_.erase(bound);
    }
  }
  conns_.erase(it);
  server_log::info("game connection " + std::to_string(id) + " closed");
}

void CGameServer::tick() {
  std::int64_t now = world_.clock.seconds();
  if (now < nextMidnight_) return;
  // The next midnight is reckoned from the present and not from the old one, so a gap of several
  // days between ticks brings one push and not one for each day.
  nextMidnight_ = server_clock::nextLocalMidnight(now);
  server_log::info("a new day begins");
  for (const auto& [player, conn] : connOf_) sendTo(conn, wire::push(data_manager::_PT.NewDay));
}

std::optional<long long> CGameServer::playerOf(ConnId id) const {
  auto it = conns_.find(id);
  if (it == conns_.end()) return std::nullopt;
  return it->second.player;
}

void CGameServer::sendTo(ConnId id, const Json& message) {
  send_(id, wire::encode(message));
}

void CGameServer::pushToPlayer(long long playerId, const Json& push) {
  // A push to a player who is not connected is dropped, not kept for later.
  auto it = connOf_.find(playerId);
  if (it != connOf_.end()) sendTo(it->second, push);
}

void CGameServer::answer(ConnId id, int mt, int status, std::optional<int> smt,
                         const Json& fields) {
  // The type and status are written after the handler's fields, so a handler cannot replace `mt`
  // or `s`.
  Json r = fields.is_object() ? fields : Json::object();
  r["mt"] = mt;
  r["s"] = status;
  if (smt && !repliesWithoutSubType(mt)) r["_smt"] = *smt;
  ++answered_;
  sendTo(id, r);
}

void CGameServer::onMessage(ConnId id, std::string_view message, bool text) {
  // handle uses the connection's entry without checking that it exists, so messages of unknown or
  // closed connections have to stop here.
  if (!conns_.count(id)) return;
  if (!text) {
    // The type is still read from a binary frame where possible, so that the client can match the
    // refusal to its request; otherwise -1 is sent.
    answer(id, wire::peekType(message).value_or(-1), RT.EInvalidArgument, std::nullopt);
    return;
  }
  auto parsed = wire::parseRequest(message);
  if (parsed.status != 0) {
    server_log::debug("connection " + std::to_string(id) + ": unreadable frame refused");
    // Without a readable type the answer carries the status alone.
    if (parsed.mt) {
      answer(id, *parsed.mt, parsed.status, std::nullopt);
    } else {
      ++answered_;
      sendTo(id, {{"s", parsed.status}});
    }
    return;
  }
  try {
    handle(id, parsed.value, *parsed.mt);
  } catch (const std::exception& e) {
    // A fault of the server (its file, a rule) ends only this request.
    server_log::error("request " + std::to_string(*parsed.mt) + " on connection " +
                      std::to_string(id) + " failed: " + e.what());
    answer(id, *parsed.mt, RT.EDataError, std::nullopt);
  }
}

void CGameServer::handle(ConnId id, const Json& request, int mt) {
  wire::Args args(request);
  Json fields = Json::object();

  // Refused before the development check, so the answer is the same in development mode.
  if (mt == MT.DExecuteSQL || mt == MT.DTransExecuteSQL) {
    server_log::warn("connection " + std::to_string(id) + ": SQL request refused");
    return answer(id, mt, RT.EUnknownInterface, std::nullopt);
  }
  if (isDevelopment(mt) || mt == MT.PFLogin || mt == MT.ReportError || mt == MT.GetServerTime ||
      mt == MT.GetServerDiffTime || mt == MT.GetBasicInfo) {
    int status = loginRoad(id, args, mt, fields);
    return answer(id, mt, status, std::nullopt, status == 0 ? fields : Json::object());
  }

  // Everything else is a player's request: logged in, under the player's own id.
  auto conn = conns_.find(id);
  std::optional<int> smt;
  bool subTyped = handlers_.isSubTyped(mt);
  if (subTyped) {
    auto s = args.whole(2);
    // The range is tested before the cast, as a large number could otherwise turn into a valid
    // subtype: 4294967297 would commonly become 1.
    if (s && *s >= INT32_MIN && *s <= INT32_MAX) smt = static_cast<int>(*s);
  }
  // Tested after the subtype is read, so that even this refusal can name it.
  if (!conn->second.player) return answer(id, mt, RT.ENotLogin, smt);
  long long playerId = *conn->second.player;
  // GetUserInfo is exempt from the own-id rule, so its first argument is left for the handler to
  // interpret.
  if (mt != MT.GetUserInfo) {
    auto uid = args.whole(1);
    if (!uid) return answer(id, mt, RT.EInvalidArgument, smt);
    if (*uid != playerId) {
      server_log::warn("player " + std::to_string(playerId) + " sent a request for player " +
                       std::to_string(*uid) + "; refused");
      return answer(id, mt, RT.EUIDNotMatch, smt);
    }
  }
  const game_world::Handler* handler = nullptr;
  if (subTyped) {
    if (!smt) return answer(id, mt, RT.EInvalidArgument, smt);
    handler = handlers_.find(mt, *smt);
  } else {
    handler = handlers_.find(mt);
  }
  if (!handler) return answer(id, mt, RT.EUnknownInterface, smt);

  auto loaded = world_.load(playerId);
  if (!loaded) return answer(id, mt, RT.EInvalidUserID, smt);
  CPlayer player = std::move(*loaded);
  // The stored document is copied for comparison before the handler runs. Comparing with it saves
  // the writing when nothing changed, yet still catches a change that loading itself made to the
  // player.
  Json before = world_.store.player(playerId) ? *world_.store.player(playerId) : Json();
  Ctx ctx{world_, args, mt, smt, player, world_.clock.seconds()};
  int status;
  try {
    status = (*handler)(ctx);
  } catch (const std::exception& e) {
    server_log::error("request " + std::to_string(mt) + " of player " + std::to_string(playerId) +
                      " failed: " + e.what());
    status = RT.EDataError;
  }
  // The loaded copy is dropped here with its pushes and queued effects. A handler may therefore
  // refuse after it has begun to change the player, and the stored record stays as it was.
  if (status != 0) return answer(id, mt, status, smt);
  if (player.doc != before) world_.save(player);
  answer(id, mt, 0, smt, ctx.reply);
  for (const auto& push : ctx.pushes) sendTo(id, push);
  // Effects run after the save and the answer, so a failure can no longer change the status the
  // client got. Each has its own try block, so one that throws does not hold back the rest.
  for (auto& effect : ctx.afterSave) {
    try {
      effect();
    } catch (const std::exception& e) {
      server_log::error("an effect of request " + std::to_string(mt) + " failed: " + e.what());
    }
  }
}

int CGameServer::loginRoad(ConnId id, const wire::Args& args, int mt, Json& reply) {
  if (mt == MT.PFLogin) return pfLogin(id, args, reply);
  if (isDevelopment(mt)) {
    // Outside development mode these types get the same answer as an unknown one.
    if (!world_.dev) return RT.EUnknownInterface;
    if (mt == MT.Login) {
      auto uid = args.whole(1);
      if (!uid) return RT.EInvalidArgument;
      auto player = world_.load(*uid);
      if (!player) return RT.EInvalidUserID;
      // From here the steps and their order are those of pfLogin: settle, note the login, save,
      // bind, then build the reply.
      player_doc::settleStamina(*player, world_.clock.seconds());
      activity_rules::loggedIn(world_, *player, world_.clock.seconds());
      world_.save(*player);
      bind(id, *uid);
      reply = player_doc::loginData(*player, Json());
      return 0;
    }
    return development(args, mt, reply);
  }
  auto player = playerOf(id);
  if (mt == MT.ReportError) {
    auto uid = args.whole(1);
    auto msg = args.text(2, 4000);
    if (!uid || !msg) return RT.EInvalidArgument;
    // Errors may be reported before login, with the id 0. Any other id must be the connection's
    // own; -1 stands in when no player is bound.
    if (*uid != 0 && *uid != player.value_or(-1)) return RT.EUIDNotMatch;
    auto trace = args.text(3, 12000).value_or("");
    // Just the first line of the trace is logged. When it has no line break, find returns npos and
    // substr keeps the whole text.
    server_log::warn("client error report (player " + std::to_string(*uid) +
                     "): " + server_log::clean(*msg) + " | " +
                     server_log::clean(trace.substr(0, trace.find('\n'))));
    return 0;
  }
  if (!player) return RT.ENotLogin;
  auto uid = args.whole(1);
  if (!uid) return RT.EInvalidArgument;
  if (*uid != *player) return RT.EUIDNotMatch;
  if (mt == MT.GetServerTime) {
    reply["d"] = server_clock::isoTime(world_.clock.now());
    return 0;
  }
  if (mt == MT.GetServerDiffTime) {
    reply["d"] = 0;
    return 0;
  }
  // GetBasicInfo: the player's own whole record.
  auto loaded = world_.load(*player);
  if (!loaded) return RT.EInvalidUserID;
  reply = player_doc::loginData(*loaded, Json());
  return 0;
}

int CGameServer::development(const wire::Args& args, int mt, Json& reply) {
  if (mt == MT.DGiveMeAFreshID || mt == MT.DGiveMeAFreshID1 || mt == MT.DGiveMeAFreshID2) {
    long long newId = world_.store.nextPlayerId();
    auto doc = player_doc::newPlayer(
        newId, player_names::forNewPlayer(world_.store, world_.rng, "主公", newId),
        world_.clock.seconds());
    world_.store.savePlayer(newId, "", doc);
    server_log::info("development: fresh player " + std::to_string(newId));
    reply["id"] = newId;
    return 0;
  }
  if (mt == MT.DTurnTestModeOn) {
    auto phrase = args.text(1, 64);
    auto on = args.flag(2);
    auto expected = testModePassPhrase();
    if (!phrase || !on || !expected || *phrase != *expected) return RT.EInvalidArgument;
    server_log::info(std::string("development: test mode ") + (*on ? "on" : "off"));
    return 0;
  }
  // The fresh-id and test mode requests have returned above; the remaining ones must name a player
  // id, even where it is not used further.
  auto uid = args.whole(1);
  if (!uid) return RT.EInvalidArgument;
  if (mt == MT.DIsUserDataCached) {
    reply["r"] = world_.store.player(*uid) != nullptr;
    return 0;
  }
  if (mt == MT.DIsServerAvailable) reply["r"] = true;
  // DClearUserCache, DReinitializeData: the server keeps no cache apart from
  // its file, so there is nothing to drop.
  return 0;
}

void CGameServer::bind(ConnId id, long long playerId) {
  // The account logged in elsewhere: the older connection is told and let go.
  if (auto old = connOf_.find(playerId); old != connOf_.end() && old->second != id) {
    sendTo(old->second, wire::push(data_manager::_PT.ReLogin));
    // Clearing the player makes later requests of the old connection fail with ENotLogin, and its
    // close no longer counts as a logout of the player.
    if (auto c = conns_.find(old->second); c != conns_.end()) c->second.player.reset();
  }
  auto& conn = conns_[id];
  // When the same connection switches to another player, the former one's entry has to go, or that
  // player's pushes would arrive here.
  if (conn.player && *conn.player != playerId) connOf_.erase(*conn.player);
  conn.player = playerId;
  connOf_[playerId] = id;
}

int CGameServer::pfLogin(ConnId id, const wire::Args& args, Json& reply) {
  auto pfid = args.whole(1);
  auto sid = args.text(2, 64);
  auto uid = args.text(3, 64);
  // A null nickname is accepted as an empty one, while one of a wrong type or length leaves `nick`
  // empty and is refused below.
  auto nick = args.at(4).is_null() ? std::optional<std::string>("") : args.text(4, 32);
  if (!pfid || !sid || !uid || !nick) return RT.EInvalidArgument;
  if (*pfid != global_config::CURRENT_PFID) return RT.EPFError;
  // Checked before the store is touched, so a refused login creates no player.
  if (!world_.accounts.verify(*uid, *sid)) {
    server_log::warn("channel login refused for uid " + server_log::clean(*uid, 64) +
                     ": not a session the server issued");
    return RT.ENotLogin;
  }
  std::int64_t now = world_.clock.seconds();
  std::optional<CPlayer> player;
  if (auto existing = world_.store.playerOfUid(*uid)) {
    player = world_.load(*existing);
    // An account that has a player whose record does not load gets an error and not a second, new
    // player.
    if (!player) return RT.EDataError;
  } else {
    long long newId = world_.store.nextPlayerId();
    player = CPlayer(player_doc::newPlayer(
        newId, player_names::forNewPlayer(world_.store, world_.rng, *nick, newId), now));
    // The uid in the document ties the player to the account. The new record is stored by the
    // common save below, after stamina and login are settled.
    player->doc["uid"] = *uid;
    server_log::info("new player " + std::to_string(newId) + " for uid " + *uid);
  }
  player_doc::settleStamina(*player, now);
  activity_rules::loggedIn(world_, *player, now);
  world_.save(*player);
  bind(id, player->id());
  server_log::info("player " + std::to_string(player->id()) + " logged in on connection " +
                   std::to_string(id));
  reply = player_doc::loginData(*player, Json(*uid));
  return 0;
}

void CGameServer::addChat() {
  const int chat = MT.ModChat;
  handlers_.add(chat, 1, [this](Ctx& ctx) {
    auto msg = ctx.args.text(3, kChatMaxChars);
    if (!msg) return static_cast<int>(RT.EInvalidArgument);
    std::string text = cleanText(*msg);
    if (text.empty()) return static_cast<int>(RT.EInvalidArgument);
    long long me = ctx.player.id();
    // `lastChat_` is written by the queued effect, so a refused message does not extend the pause.
    if (auto last = lastChat_.find(me);
        last != lastChat_.end() && ctx.now - last->second < kChatPause)
      return static_cast<int>(RT.ENotTheTime);
    Json record = {{"tp", 2},
                   {"msg", text},
                   {"id", me},
                   {"un", ctx.player.name()},
                   {"uv", ctx.player.vipLevel()}};
    // The picture shown with the message is the general in the lowest filled main slot from 1 to
    // 4. With none deployed, the record has no `mj`.
    auto main = player_doc::deployedBySlot(ctx.player, true);
    for (int slot = 1; slot <= 4; ++slot)
      if (main.contains(std::to_string(slot))) {
        record["mj"] = main[std::to_string(slot)].value("jtype", Json(0));
        break;
      }
    std::int64_t now = ctx.now;
    // Queued so that the sender gets the answer before the push of the message, which goes to all
    // logged-in players, the sender included.
    ctx.afterSave.push_back([this, record, me, now] {
      lastChat_[me] = now;
      // The newest message stands in front, so trimming at the back drops the oldest, and the
      // history request below lists the newest first.
      chat_.push_front(record);
      while (chat_.size() > kChatHistory) chat_.pop_back();
      Json push = wire::push(data_manager::_PT.ChatMessage, record);
      for (const auto& [player, conn] : connOf_) sendTo(conn, push);
    });
    return 0;
  });
  handlers_.add(chat, 2, [this](Ctx& ctx) {
    Json msgs = Json::array();
    for (const auto& m : chat_) msgs.push_back(m);
    ctx.reply["msgs"] = msgs;
    return 0;
  });
}

}  // namespace game_server
