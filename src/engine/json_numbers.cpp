#include "engine/json_numbers.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace engine::json_numbers {

std::optional<double> fromText(std::string_view text, double low, double high) {
  const std::string s(text);
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d) || d < low || d > high) return std::nullopt;
  return d;
}

}  // namespace engine::json_numbers
