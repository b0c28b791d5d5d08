#include "testserver/player_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "testserver/server_log.h"
#include "testserver/wire.h"

namespace player_store {

struct CPlayerStore::Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

namespace {

// Whether an error code says the file itself failed (a full disk, an I/O
// error, a damaged or vanished file) rather than the one statement.
bool storeFileFailed(int code) {
  int primary = code & 0xFF;
  return primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CORRUPT ||
         primary == SQLITE_NOTADB || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
}

// Binds and steps one prepared statement, and resets it however it ends. A
// failure of the file is also written to `broken`.
class Use {
 public:
  Use(sqlite3* db, std::string* broken, sqlite3_stmt* stmt)
      : db_(db), broken_(broken), stmt_(stmt) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use& text(int i, std::string_view v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Use& integer(int i, long long v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // SQLITE_ROW or SQLITE_DONE; anything else is an error naming the statement.
  int step() {
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      std::string why = std::string("player store: ") + sqlite3_errmsg(db_);
      if (broken_ && broken_->empty() && storeFileFailed(rc)) *broken_ = why;
      throw std::runtime_error(why);
    }
    return rc;
  }
  std::string column(int i) {
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : "";
  }
  long long columnInt(int i) { return sqlite3_column_int64(stmt_, i); }

 private:
  sqlite3* db_;
  std::string* broken_;
  sqlite3_stmt* stmt_;
};

// Why `errno` says a file could not be made or written, when the reason is a
// permission or a read-only file system.
bool storeWriteRefused(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// The reason a new file cannot be made in `folder`, found by making one (then
// removed); empty when one can.
std::string storeFolderRefusal(const std::filesystem::path& folder) {
  std::string probe = (folder / (".players-probe-" + std::to_string(::getpid()))).string();
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    int error = errno;
    return storeWriteRefused(error) ? std::strerror(error) : "";
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

// What the operator is told when the player file can't be opened: the true
// cause, and advice to move the file aside only when it is no player file at
// all (moving a sound file aside would throw its players away).
std::string storeOpenError(const std::string& file, int sqliteCode, const std::string& why) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  if (std::string refusal = storeFolderRefusal(folder); !refusal.empty())
    return "the data folder " + folder.string() + " is read-only (" + refusal +
           "): the server writes its players there; make it writable or use another data "
           "folder (the player file " +
           file + " is left as it is)";
  std::error_code ec;
  if (fs::exists(file, ec)) {
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    int error = errno;
    if (fd >= 0) {
      ::close(fd);
    } else if (storeWriteRefused(error)) {
      return "the player file " + file + " is read-only (" + std::strerror(error) +
             "): the server writes its players there; make it writable (it is left as it is)";
    }
  }
  int primary = sqliteCode & 0xFF;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
    return "the player file " + file + " is not a readable player file (" + why +
           "); it is left as it is: move it aside to start with no players";
  return "cannot open the player file " + file + " (" + why + "); it is left as it is";
}

}  // namespace

CPlayerStore::CPlayerStore(const std::string& file) : file_(file) {
  std::error_code ec;
  auto parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  int opened =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(storeOpenError(file, opened, why));
  }
  try {
    // SQLite opens a write-protected file for reading only: the first change
    // would fail, so it is told now.
    if (sqlite3_db_readonly(db_, "main") == 1) throw std::runtime_error("opened for reading only");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec(
        "CREATE TABLE IF NOT EXISTS accounts (account TEXT PRIMARY KEY, uid TEXT UNIQUE NOT NULL,"
        " token_digest TEXT NOT NULL DEFAULT '')");
    exec(
        "CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, uid TEXT NOT NULL,"
        " doc TEXT NOT NULL)");
    exec(
        "CREATE TABLE IF NOT EXISTS deposits (trans_id TEXT PRIMARY KEY, uid TEXT NOT NULL,"
        " amount INTEGER NOT NULL, credited INTEGER NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS records (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    loadPlayers();
  } catch (const std::exception& e) {
    int code = sqlite3_errcode(db_);
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(storeOpenError(file, code, e.what()));
  }
}

CPlayerStore::~CPlayerStore() {
  if (inTransaction_) {
    try {
      commit();
    } catch (const std::exception& e) {
      server_log::error(e.what());
    }
  }
  statements_.clear();
  if (db_) sqlite3_close(db_);
}

void CPlayerStore::begin() {
  batch_ = true;
}

void CPlayerStore::changing() {
  if (!batch_ || inTransaction_) return;
  exec("BEGIN IMMEDIATE");
  inTransaction_ = true;
}

void CPlayerStore::commit() {
  batch_ = false;
  bool open = inTransaction_;
  inTransaction_ = false;
  if (!open && broken_.empty()) return;
  try {
    if (open) exec("COMMIT");
    // A change of the batch failed with the file: its request was refused,
    // but the file can take no more.
    if (!broken_.empty()) throw std::runtime_error(broken_);
  } catch (const std::exception& e) {
    if (!sqlite3_get_autocommit(db_)) {
      char* err = nullptr;
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, &err);
      sqlite3_free(err);
    }
    throw std::runtime_error("the player file " + file_ + " could not be written: " + e.what());
  }
}

void CPlayerStore::exec(const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string why = err ? err : "unknown error";
    sqlite3_free(err);
    if (broken_.empty() && storeFileFailed(rc)) broken_ = why;
    throw std::runtime_error(why);
  }
}

CPlayerStore::Statement& CPlayerStore::prepare(const char* sql) {
  auto& slot = statements_[sql];
  if (!slot) {
    auto s = std::make_unique<Statement>();
    if (sqlite3_prepare_v2(db_, sql, -1, &s->stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("player store: ") + sqlite3_errmsg(db_));
    slot = std::move(s);
  }
  return *slot;
}

void CPlayerStore::loadPlayers() {
  Use q(db_, &broken_, prepare("SELECT id, uid, doc FROM players").stmt);
  while (q.step() == SQLITE_ROW) {
    long long id = q.columnInt(0);
    std::string uid = q.column(1);
    std::string text = q.column(2);
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      server_log::error("player " + std::to_string(id) + " in " + file_ +
                        " is unreadable and left out");
      unreadable_.insert(id);
      continue;
    }
    players_[id] = std::move(doc);
    uidOf_[id] = uid;
    if (!uid.empty()) byUid_[uid] = id;
    indexName(id, players_[id]);
  }
}

namespace {

// The name a player document holds (`b.name`), if any.
std::optional<std::string> storeNameIn(const Json& doc) {
  auto b = doc.find("b");
  if (b == doc.end() || !b->is_object()) return std::nullopt;
  auto name = b->find("name");
  if (name == b->end() || !name->is_string()) return std::nullopt;
  return name->get<std::string>();
}

}  // namespace

void CPlayerStore::indexName(long long id, const Json& doc) {
  if (auto old = nameOf_.find(id); old != nameOf_.end()) {
    // (A file written before names were kept unique may give one name to two
    // players: the other holder keeps its entry.)
    std::string oldName = old->second;
    nameOf_.erase(old);
    if (auto held = byName_.find(oldName); held != byName_.end() && held->second == id) {
      byName_.erase(held);
      for (const auto& [other, name] : nameOf_)
        if (name == oldName) {
          byName_[oldName] = other;
          break;
        }
    }
  }
  auto name = storeNameIn(doc);
  if (!name) return;
  byName_[*name] = id;
  nameOf_[id] = *name;
}

void CPlayerStore::checkNameFree(long long id, const Json& doc) const {
  auto name = storeNameIn(doc);
  if (!name) return;
  auto holder = byName_.find(*name);
  if (holder == byName_.end() || holder->second == id) return;
  if (auto own = nameOf_.find(id); own != nameOf_.end() && own->second == *name) return;
  throw std::runtime_error("player " + std::to_string(id) + " cannot take the name of player " +
                           std::to_string(holder->second));
}

std::optional<Account> CPlayerStore::account(std::string_view name) {
  Use q(db_, &broken_,
        prepare("SELECT account, uid, token_digest FROM accounts WHERE account = ?").stmt);
  q.text(1, name);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  return Account{q.column(0), q.column(1), q.column(2)};
}

std::optional<Account> CPlayerStore::accountOfUid(std::string_view uid) {
  Use q(db_, &broken_,
        prepare("SELECT account, uid, token_digest FROM accounts WHERE uid = ?").stmt);
  q.text(1, uid);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  return Account{q.column(0), q.column(1), q.column(2)};
}

void CPlayerStore::saveAccount(const Account& account) {
  changing();
  Use q(db_, &broken_,
        prepare("INSERT INTO accounts (account, uid, token_digest) VALUES (?, ?, ?)"
                " ON CONFLICT(account) DO UPDATE SET uid = excluded.uid,"
                " token_digest = excluded.token_digest")
            .stmt);
  q.text(1, account.account).text(2, account.uid).text(3, account.tokenDigest).step();
}

const Json* CPlayerStore::player(long long id) const {
  auto it = players_.find(id);
  return it == players_.end() ? nullptr : &it->second;
}

std::optional<long long> CPlayerStore::playerOfUid(std::string_view uid) const {
  auto it = byUid_.find(uid);
  if (it == byUid_.end()) return std::nullopt;
  return it->second;
}

std::optional<long long> CPlayerStore::playerOfName(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return std::nullopt;
  return it->second;
}

long long CPlayerStore::nextPlayerId() const {
  long long next = kFirstPlayerId;
  if (!players_.empty()) next = std::max(next, players_.rbegin()->first + 1);
  if (!unreadable_.empty()) next = std::max(next, *unreadable_.rbegin() + 1);
  return next;
}

void CPlayerStore::savePlayer(long long id, const std::string& uid, const Json& doc) {
  checkNameFree(id, doc);
  changing();
  Use q(db_, &broken_,
        prepare("INSERT INTO players (id, uid, doc) VALUES (?, ?, ?) ON CONFLICT(id)"
                " DO UPDATE SET uid = excluded.uid, doc = excluded.doc")
            .stmt);
  q.integer(1, id).text(2, uid).text(3, wire::encode(doc)).step();
  players_[id] = doc;
  uidOf_[id] = uid;
  if (!uid.empty()) byUid_[uid] = id;
  indexName(id, doc);
}

std::optional<Deposit> CPlayerStore::deposit(std::string_view transID) {
  Use q(db_, &broken_,
        prepare("SELECT trans_id, uid, amount, credited FROM deposits WHERE trans_id = ?").stmt);
  q.text(1, transID);
  if (q.step() != SQLITE_ROW) return std::nullopt;
  return Deposit{q.column(0), q.column(1), q.columnInt(2), q.columnInt(3) != 0};
}

void CPlayerStore::saveDeposit(const Deposit& d) {
  changing();
  Use q(db_, &broken_,
        prepare("INSERT INTO deposits (trans_id, uid, amount, credited) VALUES (?, ?, ?, ?)"
                " ON CONFLICT(trans_id) DO UPDATE SET credited = excluded.credited")
            .stmt);
  q.text(1, d.transID).text(2, d.uid).integer(3, d.amount).integer(4, d.credited ? 1 : 0).step();
}

Json CPlayerStore::record(std::string_view key) {
  Use q(db_, &broken_, prepare("SELECT value FROM records WHERE key = ?").stmt);
  q.text(1, key);
  if (q.step() != SQLITE_ROW) return Json();
  Json v = Json::parse(q.column(0), nullptr, false);
  if (v.is_discarded()) {
    server_log::error("server record " + std::string(key) + " is unreadable; starting it afresh");
    return Json();
  }
  return v;
}

void CPlayerStore::saveRecord(std::string_view key, const Json& value) {
  changing();
  Use q(db_, &broken_,
        prepare("INSERT INTO records (key, value) VALUES (?, ?) ON CONFLICT(key)"
                " DO UPDATE SET value = excluded.value")
            .stmt);
  q.text(1, key).text(2, wire::encode(value)).step();
}

}  // namespace player_store
