#include "config/config_util.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "common/logger.h"

namespace config_util {

std::optional<double> toNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  double out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out))
    return std::nullopt;
  return out;
}

std::optional<double> toNumber(const Json& value) {
  if (value.is_number()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  if (value.is_string()) return toNumber(std::string_view(value.get_ref<const std::string&>()));
  return std::nullopt;
}

std::optional<long long> toInteger(const Json& value) {
  // Exact for integers the server writes without a fraction, also past 2^53.
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX)
      return std::nullopt;
    return value.get<long long>();
  }
  auto n = toNumber(value);
  if (!n || std::floor(*n) != *n || std::fabs(*n) > 9.0e15) return std::nullopt;
  return static_cast<long long>(*n);
}

std::optional<int> toInt(const Json& value) {
  auto n = toInteger(value);
  if (!n || *n < INT_MIN || *n > INT_MAX) return std::nullopt;
  return static_cast<int>(*n);
}

std::vector<int> ints(const catalog_loader::Row& row, std::string_view field, std::size_t count) {
  std::vector<int> out;
  for (long long v : row.integers(field, count)) {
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
