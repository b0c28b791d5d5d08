/*
 * Keeps keyed values in one SQLite table, through one prepared statement that reads and one that
 * writes. An access first passes ready(), then run() steps the statement; a result that means
 * corruption leads to recover() and one repeat on the replacement database. Opening sorts its
 * failures: a bad file is set aside, a locked one is left alone for later accesses to retry, and
 * other failures end in a database in memory. The connection is opened without SQLite's own mutex,
 * so two threads must not use one store at the same time.
 */
#include "engine/kv_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The low byte of an SQLite result is its primary code and extended codes add detail above it:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
bool isCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLocked(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Tries of an open that finds the file locked, each waiting the busy time-out.
constexpr int kLockedOpenTries = 2;

// Only BadFile lets KVStore::open() rename or delete the file, so a result must not land there
// unless SQLite itself reports damage.
enum class Opened { Yes, BadFile, Locked, Failed };

void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

// Owns the connection and its two statements. A null `db` means not open, which ready() and
// persistent() test.
struct KVStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  bool inMemory = false;

  ~Db() { close(); }

  // The statements go first, since sqlite3_close refuses a connection that still has some. Null
  // handles are accepted, so this also cleans up an open that stopped halfway, and clearing the
  // pointers lets it run twice.
  void close() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_close(db);
    get = set = nullptr;
    db = nullptr;
  }

  // Opens `file` and checks it; on failure leaves the Db closed and gives the
  // reason and what kept it from opening.
  Opened open(const std::string& file, std::chrono::milliseconds busyTimeout, std::string& reason) {
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      // Set before the first statement that touches the file, so that the check and the table
      // creation wait for a lock too.
      sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
      rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    // Checked before CREATE TABLE, so nothing is written to a file that turns out to be damaged.
    if (rc == SQLITE_OK) rc = check();
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db,
                        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) "
                        "WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &get, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1,
                              &set, nullptr);
    if (rc == SQLITE_OK) return Opened::Yes;
    // The message belongs to the connection, so it is copied before close(). Without a handle only
    // the code's general text is left.
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    close();
    if (isCorruption(rc)) return Opened::BadFile;
    if (isLocked(rc)) return Opened::Locked;
    return Opened::Failed;
  }

  // quick_check reads every page: a damaged file shows here rather than halfway
  // through the game.
  int check() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    int result = SQLITE_OK;
    // Damage is reported as rows of text, not as an error code, so a first row other than "ok" is
    // turned into SQLITE_CORRUPT for isCorruption() to recognise.
    if (rc == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (!text || std::string_view(text) != "ok") result = SQLITE_CORRUPT;
    } else if (rc != SQLITE_DONE) {
      result = rc;
    }
    sqlite3_finalize(stmt);
    return result;
  }
};

KVStore::KVStore(std::string file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout), db_(std::make_unique<Db>()) {
  open();
}

void KVStore::open() {
  std::error_code ec;
  fs::path path(file_);
  // A failure here is ignored: the open that follows then fails and is handled below.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string reason;
  Opened opened = db_->open(file_, busyTimeout_, reason);
  for (int tries = 1; opened == Opened::Locked && tries < kLockedOpenTries; ++tries)
    opened = db_->open(file_, busyTimeout_, reason);
  // Only this outcome lets ready() try again; a store that fell back on memory stays there.
  waitingForLock_ = opened == Opened::Locked;
  if (opened == Opened::Yes) return;
  if (opened == Opened::Locked) {
    // A busy file is a healthy file in use: it must never be taken for a bad one.
    logMessage("ERROR", "settings store " + file_ + " is held locked by another process (" +
                            reason + "); not opened, the file is left as it is");
    return;
  }
  if (opened == Opened::Failed) {
    logWarn("settings store " + file_ + " cannot be opened (" + reason +
            "); settings last only for this run");
    db_->inMemory = db_->open(":memory:", busyTimeout_, reason) == Opened::Yes;
    return;
  }
  // SQLite says the file is no database: the game goes on with a fresh one; the
  // old one stays beside it for whoever wants to look.
  fs::path aside = file_ + ".corrupt";
  // At most one damaged copy is kept. If the rename fails, the bad file is deleted, or the next
  // open would meet it again.
  removeQuietly(aside);
  fs::rename(path, aside, ec);
  if (ec) removeQuietly(path);
  // These side files belong to the old database; SQLite could replay a leftover one into the fresh
  // file.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) removeQuietly(file_ + suffix);
  logWarn("settings store " + file_ + " could not be read (" + reason + "); set aside as " +
          aside.string() + ", starting with fresh settings");
  if (db_->open(file_, busyTimeout_, reason) == Opened::Yes) return;
  logWarn("settings store " + file_ + " could not be created (" + reason +
          "); settings last only for this run");
  db_->inMemory = db_->open(":memory:", busyTimeout_, reason) == Opened::Yes;
}

