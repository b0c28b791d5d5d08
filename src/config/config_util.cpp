/*
 * Forwards loose-value reading and warnings to the common library and the logger, and narrows a
 * catalogue row's whole numbers to int with a range check.
 */
#include "config/config_util.h"

#include <climits>

#include "common/logger.h"

namespace config_util {

std::optional<double> toNumber(std::string_view text) {
  return common_tools::readNumber(text);
}

std::optional<double> toNumber(const Json& value) {
  return common_tools::readNumber(value);
}

std::optional<long long> toInteger(const Json& value) {
  return common_tools::readWhole<long long>(value);
}

std::optional<int> toInt(const Json& value) {
  return common_tools::readWhole<int>(value);
}

std::vector<int> ints(const catalog_loader::Row& row, std::string_view field, std::size_t count) {
  std::vector<int> out;
  for (long long v : row.integers(field, count)) {
    // Checked before the cast, which would otherwise silently change the value. The error counts
    // entries from 1: `out` holds those already accepted, so its size plus one is the failing
    // entry.
    if (v < INT_MIN || v > INT_MAX)
      row.fail(field, "entry " + std::to_string(out.size() + 1) + " (" + std::to_string(v) +
                          ") is out of range");
    out.push_back(static_cast<int>(v));
  }
  return out;
}

int intField(const catalog_loader::Row& row, std::string_view field) {
  return static_cast<int>(row.integerIn(field, INT_MIN, INT_MAX));
}

void warn(const std::string& message) {
  logger::warn(message);
}

}  // namespace config_util
