#pragma once

// Small helpers shared by the static-data modules: reading loose values that
// come from the server or from a caller as numbers, reading whole-number lists
// of a catalogue row as ints, a catalogue table that is read on first use and
// that tests may swap, and the one warning line of the data modules.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/common_tools.h"
#include "config/catalog_loader.h"

namespace config_util {

using Json = common_tools::Json;

// The core library's readers (common_tools::readNumber, readWhole) under the
// names the catalogues use. Server records and callers hand ids over as numbers
// or as text.
std::optional<double> toNumber(const Json& value);
std::optional<double> toNumber(std::string_view text);

// The whole number a value stands for, when it is one.
std::optional<long long> toInteger(const Json& value);

// The whole number a value stands for when it also fits an int (ids, counts
// and levels from the server); nothing otherwise.
std::optional<int> toInt(const Json& value);

// A row's list of whole numbers as ints (item ids, counts, levels); an entry
// outside the range of an int is the row's error. `count` as for Row::integers.
std::vector<int> ints(const catalog_loader::Row& row, std::string_view field,
                      std::size_t count = catalog_loader::Row::kAnyLength);

// A row's whole number that must fit an int.
int intField(const catalog_loader::Row& row, std::string_view field);

// A warning of the data modules (unknown ids from the server and the like).
void warn(const std::string& message);

// A catalogue's tables, read by `load` on first use and kept; a test may put
// tables of its own in their place and restore the shipped ones. Tables handed
// out before replace() or restore() must not be used after it.
template <class T>
class Catalogue {
 public:
  using Loader = T (*)();
  explicit Catalogue(Loader load) : load_(load) {}

  T& get() {
    if (!table_) table_ = std::make_unique<T>(load_());
    return *table_;
  }
  void replace(T table) { table_ = std::make_unique<T>(std::move(table)); }
  void restore() { table_.reset(); }

 private:
  Loader load_;
  std::unique_ptr<T> table_;
};

}  // namespace config_util
