// Built into every executable of the project rather than into the engine library: symbol lookup
// starts at the executable, so only there does this definition come before the sanitizer
// runtime's and the C++ runtime's, also when the libraries are shared.
#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/stack_trace.h"

// Every `throw` goes through __cxa_throw, also those inside libstdc++ (std::stoi, at()) and
// header-only libraries, since the program's definition comes first in symbol lookup; record
// the stack's addresses (a few microseconds), then hand over to the next definition: the
// sanitizer runtime's interceptor when there is one, else the C++ runtime's. Re-throws
// (`throw;`, std::rethrow_exception) do not pass here, so they keep the original throw site.
namespace __cxxabiv1 {
// No [[noreturn]] of our own: <cxxabi.h> declares it with the GNU attribute first,
// and clang refuses a standard attribute that the first declaration lacks.
extern "C" void __cxa_throw(void* object, std::type_info* type,
                            void(_GLIBCXX_CDTOR_CALLABI* destructor)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void(_GLIBCXX_CDTOR_CALLABI*)(void*));
  static Throw next = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  if (!next) std::abort();
  engine::recordThrow(object);
  next(object, type, destructor);
  __builtin_unreachable();
}
}  // namespace __cxxabiv1
