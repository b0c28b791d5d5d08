#pragma once

// Numbers of the engine's data files (layouts, skeletal animations and their parts files,
// particle files, sprite sheets), which can come with an update package: a value is taken only
// when its field can hold it, and each reader turns a refusal into an error naming the file and
// the key. Nothing converts a file's number with a plain cast (a double beyond a float or an
// int has no defined conversion).

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace engine::json_numbers {

// Far beyond any position, size, scale or duration on a 720 x 1280 screen.
inline constexpr double kLargest = 1e9;

// A JSON number that is finite and within [low, high] (by default within +-kLargest); none
// for anything else.
inline std::optional<double> within(const nlohmann::json& v, double low = -kLargest,
                                    double high = kLargest) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < low || d > high) return std::nullopt;
  return d;
}
// The same as a float (the bounds keep it within a float's range).
inline std::optional<float> finite(const nlohmann::json& v, double low = -kLargest,
                                   double high = kLargest) {
  auto d = within(v, low, high);
  if (!d) return std::nullopt;
  return static_cast<float>(*d);
}

// A JSON number holding a whole value that T can hold (3 and 3.0 alike); none for a fraction,
// text or a value out of T's range.
template <class T>
std::optional<T> whole(const nlohmann::json& v) {
  if (!v.is_number()) return std::nullopt;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (i > 0 &&
         static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
      return std::nullopt;
    return static_cast<T>(i);
  }
  const double d = v.get<double>();
  // Both bounds are exact in a double for the types these files use (up to 32 bits).
  if (!std::isfinite(d) || d != std::floor(d) ||
      d < static_cast<double>(std::numeric_limits<T>::min()) ||
      d > static_cast<double>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(d);
}

// A number written as text (a property list's <real> or <integer>): the whole text is one
// decimal number, finite and within [low, high]; none for anything else.
std::optional<double> fromText(std::string_view text, double low = -kLargest,
                               double high = kLargest);

}  // namespace engine::json_numbers
