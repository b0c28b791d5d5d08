#pragma once

#include <string>

namespace engine {

// The calling thread's stack as readable text, one frame per line, innermost first.
// `skip` drops that many frames above the caller.
std::string stackTrace(int skip = 0);

}  // namespace engine
