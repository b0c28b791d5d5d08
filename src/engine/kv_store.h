#pragma once

// The persistent key-value store of the device: keyed integers, texts and
// booleans in one SQLite database file.
//
// - A key never written reads as 0, "" or false.
// - A write is on disk when the call returns (each write is its own
//   transaction with full synchronisation), so flush() has nothing left to do.
// - Keys and values only ever travel as bound values of prepared statements.
// - A file that SQLite itself reports as corrupt or as no database is set aside
//   (renamed with a ".corrupt" suffix) and replaced by a fresh one, with a
//   warning. Nothing else sets a file aside.
// - A file another process holds locked is waited for (the busy time-out, then
//   again); while it stays locked the open fails with an error in the log, the
//   file is left as it is, reads give the unset values and writes are refused,
//   and every later access tries the open again.
// - When the file can't be opened or made at all the store keeps its values in
//   memory for the run.
// Nothing here throws for a bad file.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

class KVStore {
 public:
  // Opens (or creates) the database at `file`, creating its folder. A locked
  // file is waited for `busyTimeout` at each try.
  explicit KVStore(std::string file,
                   std::chrono::milliseconds busyTimeout = std::chrono::milliseconds(1000));
  ~KVStore();
  KVStore(const KVStore&) = delete;
  KVStore& operator=(const KVStore&) = delete;

  std::int64_t getInteger(std::string_view key);
  std::string getString(std::string_view key);
  bool getBool(std::string_view key);

  void setInteger(std::string_view key, std::int64_t value);
  void setString(std::string_view key, std::string_view value);
  void setBool(std::string_view key, bool value);

  // Kept for callers that flush after writing; every write is durable already.
  void flush() {}

  const std::string& file() const { return file_; }
  // False when the store fell back on memory (the file could not be used) or
  // is waiting for a locked file.
  bool persistent() const;

 private:
  struct Db;
  // Opens the file, setting a bad one aside.
  void open();
  // True when the database is open; tries again when a locked file held it.
  bool ready();
  // Sets a file found corrupt mid-run aside and continues on a fresh one.
  void recover();
  void write(std::string_view key, const std::function<void(sqlite3_stmt*)>& bind);

  std::string file_;
  std::chrono::milliseconds busyTimeout_;
  std::unique_ptr<Db> db_;
  bool waitingForLock_ = false;
};

// The game's store: "settings.db" in the writable folder, opened on first use.
KVStore& userStore();
// Closes the game's store so that the next userStore() opens the file again (a
// restart of the store, for tests), optionally at another path.
void reopenUserStore(const std::string& file = {});

}  // namespace engine
