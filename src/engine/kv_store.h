#pragma once

// The persistent key-value store of the device: keyed integers, texts and
// booleans in one SQLite database file.
//
// - A key never written reads as 0, "" or false.
// - A write is on disk when the call returns (each write is its own
//   transaction with full synchronisation), so flush() has nothing left to do.
// - Keys and values only ever travel as bound values of prepared statements.
// - A database that is corrupt or can't be read is set aside (renamed with a
//   ".corrupt" suffix) and replaced by a fresh one, with a warning; when even a
//   fresh file can't be made the store keeps its values in memory for the run.
//   Nothing here throws for a bad file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

class KVStore {
 public:
  // Opens (or creates) the database at `file`, creating its folder.
  explicit KVStore(std::string file);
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
  // False when the store fell back on memory (the file could not be used).
  bool persistent() const;

 private:
  struct Db;
  // Opens the file, setting a bad one aside.
  void open();
  // Sets a file found corrupt mid-run aside and continues on a fresh one.
  void recover();
  void write(std::string_view key, const std::function<void(sqlite3_stmt*)>& bind);

  std::string file_;
  std::unique_ptr<Db> db_;
};

// The game's store: "settings.db" in the writable folder, opened on first use.
KVStore& userStore();
// Closes the game's store so that the next userStore() opens the file again (a
// restart of the store, for tests), optionally at another path.
void reopenUserStore(const std::string& file = {});

}  // namespace engine
