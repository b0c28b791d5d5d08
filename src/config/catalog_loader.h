#pragma once

// Reading the static catalogues under assets/data/. Every catalogue is a JSON
// file read through the game's JSON reader (nulls dropped); a missing file, a
// malformed one, a missing or mistyped field, a code its enum lacks or a
// repeated id stops the load with a CatalogError that names the file, the row
// and the field, so a broken data file is found at start and not in the middle
// of a battle. The format is described in docs/catalogue-format.md.
//
//   catalog_loader::CatalogFile file("jiangs.json");
//   catalog_loader::IdSet ids("jtype");
//   for (const auto& row : file.rows("rows", "jtype")) {
//     long long jtype = ids.add(row);
//     std::string name = row.text("sName");
//     int kind = row.code("oBType", game_config::BT, "BT");
//   }

#include <cstddef>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/common_tools.h"

namespace catalog_loader {

using Json = common_tools::Json;

// A catalogue that cannot be used. `row` is empty for a fault of the whole file
// and `field` for a fault of a whole row.
class CatalogError : public std::runtime_error {
 public:
  CatalogError(std::string file, std::string row, std::string field, const std::string& what);
  const std::string& file() const { return file_; }
  const std::string& row() const { return row_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_, row_, field_;
};

// The folder the catalogues are read from: unless set, "data/" through the file
// lookup (the update folder's copy of a file first, then the assets'); a folder
// set here is read alone. dataDir() names the assets' folder when none is set.
// setDataDir gives the previous folder; an empty text restores the default.
std::string dataDir();
std::string setDataDir(std::string dir);

// The decoded document of a catalogue file (a name relative to the data folder).
Json loadFile(const std::string& name);

// One object of a catalogue file. It refers to the document it came from, which
// must outlive it (CatalogFile keeps it). A field holding null counts as absent.
class Row {
 public:
  Row(std::string file, std::string name, const Json& json);

  const std::string& file() const { return file_; }
  const std::string& name() const { return name_; }
  const Json& json() const { return *json_; }

  bool has(std::string_view field) const;
  // The field's value; a missing field is an error.
  const Json& value(std::string_view field) const;

  long long integer(std::string_view field) const;  // a whole number
  long long integerOr(std::string_view field, long long fallback) const;
  // A whole number from lo to hi.
  long long integerIn(std::string_view field, long long lo, long long hi) const;
  double number(std::string_view field) const;
  double numberOr(std::string_view field, double fallback) const;
  std::string text(std::string_view field) const;
  std::string textOr(std::string_view field, std::string fallback) const;
  bool flag(std::string_view field) const;  // true or false
  bool flagOr(std::string_view field, bool fallback) const;

  // Lists; `count` (when not npos) is the exact length the list must have.
  static constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);
  const Json& list(std::string_view field, std::size_t count = kAnyLength) const;
  std::vector<long long> integers(std::string_view field, std::size_t count = kAnyLength) const;
  std::vector<double> numbers(std::string_view field, std::size_t count = kAnyLength) const;
  std::vector<std::string> texts(std::string_view field, std::size_t count = kAnyLength) const;

  // A nested object read as a row of its own, named "<row>.<field>".
  Row child(std::string_view field) const;

  // The field must hold one of the values of `table` (a code of that enum);
  // `tableName` is named in the error.
  template <class K, class V>
  V code(std::string_view field, const common_tools::FrozenTable<K, V>& table,
         std::string_view tableName) const {
    V v = read<V>(field);
    for (const auto& entry : table)
      if (entry.second == v) return v;
    fail(field, describe(field) + " is no value of " + std::string(tableName));
  }
  // The field must hold one of the keys of `table`.
  template <class K, class V>
  K key(std::string_view field, const common_tools::FrozenTable<K, V>& table,
        std::string_view tableName) const {
    K k = read<K>(field);
    if (!table.contains(k))
      fail(field, describe(field) + " is no key of " + std::string(tableName));
    return k;
  }

  [[noreturn]] void fail(std::string_view field, const std::string& what) const;

 private:
  template <class T>
  T read(std::string_view field) const {
    if constexpr (std::is_integral_v<T>) {
      // A value past T would wrap onto a small one that the table may hold.
      if constexpr (sizeof(T) < sizeof(long long))
        return static_cast<T>(
            integerIn(field, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
      else
        return static_cast<T>(integer(field));
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(number(field));
    } else {
      return T(text(field));
    }
  }
  std::string describe(std::string_view field) const;  // the field's value as written

  std::string file_;
  std::string name_;
  const Json* json_;
};

// A loaded catalogue file.
class CatalogFile {
 public:
  // Reads `name` from the data folder.
  explicit CatalogFile(std::string name);
  // A document already in memory (tests, generated tables).
  CatalogFile(std::string name, Json doc);

  const std::string& name() const { return name_; }
  const Json& doc() const { return doc_; }

  // The top level as a row named "-" (for files whose top level is an object).
  Row top() const;
  // The objects of the list `member` of the top-level object, or of the top
  // level itself when `member` is empty. Each row is named by its `idField`
  // ("jtype 12") when given and present, else by its 1-based place ("#3").
  std::vector<Row> rows(std::string_view member = "rows", std::string_view idField = "") const;

  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string name_;
  Json doc_;
};

// The ids seen so far in one catalogue; a repeated one is an error of the row
// that repeats it.
class IdSet {
 public:
  explicit IdSet(std::string field) : field_(std::move(field)) {}
  long long add(const Row& row);        // a whole-number id
  std::string addText(const Row& row);  // a text id
  bool contains(long long id) const { return ints_.count(id) != 0; }
  std::size_t size() const { return ints_.size() + texts_.size(); }

 private:
  std::string field_;
  std::set<long long> ints_;
  std::set<std::string> texts_;
};

}  // namespace catalog_loader
