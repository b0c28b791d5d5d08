#pragma once

// A player as the server keeps it: one JSON document per player, in the shapes
// the game reads where the game reads them, so that the login data and the
// replies are views of it.
//
//   b     basic record (numbers, and `name`)
//   o     operation record: `nb` and instants in seconds (ISO 8601 on the wire)
//   bs,js soldier and general card records by card id
//   ps    bag: item id -> count
//   lm    today's counters (vip_config::LimitField keys)
//   and the server's own parts: card id counter, stamina clocks, today's
//   stamp, stars, star boxes, elite runs, tasks, activeness, mails, the fight
//   in progress, PvP targets, tavern workers, shop stock, friends.
//
// Every change the game makes to its own model on a reply is mirrored here by
// the same rule (the award info the reply carries, a task's catalogue awards,
// a mail's attachment), so that the two models stay equal.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace player_doc {

using Json = nlohmann::json;

// Forage and writ come back one point at a time at these intervals, up to the
// caps (MaxForage of the VIP level; 3 writs).
inline constexpr std::int64_t kForageInterval = 360;
inline constexpr std::int64_t kWritInterval = 1800;
inline constexpr int kWritCap = 3;
// Mails are kept for seven days.
inline constexpr std::int64_t kMailLifetime = 7 * 86400;

// A number as the game writes it: whole values as integers.
Json number(double value);
// A stored number as a whole number; 0 for a value that is no number.
long long wholeOf(const Json& value);

// The operation record's keys that hold instants.
const std::vector<std::string>& dateKeys();

// A player document with the readers and writers the rules share.
class CPlayer {
 public:
  CPlayer() = default;
  explicit CPlayer(Json document) : doc(std::move(document)) {}

  Json doc;

  long long id() const;
  std::string name() const;
  // A field of the basic record as a number; 0 when absent.
  double num(const char* key) const;
  void set(const char* key, double value);
  // Adds to a field of the basic record; with `clampAtZero` the result never
  // falls below 0 (the game's rule for currencies, forage and writs).
  void add(const char* key, double value, bool clampAtZero);
  int level() const;
  int vipLevel() const;

  Json& o();
  std::optional<std::int64_t> instant(const char* key) const;
  void setInstant(const char* key, std::int64_t seconds);
  int nb() const;

  // Card records by id; none for a card the player lacks.
  Json* bing(long long cardId);
  Json* jiang(long long cardId);
  // A card id never given before in this player.
  long long newCardId();
  // Adds a card record under a fresh id (written into the record) and gives it.
  Json addBing(Json record);
  Json addJiang(Json record);

  long long propCount(int pid) const;
  // Adds items of a catalogue row (an id that names none is ignored, as the
  // game ignores it).
  void addProp(int pid, long long count);
  // The game's rule for removing items: below 1 the item leaves the bag.
  void subProp(int pid, long long count);

  double counter(const char* key) const;
  void addCounter(const char* key, double count);

  Json& part(const char* key, Json fallback = Json::object());

 private:
  Json addCard(const char* kind, Json record);
};

// A new player: the first formation of four White soldiers, the tutorial's
// gift general waiting in the camp, a welcome mail and starting currencies.
Json newPlayer(long long id, const std::string& name, std::int64_t now);

// The login data the game settles (b, o, bs, js, ps, lm, pfuid).
Json loginData(const CPlayer& player, const Json& pfuid);
// The operation record as sent: instants as ISO 8601 texts.
Json operationRecord(const CPlayer& player);
// The player as a listed player: [basic record, deployed soldier texts,
// deployed general texts]. The basic record holds only what lists show; the
// total recharge is given as the start of the player's VIP level.
Json userTriple(const CPlayer& player);
// The deployed cards by slot 1-4, soldiers and generals (a slot without a card
// is absent).
Json deployedBySlot(const CPlayer& player, bool generals);

// Applies award info exactly as the game's model does: forage, writ, money,
// ingot, point never fall below 0; exp and deposit are not clamped; items of
// propIDs/propCounts (lists of equal length) and ps; cards of bing, bings,
// jiang, jiangs (records with their ids).
void applyAwards(CPlayer& player, const Json& award);

// Brings today's state up to date: on a new local day the daily counters,
// elite runs, tasks, activeness, daily PvP count and win streak start again.
// True when it did.
bool settleDay(CPlayer& player, std::int64_t now);
// Brings forage and writ recovery up to `now` and sets the next moments.
void settleStamina(CPlayer& player, std::int64_t now);

// The mail list as sent; mails past their lifetime are dropped first.
Json mailList(CPlayer& player, std::int64_t now);
// Adds a system mail with an attachment (exp, money, items).
void addMail(CPlayer& player, const std::string& message, const Json& info, std::int64_t now);

}  // namespace player_doc
