#include "engine/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {

namespace {

// Frames of the last throw on this thread; only addresses are taken at the throw (cheap),
// names are looked up when a trace is asked for.
struct ThrowFrames {
  void* frames[64];
  int count = 0;
};
thread_local ThrowFrames tLastThrow;

std::string formatFrames(void* const* frames, int count, int first);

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

namespace {
std::string formatFrames(void* const* frames, int count, int first) {
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::ostringstream out;
  out << "stack traceback:";
  for (int i = first; i < count; ++i) {
    out << "\n\t" << (symbols ? demangleFrame(symbols.get()[i]) : std::string("?"));
  }
  return out.str();
}
}  // namespace

std::string stackTrace(int skip) {
  void* frames[64];
  int count = backtrace(frames, 64);
  return formatFrames(frames, count, 1 + skip);
}

std::string lastThrowTrace() {
  if (tLastThrow.count <= 0) return {};
  // Frame 0 is the throw hook itself.
  return formatFrames(tLastThrow.frames, tLastThrow.count, 1);
}

}  // namespace engine

// Every `throw` goes through __cxa_throw; record the stack, then hand over to the runtime's.
namespace __cxxabiv1 {
extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void(_GLIBCXX_CDTOR_CALLABI* destructor)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void(_GLIBCXX_CDTOR_CALLABI*)(void*));
  static Throw next = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  if (!next) std::abort();
  engine::tLastThrow.count = backtrace(engine::tLastThrow.frames, 64);
  next(object, type, destructor);
  __builtin_unreachable();
}
}  // namespace __cxxabiv1
