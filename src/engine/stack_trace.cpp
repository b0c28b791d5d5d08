#include "engine/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {

namespace {

// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]"; demangle the middle.
std::string demangleFrame(const char* raw) {
  std::string line(raw);
  auto open = line.find('(');
  auto plus = line.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !name) return line;
  return line.substr(0, open + 1) + name.get() + line.substr(plus);
}

}  // namespace

std::string stackTrace(int skip) {
  void* frames[64];
  int count = backtrace(frames, 64);
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::ostringstream out;
  out << "stack traceback:";
  for (int i = 1 + skip; i < count; ++i) {
    out << "\n\t" << (symbols ? demangleFrame(symbols.get()[i]) : std::string("?"));
  }
  return out.str();
}

}  // namespace engine
