#include "engine/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace engine {

namespace {

// Frames of the last few throws on this thread, each with the exception object it threw; only
// addresses are taken at the throw (cheap), names are looked up when a trace is asked for.
// Several are kept because an exception may be thrown and caught while another is on its way
// (a destructor run by the unwinding that uses exceptions inside).
struct ThrowFrames {
  const void* object = nullptr;
  void* frames[64];
  int count = 0;
};
constexpr int kKeptThrows = 4;
thread_local ThrowFrames tThrows[kKeptThrows];
thread_local int tLatest = -1;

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

// `skipThrowHook`: start after the throw hook's frame. How many frames lie above it (the
// recording helper, the sanitizers' interceptors) depends on the build, so look for it among
// the first few; the hook is the program's own exported `__cxa_throw`, so its name shows.
std::string formatFrames(void* const* frames, int count, int first, bool skipThrowHook = false) {
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  if (symbols && skipThrowHook) {
    for (int i = 0; i < std::min(count, 6); ++i) {
      if (std::strstr(symbols.get()[i], "__cxa_throw")) first = i + 1;
    }
  }
  std::ostringstream out;
  out << "stack traceback:";
  for (int i = first; i < count; ++i) {
    out << "\n\t" << (symbols ? demangleFrame(symbols.get()[i]) : std::string("?"));
  }
  return out.str();
}

}  // namespace

void recordThrow(const void* object) {
  tLatest = (tLatest + 1) % kKeptThrows;
  ThrowFrames& t = tThrows[tLatest];
  t.object = object;
  t.count = backtrace(t.frames, 64);
}

std::string stackTrace(int skip) {
  void* frames[64];
  int count = backtrace(frames, 64);
  return formatFrames(frames, count, 1 + skip);
}

std::string lastThrowTrace() {
  if (tLatest < 0) return {};
  const ThrowFrames& t = tThrows[tLatest];
  return formatFrames(t.frames, t.count, 1, true);
}

std::string throwTraceOf(const void* object) {
  if (!object || tLatest < 0) return {};
  // Newest first: a later exception may reuse the storage of an earlier, freed one.
  for (int i = 0; i < kKeptThrows; ++i) {
    const ThrowFrames& t = tThrows[(tLatest - i + kKeptThrows) % kKeptThrows];
    if (t.count > 0 && t.object == object) return formatFrames(t.frames, t.count, 1, true);
  }
  return {};
}

}  // namespace engine