bool KVStore::ready() {
  // One try for each access, so while the lock lasts a read or write can block for the busy
  // time-out.
  if (!db_->db && waitingForLock_) {
    std::string reason;
    if (db_->open(file_, busyTimeout_, reason) == Opened::Yes) {
      waitingForLock_ = false;
      logWarn("settings store " + file_ + " is free again and open");
    }
  }
  return db_->db != nullptr;
}

KVStore::~KVStore() = default;

bool KVStore::persistent() const {
  return db_->db && !db_->inMemory;
}

namespace {

// Runs one statement with the key (and value) bound; gives the step's result.
template <class Bind, class Read>
int run(sqlite3_stmt* stmt, std::string_view key, const Bind& bind, const Read& read) {
  // There is no statement when recover() could not open anything; SQLITE_MISUSE does not count as
  // corruption, so callers do not recover again.
  if (!stmt) return SQLITE_MISUSE;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  bind(stmt);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) read(stmt);
  // Ends the read, which would otherwise keep its lock on the file. Column pointers die here, so
  // `read` must copy what it needs.
  sqlite3_reset(stmt);
  return rc;
}

}  // namespace

void KVStore::recover() {
  logWarn("settings store " + file_ + " went bad while in use");
  // Replacing the Db closes the old connection before its file is renamed.
  db_ = std::make_unique<Db>();
  // The open file is unusable; whatever the rename keeps is for inspection only.
  std::error_code ec;
  fs::path aside = file_ + ".corrupt";
  removeQuietly(aside);
  fs::rename(file_, aside, ec);
  if (ec) removeQuietly(file_);
  open();
}

void KVStore::write(std::string_view key, const std::function<void(sqlite3_stmt*)>& bind) {
  if (!ready()) {
    logMessage("ERROR", "settings store " + file_ + " is not open: " + std::string(key) +
                            " was not written");
    return;
  }
  // Looks up `db_->set` at each call, because recover() replaces the Db and its statements.
  auto once = [&] { return run(db_->set, key, bind, [](sqlite3_stmt*) {}); };
  int rc = once();
  if (isCorruption(rc)) {
    recover();
    rc = once();
  }
  if (rc != SQLITE_DONE)
    logWarn("settings store " + file_ + ": could not write " + std::string(key) + " (" +
            (db_->db ? sqlite3_errmsg(db_->db) : sqlite3_errstr(rc)) + ")");
}

// A missing key gives no row, so `out` stays 0. SQLite converts a stored text: "12" reads as 12,
// "abc" as 0.
std::int64_t KVStore::getInteger(std::string_view key) {
  std::int64_t out = 0;
  if (!ready()) return out;
  auto once = [&] {
    return run(
        db_->get, key, [](sqlite3_stmt*) {},
        [&](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); });
  };
  int rc = once();
  if (isCorruption(rc)) {
    recover();
    out = 0;
    once();
  }
  return out;
}

std::string KVStore::getString(std::string_view key) {
  std::string out;
  if (!ready()) return out;
  auto once = [&] {
    return run(
        db_->get, key, [](sqlite3_stmt*) {},
        [&](sqlite3_stmt* s) {
          auto text = sqlite3_column_text(s, 0);
          // A stored NULL gives no text and leaves `out` empty. The byte count is asked for after
          // the text, so it measures the UTF-8 form and keeps embedded NULs.
          if (text)
            out.assign(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        });
  };
  int rc = once();
  if (isCorruption(rc)) {
    recover();
    out.clear();
    once();
  }
  return out;
}

bool KVStore::getBool(std::string_view key) {
  return getInteger(key) != 0;
}

void KVStore::setInteger(std::string_view key, std::int64_t value) {
  write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

void KVStore::setString(std::string_view key, std::string_view value) {
  // The captured view is still valid when bound, as write() runs `bind` before it returns.
  write(key, [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

void KVStore::setBool(std::string_view key, bool value) {
  setInteger(key, value ? 1 : 0);
}

namespace {
struct UserStore {
  std::unique_ptr<KVStore> store;
  std::string file;
};
UserStore& userStoreState() {
  static UserStore state;
  return state;
}
}  // namespace

KVStore& userStore() {
  auto& state = userStoreState();
  if (!state.store) {
    // The path is settled once and kept, so a reopen without an argument returns to the same file.
    if (state.file.empty()) state.file = file_utils::writablePath() + "/settings.db";
    state.store = std::make_unique<KVStore>(state.file);
  }
  return *state.store;
}

// References handed out by userStore() before this call are dangling afterwards.
void reopenUserStore(const std::string& file) {
  auto& state = userStoreState();
  state.store.reset();
  if (!file.empty()) state.file = file;
}

}  // namespace engine
