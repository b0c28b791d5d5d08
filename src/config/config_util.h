#pragma once

// Small helpers shared by the static-data modules: reading loose values that
// come from the server or from a caller as numbers, the level lookup over a
// threshold list, and the one warning line of the data modules.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"

namespace config_util {

using Json = common_tools::Json;

// A number, or a text that reads wholly as one (surrounding blanks allowed);
// nothing for anything else. Server records and callers hand ids over either way.
std::optional<double> toNumber(const Json& value);
std::optional<double> toNumber(std::string_view text);

// The whole number a value stands for, when it is one.
std::optional<long long> toInteger(const Json& value);

// A warning of the data modules (unknown ids from the server and the like).
void warn(const std::string& message);

}  // namespace config_util
