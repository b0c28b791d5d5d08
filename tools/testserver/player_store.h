#pragma once

// Where the server keeps what must outlive it: the channel accounts with the
// digests of their session tokens, the players, the recharge orders and a few
// server-wide records (the ranking board), in one SQLite file.
//
// Every change is written before the call returns (its own transaction, full
// synchronisation), so a player's progress survives a crash or a restart;
// between begin() and commit() the changes share one transaction, on disk when
// commit() returns. All values travel as bound parameters of prepared
// statements. The players are also held in memory: the file is read once, at
// opening.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace player_store {

using Json = nlohmann::json;

// The first id a player gets; ids rise from there.
inline constexpr long long kFirstPlayerId = 10001;

struct Account {
  std::string account;      // the name the player logs in with
  std::string uid;          // the channel user id
  std::string tokenDigest;  // SHA-256 of the session token, hex; empty when none was issued
};

struct Deposit {
  std::string transID;
  std::string uid;
  long long amount = 0;  // yuan
  bool credited = false;
};

class CPlayerStore {
 public:
  // Opens or creates the file. A file that can't be opened or read is an
  // error naming it (std::runtime_error); nothing is thrown away.
  explicit CPlayerStore(const std::string& file);
  ~CPlayerStore();
  CPlayerStore(const CPlayerStore&) = delete;
  CPlayerStore& operator=(const CPlayerStore&) = delete;

  const std::string& file() const { return file_; }

  std::optional<Account> account(std::string_view name);
  std::optional<Account> accountOfUid(std::string_view uid);
  void saveAccount(const Account& account);

  // The players by id, as last saved.
  const std::map<long long, Json>& players() const { return players_; }
  const Json* player(long long id) const;
  std::optional<long long> playerOfUid(std::string_view uid) const;
  // The player who holds a name, if any.
  std::optional<long long> playerOfName(std::string_view name) const;
  long long nextPlayerId() const;
  // Inserts or replaces a player; `uid` is the channel user id (empty for a
  // player made by a development request). A document that would give the
  // player a name another player holds is a std::runtime_error, and nothing
  // is saved.
  void savePlayer(long long id, const std::string& uid, const Json& doc);

  std::optional<Deposit> deposit(std::string_view transID);
  void saveDeposit(const Deposit& deposit);

  // One transaction for the changes until commit(), which writes them all
  // with one synchronisation (the transaction opens with the first change, so
  // a batch without one costs nothing). A commit that fails is a
  // std::runtime_error, and so is every commit once a change failed with the
  // file itself (a full disk, an I/O error): the owner must stop.
  void begin();
  void commit();

  // A server-wide record; null when never written.
  Json record(std::string_view key);
  void saveRecord(std::string_view key, const Json& value);

 private:
  struct Statement;
  void exec(const char* sql);
  void loadPlayers();
  void indexName(long long id, const Json& doc);
  void checkNameFree(long long id, const Json& doc) const;

  std::string file_;
  sqlite3* db_ = nullptr;
  // Why the file failed, once it did.
  std::string broken_;
  bool batch_ = false;
  bool inTransaction_ = false;
  // Opens the batch's transaction before its first change.
  void changing();
  std::map<std::string, std::unique_ptr<Statement>> statements_;
  Statement& prepare(const char* sql);

  std::map<long long, Json> players_;
  std::map<long long, std::string> uidOf_;
  std::map<std::string, long long, std::less<>> byUid_;
  std::map<std::string, long long, std::less<>> byName_;
  std::map<long long, std::string> nameOf_;
  // Ids whose stored record could not be read: never given again.
  std::set<long long> unreadable_;
};

}  // namespace player_store
